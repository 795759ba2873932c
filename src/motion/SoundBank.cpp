/*
 * Caches synthesised WAV data per sound, with one once flag per slot, so synthesis and the made
 * callback each run once per sound.
 */
#include "motion/SoundBank.h"

#include "motion/SoundSynth.h"

const QByteArray& SoundBank::wav(Sound sound)
{
    const int i = index(sound);
    std::call_once(m_once[i], [this, sound, i] {
        m_wav[i] = SoundSynth::wav(sound);
        if (m_made)
            m_made(sound);
    });
    return m_wav[i];
}

void SoundBank::prepare()
{
    for (Sound sound : kOrder)
        wav(sound);
}
