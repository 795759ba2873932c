#include "previews/CoverRequests.h"

#include <QTest>

class TestCoverRequests : public QObject
{
    Q_OBJECT
private slots:
    // A cover asks once when it comes on screen and again when its address changes; staying on screen asks
    // nothing; leaving and coming back asks again.
    void requests()
    {
        QStringList asked;
        CoverRequests covers([&](const QString& address) { asked << address; });
        const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
        covers.shown({{a, "https://a/"}, {b, "https://b/"}});
        covers.shown({{a, "https://a/"}, {b, "https://b/"}});
        QCOMPARE(asked, (QStringList{"https://a/", "https://b/"}));
        covers.shown({{a, "https://a2/"}});
        QCOMPARE(asked.last(), QStringLiteral("https://a2/"));
        covers.shown({{a, "https://a2/"}, {b, "https://b/"}});
        QCOMPARE(asked.size(), 4);
        covers.hidden();
        covers.shown({{a, "https://a2/"}});
        QCOMPARE(asked.size(), 5);
    }
};

QTEST_GUILESS_MAIN(TestCoverRequests)
#include "TestCoverRequests.moc"
