// The module the program loads when the first sound's voice is made: the voices, QtMultimedia and the audio
// libraries only they use. Everything else it calls is the program's own.
#include "motion/SoundSynth.h"
#include "platform/linux/SoundPlayerQtMultimedia.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QObject>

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

class SoundPlugin final : public QObject, public SoundModuleEntry
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID BRAMBIN_SOUND_MODULE_IID)
    Q_INTERFACES(SoundModuleEntry)
public:
    std::unique_ptr<SoundPlayerQtMultimedia::Voice> voice(const QByteArray& wav) override
    {
        return std::make_unique<SinkVoice>(wav);
    }
};

#include "SoundPlugin.moc"
