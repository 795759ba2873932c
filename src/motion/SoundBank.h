#pragma once

#include "motion/SoundPlayer.h"

#include <QByteArray>
#include <array>
#include <functional>
#include <mutex>

// The five sounds' WAV data, each synthesised once, on the first read, and kept for the process. A first
// read from two threads at once synthesises once.
class SoundBank
{
public:
    // Told of each sound as it is synthesised, on the thread that made it.
    using Made = std::function<void(Sound)>;

    explicit SoundBank(Made made = {}) : m_made(std::move(made)) {}

    const QByteArray& wav(Sound sound);
    // Synthesises every sound not made yet, in the order plip, pop, reel, tap, nope, on the calling thread.
    void prepare();

    static constexpr std::array<Sound, 5> kOrder = {Sound::Plip, Sound::Pop, Sound::Reel, Sound::Tap, Sound::Nope};

private:
    static int index(Sound sound) { return int(sound); }

    Made m_made;
    std::array<std::once_flag, 5> m_once;
    std::array<QByteArray, 5> m_wav;
};
