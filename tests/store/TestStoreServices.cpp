#include "base/Defaults.h"
#include "base/ReviewAsk.h"
#include "motion/SoundPlayer.h"
#include "navigation/LibraryNav.h"
#include "support/FakeClock.h"

#include <QSignalSpy>
#include <QTest>

class TestStoreServices : public QObject
{
    Q_OBJECT
private slots:
    // Sections are equal only with the same kind and payload; a folder and a browser of one name differ.
    void sectionEquality()
    {
        using Kind = LibrarySection::Kind;
        QCOMPARE(LibrarySection::folder("Dev"), LibrarySection::folder("Dev"));
        QVERIFY(LibrarySection::folder("Dev") != LibrarySection::folder("dev"));
        QVERIFY(LibrarySection::folder("Safari") != LibrarySection::browser("Safari"));
        QVERIFY(qHash(LibrarySection::folder("Safari")) != qHash(LibrarySection::browser("Safari")));
        QCOMPARE(LibrarySection::fixed(Kind::AllFolders).title(), QStringLiteral("All folders"));
        QCOMPARE(LibrarySection::browser("Firefox").title(), QStringLiteral("Firefox"));
        QCOMPARE(LibrarySection().kind(), Kind::All);
    }

    // The navigation state notifies only when a value really changes.
    void navNotifiesRealChanges()
    {
        LibraryNav nav;
        QSignalSpy section(&nav, &LibraryNav::sectionChanged);
        QSignalSpy viewing(&nav, &LibraryNav::viewingChanged);
        nav.setSection(LibrarySection::fixed(LibrarySection::Kind::All));
        nav.setSection(LibrarySection::fixed(LibrarySection::Kind::Inbox));
        nav.setSection(LibrarySection::fixed(LibrarySection::Kind::Inbox));
        const QUuid id = QUuid::createUuid();
        nav.setViewing(id);
        nav.setViewing(id);
        nav.setViewing(std::nullopt);
        QCOMPARE(section.count(), 1);
        QCOMPARE(viewing.count(), 2);
    }

    // The pluck sound setting names a sound; "off" plays none and unknown texts play plip.
    void namedSound_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<std::optional<Sound>>("sound");
        QTest::newRow("off") << "off" << std::optional<Sound>();
        QTest::newRow("pop") << "pop" << std::optional(Sound::Pop);
        QTest::newRow("reel") << "reel" << std::optional(Sound::Reel);
        QTest::newRow("plip") << "plip" << std::optional(Sound::Plip);
        QTest::newRow("unknown") << "Pop" << std::optional(Sound::Plip);
    }
    void namedSound()
    {
        QFETCH(QString, setting);
        QFETCH(std::optional<Sound>, sound);
        QCOMPARE(SoundPlayer::named(setting), sound);
    }

    // The first pluck's time is kept once; every pluck is counted.
    void notePluck()
    {
        Defaults defaults;
        FakeClock clock;
        ReviewAsk::notePluck(defaults, clock);
        const double first = clock.now().toMSecsSinceEpoch() / 1000.0;
        clock.advance(std::chrono::hours(1));
        ReviewAsk::notePluck(defaults, clock);
        QCOMPARE(defaults.value("firstPluckAt").toDouble(), first);
        QCOMPARE(defaults.value("pluckCount").toLongLong(), qint64(2));
    }
};

QTEST_GUILESS_MAIN(TestStoreServices)
#include "TestStoreServices.moc"
