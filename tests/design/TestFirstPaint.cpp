#include "design/FirstPaint.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

namespace {

// A window that readies its first paint as it is shown, and records what it was asked to paint.
class Window : public QWidget
{
public:
    QRegion painted;
    int paints = 0;

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        FirstPaint::prepare(*this);
    }
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        painted += event->region();
        QPainter(this).fillRect(rect(), Qt::darkCyan);
    }
};

} // namespace

class TestFirstPaint : public QObject
{
    Q_OBJECT
private slots:
    // A window whose first paint was readied still paints all of itself when it first comes on screen, and
    // again when it is shown anew at another size.
    void firstExposePaintsEverything()
    {
        Window window;
        window.resize(320, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(window.paints > 0);
        QCOMPARE(window.painted, QRegion(window.rect()));

        window.hide();
        window.resize(400, 260);
        window.painted = QRegion();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.painted, QRegion(window.rect()));
        QCOMPARE(window.grab().toImage().pixelColor(399, 259), QColor(Qt::darkCyan));
    }
};

QTEST_MAIN(TestFirstPaint)
#include "TestFirstPaint.moc"
