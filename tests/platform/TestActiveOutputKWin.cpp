/*
 * Checks that ActiveOutputKWin::outputFrame picks an output's rectangle out of the text of KWin's
 * support report. Most rows share one report and differ only in the output's name; the others give
 * a report with no screens section or no text at all, where an empty optional means no frame.
 */
#include "platform/linux/ActiveOutputKWin.h"

#include <QTest>

class TestActiveOutputKWin : public QObject
{
    Q_OBJECT
private slots:
    // The active output's frame is read from KWin's report on itself: only its screens section, the output of
    // exactly that name, its geometry line wherever it comes among the output's lines.
    void outputFrame_data()
    {
        // Decoy Name and Geometry lines come before the Screens section, and a Geometry line
        // follows it under Compositing, so a parser that strays outside the section would return
        // one of those. "0,0,1280x800" reads as x 0, y 0, width 1280, height 800.
        const QString report = QStringLiteral("KWin Support Information:\n"
                                              "Name: Virtual-1\nGeometry: 5,5,10x10\n"
                                              "\nScreens\n=======\nActive screen follows mouse:  yes\n"
                                              "Number of Screens: 3\n\n"
                                              "Screen 0:\n---------\nName: Virtual-1\nEnabled: 1\n"
                                              "Geometry: 0,0,1280x800\nScale: 1\n"
                                              "Screen 1:\n---------\nName: Virtual-10\nEnabled: 1\n"
                                              "Geometry: 1280,0,1920x1080\nScale: 2\n"
                                              "Screen 2:\n---------\nName: DP-2\nEnabled: 1\n"
                                              "Geometry: -1920,-200,1920x1200\nScale: 1\n"
                                              "\nCompositing\n===========\nGeometry: 1,1,1x1\n");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QRect>>("frame");
        QTest::newRow("first screen") << report << "Virtual-1" << std::optional(QRect(0, 0, 1280, 800));
        // Virtual-1 is the start of Virtual-10, so a prefix match would return Screen 0's frame
        // instead of 1280,0,1920x1080.
        QTest::newRow("a name the first is the start of")
            << report << "Virtual-10" << std::optional(QRect(1280, 0, 1920, 1080));
        // Minus signs must be kept, so "-1920,-200" gives a top-left corner of x -1920, y -200.
        QTest::newRow("left of and above the origin")
            << report << "DP-2" << std::optional(QRect(-1920, -200, 1920, 1200));
        QTest::newRow("no such output") << report << "HDMI-1" << std::optional<QRect>();
        // Without a Screens heading, even a matching name and geometry give no frame.
        QTest::newRow("no screens section")
            << QStringLiteral("Name: Virtual-1\nGeometry: 0,0,1280x800\n") << "Virtual-1" << std::optional<QRect>();
        QTest::newRow("empty report") << QString() << "Virtual-1" << std::optional<QRect>();
    }
    void outputFrame()
    {
        QFETCH(QString, report);
        QFETCH(QString, name);
        QFETCH(std::optional<QRect>, frame);
        QCOMPARE(ActiveOutputKWin::outputFrame(report, name), frame);
    }
};

QTEST_GUILESS_MAIN(TestActiveOutputKWin)
#include "TestActiveOutputKWin.moc"
