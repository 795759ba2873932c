#include "platform/linux/SoundPlayerQtMultimedia.h"

#include "motion/SoundBank.h"
#include "motion/SoundSynth.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

namespace {

// One sound's PCM samples played through a QAudioSink on the default output. The sink is made when a
// device is there and made anew when the default device changed or the last start failed, so unplugging
// and replugging a headset costs at most the plays made meanwhile.
class SinkVoice final : public SoundPlayerQtMultimedia::Voice
{
public:
    explicit SinkVoice(const QByteArray& wav) : m_pcm(wav.mid(SoundSynth::kHeaderSize))
    {
        m_format.setSampleRate(SoundSynth::kSampleRate);
        m_format.setChannelCount(1);
        m_format.setSampleFormat(QAudioFormat::Int16);
        m_buffer.setData(m_pcm);
        m_buffer.open(QIODevice::ReadOnly);
        // Preloads the output so that the first play starts without the device's set-up time.
        ensureSink();
    }

    void restart() override
    {
        if (!ensureSink())
            return;
        m_sink->stop();
        m_buffer.seek(0);
        m_sink->start(&m_buffer);
        if (m_sink->error() == QAudio::OpenError || m_sink->error() == QAudio::FatalError)
            m_sink.reset();
    }

private:
    bool ensureSink()
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            m_sink.reset();
            return false;
        }
        if (!m_sink || m_device != device) {
            m_sink = std::make_unique<QAudioSink>(device, m_format);
            m_device = device;
        }
        return true;
    }

    QByteArray m_pcm;
    QBuffer m_buffer;
    QAudioFormat m_format;
    QAudioDevice m_device;
    std::unique_ptr<QAudioSink> m_sink;
};

} // namespace

SoundPlayerQtMultimedia::SoundPlayerQtMultimedia(SoundBank& bank, VoiceMaker maker)
    : m_bank(bank), m_maker(std::move(maker))
{
    if (!m_maker)
        m_maker = [](const QByteArray& wav) -> std::unique_ptr<Voice> { return std::make_unique<SinkVoice>(wav); };
    m_thread.setObjectName(QStringLiteral("brambin.sound"));
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    m_thread.start(QThread::HighPriority);
}

SoundPlayerQtMultimedia::~SoundPlayerQtMultimedia()
{
    // Voices belong to the sound thread, so they go there; queued plays before this still run first.
    QMetaObject::invokeMethod(
        m_context, [this] { m_slots = {}; }, Qt::BlockingQueuedConnection);
    m_context->deleteLater();
    m_thread.quit();
    m_thread.wait();
}

void SoundPlayerQtMultimedia::play(Sound sound)
{
    const QByteArray& wav = m_bank.wav(sound);
    onSoundThread([this, sound, &wav] {
        if (Voice* v = voice(sound, wav))
            v->restart();
    });
}

void SoundPlayerQtMultimedia::prepare()
{
    m_bank.prepare();
    for (Sound sound : SoundBank::kOrder) {
        const QByteArray& wav = m_bank.wav(sound);
        onSoundThread([this, sound, &wav] { voice(sound, wav); });
    }
}

SoundPlayerQtMultimedia::Voice* SoundPlayerQtMultimedia::voice(Sound sound, const QByteArray& wav)
{
    Slot& slot = m_slots[int(sound)];
    if (!slot.made) {
        slot.made = true;
        slot.voice = m_maker(wav);
    }
    return slot.voice.get();
}

void SoundPlayerQtMultimedia::onSoundThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(m_context, std::move(work), Qt::QueuedConnection);
}
