#include "SettingsFixture.h"
#include "app/librarywindow/LibraryWindow.h"
#include "capture/ShortcutRecorder.h"
#include "design/controls/DSButton.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/DSToggle.h"
#include "design/controls/PlainButton.h"
#include "design/controls/SettingsGroup.h"
#include "design/controls/SettingsRow.h"
#include "settings/AccentPicker.h"
#include "settings/view/AccentSwatches.h"
#include "settings/view/AppearanceSettings.h"
#include "settings/view/GeneralSettings.h"
#include "settings/view/SettingsPane.h"
#include "settings/view/SettingsTabStrip.h"
#include "settings/view/ShortcutControl.h"
#include "settings/view/UpdateCard.h"
#include "settings/view/UpdatePrompts.h"
#include "settings/view/UpdatesGroup.h"
#include "support/Part.h"
#include "widgets/Keycap.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

QStringList rowTexts(const QList<SettingsGroup*>& groups)
{
    QStringList texts;
    for (SettingsGroup* group : groups) {
        texts << "# " + group->title();
        for (SettingsRow* row : group->rows())
            texts << row->title() + " | " + row->subtitle() + (row->first() ? " | first" : "");
    }
    return texts;
}

void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// A page shown in a window of its own, as the pane would show it.
template <typename Page> std::unique_ptr<Page> shown(SettingsFixture& f)
{
    auto page = std::make_unique<Page>(f.services());
    page->resize(772, 900);
    page->show();
    return page;
}

} // namespace

class TestSettingsPane : public QObject
{
    Q_OBJECT
private slots:
    // The header shows its title and subtitle, the page is at most 772 wide, and a click on a tab selects
    // it through the navigation state, which a new pane comes back to.
    void paneAndTabs()
    {
        SettingsFixture f;
        auto pane = std::make_unique<SettingsPane>(f.services());
        pane->resize(1100, 700);
        pane->show();
        QCOMPARE(pane->findChild<QWidget*>("title")->accessibleName(), QStringLiteral("Settings"));
        QCOMPARE(pane->findChild<QWidget*>("subtitle")->accessibleName(),
                 QStringLiteral("How Brambin works for you · everything stays on this computer"));
        QCOMPARE(pane->findChild<QWidget*>("header")->height(), SettingsPane::kHeader);
        QVERIFY(qobject_cast<GeneralSettings*>(pane->page()));
        QVERIFY(pane->page()->width() <= SettingsPane::kPageWidth);
        QCOMPARE(pane->page()->mapTo(pane->findChild<QScrollArea*>("scroll")->widget(), QPoint()).x(), 24);

        click(pane->findChild<SettingsTabStrip*>("strip")->button(SettingsTab::Appearance));
        QCOMPARE(f.nav.settingsTab(), SettingsTab::Appearance);
        QVERIFY(qobject_cast<AppearanceSettings*>(pane->page()));
        QVERIFY(pane->findChild<SettingsTabStrip*>("strip")->button(SettingsTab::Appearance)->selected());
        QVERIFY(!pane->findChild<SettingsTabStrip*>("strip")->button(SettingsTab::General)->selected());

        pane = std::make_unique<SettingsPane>(f.services());
        QVERIFY(qobject_cast<AppearanceSettings*>(pane->page()));
        QVERIFY(pane->findChild<SettingsTabStrip*>("strip")->button(SettingsTab::Appearance)->selected());
    }

    // In a window with controls after the pane, Tab goes from the tabs into the page shown, also a page made
    // after the window was (a tab switch makes it anew).
    void tabReachesThePageAfterASwitch()
    {
        SettingsFixture f;
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* pane = new SettingsPane(f.services());
        column->addWidget(pane);
        auto* after = new QPushButton(QStringLiteral("After"));
        column->addWidget(after);
        window.resize(1100, 800);
        window.show();
        click(pane->findChild<SettingsTabStrip*>("strip")->button(SettingsTab::Appearance));
        QVERIFY(qobject_cast<AppearanceSettings*>(pane->page()));

        QWidget* from = pane->findChild<QScrollArea*>("scroll");
        QWidget* next = from->nextInFocusChain();
        while (next != after && !(next->isVisible() && (next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        QVERIFY2(pane->page()->isAncestorOf(next), qPrintable(next->accessibleName() + " " + next->objectName()));
    }

    // Every segmented control of the General and Appearance pages is one Tab stop, on its chosen option wherever
    // that option stands, from either side; Right and Left choose the neighbouring option there and keep the
    // keyboard in the control, whose one stop is then the new choice.
    void segmentedControlsAreOneTabStop_data()
    {
        QTest::addColumn<SettingsTab>("tab");
        QTest::newRow("general") << SettingsTab::General;
        QTest::newRow("appearance") << SettingsTab::Appearance;
    }
    void segmentedControlsAreOneTabStop()
    {
        QFETCH(SettingsTab, tab);
        SettingsFixture f;
        f.nav.setSettingsTab(tab);
        SettingsPane pane(f.services());
        pane.resize(1000, 800);
        pane.show();
        pane.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&pane));
        const QList<DSSegmented*> controls = pane.page()->findChildren<DSSegmented*>();
        QVERIFY(controls.size() >= 2);
        // The Tab stop before the control's items.
        const auto stopBefore = [](DSSegmented* control) {
            QWidget* item = control->item(control->selection());
            QWidget* w = item->previousInFocusChain();
            while (w != item && (control->isAncestorOf(w) || !w->isVisible() || !(w->focusPolicy() & Qt::TabFocus)))
                w = w->previousInFocusChain();
            return w;
        };
        for (DSSegmented* control : controls) {
            const QString name = control->objectName();
            const auto focusedItem = [control] {
                return control->isAncestorOf(QApplication::focusWidget()) ? QApplication::focusWidget() : nullptr;
            };
            stopBefore(control)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(focusedItem() == control->item(control->selection()), qPrintable(name));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(!focusedItem(), qPrintable(name));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY2(focusedItem() == control->item(control->selection()), qPrintable(name));

            const QString before = control->selection();
            const bool last = focusedItem()->geometry().right() >= control->width() - 10;
            QTest::keyClick(QApplication::focusWidget(), last ? Qt::Key_Left : Qt::Key_Right);
            QVERIFY2(control->selection() != before, qPrintable(name));
            QVERIFY2(focusedItem() == control->item(control->selection()), qPrintable(name));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY2(!focusedItem(), qPrintable(name));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(focusedItem() == control->item(control->selection()), qPrintable(name));
        }
    }

    // The collapsed sidebar's expand button never lies over the title, on any tab, also when the sidebar
    // collapses while the settings show; the title takes its place back when the sidebar opens.
    void titleClearsTheExpandButton()
    {
        SettingsFixture f;
        f.h.defaults.setValue(QStringLiteral("animations"), false);
        f.h.defaults.setValue(QStringLiteral("sidebarCollapsed"), true);
        LibraryWindow window(f.h.defaults, f.motion, f.h.clock);
        window.setContent(new SettingsPane(f.services()));
        window.show();
        QWidget* button = part<QWidget>(window, "expandButton");
        const auto titleRect = [&] {
            QCoreApplication::sendPostedEvents();
            QWidget* title = part<QWidget>(window, "title");
            return QRect(title->mapTo(&window, QPoint()), title->size());
        };
        for (SettingsTab tab : {SettingsTab::General, SettingsTab::Data, SettingsTab::Ai}) {
            f.nav.setSettingsTab(tab);
            QVERIFY(!titleRect().intersects(button->geometry()));
        }
        part<QAction>(window, "sidebarAction")->trigger();
        const int open = titleRect().left();
        QCOMPARE(open, window.sidebarWidth() + 1 + 24);
        part<QAction>(window, "sidebarAction")->trigger();
        QVERIFY(button->isVisible());
        QVERIFY(titleRect().left() > button->geometry().right());
    }

    // The underline slides on the place spring, jumps with motion reduced, and re-selecting the tab animates
    // nothing.
    void underlineSlidesOrJumps()
    {
        SettingsFixture f;
        SettingsPane pane(f.services());
        pane.resize(1100, 700);
        pane.show();
        SettingsTabStrip* strip = pane.findChild<SettingsTabStrip*>("strip");
        const auto under = [&](SettingsTab tab) {
            const QRect b = strip->button(tab)->geometry();
            return QRectF(b.left(), b.bottom() - 1, b.width(), 2);
        };
        QCOMPARE(strip->underlineRect(), under(SettingsTab::General));
        click(strip->button(SettingsTab::General));
        QVERIFY(!strip->sliding());

        click(strip->button(SettingsTab::Data));
        QVERIFY(strip->sliding());
        QCOMPARE(strip->underlineRect().left(), under(SettingsTab::General).left());
        f.h.clock.advance(100ms);
        QVERIFY(strip->underlineRect().left() > under(SettingsTab::General).left());
        f.h.clock.advance(2s);
        QCOMPARE(strip->underlineRect(), under(SettingsTab::Data));

        f.h.defaults.setValue("animations", false);
        click(strip->button(SettingsTab::Updates));
        QVERIFY(!strip->sliding());
        QCOMPARE(strip->underlineRect(), under(SettingsTab::Updates));
        QVERIFY(qobject_cast<UpdatesGroup*>(pane.page()->findChild<UpdatesGroup*>()));
    }

    // General: the groups' rows read exactly, with the Linux sentence under "Show Brambin in" for the dock.
    void generalTexts()
    {
        SettingsFixture f;
        auto page = shown<GeneralSettings>(f);
        const QStringList expected{"# Plucking",
                                   "Pluck this tab | Saves the tab you're looking at | first",
                                   "Show a little bubble | Uses your tray icon",
                                   "Pluck sound | A tiny cheer when a link lands",
                                   "# Everyday",
                                   "Show Brambin in |  | first",
                                   "Open at login | Ready before your first tab",
                                   "Open links in | Where saved links go when you click them"};
        QCOMPARE(rowTexts({page->findChild<SettingsGroup*>("plucking"), page->findChild<SettingsGroup*>("everyday")}),
                 expected);
        QCOMPARE(part<DSSegmented>(*page, "presencePicker")->selection(), QStringLiteral("menubar"));
        QCOMPARE(part<DSSegmented>(*page, "soundPicker")->selection(), QStringLiteral("plip"));
        QVERIFY(part<DSToggle>(*page, "bubbleToggle")->isOn());
        QCOMPARE(page->findChild<QAbstractButton*>("openLinks")->text(), QStringLiteral("The browser I saved from"));
        QCOMPARE(part<ShortcutControl>(*page, "shortcut")->findChildren<Keycap*>().size(), 2);
        QCOMPARE(part<ShortcutControl>(*page, "shortcut")->findChildren<Keycap*>()[0]->label(), QStringLiteral("Ctrl"));

        click(part<DSSegmented>(*page, "presencePicker")->item("dock"));
        QCOMPARE(f.h.defaults.value("appPresence"), QVariant("dock"));
        QCOMPARE(f.presenceUpdates, 1);
        QCOMPARE(page->findChild<SettingsRow*>("presenceRow")->subtitle(),
                 QStringLiteral("Click Brambin in your taskbar to open your library"));

        page->findChild<QMenu*>("openLinksMenu")->actions().at(1)->trigger();
        QCOMPARE(f.h.defaults.value("openInSource"), QVariant(false));
        QCOMPARE(page->findChild<QAbstractButton*>("openLinks")->text(), QStringLiteral("My default browser"));
        f.h.defaults.setValue("showBubble", false); // changed elsewhere
        QVERIFY(!part<DSToggle>(*page, "bubbleToggle")->isOn());
    }

    // A new sound plays once; choosing the sound already chosen, "Off", or a change made elsewhere plays nothing.
    void soundPlaysOnce()
    {
        SettingsFixture f;
        auto page = shown<GeneralSettings>(f);
        click(part<DSSegmented>(*page, "soundPicker")->item("pop"));
        click(part<DSSegmented>(*page, "soundPicker")->item("pop"));
        QCOMPARE(f.h.sounds.played, QList<Sound>{Sound::Pop});
        QCOMPARE(f.h.defaults.value("pluckSound"), QVariant("pop"));
        click(part<DSSegmented>(*page, "soundPicker")->item("off"));
        f.h.defaults.setValue("pluckSound", "reel");
        QCOMPARE(part<DSSegmented>(*page, "soundPicker")->selection(), QStringLiteral("reel"));
        QCOMPARE(f.h.sounds.played, QList<Sound>{Sound::Pop});
    }

    // The login switch shows the desktop's answer: waiting for approval leaves it off with the approval notice,
    // its knob back at off.
    void loginSwitch()
    {
        SettingsFixture f;
        f.login.current = LoginItem::Status::Enabled;
        auto page = shown<GeneralSettings>(f);
        QVERIFY(page->findChild<DSToggle*>("login")->isOn());
        click(page->findChild<DSToggle*>("login"));
        QVERIFY(!page->findChild<DSToggle*>("login")->isOn());
        QCOMPARE(f.h.notice.shown.last().text, QStringLiteral("Brambin won't open at login"));

        f.login.refusal = QStringLiteral("busy");
        f.login.after = LoginItem::Status::RequiresApproval;
        click(page->findChild<DSToggle*>("login"));
        QVERIFY(!page->findChild<DSToggle*>("login")->isOn());
        QCOMPARE(f.h.notice.shown.last().text, QStringLiteral("Allow it over there"));
        QCOMPARE(f.login.calls, (QList<bool>{false, true}));
        // The refused switch is drawn as it is: its knob goes back to off and stays there.
        f.h.clock.advance(2s);
        QCOMPARE(page->findChild<DSToggle*>("login")->position(), 0.0);
    }

    // Recording: the prompt replaces the caps, Super+Alt+K becomes the shortcut with its notice; Escape and
    // leaving the page end quietly with the old shortcut held again.
    void recordingTheShortcut()
    {
        SettingsFixture f;
        f.h.frontmost.activate(QStringLiteral("org.mozilla.firefox"));
        auto page = shown<GeneralSettings>(f);
        ShortcutControl* control = part<ShortcutControl>(*page, "shortcut");
        click(part<PlainButton>(control, "changeButton"));
        QVERIFY(control->recorder().recording());
        QVERIFY(part<QWidget>(control, "prompt")->isVisible());
        QVERIFY(control->findChildren<Keycap*>().isEmpty());
        QCOMPARE(part<PlainButton>(control, "changeButton")->text(), QStringLiteral("Cancel"));
        QVERIFY(!f.h.hotKey.isRegistered());

        QTest::keyClick(page.get(), Qt::Key_Meta, Qt::MetaModifier); // a modifier alone waits
        QTest::keyClick(page.get(), Qt::Key_K, Qt::MetaModifier | Qt::AltModifier);
        QVERIFY(!control->recorder().recording());
        QCOMPARE(f.h.notice.shown.size(), 1);
        QCOMPARE(f.h.notice.shown[0].icon, QStringLiteral("keyboard-duotone"));
        QCOMPARE(f.h.notice.shown[0].text, QStringLiteral("Pluck shortcut is now Super+Alt+K"));
        QCOMPARE(control->pressTick(), 1);
        QCOMPARE(control->findChildren<Keycap*>().size(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY(control->capPressing(i));
        QCOMPARE(part<PlainButton>(control, "changeButton")->text(), QStringLiteral("Change"));

        click(part<PlainButton>(control, "changeButton"));
        QTest::keyClick(page.get(), Qt::Key_Escape);
        QVERIFY(!control->recorder().recording());
        QCOMPARE(f.h.notice.shown.size(), 1);
        QCOMPARE(f.h.hotKey.registered(), FakeHotKey::Combination(40, 0x1800));

        click(part<PlainButton>(control, "changeButton"));
        page->hide();
        QVERIFY(!control->recorder().recording());
        QCOMPARE(f.h.hotKey.registered(), FakeHotKey::Combination(40, 0x1800));

        // A page that goes away while recording resumes the shortcut too.
        page->show();
        click(part<PlainButton>(*page, "changeButton"));
        QVERIFY(!f.h.hotKey.isRegistered());
        page.reset();
        QCOMPARE(f.h.hotKey.registered(), FakeHotKey::Combination(40, 0x1800));
    }

    // Where the desktop assigns the shortcut, the row shows the keys it assigned and says only the desktop
    // changes it; "Change" opens the desktop's dialog and is gone where the desktop has none. Where the
    // session has no global shortcuts, the row names the command to bind and "Copy" puts it on the clipboard.
    void shortcutRowBeyondBrambin()
    {
        SettingsFixture f;
        f.h.hotKey.byDesktop = true;
        f.h.hotKey.assign({"Meta", "P"});
        auto page = shown<GeneralSettings>(f);
        ShortcutControl* control = part<ShortcutControl>(*page, "shortcut");
        auto* row = qobject_cast<SettingsRow*>(control->parentWidget());
        QVERIFY(row);
        QCOMPARE(control->findChildren<Keycap*>().size(), 2);
        QCOMPARE(control->findChildren<Keycap*>()[0]->label(), QStringLiteral("Meta"));
        QVERIFY(part<PlainButton>(control, "changeButton")->isHidden());
        QCOMPARE(row->subtitle(),
                 QStringLiteral("Only your desktop can change this shortcut, in its keyboard settings."));

        f.h.hotKey.configurable = true;
        f.h.hotKey.assign({"Ctrl", "Shift", "D"});
        QCOMPARE(control->findChildren<Keycap*>().size(), 3);
        QCOMPARE(row->subtitle(), QStringLiteral("Only your desktop can change this shortcut."));
        click(part<PlainButton>(control, "changeButton"));
        QCOMPARE(f.h.hotKey.configured, 1);
        QVERIFY(!control->recorder().recording());

        SettingsFixture none;
        none.h.hotKey.available = false;
        none.h.capture->setShortcut(2, 0x100, QStringLiteral("D"));
        auto bare = shown<GeneralSettings>(none);
        ShortcutControl* command = part<ShortcutControl>(*bare, "shortcut");
        QVERIFY(command->findChildren<Keycap*>().isEmpty());
        QVERIFY(part<PlainButton>(command, "changeButton")->isHidden());
        QCOMPARE(part<QLabel>(command, "pluckCommand")->text(), QStringLiteral("brambin --pluck"));
        QCOMPARE(qobject_cast<SettingsRow*>(command->parentWidget())->subtitle(), none.h.hotKey.unavailableAdvice());
        QGuiApplication::clipboard()->clear();
        click(part<PlainButton>(command, "copyCommand"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("brambin --pluck"));
        QVERIFY(part<PlainButton>(command, "bindCommand")->isHidden());
    }

    // Where the desktop binds commands to keys in its own settings, the row offers to bind the pluck command
    // there, and only a click does it: a refusal keeps the offer and says so, a success ends it.
    void shortcutCommandBoundOnDesktop()
    {
        SettingsFixture f;
        f.h.hotKey.available = false;
        f.h.hotKey.commandBindable = true;
        f.h.hotKey.bindFails = true;
        f.h.capture->setShortcut(2, 0x100, QStringLiteral("D"));
        auto page = shown<GeneralSettings>(f);
        ShortcutControl* control = part<ShortcutControl>(*page, "shortcut");
        auto* offer = part<PlainButton>(control, "bindCommand");
        QVERIFY(offer->isVisible());
        QCOMPARE(offer->text(), QStringLiteral("Add to GNOME Shortcuts"));
        QVERIFY(f.h.hotKey.boundCommands.isEmpty());

        click(offer);
        QVERIFY(f.h.hotKey.boundCommands.isEmpty());
        QVERIFY(offer->isVisible());

        f.h.hotKey.bindFails = false;
        click(offer);
        QCOMPARE(f.h.hotKey.boundCommands, QStringList{QStringLiteral("brambin --pluck")});
        QVERIFY(offer->isHidden());
        // The keys GNOME runs it on now stand in the command's place.
        QCOMPARE(control->findChildren<Keycap*>().size(), 2);
        QVERIFY(part<PlainButton>(control, "copyCommand")->isHidden());
    }

    // The shortcut row says what is true on each desktop: the keys where there is a shortcut (Brambin's own,
    // the ones the desktop assigned, or the ones the desktop runs the pluck command on) and never where there
    // is none; the command to bind where nothing runs it yet; and only the buttons that do something there.
    void shortcutRowOnEachDesktop_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QStringList>("caps");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("subtitle");
        const QString own = QStringLiteral("Saves the tab you're looking at");
        const QString unassigned =
            QStringLiteral("Your desktop has not assigned this shortcut yet; set it in its keyboard settings.");
        const QString none = QStringLiteral("This desktop offers no global shortcuts");
        QTest::newRow("X11") << "x11" << QStringList{"Ctrl", "D"} << QStringList{"changeButton"} << own;
        QTest::newRow("KWin with the portal") << "portal" << QStringList{"Ctrl", "D"} << QStringList{"changeButton"}
                                              << QStringLiteral("Only your desktop can change this shortcut.");
        QTest::newRow("a portal that assigned nothing") << "unassigned" << QStringList() << QStringList() << unassigned;
        QTest::newRow("sway, no shortcuts")
            << "none" << QStringList() << QStringList{"pluckCommand", "copyCommand"} << none;
        QTest::newRow("GNOME without the portal's shortcuts")
            << "gnome" << QStringList() << QStringList{"pluckCommand", "copyCommand", "bindCommand"} << none;
        QTest::newRow("GNOME running the command")
            << "gnome-bound" << QStringList{"Ctrl", "D"} << QStringList()
            << QStringLiteral("Your desktop runs brambin --pluck on Ctrl+D; change it in its keyboard settings.");
    }
    void shortcutRowOnEachDesktop()
    {
        QFETCH(QString, desktop);
        QFETCH(QStringList, caps);
        QFETCH(QStringList, buttons);
        QFETCH(QString, subtitle);
        SettingsFixture f;
        f.h.hotKey.byDesktop = desktop == "portal" || desktop == "unassigned";
        f.h.hotKey.configurable = desktop == "portal";
        f.h.hotKey.available = !desktop.startsWith("none") && !desktop.startsWith("gnome");
        f.h.hotKey.commandBindable = desktop.startsWith("gnome");
        if (desktop == "gnome-bound")
            f.h.hotKey.boundCommands << QStringLiteral("brambin --pluck");
        f.h.capture->setShortcut(2, 0x100, QStringLiteral("D"));
        if (desktop == "portal")
            f.h.hotKey.assign({"Ctrl", "D"});
        auto page = shown<GeneralSettings>(f);
        ShortcutControl* control = part<ShortcutControl>(*page, "shortcut");
        QStringList shownCaps;
        for (const Keycap* cap : control->findChildren<Keycap*>())
            shownCaps << cap->label();
        QCOMPARE(shownCaps, caps);
        QStringList shownButtons;
        for (const char* name : {"changeButton", "pluckCommand", "copyCommand", "bindCommand"})
            if (part<QWidget>(control, name)->isVisible())
                shownButtons << QString::fromLatin1(name);
        QCOMPARE(shownButtons, buttons);
        QCOMPARE(qobject_cast<SettingsRow*>(control->parentWidget())->subtitle(), subtitle);
    }

    // Appearance on a fresh install: exact rows and the absent values shown; the theme is applied on a later
    // change only.
    void appearanceFreshInstall()
    {
        SettingsFixture f;
        f.h.theme.applied.clear(); // the store applies it at start
        auto page = shown<AppearanceSettings>(f);
        const QStringList expected{"# Look",
                                   "Theme | System follows your desktop's light and dark setting | first",
                                   "Accent colour | Buttons, selections and the toggle you just flipped",
                                   "Tray icon | What sits next to your clock",
                                   "# Motion",
                                   "Animations | Springs, glides and little moves. Your desktop's animations setting "
                                   "also turns them off | first",
                                   "Pluck bubble | How “Plucked!” appears",
                                   "# Library",
                                   "Show folders as | How All folders opens | first",
                                   "Row size | Compact fits about a third more links",
                                   "Link previews | Each page's preview image and summary, fetched from its site",
                                   "Show site icons | Fetched from each site; off keeps the list quieter",
                                   "Highlight unread links | Links you haven't opened stay bold, like unread mail"};
        QCOMPARE(rowTexts(page->groups()), expected);
        QCOMPARE(page->picker("theme")->selection(), QStringLiteral("system"));
        QCOMPARE(page->accent().ring(), QStringLiteral("acid"));
        QCOMPARE(page->picker("menuIcon")->selection(), QStringLiteral("hand"));
        QVERIFY(page->toggle("animations")->isOn());
        QCOMPARE(page->picker("toastStyle")->selection(), QStringLiteral("liquid"));
        QCOMPARE(page->picker("foldersAsGrid")->selection(), QStringLiteral("grid"));
        QCOMPARE(page->picker("compactRows")->selection(), QStringLiteral("comfortable"));
        for (const char* key : {"linkPreviews", "showSiteIcons", "showUnreadDots"})
            QVERIFY(page->toggle(key)->isOn());
        QVERIFY(f.h.theme.applied.isEmpty());

        click(page->picker("theme")->item("dark"));
        QCOMPARE(f.h.defaults.value("theme"), QVariant("dark"));
        QCOMPARE(f.h.theme.applied, QList<Theme::Appearance>{Theme::Appearance::Dark});
    }

    // Boolean settings shown as two values map both ways, and a change made elsewhere shows at once.
    void booleanPickers()
    {
        SettingsFixture f;
        auto page = shown<AppearanceSettings>(f);
        click(page->picker("compactRows")->item("compact"));
        QCOMPARE(f.h.defaults.value("compactRows"), QVariant(true));
        click(page->picker("foldersAsGrid")->item("list"));
        QCOMPARE(f.h.defaults.value("foldersAsGrid"), QVariant(false));
        f.h.defaults.setValue("foldersAsGrid", true);
        QCOMPARE(page->picker("foldersAsGrid")->selection(), QStringLiteral("grid"));
        f.h.defaults.setValue("compactRows", false);
        QCOMPARE(page->picker("compactRows")->selection(), QStringLiteral("comfortable"));
        click(page->toggle("showSiteIcons"));
        QCOMPARE(f.h.defaults.value("showSiteIcons"), QVariant(false));
    }

    // A swatch click moves the ring at once and stores the accent 0.32 s later.
    void accentSwatch()
    {
        SettingsFixture f;
        auto page = shown<AppearanceSettings>(f);
        AccentSwatches* swatches = page->findChild<AccentSwatches*>("swatches");
        QCOMPARE(swatches->findChild<QAbstractButton*>("pink")->toolTip(), QStringLiteral("Pink"));
        click(swatches->findChild<QAbstractButton*>("pink"));
        QCOMPARE(page->accent().ring(), QStringLiteral("pink"));
        QVERIFY(!f.h.defaults.contains("accent"));
        f.h.scheduler.advance(320ms);
        QCOMPARE(f.h.defaults.value("accent"), QVariant("pink"));
        f.h.clock.advance(2s);
        QCOMPARE(swatches->ringRect(), QRectF(swatches->findChild<QAbstractButton*>("pink")->geometry()));
    }

    // "Preview" shows the sample toast with a do-nothing Undo and the menu icon's symbol.
    void previewToast()
    {
        SettingsFixture f;
        f.h.defaults.setValue("menuIcon", "fish");
        auto page = shown<AppearanceSettings>(f);
        click(part<DSButton>(*page, "previewButton"));
        QCOMPARE(f.h.toast.shown.size(), 1);
        const ToastContent& toast = f.h.toast.shown[0];
        QCOMPARE(toast.symbol, QStringLiteral("fish-simple-duotone"));
        QCOMPARE(toast.title, QStringLiteral("Plucked!"));
        QCOMPARE(toast.subtitle, QStringLiteral("This is how it looks"));
        QVERIFY(toast.undo);
        toast.undo();
    }

    // The Updates group writes the check switch straight through, keeps the install switch off and out of reach
    // (this build installs nothing), and "Check now" runs a user check; the card announces the version and
    // installs.
    void updatesGroupAndCard()
    {
        SettingsFixture f;
        ControlKit kit{f.motion, f.h.clock};
        UpdatesGroup group(f.updates, QStringLiteral("1.1"), kit);
        group.show();
        QCOMPARE(group.rows()[2]->title(), QStringLiteral("Brambin 1.1"));
        click(part<DSToggle>(group, "checksToggle"));
        QVERIFY(!f.updater.checks);
        f.updater.downloads = true;
        group.hide();
        group.show();
        QVERIFY(!part<DSToggle>(group, "downloadsToggle")->isOn());
        QVERIFY(!part<DSToggle>(group, "downloadsToggle")->isEnabled());
        QCOMPARE(group.rows()[1]->subtitle(),
                 QStringLiteral("Not available here: you download new versions from their page"));
        f.updater.downloads = false;
        click(part<DSToggle>(group, "downloadsToggle"));
        QVERIFY(!f.updater.downloads);
        click(part<DSButton>(group, "checkNowButton"));
        QCOMPARE(f.updater.userChecks, 1);
        f.updater.checks = true; // changed in the updater: shown the next time the group is drawn
        group.hide();
        group.show();
        QVERIFY(part<DSToggle>(group, "checksToggle")->isOn());

        UpdateCard card(
            QStringLiteral("1.4"), QStringLiteral("1.1"), [&] { f.updates.install(); }, kit);
        card.resize(card.sizeHint());
        card.show();
        QCOMPARE(card.detail(), QStringLiteral("Version 1.4 · you have 1.1"));
        click(card.findChild<DSButton*>("updateNow"));
        QCOMPARE(f.updater.userChecks, 2);
    }

    // A found release shows its notes as text and offers its page only when it is https; a user check that
    // finds nothing says so.
    void updateDialogs()
    {
        SettingsFixture f;
        QList<QDialog*> presented;
        QList<QUrl> opened;
        UpdatePrompts prompts(
            f.updates, QStringLiteral("1.1"), [&](QDialog* box) { presented.append(box); },
            [&](const QUrl& url) { opened.append(url); });
        f.updater.find({"Brambin 1.4", "1.4", "1.4", "<b>New</b>", "https://brambin.app/1.4", ""}, true);
        QCOMPARE(presented.size(), 1);
        QCOMPARE(presented[0]->findChild<QLabel*>("title")->text(), QStringLiteral("Brambin 1.4 is available"));
        QCOMPARE(presented[0]->findChild<QPlainTextEdit*>("notes")->toPlainText(), QStringLiteral("<b>New</b>"));
        presented[0]->findChild<QPushButton*>("openPage")->click();
        QCOMPARE(opened, QList<QUrl>{QUrl("https://brambin.app/1.4")});

        f.updater.find({"Brambin 1.5", "1.5", "1.5", "", "http://brambin.app/1.5", ""}, true);
        QVERIFY(!presented[1]->findChild<QPushButton*>("openPage"));
        f.updater.find({"Brambin 1.5", "1.5", "1.5", "", "https://brambin.app/1.5", ""}, false); // no window active
        QCOMPARE(presented.size(), 2);
        QCOMPARE(f.updates.available(), std::optional<QString>("1.5"));

        f.updater.findNothing(true);
        QCOMPARE(presented.last()->findChild<QLabel*>("title")->text(), QStringLiteral("You're up to date"));
        QCOMPARE(f.updates.available(), std::nullopt);
        qDeleteAll(presented);
    }
};

QTEST_MAIN(TestSettingsPane)
#include "TestSettingsPane.moc"
