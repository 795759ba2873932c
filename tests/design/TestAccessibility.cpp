#include "ControlStage.h"
#include "capture/Toast.h"
#include "design/controls/DSButton.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/DSToggle.h"
#include "design/controls/FocusRing.h"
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
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    bool checked = false;
    bool mixed = false;
};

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
        QTest::newRow("label text changed") << Maker([alone](ControlStage&, FakeScheduler&) {
            auto* label = new TokenLabel(QStringLiteral("Inbox"), QFont(), DS::ink);
            label->setText(QStringLiteral("Reading\nlist"));
            return alone(label);
        }) << QAccessible::StaticText << "Reading list"
                                            << "" << false << false;
        QTest::newRow("tick box by its help, mixed") << Maker([alone](ControlStage& s, FakeScheduler&) {
            auto* box = new TickBox(TickBox::State::Mixed, s.kit);
            box->setToolTip(QStringLiteral("Clear the selection"));
            return alone(box);
        }) << QAccessible::CheckBox << "Clear the selection"
                                                     << "" << false << true;
        QTest::newRow("tick box named, on") << Maker([alone](ControlStage& s, FakeScheduler&) {
            auto* box = new TickBox(TickBox::State::Off, s.kit);
            box->setAccessibleName(QStringLiteral("Recipes"));
            box->setState(TickBox::State::On);
            return alone(box);
        }) << QAccessible::CheckBox << "Recipes"
                                            << "" << true << false;
        QTest::newRow("switch in a settings row") << Maker([](ControlStage& s, FakeScheduler&) {
            auto* row = new SettingsRow(QStringLiteral("speaker-high-duotone"), TilePaint::Peach,
                                        QStringLiteral("Pluck sound"), QStringLiteral("Plays when a link is saved"));
            auto* toggle = new DSToggle(true, s.kit);
            row->setTrailing(toggle);
            row->setTitle(QStringLiteral("Sound"));
            return std::pair<QWidget*, QObject*>{row, toggle};
        }) << QAccessible::CheckBox << "Sound"
                                                  << "" << true << false;
        QTest::newRow("button keeps its caption in a row") << Maker([](ControlStage& s, FakeScheduler&) {
            auto* row = new SettingsRow(QStringLiteral("export-duotone"), TilePaint::Sky, QStringLiteral("Export"));
            auto* button = new DSButton(QStringLiteral("Export…"), QString(), false, false, s.kit);
            row->setTrailing(button);
            return std::pair<QWidget*, QObject*>{row, button};
        }) << QAccessible::Button << "Export…"
                                                           << "" << false << false;
        QTest::newRow("icon-only segment, chosen") << Maker([](ControlStage& s, FakeScheduler&) {
            auto* control = new DSSegmented({{"list", ""}, {"grid", ""}}, QStringLiteral("grid"), s.kit);
            control->setIcons({{"list", "list-bullets-duotone"}, {"grid", "squares-four-duotone"}});
            control->setHelps({{"list", "View as list"}, {"grid", "View as grid"}});
            return std::pair<QWidget*, QObject*>{control, control->findChildren<QAbstractButton*>().value(1)};
        }) << QAccessible::RadioButton << "View as grid"
                                                   << "View as grid" << true << false;
        QTest::newRow("toast") << Maker([alone](ControlStage& s, FakeScheduler& scheduler) {
            return alone(new ToastCard({QStringLiteral("check-duotone"),
                                        QStringLiteral("Plucked"),
                                        QStringLiteral("Night trains across Europe"),
                                        {}},
                                       {}, s.motion, s.clock, scheduler));
        }) << QAccessible::AlertMessage
                               << "Plucked"
                               << "Night trains across Europe" << false << false;
    }
    void controlsReadAloud()
    {
        QFETCH(Maker, make);
        ControlStage stage;
        FakeScheduler scheduler(stage.clock);
        const auto [owner, object] = make(stage, scheduler);
        std::unique_ptr<QWidget> keep(owner);
        QVERIFY(object);
        const Reading reading = read(object);
        QTEST(reading.role, "role");
        QTEST(reading.name, "name");
        QTEST(reading.description, "description");
        QTEST(reading.checked, "checked");
        QTEST(reading.mixed, "mixed");
    }

    // The keyboard's place shows: a control without a ring of its own gets the shared one when Tab brings the
    // focus, none when a click or the program does, and it goes with the focus; a control that draws its own
    // ring and a text field get none.
    void focusRingFollowsTheKeyboard()
    {
        ControlStage stage;
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        struct Plain : QAbstractButton
        {
            void paintEvent(QPaintEvent*) override {}
        };
        auto* first = new Plain;
        first->setFocusPolicy(Qt::StrongFocus);
        first->setAccessibleName(QStringLiteral("First"));
        auto* own = new DSButton(QStringLiteral("Save"), QString(), true, false, stage.kit);
        auto* second = new Plain;
        second->setFocusPolicy(Qt::TabFocus);
        second->setAccessibleName(QStringLiteral("Second"));
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(own), static_cast<QWidget*>(second)})
            layout->addWidget(w);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        first->setFocus(Qt::MouseFocusReason);
        QCOMPARE(FocusRing::shownOn(), nullptr);
        QTest::keyClick(&window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), own);
        QCOMPARE(FocusRing::shownOn(), nullptr);
        QTest::keyClick(&window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), second);
        QCOMPARE(FocusRing::shownOn(), second);
        QWidget* ring = second->findChild<FocusRing*>();
        QVERIFY(ring && ring->isVisible());
        QCOMPARE(ring->geometry(), second->rect());
        QTest::keyClick(&window, Qt::Key_Backtab);
        QCOMPARE(FocusRing::shownOn(), nullptr);
        first->setFocus(Qt::OtherFocusReason);
        QCOMPARE(FocusRing::shownOn(), nullptr);
    }
};

QTEST_MAIN(TestAccessibility)
#include "TestAccessibility.moc"
