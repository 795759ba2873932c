/*
 * Plays each Sound through a voice made lazily on a dedicated high-priority thread. play() fetches
 * the WAV from the SoundBank on the caller's thread, then queues the voice work through m_context,
 * an object moved to that thread. Voices come from m_maker, by default moduleVoices, which loads
 * the plugin module on first use. m_slots and m_firstPlay are touched only by queued work, so they
 * need no lock, and the destructor clears them on that thread before stopping it.
 */
#include "platform/linux/SoundPlayerQtMultimedia.h"

#include "base/PluginModule.h"
#include "motion/SoundBank.h"

#include <QCoreApplication>
#include <QDebug>
#include <mutex>
#include <utility>

const QString SoundPlayerQtMultimedia::kModuleFileName = QStringLiteral("brambin-sound.so");

// The Module is shared by every copy of the returned maker, so the plugin is loaded at most once
// and a failure is reported once. Every call after a failed load returns null.
SoundPlayerQtMultimedia::VoiceMaker SoundPlayerQtMultimedia::moduleVoices(const QString& path,
                                                                          std::function<void(const QString&)> failed)
{
    struct Module
    {
        std::once_flag loaded;
        SoundModuleEntry* entry = nullptr; // the plugin's object, kept for the rest of the run
    };
    auto module = std::make_shared<Module>();
    return [module, path, failed = std::move(failed)](const QByteArray& wav) -> std::unique_ptr<Voice> {
        std::call_once(module->loaded, [&] {
            QString error;
            module->entry = loadPluginModule<SoundModuleEntry>(path, QStringLiteral("sound player"), &error);
            if (!module->entry && failed)
                failed(error);
        });
        return module->entry ? module->entry->voice(wav) : nullptr;
    };
}

SoundPlayerQtMultimedia::SoundPlayerQtMultimedia(SoundBank& bank, VoiceMaker maker)
    : m_bank(bank), m_maker(std::move(maker))
{
    if (!m_maker)
        m_maker = moduleVoices(QCoreApplication::applicationDirPath() + QLatin1Char('/') + kModuleFileName,
                               [](const QString& why) {
                                   qWarning().noquote() << "Brambin: the sound player could not be loaded:" << why;
                               });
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
    // The thread is quit and joined only after the blocking clear, so no voice outlives its
    // thread.
    m_context->deleteLater();
    m_thread.quit();
    m_thread.wait();
}

void SoundPlayerQtMultimedia::play(Sound sound)
{
    const QByteArray& wav = m_bank.wav(sound);
    // `wav` is captured by reference, so the bank's bytes must stay in place until the queued play
    // runs.
    onSoundThread([this, sound, &wav] {
        if (Voice* v = voice(sound, wav))
            v->restart();
        // The first play loaded the voices' module; the other sounds' voices are made once it sounds, so that
        // their first plays start without the device's set-up time.
        if (std::exchange(m_firstPlay, false)) {
            for (Sound other : SoundBank::kOrder)
                voice(other, m_bank.wav(other));
        }
    });
}

void SoundPlayerQtMultimedia::prepare()
{
    m_bank.prepare();
}

SoundPlayerQtMultimedia::Voice* SoundPlayerQtMultimedia::voice(Sound sound, const QByteArray& wav)
{
    // The slot index is the Sound's value, so it must lie below the five slots.
    Slot& slot = m_slots[int(sound)];
    // `made` is set even when the maker returns null, so a refused sound is never asked for again
    // and stays silent.
    if (!slot.made) {
        slot.made = true;
        slot.voice = m_maker(wav);
    }
    return slot.voice.get();
}

void SoundPlayerQtMultimedia::onSoundThread(std::function<void()> work)
{
    // The work is queued to an object living on m_thread, so it runs there in posting order.
    QMetaObject::invokeMethod(m_context, std::move(work), Qt::QueuedConnection);
}
