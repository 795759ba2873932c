#pragma once

#include <QString>
#include <optional>

// The five synthesised interface sounds.
enum class Sound
{
    Plip,
    Pop,
    Reel,
    Tap,
    Nope,
};

// Plays interface sounds without waiting for them to end. Main thread only.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    virtual void play(Sound sound) = 0;

    // No sound plays nothing, so callers can pass the pluck sound setting straight through.
    void play(std::optional<Sound> sound)
    {
        if (sound)
            play(*sound);
    }

    // The sound a "pluckSound" setting names: "off" none, "pop" and "reel" themselves, any other text plip.
    static std::optional<Sound> named(const QString& setting)
    {
        if (setting == QLatin1String("off"))
            return std::nullopt;
        if (setting == QLatin1String("pop"))
            return Sound::Pop;
        if (setting == QLatin1String("reel"))
            return Sound::Reel;
        return Sound::Plip;
    }
};
