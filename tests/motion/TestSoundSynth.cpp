#include "motion/SoundBank.h"
#include "motion/SoundSynth.h"

#include <QTest>
#include <QtEndian>
#include <thread>

Q_DECLARE_METATYPE(Sound)

namespace {

qint16 sampleAt(const QByteArray& wav, qsizetype index)
{
    return qFromLittleEndian<qint16>(wav.constData() + SoundSynth::kHeaderSize + 2 * index);
}

quint32 u32At(const QByteArray& wav, int offset)
{
    return qFromLittleEndian<quint32>(wav.constData() + offset);
}

quint16 u16At(const QByteArray& wav, int offset)
{
    return qFromLittleEndian<quint16>(wav.constData() + offset);
}

} // namespace

class TestSoundSynth : public QObject
{
    Q_OBJECT
private slots:
    // Each sound has the sample count its notes give (the fraction of a sample dropped), samples computed
    // exactly by the tone formula, silence at every note's first sample and in the rests, and a peak within
    // its volume.
    void sounds_data()
    {
        QTest::addColumn<Sound>("sound");
        QTest::addColumn<int>("samples");
        QTest::addColumn<QList<int>>("noteStarts");
        QTest::addColumn<int>("probe");
        QTest::addColumn<int>("probed");
        // The probed values were worked out apart from this code.
        QTest::newRow("plip") << Sound::Plip << 2646 + 5292 << QList<int>{0, 2646} << 100 << -147;
        QTest::newRow("plip second note") << Sound::Plip << 2646 + 5292 << QList<int>{0, 2646} << 2646 + 1000 << -1720;
        QTest::newRow("pop") << Sound::Pop << 1102 + 3969 << QList<int>{0, 1102} << 50 << -609;
        QTest::newRow("reel") << Sound::Reel << 6 * (529 + 1234) + 4410
                              << QList<int>{0, 1763, 3526, 5289, 7052, 8815, 10578} << 300 << 266;
        QTest::newRow("tap") << Sound::Tap << 4410 << QList<int>{0} << 0 << 0;
        QTest::newRow("nope") << Sound::Nope << 3528 + 7056 << QList<int>{0, 3528} << 3528 + 5000 << 204;
    }
    void sounds()
    {
        QFETCH(Sound, sound);
        QFETCH(int, samples);
        QFETCH(QList<int>, noteStarts);
        QFETCH(int, probe);
        QFETCH(int, probed);

        const QByteArray wav = SoundSynth::wav(sound);
        QCOMPARE(wav.size(), SoundSynth::kHeaderSize + 2 * samples);
        QCOMPARE(u32At(wav, 40), quint32(2 * samples));
        QCOMPARE(u32At(wav, 4), quint32(36 + 2 * samples));
        for (int start : noteStarts)
            QCOMPARE(sampleAt(wav, start), qint16(0));
        QCOMPARE(sampleAt(wav, probe), qint16(probed));

        const double limit = 32767 * SoundSynth::volume(sound);
        int peak = 0;
        for (int i = 0; i < samples; ++i)
            peak = std::max(peak, std::abs(int(sampleAt(wav, i))));
        QVERIFY(peak <= limit);
        QVERIFY2(peak > limit * 0.5, "the sound is audible");
    }

    // The header of the plip sound, field by field.
    void plipHeader()
    {
        const QByteArray wav = SoundSynth::wav(Sound::Plip);
        QCOMPARE(wav.size(), 15920);
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        QCOMPARE(u32At(wav, 4), quint32(15912));
        QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(u32At(wav, 16), quint32(16));
        QCOMPARE(u16At(wav, 20), quint16(1));
        QCOMPARE(u16At(wav, 22), quint16(1));
        QCOMPARE(u32At(wav, 24), quint32(44100));
        QCOMPARE(u32At(wav, 28), quint32(88200));
        QCOMPARE(u16At(wav, 32), quint16(2));
        QCOMPARE(u16At(wav, 34), quint16(16));
        QCOMPARE(wav.mid(36, 4), QByteArray("data"));
        QCOMPARE(u32At(wav, 40), quint32(15876));
    }

    // The reel's rests between its ticks are pure silence.
    void reelRests()
    {
        const QByteArray wav = SoundSynth::wav(Sound::Reel);
        for (int tick = 0; tick < 6; ++tick) {
            const int restStart = tick * (529 + 1234) + 529;
            for (int i = restStart; i < restStart + 1234; ++i)
                QCOMPARE(sampleAt(wav, i), qint16(0));
        }
    }

    // A note too short for one sample adds nothing; no notes give a bare header.
    void emptyTones()
    {
        QCOMPARE(SoundSynth::tone({{440, 0.00001}}, 0.3).size(), SoundSynth::kHeaderSize);
        QCOMPARE(u32At(SoundSynth::tone({}, 0.3), 40), quint32(0));
    }

    // prepare() makes the five in their fixed order, each once, and skips what a first read already made.
    void prepareOrder()
    {
        QList<Sound> made;
        SoundBank bank([&made](Sound sound) { made.append(sound); });
        QCOMPARE(bank.wav(Sound::Tap), SoundSynth::wav(Sound::Tap));
        bank.prepare();
        bank.prepare();
        bank.wav(Sound::Tap);
        QCOMPARE(made, (QList<Sound>{Sound::Tap, Sound::Plip, Sound::Pop, Sound::Reel, Sound::Nope}));
    }

    // Two threads reading a sound first at the same time synthesise it once and see the same data.
    void concurrentFirstRead()
    {
        std::atomic<int> made = 0;
        SoundBank bank([&made](Sound) { ++made; });
        const QByteArray* seen[2] = {};
        std::thread other([&] { seen[0] = &bank.wav(Sound::Nope); });
        seen[1] = &bank.wav(Sound::Nope);
        other.join();
        QCOMPARE(made.load(), 1);
        QCOMPARE(seen[0], seen[1]);
        QCOMPARE(seen[0]->size(), SoundSynth::kHeaderSize + 2 * (3528 + 7056));
    }
};

QTEST_GUILESS_MAIN(TestSoundSynth)
#include "TestSoundSynth.moc"
