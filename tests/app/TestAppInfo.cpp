#include "feedback/AppInfo.h"

#include <QTest>

class TestAppInfo : public QObject
{
    Q_OBJECT
private slots:
    // The version compiled in, or "1.1" when the build names none or an empty one.
    void version() { QCOMPARE(AppInfo::version(), QStringLiteral(EXPECTED_VERSION)); }
};

QTEST_GUILESS_MAIN(TestAppInfo)
#include "TestAppInfo.moc"
