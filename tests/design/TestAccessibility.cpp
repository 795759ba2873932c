/*
 * Tests how the custom-painted controls appear to a screen reader and the keyboard, each case
 * building controls on a fresh ControlStage. Data-driven rows carry a Maker that builds a control
 * and names the object to inspect; the test functions then read it through QAccessible, press keys
 * on it, or look for FocusRing children. A FakeScheduler on the stage's clock is passed to makers
 * that need one, such as the toast card.
 */
#include "ControlStage.h"
#include "capture/Toast.h"
#include "design/controls/DSButton.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/DSToggle.h"
#include "design/controls/FocusRing.h"
#include "design/controls/PlainButton.h"
#include "design/controls/SettingsRow.h"
#include "design/controls/TickBox.h"
#include "support/FakeScheduler.h"
#include "toasts/view/ToastCard.h"
#include "widgets/TokenLabel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QHBoxLayout>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// What a screen reader reads of one object.
struct Reading
{
    // Defaults here are what a failed lookup reports: NoRole, empty texts and neither check state.
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    // Taken from the accessible state's checked and checkStateMixed bits, so a mixed tick box
    // reads as mixed without also reading as checked.
    bool checked = false;
    bool mixed = false;
};

// Answers an empty Reading when the object has no accessible interface, so a missing interface
// fails the role comparison rather than crashing.
Reading read(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        return {};
    const QAccessible::State state = iface->state();
    return {iface->role(), iface->text(QAccessible::Name), iface->text(QAccessible::Description), bool(state.checked),
            bool(state.checkStateMixed)};
}

// Builds a control on the stage and answers the object a reader should find, owned by the returned widget.
using Maker = std::function<std::pair<QWidget*, QObject*>(ControlStage&, FakeScheduler&)>;

} // namespace

// Registers these types with the meta-type system so that QTest::addColumn and QFETCH can carry
// them as column types.
Q_DECLARE_METATYPE(Maker)
Q_DECLARE_METATYPE(QAccessible::Role)

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    // Each custom-painted control answers a screen reader with its role, its name, its description and its
    // state, without the caller naming it: labels read their text, tick boxes are tick boxes named by their
    // help, a settings row names its switch, segmented items are a group of choices with the chosen one
    // checked, and toasts are alerts.
    void controlsReadAloud_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("mixed");
        // For controls that are their own owner, the widget built is both the one deleted
        // afterwards and the one read.
        const auto alone = [](QWidget* w) { return std::pair<QWidget*, QObject*>{w, w}; };

        QTest::newRow("label") << Maker([alone](ControlStage&, FakeScheduler&) {
            return alone(new TokenLabel(QStringLiteral("General"), QFont(), DS::ink));
        }) << QAccessible::StaticText
                               << "General"
                               << "" << false << false;
        QTest::newRow("label named apart") << Maker([alone](ControlStage&, FakeScheduler&) {
            auto* label = new TokenLabel(QStringLiteral("3"), QFont(), DS::ink);
            label->setAccessibleName(QStringLiteral("3 unread"));
            return alone(label);
        }) << QAccessible::StaticText << "3 unread"
                                           << "" << false << false;
        // A line break in the text is read as a space: "Reading\nlist" reads as "Reading list".
        QTest::newRow("label text changed") << Maker([alone](ControlStage&, FakeScheduler&) {
            auto* label = new TokenLabel(QStringLiteral("Inbox"), QFont(), DS::ink);
            label->setText(QStringLiteral("Reading\nlist"));
            return alone(label);
        }) << QAccessible::StaticText << "Reading list"
                                            << "" << false << false;
        // The Unicode direction isolates (FSI U+2068, LRI U+2066 and PDI U+2069) are dropped from
        // what is read, leaving only the visible words.
        QTest::newRow("label without isolates") << Maker([alone](ControlStage&, FakeScheduler&) {
            return alone(
                new TokenLabel(QStringLiteral("Saved \u2068Mar 3\u2069 from \u2066Firefox\u2069"), QFont(), DS::ink));
        }) << QAccessible::StaticText << "Saved Mar 3 from Firefox"
                                                << "" << false << false;
        // With no accessible name, the tool tip becomes the name; the Mixed state sets mixed but
        // not checked.
        QTest::newRow("tick box by its help, mixed") << Maker([alone](ControlStage& s, FakeScheduler&) {
            auto* box = new TickBox(TickBox::State::Mixed, s.kit);
            box->setToolTip(QStringLiteral("Clear the selection"));
            return alone(box);
        }) << QAccessible::CheckBox << "Clear the selection"
                                                     << "" << false << true;
        // The state set after construction is what is read, so the box reads as checked although
        // it was built Off.
        QTest::newRow("tick box named, on") << Maker([alone](ControlStage& s, FakeScheduler&) {
            auto* box = new TickBox(TickBox::State::Off, s.kit);
            box->setAccessibleName(QStringLiteral("Recipes"));
            box->setState(TickBox::State::On);
            return alone(box);
        }) << QAccessible::CheckBox << "Recipes"
                                            << "" << true << false;
        // The row owns the toggle, but the toggle is what is read: it takes the row's title as set
        // afterwards ("Sound", not "Pluck sound") and the row's subtitle as its description.
        QTest::newRow("switch in a settings row") << Maker([](ControlStage& s, FakeScheduler&) {
            auto* row = new SettingsRow(QStringLiteral("speaker-high-duotone"), TilePaint::Peach,
                                        QStringLiteral("Pluck sound"), QStringLiteral("Plays when a link is saved"));
            auto* toggle = new DSToggle(true, s.kit);
            row->setTrailing(toggle);
            row->setTitle(QStringLiteral("Sound"));
            return std::pair<QWidget*, QObject*>{row, toggle};
        }) << QAccessible::CheckBox << "Sound"
                                                  << "Plays when a link is saved" << true << false;
        // Unlike the switch, a button placed in a row keeps its own caption as its name instead of
        // the row's title.
        QTest::newRow("button keeps its caption in a row") << Maker([](ControlStage& s, FakeScheduler&) {
            auto* row = new SettingsRow(QStringLiteral("export-duotone"), TilePaint::Sky, QStringLiteral("Export"));
            auto* button = new DSButton(QStringLiteral("Export…"), QString(), false, false, s.kit);
            row->setTrailing(button);
            return std::pair<QWidget*, QObject*>{row, button};
        }) << QAccessible::Button << "Export…"
                                                           << "" << false << false;
        // value(1) picks the second button, "grid", which is the chosen one; with no caption its
        // help text serves as both name and description. Fewer than two buttons would give a null
        // object and fail QVERIFY(object).
        QTest::newRow("icon-only segment, chosen") << Maker([](ControlStage& s, FakeScheduler&) {
            auto* control = new DSSegmented({{"list", ""}, {"grid", ""}}, QStringLiteral("grid"), s.kit);
            control->setIcons({{"list", "list-bullets-duotone"}, {"grid", "squares-four-duotone"}});
            control->setHelps({{"list", "View as list"}, {"grid", "View as grid"}});
            return std::pair<QWidget*, QObject*>{control, control->findChildren<QAbstractButton*>().value(1)};
        }) << QAccessible::RadioButton << "View as grid"
                                                   << "View as grid" << true << false;
        // A toast card is read as a Notification whose name is its title and whose description is
        // its message.
        QTest::newRow("toast") << Maker([alone](ControlStage& s, FakeScheduler& scheduler) {
            return alone(new ToastCard({QStringLiteral("check-duotone"),
                                        QStringLiteral("Plucked"),
                                        QStringLiteral("Night trains across Europe"),
                                        {}},
                                       {}, s.motion, s.clock, scheduler));
        }) << QAccessible::Notification
                               << "Plucked"
                               << "Night trains across Europe" << false << false;
    }
    void controlsReadAloud()
    {
        QFETCH(Maker, make);
        ControlStage stage;
        FakeScheduler scheduler(stage.clock);
        const auto [owner, object] = make(stage, scheduler);
        // Owns the built widget so it and any children, including the object read, are deleted
        // when the test row ends.
        std::unique_ptr<QWidget> keep(owner);
        QVERIFY(object);
        const Reading reading = read(object);
        // QTEST compares each reading against the current row's column of the same name.
        QTEST(reading.role, "role");
        QTEST(reading.name, "name");
        QTEST(reading.description, "description");
        QTEST(reading.checked, "checked");
        QTEST(reading.mixed, "mixed");
    }

    // The keyboard's place shows: a control without a ring of its own gets the shared one when Tab brings the
    // focus, none when a click or the program does, and it goes with the focus; a control that draws its own
    // ring and a text field get none.
    // Return presses the focused control as Space does, once however long it is held; with nothing focused
    // it presses nothing, and a disabled control stays put.
    void returnPressesTheFocusedControl_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<int>("key");
        const auto alone = [](QWidget* w) { return std::pair<QWidget*, QObject*>{w, w}; };
        const Maker button = [alone](ControlStage& s, FakeScheduler&) {
            return alone(new DSButton(QStringLiteral("Save"), QString(), true, false, s.kit));
        };
        const Maker plain = [alone](ControlStage&, FakeScheduler&) {
            return alone(new PlainButton(QStringLiteral("Undo"), {}));
        };
        const Maker toggle = [alone](ControlStage& s, FakeScheduler&) { return alone(new DSToggle(false, s.kit)); };
        const Maker tick = [alone](ControlStage& s, FakeScheduler&) {
            return alone(new TickBox(TickBox::State::Off, s.kit));
        };
        // Each of the four controls is paired with Return, Enter and Space, giving twelve rows
        // named like "switch, Enter".
        for (const auto& [name, make] : {std::pair{"button", button}, std::pair{"plain button", plain},
                                         std::pair{"switch", toggle}, std::pair{"tick box", tick}}) {
            QTest::addRow("%s, Return", name) << make << int(Qt::Key_Return);
            QTest::addRow("%s, Enter", name) << make << int(Qt::Key_Enter);
            QTest::addRow("%s, Space", name) << make << int(Qt::Key_Space);
        }
    }
    void returnPressesTheFocusedControl()
    {
        QFETCH(Maker, make);
        QFETCH(int, key);
        ControlStage stage;
        FakeScheduler scheduler(stage.clock);
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* control = qobject_cast<QAbstractButton*>(make(stage, scheduler).first);
        QVERIFY(control);
        layout->addWidget(control);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        int presses = 0;
        // The window is the connection's context, so the counting lambda is disconnected before
        // window and presses go out of scope.
        connect(control, &QAbstractButton::clicked, &window, [&presses] { ++presses; });

        // Sent before any focus is given, so no control should react.
        QTest::keyClick(&window, Qt::Key(key));
        QCOMPARE(presses, 0); // nothing has the focus
        // Focus is given with TabFocusReason, as the keyboard would, before the key goes to the
        // control.
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, Qt::Key(key));
        QCOMPARE(presses, 1);
        // A held key is checked only for Return and Enter: a second KeyPress marked auto-repeat
        // must not press again, so the count stays at 1.
        if (key != Qt::Key_Space) {
            QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(control, &repeat);
            QCOMPARE(presses, 1);
        }
        // Once disabled, the same key must leave the count unchanged.
        control->setEnabled(false);
        QTest::keyClick(control, Qt::Key(key));
        QCOMPARE(presses, 1);
    }

    // A screen reader's action on a segmented item picks its value, as a click does; acting on the chosen
    // item keeps it.
    void segmentActionPicksTheValue()
    {
        ControlStage stage;
        DSSegmented control({{"json", "JSON"}, {"csv", "CSV"}, {"html", "HTML bookmarks"}}, QStringLiteral("csv"),
                            stage.kit);
        QStringList changes;
        connect(&control, &DSSegmented::selectionChanged, &control,
                [&changes](const QString& value) { changes.append(value); });
        // Finds the item's accessible interface and triggers its first action, as a screen reader
        // would.
        const auto act = [&control](const QString& value) {
            QAccessibleInterface* item = QAccessible::queryAccessibleInterface(control.item(value));
            QVERIFY(item && item->actionInterface());
            const QStringList actions = item->actionInterface()->actionNames();
            QVERIFY(!actions.isEmpty());
            item->actionInterface()->doAction(actions.first());
        };
        // Acting on "html" moves the selection from "csv": html becomes checked and csv unchecked.
        act(QStringLiteral("html"));
        QCOMPARE(control.selection(), QStringLiteral("html"));
        QVERIFY(control.item(QStringLiteral("html"))->isChecked());
        QVERIFY(!control.item(QStringLiteral("csv"))->isChecked());
        // Acting again on the chosen item keeps the selection and emits no second
        // selectionChanged, so only one change is recorded.
        act(QStringLiteral("html"));
        QCOMPARE(control.selection(), QStringLiteral("html"));
        QCOMPARE(changes, QStringList{QStringLiteral("html")});
    }

    // Trace: a mouse focus on first shows no ring; Tab to the DSButton shows none because it draws
    // its own; Tab to second shows one sized to second's rect; Backtab and a program focus on
    // first leave none visible.
    void focusRingFollowsTheKeyboard()
    {
        ControlStage stage;
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        // QAbstractButton's paintEvent is pure virtual, so this empty override gives a control
        // that draws nothing of its own, focus ring included.
        struct Plain : QAbstractButton
        {
            void paintEvent(QPaintEvent*) override {}
        };
        auto* first = new Plain;
        first->setFocusPolicy(Qt::StrongFocus);
        first->setAccessibleName(QStringLiteral("First"));
        auto* own = new DSButton(QStringLiteral("Save"), QString(), true, false, stage.kit);
        auto* second = new Plain;
        // TabFocus lets second take focus only from the keyboard, so Tab reaches it after the
        // DSButton.
        second->setFocusPolicy(Qt::TabFocus);
        second->setAccessibleName(QStringLiteral("Second"));
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(own), static_cast<QWidget*>(second)})
            layout->addWidget(w);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // The controls a focus ring is drawn on.
        const auto ringed = [&window] {
            QList<QWidget*> controls;
            // findChildren searches the whole window, and only visible rings count, so a ring
            // hidden after focus leaves is not listed.
            for (FocusRing* ring : window.findChildren<FocusRing*>())
                if (ring->isVisible())
                    controls << ring->parentWidget();
            return controls;
        };
        first->setFocus(Qt::MouseFocusReason);
        QCOMPARE(ringed(), QList<QWidget*>());
        QTest::keyClick(&window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), own);
        QCOMPARE(ringed(), QList<QWidget*>());
        QTest::keyClick(&window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), second);
        QCOMPARE(ringed(), QList<QWidget*>{second});
        QWidget* ring = second->findChild<FocusRing*>();
        QVERIFY(ring && ring->isVisible());
        // The ring covers exactly the focused control's own rectangle.
        QCOMPARE(ring->geometry(), second->rect());
        QTest::keyClick(&window, Qt::Key_Backtab);
        QCOMPARE(ringed(), QList<QWidget*>());
        first->setFocus(Qt::OtherFocusReason);
        QCOMPARE(ringed(), QList<QWidget*>());
    }
};

// QTEST_MAIN, not the GUI-less form, because these tests create, show and focus real widgets,
// which need a QApplication.
QTEST_MAIN(TestAccessibility)
#include "TestAccessibility.moc"
