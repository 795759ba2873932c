#include "LinksFixture.h"
#include "design/controls/DSButton.h"
#include "links/LinkSelection.h"
#include "links/view/FirstRunEmpty.h"
#include "links/view/LinksView.h"
#include "motion/Motion.h"
#include "platform/X11TestMain.h"
#include "support/Part.h"
#include "support/WindowManagerSession.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStackedLayout>

namespace {

// Presses keys on the X server, as a person would: they go to the window the window manager made active.
bool press(const QStringList& keys)
{
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + keys);
}

// Where the screenshots go: the test's private home folder in the build tree.
void screenshot(QWidget& window, const QString& name)
{
    window.grab().save(QDir::home().filePath(QStringLiteral("links-desktop-%1.png").arg(name)));
}

} // namespace

class TestLinksDesktop : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { BRAMBIN_START_WINDOW_MANAGER(m_windowManager); }

    // In a real window under a window manager: on opening, the first link is selected and the list has the
    // keyboard focus; Down, Down, Space opens the third link in the viewer; when the viewer closes and the
    // list shows again with the viewed link selected, the arrows work at once.
    void keyboardFromOpening()
    {
        LinksFixture f;
        f.open({f.link("A"), f.link("B"), f.link("C"), f.link("D"), f.link("E")});
        Motion motion(f.h.defaults);
        LinkSelection selection;
        QWidget window;
        window.setWindowTitle(QStringLiteral("Links"));
        auto* stack = new QStackedLayout(&window);
        auto* view = new LinksView(
            {f.store(), f.nav, f.h.defaults, motion, f.h.clock, f.pasteboard, f.notice, nullptr, nullptr, nullptr, {}},
            selection);
        auto* viewer = new QLabel(QStringLiteral("viewer"));
        view->setSection(LibrarySection::fixed(LibrarySection::Kind::All), f.store().links());
        stack->addWidget(view);
        stack->addWidget(viewer);
        // The window shows the viewer in the list's place while a link is viewed, and on closing it selects
        // the viewed link, as the library window does.
        std::optional<QUuid> viewed;
        connect(&f.nav, &LibraryNav::viewingChanged, &window, [&] {
            if (f.nav.viewing()) {
                viewed = f.nav.viewing();
                stack->setCurrentWidget(viewer);
            } else {
                selection.setSelected(viewed);
                stack->setCurrentWidget(view);
            }
        });
        window.resize(800, 400);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(view->hasFocus());
        QCOMPARE(f.letter(selection.selected()), QStringLiteral("A"));
        screenshot(window, QStringLiteral("opened"));

        QVERIFY(press({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("space")}));
        QTRY_COMPARE(f.letter(f.nav.viewing()), QStringLiteral("C"));
        QTRY_VERIFY(viewer->isVisible());

        f.nav.setViewing(std::nullopt);
        QTRY_VERIFY(view->hasFocus());
        QCOMPARE(f.letter(selection.selected()), QStringLiteral("C"));
        QVERIFY(press({QStringLiteral("Down")}));
        QTRY_COMPARE(f.letter(selection.selected()), QStringLiteral("D"));
        f.h.clock.advance(std::chrono::seconds(1));
        screenshot(window, QStringLiteral("after-viewer"));
    }

    // An address copied by another program fills the add-link sheet when it opens: the sheet reads the
    // desktop's clipboard, not a copy of our own.
    void clipboardFillsAddLink()
    {
        if (const QString missing = missingX11({"xclip"}); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
        QVERIFY(xclip.waitForStarted());
        xclip.write("  https://copied.example/page\n");
        xclip.closeWriteChannel();
        QVERIFY(xclip.waitForFinished());
        QTRY_COMPARE(QGuiApplication::clipboard()->text().trimmed(), QStringLiteral("https://copied.example/page"));

        LinksFixture f;
        Motion motion(f.h.defaults);
        FirstRunEmpty welcome({motion, f.h.clock});
        welcome.resize(700, 400);
        welcome.show();
        QVERIFY(QTest::qWaitForWindowExposed(&welcome));
        welcome.findChild<DSButton*>("addButton")->click();
        QVERIFY(welcome.findChild<AddLinkSheet*>());
        QCOMPARE(part<QLineEdit>(welcome.findChild<AddLinkSheet*>(), "addressField")->text(),
                 QStringLiteral("https://copied.example/page"));
        screenshot(*welcome.findChild<AddLinkSheet*>(), QStringLiteral("add-link-from-clipboard"));
        welcome.findChild<AddLinkSheet*>()->close();
    }

private:
    WindowManagerSession m_windowManager;
};

BRAMBIN_X11_APP_TEST_MAIN(QApplication, TestLinksDesktop)

#include "TestLinksDesktop.moc"
