#include "FakeToastPanel.h"
#include "base/Defaults.h"
#include "motion/Motion.h"
#include "platform/X11TestMain.h"
#include "platform/linux/CompositorX11.h"
#include "support/FakeScheduler.h"
#include "support/Part.h"
#include "support/WindowManagerSession.h"
#include "toasts/ToastPresenter.h"
#include "toasts/view/ToastCard.h"
#include "toasts/view/TopPanel.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdlib>

using namespace std::chrono_literals;

namespace {

// An ordinary application window, painted in one colour, that counts the clicks it receives.
class Window final : public QWidget
{
public:
    static constexpr QRgb kColour = 0x3366AA;
    int presses = 0;
    int deactivations = 0;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(kColour)); }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::ActivationChange && !isActiveWindow())
            ++deactivations;
        QWidget::changeEvent(event);
    }
};

bool click(const QPoint& at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

QRgb screenPixel(const QPoint& at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixel(0, 0) & 0xFFFFFF;
}

// Takes the selection a compositing manager owns, as one would, until destroyed.
class PretendCompositor
{
public:
    explicit PretendCompositor(const X11Connection& x) : m_x(x), m_window(xcb_generate_id(x.connection))
    {
        xcb_create_window(x.connection, XCB_COPY_FROM_PARENT, m_window, x.root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(x.connection, m_window, x.atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
        xcb_flush(x.connection);
    }
    ~PretendCompositor()
    {
        xcb_destroy_window(m_x.connection, m_window);
        xcb_flush(m_x.connection);
    }

private:
    X11Connection m_x;
    xcb_window_t m_window;
};

// A classic card over a window that fills the screen and is active, on a clock the test steps; `undone`
// counts presses of the card's Undo.
struct CardOverWindow
{
    Window other;
    Defaults defaults;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Motion motion{defaults};
    TopPanel panel{motion, clock, scheduler};
    std::unique_ptr<ToastPresenter> toast;
    int undone = 0;

    // Whether the window came to the front and the card showed.
    bool show(const Compositor& compositor)
    {
        other.setWindowTitle(QStringLiteral("Other"));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        other.setGeometry(0, 0, screen.width(), screen.height());
        other.show();
        other.activateWindow();
        if (!QTest::qWaitForWindowActive(&other))
            return false;
        defaults.setValue(QStringLiteral("toastStyle"), QStringLiteral("classic"));
        panel.setCompositor(&compositor);
        toast =
            std::make_unique<ToastPresenter>(ToastPresenter::Services{defaults, clock, scheduler, motion, panel, {}});
        toast->show(plucked([this] { ++undone; }));
        return QTest::qWaitForWindowExposed(&panel) && shownChild<ToastCard>(panel);
    }

    // A click beside the card reaches the window below; a click on the card's Undo is the toast's.
    void clickBesideThenUndo(const QPoint& beside)
    {
        QVERIFY(click(beside));
        QTRY_COMPARE(other.presses, 1);
        QAbstractButton* undo = part<QAbstractButton>(shownChild<ToastCard>(panel), "undo");
        QTRY_VERIFY(undo->isVisible());
        QVERIFY(click(undo->mapToGlobal(undo->rect().center())));
        QTRY_COMPARE(undone, 1);
        QCOMPARE(other.presses, 1);
    }
};

} // namespace

class TestToastOverWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { BRAMBIN_START_WINDOW_MANAGER(m_windowManager); }

    // The window manager here composites nothing; a program that takes the compositing manager's selection
    // is seen as one, until it goes.
    void compositorIsTheSelectionOwner()
    {
        const CompositorX11 compositor;
        QVERIFY(!compositor.running());
        {
            const PretendCompositor pretend(*X11Connection::ofApplication());
            QVERIFY(compositor.running());
        }
        QVERIFY(!compositor.running());
    }

    // A card shown over another window, under a window manager and without a compositor, leaves that window
    // active, shows it (not black) beside the card, lets a click there through to it, and takes a click on
    // its own Undo.
    void cardOverAnotherWindow()
    {
        const CompositorX11 compositor;
        CardOverWindow scene;
        QVERIFY(scene.show(compositor));
        Window& other = scene.other;
        TopPanel& panel = scene.panel;

        // The toast took neither activation nor focus from the window below.
        QTRY_COMPARE(QApplication::activeWindow(), &other);
        QCOMPARE(other.deactivations, 0);
        QCOMPARE(QGuiApplication::focusWindow(), other.windowHandle());

        // Below the card, still inside the panel's shadow room: the click goes to the window underneath.
        const QRectF card = shownChild<ToastCard>(panel)->cardRect();
        const QPoint beside = panel.mapToGlobal(QPoint(int(card.center().x()), int(card.bottom()) + 30));
        QVERIFY(panel.geometry().contains(beside));
        QTRY_COMPARE(screenPixel(beside), Window::kColour);
        // Just outside the settled card's rounded corner, and on the card.
        QTRY_COMPARE(shownChild<ToastCard>(panel)->entrance(), 1.0);
        const QPoint corner = panel.mapToGlobal(card.topLeft().toPoint() + QPoint(2, 2));
        QTRY_COMPARE(screenPixel(corner), Window::kColour);
        QVERIFY(screenPixel(panel.mapToGlobal(card.center().toPoint())) != Window::kColour);
        // On the card's Undo: the toast takes that click.
        scene.clickBesideThenUndo(beside);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(QApplication::activeWindow(), &other);
    }

    // Under a real compositing manager the classic card is drawn whole: its round corners show the window
    // below (not a square of the panel), its soft shadow darkens that window under the card, and still only
    // the card takes clicks.
    void cardUnderACompositor()
    {
        QProcess xcompmgr;
        xcompmgr.start(QStringLiteral("xcompmgr"), {});
        if (!xcompmgr.waitForStarted())
            QSKIP("xcompmgr is not installed");
        const CompositorX11 compositor;
        QTRY_VERIFY(compositor.running());

        CardOverWindow scene;
        QVERIFY(scene.show(compositor));
        TopPanel& panel = scene.panel;
        QTRY_COMPARE(shownChild<ToastCard>(panel)->entrance(), 1.0);

        const QRectF card = shownChild<ToastCard>(panel)->cardRect();
        // Just inside the bounding square at each corner, outside the rounding: the window below shows.
        const QList<QPoint> corners{card.topLeft().toPoint() + QPoint(1, 1), card.topRight().toPoint() + QPoint(-2, 1),
                                    card.bottomLeft().toPoint() + QPoint(1, -2),
                                    card.bottomRight().toPoint() + QPoint(-2, -2)};
        // (The card's soft shadow darkens it there a little: its blue stays, where a square of the panel shows
        // grey or the card's white.)
        const auto nearWindow = [](QRgb pixel) { return qBlue(pixel) - qRed(pixel) >= 40 && qRed(pixel) < 0x50; };
        for (const QPoint& corner : corners)
            QTRY_VERIFY2(nearWindow(screenPixel(panel.mapToGlobal(corner))),
                         qPrintable(QStringLiteral("#%1 at a corner")
                                        .arg(screenPixel(panel.mapToGlobal(corner)), 6, 16, QLatin1Char('0'))));
        // A few points under the card's bottom edge its shadow darkens the window; far below it none does.
        const QPoint shadow = panel.mapToGlobal(QPoint(int(card.center().x()), int(card.bottom()) + 4));
        const QRgb under = screenPixel(shadow);
        QVERIFY2(qGray(under) < qGray(Window::kColour) && under != 0,
                 qPrintable(QStringLiteral("#%1 under the card").arg(under, 6, 16, QLatin1Char('0'))));
        const QPoint beside = panel.mapToGlobal(QPoint(int(card.center().x()), int(card.bottom()) + 30));
        QVERIFY(panel.geometry().contains(beside));
        QTRY_VERIFY(nearWindow(screenPixel(beside)));
        QVERIFY(screenPixel(panel.mapToGlobal(card.center().toPoint())) != Window::kColour);

        scene.clickBesideThenUndo(beside);

        xcompmgr.terminate();
        xcompmgr.waitForFinished();
    }

private:
    WindowManagerSession m_windowManager;
};

BRAMBIN_X11_APP_TEST_MAIN(QApplication, TestToastOverWindows)

#include "TestToastOverWindows.moc"
