#include "store/AddressTally.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

QString address(int n)
{
    return QStringLiteral("https://a.example/%1").arg(n);
}

SavedLink linkTo(int n)
{
    return SavedLink::make(address(n), QStringLiteral("t"), SavedLink::kInbox, QDateTime::fromSecsSinceEpoch(0));
}

} // namespace

class TestAddressTally : public QObject
{
    Q_OBJECT
private slots:
    // Followed through links added at either end and addresses edited in place, the tally holds exactly the
    // addresses of the list as it stands: one that a link still has is never reported missing, also after links
    // sharing it leave it one by one, and one that no link has any more is reported missing. Small lists keep the
    // table small, so runs of neighbouring slots wrap around its end and close up as addresses leave.
    void followsEveryEdit_data()
    {
        QTest::addColumn<int>("links");   // the list grows to this many links, then only edits follow
        QTest::addColumn<int>("pool");    // addresses are drawn from this many
        QTest::addColumn<int>("perSave"); // edits taken in with each question
        QTest::newRow("a few links, many sharing an address") << 6 << 8 << 1;
        QTest::newRow("a table near full") << 12 << 40 << 1;
        QTest::newRow("several edits between questions") << 12 << 40 << 5;
        QTest::newRow("growing past its first table") << 300 << 400 << 25;
    }
    void followsEveryEdit()
    {
        QFETCH(int, links);
        QFETCH(int, pool);
        QFETCH(int, perSave);
        QRandomGenerator random(7);
        QList<SavedLink> list{linkTo(0)};
        AddressTally tally;
        quint64 revision = 0;
        QVERIFY(tally.mayHold(address(0), list));
        for (int step = 0; step < 3000; ++step) {
            const QList<SavedLink> before = list;
            const int kind = int(random.bounded(3));
            const int n = int(random.bounded(pool));
            if (kind == 0 && list.size() < links)
                list.prepend(linkTo(n));
            else if (kind == 1 && list.size() < links)
                list.append(linkTo(n));
            else
                list[random.bounded(list.size())].url = address(n);
            tally.record([&](LinkChanges& changes) { changes.recordDifference(before, list); }, ++revision);
            if (step % perSave != 0)
                continue;
            for (int a = 0; a < pool; ++a) {
                const QString url = address(a);
                const bool held =
                    std::any_of(list.cbegin(), list.cend(), [&](const SavedLink& link) { return link.url == url; });
                QVERIFY2(tally.mayHold(url, list) == held,
                         qPrintable(QStringLiteral("step %1, address %2").arg(step).arg(a)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestAddressTally)
#include "TestAddressTally.moc"
