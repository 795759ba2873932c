#pragma once

#include "motion/SoundPlayer.h"

#include <QByteArray>
#include <QString>
#include <QThread>
#include <QtPlugin>
#include <array>
#include <functional>
#include <memory>

class SoundBank;

// Plays the synthesised sounds through QtMultimedia on a thread of its own ("brambin.sound"), so a slow or
// vanished audio device never holds up the caller: play() only queues the work and returns. The thread
// runs the queued plays one after another in the order they were asked for.
//
// Each sound has one voice, made once; playing a sound that is still sounding starts it again from the
// beginning instead of layering a second copy over it. Without an audio device nothing sounds, and a device
// that appears later is used from the next play on.
//
// The voices and QtMultimedia with the audio libraries it brings are in a module beside the program
// (kModuleFileName), loaded on the sound thread when the first voice is made: an application that plays no sound
// maps none of them. Without the module every sound is silent, and the reason goes to the log once.
class SoundPlayerQtMultimedia final : public SoundPlayer
{
public:
    // The output of one sound. Made, used and destroyed on the sound thread only.
    class Voice
    {
    public:
        virtual ~Voice() = default;
        // Plays from the start, cutting off a playback still sounding.
        virtual void restart() = 0;
    };
    // Makes the voice of one sound from its WAV data; nothing when the data is refused.
    using VoiceMaker = std::function<std::unique_ptr<Voice>(const QByteArray& wav)>;

    // Without a maker the voices play on the desktop's default audio output, through the module beside the
    // program.
    explicit SoundPlayerQtMultimedia(SoundBank& bank, VoiceMaker maker = {});
    ~SoundPlayerQtMultimedia() override;

    using SoundPlayer::play;
    // Synthesises the sound on the calling thread if this is its first use, then queues its playback.
    void play(Sound sound) override;
    // Synthesises all five sounds now, in the order plip, pop, reel, tap, nope. Their voices wait for the first
    // play, which makes its own and then the others'.
    void prepare();

    static const QString kModuleFileName;
    // Voices made by the module at `path`, loaded by the first voice asked for (on the thread that asks). A module
    // that cannot be loaded makes none, and `failed` is told why once.
    static VoiceMaker moduleVoices(const QString& path, std::function<void(const QString& why)> failed);

private:
    struct Slot
    {
        bool made = false;
        std::unique_ptr<Voice> voice; // none: refused
    };

    Voice* voice(Sound sound, const QByteArray& wav);
    void onSoundThread(std::function<void()> work);

    SoundBank& m_bank;
    VoiceMaker m_maker;
    QThread m_thread;
    QObject* m_context = nullptr; // lives on m_thread; queued work is delivered through it
    std::array<Slot, 5> m_slots;  // touched on the sound thread only
    bool m_firstPlay = true;      // likewise
};

// The sound module's plugin object: what makes the voices.
class SoundModuleEntry
{
public:
    virtual ~SoundModuleEntry() = default;
    // The voice of one sound's WAV data on the default audio output; nothing when the data is refused.
    virtual std::unique_ptr<SoundPlayerQtMultimedia::Voice> voice(const QByteArray& wav) = 0;
};

#define BRAMBIN_SOUND_MODULE_IID "com.orvane.brambin.SoundModule/1"
Q_DECLARE_INTERFACE(SoundModuleEntry, BRAMBIN_SOUND_MODULE_IID)
