#include "motion/SoundBank.h"
#include "motion/SoundSynth.h"
#include "platform/linux/SoundPlayerQtMultimedia.h"

#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <memory>

namespace {

// What the sound thread did, in order, and where.
struct Log
{
    QMutex lock;
    QStringList events;
    bool offMainThread = true;
    QSemaphore gate{1000}; // a test takes the permits to hold the sound thread

    void note(const QString& event)
    {
        const QMutexLocker locker(&lock);
        events.append(event);
        offMainThread = offMainThread && QThread::currentThread()->objectName() == QLatin1String("brambin.sound");
    }
    QStringList seen()
    {
        const QMutexLocker locker(&lock);
        return events;
    }
};

class FakeVoice final : public SoundPlayerQtMultimedia::Voice
{
public:
    FakeVoice(Log& log, QString name) : m_log(log), m_name(std::move(name)) {}
    void restart() override
    {
        m_log.gate.acquire();
        m_log.gate.release();
        m_log.note(QStringLiteral("restart ") + m_name);
    }

private:
    Log& m_log;
    QString m_name;
};

// Names a voice by the size of its data, which differs for every sound.
SoundPlayerQtMultimedia::VoiceMaker fakeVoices(Log& log, bool refuse = false)
{
    return [&log, refuse](const QByteArray& wav) -> std::unique_ptr<SoundPlayerQtMultimedia::Voice> {
        QString name;
        for (Sound s : SoundBank::kOrder) {
            if (SoundSynth::wav(s).size() == wav.size())
                name = QString::number(int(s));
        }
        log.note(QStringLiteral("make ") + name);
        if (refuse)
            return nullptr;
        return std::make_unique<FakeVoice>(log, name);
    };
}

bool waitFor(Log& log, int events)
{
    return QTest::qWaitFor([&] { return log.seen().size() >= events; }, 5000);
}

} // namespace

class TestSoundPlayerQtMultimedia : public QObject
{
    Q_OBJECT
private slots:
    // play() returns while the sound thread is still busy; the thread plays in call order, makes one voice
    // per sound and restarts it on a second play instead of making another.
    void playsInOrderOffTheCaller()
    {
        Log log;
        SoundBank bank;
        SoundPlayerQtMultimedia player(bank, fakeVoices(log));
        log.gate.acquire(1000);
        player.play(Sound::Tap);
        QVERIFY(waitFor(log, 1)); // the sound thread made the voice and now waits at the gate
        player.play(Sound::Nope);
        player.play(Sound::Tap);
        QCOMPARE(log.seen(), QStringList{"make 3"});
        log.gate.release(1000);
        QVERIFY(waitFor(log, 5));
        QCOMPARE(log.seen(), (QStringList{"make 3", "restart 3", "make 4", "restart 4", "restart 3"}));
        QVERIFY(log.offMainThread);
    }

    // prepare() makes the five voices ahead of any play, in the order plip, pop, reel, tap, nope; later plays
    // reuse them.
    void prepareMakesVoicesInOrder()
    {
        Log log;
        QList<Sound> made;
        SoundBank bank([&made](Sound s) { made.append(s); });
        SoundPlayerQtMultimedia player(bank, fakeVoices(log));
        player.prepare();
        QCOMPARE(made, QList<Sound>(SoundBank::kOrder.begin(), SoundBank::kOrder.end()));
        player.play(Sound::Reel);
        QVERIFY(waitFor(log, 6));
        QCOMPARE(log.seen(), (QStringList{"make 0", "make 1", "make 2", "make 3", "make 4", "restart 2"}));
    }

    // A voice the output refuses stays absent: its plays are silent and nobody asks again.
    void refusedVoiceStaysSilent()
    {
        Log log;
        SoundBank bank;
        {
            SoundPlayerQtMultimedia player(bank, fakeVoices(log, true));
            player.play(Sound::Plip);
            player.play(Sound::Plip);
        } // destruction waits for the queued plays
        QCOMPARE(log.seen(), QStringList{"make 0"});
    }
};

QTEST_GUILESS_MAIN(TestSoundPlayerQtMultimedia)
#include "TestSoundPlayerQtMultimedia.moc"
