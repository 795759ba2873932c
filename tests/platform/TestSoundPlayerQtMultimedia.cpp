#include "motion/SoundBank.h"
#include "motion/SoundSynth.h"
#include "platform/linux/SoundPlayerQtMultimedia.h"

#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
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
        QVERIFY(waitFor(log, 8));
        QCOMPARE(log.seen(), (QStringList{"make 3", "restart 3", "make 0", "make 1", "make 2", "make 4", "restart 4",
                                          "restart 3"}));
        QVERIFY(log.offMainThread);
    }

    // prepare() synthesises the five sounds in the order plip, pop, reel, tap, nope and makes no voice: the
    // voices' module waits for the first play, which makes its own voice, plays, and then makes the others.
    void firstPlayMakesTheVoices()
    {
        Log log;
        QList<Sound> made;
        SoundBank bank([&made](Sound s) { made.append(s); });
        {
            SoundPlayerQtMultimedia player(bank, fakeVoices(log));
            player.prepare();
            QCOMPARE(made, QList<Sound>(SoundBank::kOrder.begin(), SoundBank::kOrder.end()));
        } // destruction waits for anything queued
        QCOMPARE(log.seen(), QStringList());
        SoundPlayerQtMultimedia player(bank, fakeVoices(log));
        player.play(Sound::Reel);
        player.play(Sound::Pop);
        QVERIFY(waitFor(log, 7));
        QCOMPARE(log.seen(), (QStringList{"make 2", "restart 2", "make 0", "make 1", "make 3", "make 4", "restart 1"}));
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
        QCOMPARE(log.seen(), (QStringList{"make 0", "make 1", "make 2", "make 3", "make 4"}));
    }

    // A module that is missing or is not the sound player makes no voice and says why, once; nothing plays and
    // nothing breaks.
    void moduleRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("not a library") << "text";
        QTest::newRow("a library but not the module") << "library";
    }
    void moduleRefused()
    {
        QFETCH(QString, kind);
        const QTemporaryDir dir;
        QString path = dir.filePath(SoundPlayerQtMultimedia::kModuleFileName);
        if (kind == QLatin1String("text")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not a library") > 0);
        } else if (kind == QLatin1String("library")) {
            path = qEnvironmentVariable("BRAMBIN_QT_TEST_LIBRARY");
        }
        QStringList reasons;
        const SoundPlayerQtMultimedia::VoiceMaker maker =
            SoundPlayerQtMultimedia::moduleVoices(path, [&reasons](const QString& why) { reasons.append(why); });
        QVERIFY(!maker(SoundSynth::wav(Sound::Plip)));
        QVERIFY(!maker(SoundSynth::wav(Sound::Pop)));
        QCOMPARE(reasons.size(), 1);
        QVERIFY(!reasons.first().isEmpty());
        QVERIFY(!multimediaMapped());
    }

    // Last: the module brings QtMultimedia with it, not before, and its voice plays (silently here, without an
    // audio device) where the player's thread asks.
    void moduleBringsTheAudioLibraries()
    {
        QVERIFY(!multimediaMapped());
        QStringList reasons; // told on the sound thread, read here once it has made every voice
        std::atomic<int> voices = 0;
        const SoundPlayerQtMultimedia::VoiceMaker module = SoundPlayerQtMultimedia::moduleVoices(
            qEnvironmentVariable("BRAMBIN_SOUND_MODULE"), [&reasons](const QString& why) { reasons.append(why); });
        SoundBank bank;
        SoundPlayerQtMultimedia player(bank, [&](const QByteArray& wav) {
            std::unique_ptr<SoundPlayerQtMultimedia::Voice> voice = module(wav);
            voices += voice != nullptr;
            return voice;
        });
        player.play(Sound::Tap);
        player.play(Sound::Tap);
        QVERIFY(QTest::qWaitFor([&] { return voices == 5; }, 10'000));
        QVERIFY(multimediaMapped());
        QCOMPARE(reasons, QStringList());
    }

private:
    static bool multimediaMapped()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia.so");
    }
};

QTEST_GUILESS_MAIN(TestSoundPlayerQtMultimedia)
#include "TestSoundPlayerQtMultimedia.moc"
