#pragma once

#include "motion/SoundPlayer.h"

#include <QList>

// Remembers every sound played, in order.
class RecordingSoundPlayer final : public SoundPlayer
{
public:
    using SoundPlayer::play;
    void play(Sound sound) override { played.append(sound); }

    QList<Sound> played;
};
