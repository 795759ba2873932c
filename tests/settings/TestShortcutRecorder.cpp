#include "capture/ShortcutRecorder.h"
#include "support/StoreHarness.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QString kFirefox = QStringLiteral("org.mozilla.firefox");

struct Recording
{
    StoreHarness h;
    std::unique_ptr<ShortcutRecorder> recorder;
    QList<bool> answers;

    Recording()
    {
        h.frontmost.activate(kFirefox);
        h.open();
        recorder = std::make_unique<ShortcutRecorder>(*h.capture, h.notice);
        recorder->start([this](bool ok) { answers.append(ok); });
    }
    bool press(int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
    {
        return recorder->keyPressed(ShortcutRecorder::fromKey(key, modifiers, text));
    }
};

} // namespace

class TestShortcutRecorder : public QObject
{
    Q_OBJECT
private slots:
    // Keys of this desktop become the stored macOS terms: Ctrl is Command, Super Control, Alt Option.
    void pressesInStoredTerms_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("code"); // -1: none
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("label");
        QTest::newRow("Ctrl+D") << int(Qt::Key_D) << int(Qt::ControlModifier) << 2 << 0x100 << "D";
        QTest::newRow("Super+Alt+K") << int(Qt::Key_K) << int(Qt::MetaModifier | Qt::AltModifier) << 40 << 0x1800
                                     << "K";
        QTest::newRow("Shift+Ctrl+Space")
            << int(Qt::Key_Space) << int(Qt::ShiftModifier | Qt::ControlModifier) << 49 << 0x300 << "Space";
        QTest::newRow("Ctrl+Backspace") << int(Qt::Key_Backspace) << int(Qt::ControlModifier) << 51 << 0x100
                                        << "Delete";
        QTest::newRow("Ctrl+Left") << int(Qt::Key_Left) << int(Qt::ControlModifier) << 123 << 0x100 << "←";
        QTest::newRow("Ctrl+7") << int(Qt::Key_7) << int(Qt::ControlModifier) << 26 << 0x100 << "7";
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << 53 << 0 << "?";
        QTest::newRow("a modifier alone") << int(Qt::Key_Control) << int(Qt::ControlModifier) << -1 << 0x100 << "?";
    }
    void pressesInStoredTerms()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, code);
        QFETCH(int, mask);
        QFETCH(QString, label);
        const auto press = ShortcutRecorder::fromKey(key, Qt::KeyboardModifiers(modifiers), {});
        QCOMPARE(press.code ? int(*press.code) : -1, code);
        QCOMPARE(int(press.modifiers), mask);
        QCOMPARE(press.label, label);
    }

    // Recording pauses the old shortcut; a new combination is stored, the recording ends and the answer is yes.
    void recordsANewShortcut()
    {
        Recording r;
        QVERIFY(r.recorder->recording());
        QVERIFY(!r.h.hotKey.isRegistered());
        QVERIFY(r.press(Qt::Key_K, Qt::MetaModifier | Qt::AltModifier));
        QCOMPARE(r.answers, QList<bool>{true});
        QVERIFY(!r.recorder->recording());
        QCOMPARE(r.h.capture->shortcut(), (Shortcut{40, 0x1800, QStringLiteral("K")}));
        QCOMPARE(r.h.hotKey.registered(), FakeHotKey::Combination(40, 0x1800));
        QCOMPARE(r.h.capture->shortcutSymbols(), QStringLiteral("Super+Alt+K"));
    }

    // A taken combination answers no and the old shortcut is held again.
    void takenShortcutKeepsTheOld()
    {
        Recording r;
        r.h.hotKey.refused = {{40, 0x100}};
        r.press(Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(r.answers, QList<bool>{false});
        QVERIFY(!r.recorder->recording());
        QCOMPARE(r.h.capture->shortcut(), Shortcut());
        QCOMPARE(r.h.hotKey.registered(), FakeHotKey::Combination(2, 0x100));
    }

    // Escape ends without an answer or notice and resumes the old shortcut; a press without Ctrl, Super or Alt
    // (Shift alone too) is refused with a notice and recording goes on.
    void escapeAndPlainKeys()
    {
        Recording r;
        QVERIFY(r.press(Qt::Key_K, Qt::ShiftModifier, "K"));
        QVERIFY(r.press(Qt::Key_K, Qt::NoModifier, "k"));
        QVERIFY(r.recorder->recording());
        QCOMPARE(r.h.notice.shown.size(), 2);
        QCOMPARE(r.h.notice.shown[0].icon, QStringLiteral("keyboard-duotone"));
        QCOMPARE(r.h.notice.shown[0].text, QStringLiteral("Use Super, Alt or Ctrl with a key"));
        QSignalSpy changed(r.recorder.get(), &ShortcutRecorder::recordingChanged);
        QVERIFY(r.press(Qt::Key_Escape, Qt::NoModifier));
        QVERIFY(!r.recorder->recording());
        QCOMPARE(changed.count(), 1);
        QVERIFY(r.answers.isEmpty());
        QCOMPARE(r.h.notice.shown.size(), 2);
        QCOMPARE(r.h.hotKey.registered(), FakeHotKey::Combination(2, 0x100));
        QVERIFY(!r.press(Qt::Key_K, Qt::ControlModifier)); // not recording: not taken
    }

    // A recorder that goes away while recording never leaves the shortcut paused.
    void goneRecorderResumes()
    {
        Recording r;
        r.recorder.reset();
        QCOMPARE(r.h.hotKey.registered(), FakeHotKey::Combination(2, 0x100));
    }
};

QTEST_GUILESS_MAIN(TestShortcutRecorder)
#include "TestShortcutRecorder.moc"
