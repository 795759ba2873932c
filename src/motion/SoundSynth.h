#pragma once

#include "motion/SoundPlayer.h"

#include <QByteArray>
#include <QList>

// The interface sounds are not audio files: each is a short sequence of tones synthesised into 16-bit mono
// 44,100 Hz PCM WAV data.
class SoundSynth
{
public:
    SoundSynth() = delete;

    static constexpr int kSampleRate = 44100;
    static constexpr int kHeaderSize = 44;

    // A frequency of 0 is a rest: its samples are silent.
    struct Note
    {
        double hz;
        double seconds;
    };

    // WAV data of the notes in order. Every note starts its own time at 0, with a 4 ms linear attack and an
    // exponential decay to about 0.7 % at its end; the wave is the fundamental plus a quarter-strength second
    // harmonic, scaled into ±1 and then by `volume`.
    static QByteArray tone(const QList<Note>& notes, double volume);

    static QList<Note> notes(Sound sound);
    static double volume(Sound sound);
    static QByteArray wav(Sound sound) { return tone(notes(sound), volume(sound)); }
};
