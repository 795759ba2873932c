/*
 * Renders note lists into 16-bit mono PCM WAV bytes. tone() samples each note's enveloped wave,
 * then writes the 44-byte RIFF header followed by the samples in little-endian order; notes() and
 * volume() give each sound's recipe.
 */
#include "motion/SoundSynth.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

void putU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void putU16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

} // namespace

QByteArray SoundSynth::tone(const QList<Note>& notes, double volume)
{
    QList<qint16> samples;
    for (const Note& note : notes) {
        // Each note is cut to whole samples, so 0.025 s gives 1102 samples.
        const auto count = qint64(note.seconds * kSampleRate);
        for (qint64 i = 0; i < count; ++i) {
            const double t = double(i) / kSampleRate;
            const double envelope = std::min(t / 0.004, 1.0) * std::exp(-5 * t / note.seconds);
            const double wave =
                (std::sin(2 * std::numbers::pi * note.hz * t) + 0.25 * std::sin(4 * std::numbers::pi * note.hz * t)) /
                1.25;
            // Dividing by 1.25 keeps the wave within ±1, so with the volumes below 1 the product
            // stays inside the 16-bit range.
            samples.append(qint16(wave * envelope * volume * 32767));
        }
    }

    const auto dataSize = quint32(samples.size() * 2);
    QByteArray out;
    out.reserve(kHeaderSize + int(dataSize));
    out.append("RIFF", 4);
    // The RIFF size counts everything after this field: the 36 remaining header bytes plus the
    // data.
    putU32(out, 36 + dataSize);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    putU32(out, 16);
    putU16(out, 1); // PCM
    putU16(out, 1); // one channel
    putU32(out, kSampleRate);
    // The byte rate and block align follow from one channel of 2-byte samples.
    putU32(out, kSampleRate * 2);
    putU16(out, 2);
    putU16(out, 16);
    out.append("data", 4);
    putU32(out, dataSize);
    for (qint16 sample : samples)
        putU16(out, quint16(sample));
    return out;
}

QList<SoundSynth::Note> SoundSynth::notes(Sound sound)
{
    switch (sound) {
    case Sound::Plip:
        return {{880, 0.06}, {1320, 0.12}};
    case Sound::Pop:
        return {{523, 0.025}, {1047, 0.09}};
    case Sound::Reel: {
        QList<Note> reel;
        for (int i = 0; i < 6; ++i)
            reel += QList<Note>{{2100, 0.012}, {0, 0.028}};
        reel.append({1320, 0.1});
        return reel;
    }
    case Sound::Tap:
        return {{659, 0.1}};
    case Sound::Nope:
        return {{440, 0.08}, {311, 0.16}};
    }
    return {};
}

double SoundSynth::volume(Sound sound)
{
    switch (sound) {
    case Sound::Pop:
        return 0.32;
    case Sound::Reel:
        return 0.2;
    case Sound::Plip:
    case Sound::Tap:
    case Sound::Nope:
        break;
    }
    // Plip, tap and nope share this level.
    return 0.28;
}
