#include "ControlStage.h"
#include "design/controls/DSButton.h"
#include "design/controls/DSSearch.h"
#include "support/Part.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// A focusable widget that is not a text field and remembers the keys that reach it.
class KeySink : public QWidget
{
public:
    KeySink() { setFocusPolicy(Qt::StrongFocus); }
    QList<std::pair<int, Qt::KeyboardModifiers>> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // A click with modifiers presses the modifier keys first; only the letter counts here.
        if (event->key() == Qt::Key_F || event->key() == Qt::Key_G)
            keys.append({event->key(), event->modifiers()});
    }
};

// A window holding a search field beside another focusable widget, active and shown.
struct SearchWindow
{
    QWidget window;
    DSSearch* search;
    KeySink* sink;
    QLineEdit* other;

    explicit SearchWindow(const ControlStage& stage)
    {
        auto* layout = new QHBoxLayout(&window);
        search = new DSSearch(QStringLiteral("Search links"), stage.kit);
        sink = new KeySink;
        other = new QLineEdit;
        layout->addWidget(search);
        layout->addWidget(sink);
        layout->addWidget(other);
        layout->addStretch();
        window.resize(900, 60);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        sink->setFocus();
    }
};

} // namespace

class TestSearchField : public QObject
{
    Q_OBJECT
private slots:
    // A plain F, also typed with Caps Lock on, jumps into the field from a widget that takes no typing, and
    // reaches nothing else; with Shift, Ctrl, Alt or Super held, or another letter, the key goes on to the
    // focused widget untouched.
    void fKeyJumpsIntoTheField_data()
    {
        QTest::addColumn<char>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("jumps");
        QTest::newRow("f") << 'f' << Qt::KeyboardModifiers() << true;
        QTest::newRow("F with Caps Lock") << 'F' << Qt::KeyboardModifiers() << true;
        QTest::newRow("Shift+F") << 'F' << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+F") << 'f' << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
        QTest::newRow("Alt+F") << 'f' << Qt::KeyboardModifiers(Qt::AltModifier) << false;
        QTest::newRow("Super+F") << 'f' << Qt::KeyboardModifiers(Qt::MetaModifier) << false;
        QTest::newRow("Ctrl+Shift+F") << 'F' << (Qt::ControlModifier | Qt::ShiftModifier) << false;
        QTest::newRow("g") << 'g' << Qt::KeyboardModifiers() << false;
    }
    void fKeyJumpsIntoTheField()
    {
        QFETCH(char, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, jumps);
        ControlStage stage;
        SearchWindow w(stage);
        w.sink->setFocus();
        QTest::keyClick(w.sink, key, modifiers);
        QCOMPARE(w.search->field()->hasFocus(), jumps);
        QCOMPARE(w.sink->keys.size(), jumps ? 0 : 1);
        QVERIFY(w.search->text().isEmpty());
    }

    // Typing f into another text field types it there; the search field stays where it was.
    void fInAnotherTextFieldIsTyped()
    {
        ControlStage stage;
        SearchWindow w(stage);
        w.other->setFocus();
        QTest::keyClicks(w.other, QStringLiteral("fff"));
        QCOMPARE(w.other->text(), QStringLiteral("fff"));
        QVERIFY(!w.search->field()->hasFocus());
        // A read-only field takes no typing, so F jumps from there.
        w.other->setReadOnly(true);
        QTest::keyClick(w.other, 'f');
        QVERIFY(w.search->field()->hasFocus());
        QCOMPARE(w.other->text(), QStringLiteral("fff"));
    }

    // The F listens across the application: pressed in another active window where nothing is edited, it
    // brings the field's window forward and focuses the field.
    void fInAnotherWindowFocusesTheField()
    {
        ControlStage stage;
        SearchWindow w(stage);
        KeySink elsewhere;
        elsewhere.resize(200, 100);
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        elsewhere.setFocus();
        QTest::keyClick(&elsewhere, 'f');
        QVERIFY(elsewhere.keys.isEmpty());
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QVERIFY(w.search->field()->hasFocus());
    }

    // Only a field on screen listens: a hidden one leaves F alone.
    void hiddenFieldDoesNotListen()
    {
        ControlStage stage;
        SearchWindow w(stage);
        w.search->hide();
        w.sink->setFocus();
        QTest::keyClick(w.sink, 'f');
        QCOMPARE(w.sink->keys.size(), 1);
        QVERIFY(!w.search->field()->hasFocus());
    }

    // Empty and unfocused the field is at most 220 wide with the key hint; focused it may grow to 340 and the
    // hint goes; holding text it stays open after the focus leaves, with the clear button; Escape clears it,
    // gives the focus to the list it searches and shrinks it back with the hint.
    void fieldOpensClosesAndEscapes()
    {
        ControlStage stage(true); // widths move at once
        SearchWindow w(stage);
        QCOMPARE(w.search->height(), 32);
        QCOMPARE(w.search->width(), 220);
        QVERIFY(w.search->showsKeyHint());
        QVERIFY(!part<QAbstractButton>(w.search, "clearButton")->isVisible());

        QTest::mouseClick(w.search, Qt::LeftButton, {}, QPoint(4, 16));
        QVERIFY(w.search->field()->hasFocus());
        QCOMPARE(w.search->widthLimit(), 340.0);
        QVERIFY(!w.search->showsKeyHint());
        QTRY_COMPARE(w.search->width(), 340);

        QSignalSpy typed(w.search, &DSSearch::textChanged);
        QTest::keyClicks(w.search->field(), QStringLiteral("spring"));
        QCOMPARE(w.search->text(), QStringLiteral("spring"));
        QCOMPARE(typed.size(), 6);
        w.sink->setFocus();
        QVERIFY(!w.search->field()->hasFocus());
        QVERIFY(w.search->isOpen());
        QCOMPARE(w.search->widthLimit(), 340.0);
        QVERIFY(part<QAbstractButton>(w.search, "clearButton")->isVisible());
        QVERIFY(!w.search->showsKeyHint());

        w.search->setEscapeTarget(w.sink);
        w.search->field()->setFocus();
        QTest::keyClick(w.search->field(), Qt::Key_Escape);
        QVERIFY(w.search->text().isEmpty());
        QVERIFY(!w.search->field()->hasFocus());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.sink));
        QCOMPARE(w.search->widthLimit(), 220.0);
        QVERIFY(w.search->showsKeyHint());
        QTRY_COMPARE(w.search->width(), 220);
    }

    // Down in the field goes on into the list it searches with the search kept, as Escape goes there emptied;
    // with a modifier, or with no list on screen, the field keeps the focus.
    void downGoesIntoTheList_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("listShown");
        QTest::addColumn<bool>("intoTheList");
        QTest::newRow("down") << Qt::KeyboardModifiers() << true << true;
        QTest::newRow("shift+down") << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << false;
        QTest::newRow("no list shown") << Qt::KeyboardModifiers() << false << false;
    }
    void downGoesIntoTheList()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, listShown);
        QFETCH(bool, intoTheList);
        ControlStage stage;
        SearchWindow w(stage);
        w.search->setEscapeTarget(w.sink);
        w.sink->setVisible(listShown);
        w.search->field()->setFocus();
        QTest::keyClicks(w.search->field(), QStringLiteral("moss"));
        QTest::keyClick(w.search->field(), Qt::Key_Down, modifiers);
        QCOMPARE(w.search->text(), QStringLiteral("moss"));
        QCOMPARE(QApplication::focusWidget() == w.sink, intoTheList);
        QCOMPARE(w.search->field()->hasFocus(), !intoTheList);
    }

    // Escape never leaves the window without a focused object: with no list on screen to go to, the cleared
    // field keeps the focus.
    void escapeWithoutAListKeepsTheFocus()
    {
        ControlStage stage;
        SearchWindow w(stage);
        w.search->setEscapeTarget(w.sink);
        w.sink->hide();
        w.search->field()->setFocus();
        QTest::keyClicks(w.search->field(), QStringLiteral("notes"));
        QTest::keyClick(w.search->field(), Qt::Key_Escape);
        QVERIFY(w.search->text().isEmpty());
        QVERIFY(w.search->field()->hasFocus());
    }

    // The clear button empties the field and leaves the caret where it was.
    void clearButtonKeepsTheFocus()
    {
        ControlStage stage;
        SearchWindow w(stage);
        w.search->field()->setFocus();
        QTest::keyClicks(w.search->field(), QStringLiteral("notes"));
        QTest::mouseClick(part<QAbstractButton>(w.search, "clearButton"), Qt::LeftButton);
        QVERIFY(w.search->text().isEmpty());
        QVERIFY(w.search->field()->hasFocus());
        QVERIFY(!w.search->showsClearButton());
    }

    // A click on a button of the pane while typing leaves the caret in the field.
    void buttonClickKeepsTheFieldFocused()
    {
        ControlStage stage;
        SearchWindow w(stage);
        auto* button = new DSButton(QStringLiteral("Add link"), {}, true, false, stage.kit, &w.window);
        button->show();
        w.search->field()->setFocus();
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
        QVERIFY(w.search->field()->hasFocus());
    }

    // Focused, the field is drawn on the card colour inside an accent border; unfocused, on the field colour.
    void focusChangesTheFill()
    {
        ControlStage stage(true);
        SearchWindow w(stage);
        const Look look = stage.look();
        QVERIFY(near(renderOf(*w.search).pixel(100, 3), look(DS::field).rgb()));
        w.search->field()->setFocus();
        const QImage focused = renderOf(*w.search);
        QVERIFY(near(focused.pixel(100, 3), look(DS::card).rgb()));
        QVERIFY(!near(focused.pixel(100, 0), look(DS::card).rgb()));
    }
};

QTEST_MAIN(TestSearchField)
#include "TestSearchField.moc"
