#include "platform/linux/KeyGrabs.h"

#include <QTest>
#include <xcb/xproto.h>

namespace {

using Grabs = std::vector<KeyGrab>;
constexpr uint16_t kCtrl = XCB_MOD_MASK_CONTROL, kCaps = XCB_MOD_MASK_LOCK, kMod2 = XCB_MOD_MASK_2,
                   kMod3 = XCB_MOD_MASK_3;

// The four lock variants of Ctrl on one keycode, with NumLock on `numLock`.
Grabs ctrlOn(uint8_t keycode, uint16_t numLock = kMod2)
{
    return {{keycode, kCtrl},
            {keycode, uint16_t(kCtrl | kCaps)},
            {keycode, uint16_t(kCtrl | numLock)},
            {keycode, uint16_t(kCtrl | kCaps | numLock)}};
}

Grabs sorted(Grabs grabs)
{
    std::sort(grabs.begin(), grabs.end());
    return grabs;
}

Grabs operator+(Grabs a, const Grabs& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<KeyGrab>)

class TestKeyGrabs : public QObject
{
    Q_OBJECT
private slots:
    // The shortcut is grabbed bare and with each lock, on every keycode of its key; a keymap without NumLock
    // gives two variants, not four repeated.
    void wanted()
    {
        QCOMPARE(KeyGrabs::wanted({40}, kCtrl, kMod2), sorted(ctrlOn(40)));
        QCOMPARE(KeyGrabs::wanted({40, 200}, kCtrl, kMod2), sorted(ctrlOn(40) + ctrlOn(200)));
        QCOMPARE(KeyGrabs::wanted({40}, kCtrl, 0), (Grabs{{40, kCtrl}, {40, uint16_t(kCtrl | kCaps)}}));
    }

    // A keymap change is followed by taking only the grabs not yet held and releasing only those no longer
    // wanted, so the shortcut is never let go when the keys did not move (every switch of keyboard announces a
    // new keymap, the first synthetic key press of a session among them).
    void change_data()
    {
        QTest::addColumn<Grabs>("held");
        QTest::addColumn<Grabs>("wanted");
        QTest::addColumn<Grabs>("take");
        QTest::addColumn<Grabs>("release");
        QTest::newRow("nothing moved") << ctrlOn(40) << ctrlOn(40) << Grabs{} << Grabs{};
        QTest::newRow("nothing moved, other order") << ctrlOn(40) << sorted(ctrlOn(40)) << Grabs{} << Grabs{};
        QTest::newRow("key moved") << ctrlOn(40) << ctrlOn(200) << sorted(ctrlOn(200)) << sorted(ctrlOn(40));
        QTest::newRow("key on a second keycode too")
            << ctrlOn(40) << ctrlOn(40) + ctrlOn(200) << sorted(ctrlOn(200)) << Grabs{};
        QTest::newRow("NumLock moved") << ctrlOn(40) << ctrlOn(40, kMod3)
                                       << Grabs{{40, uint16_t(kCtrl | kMod3)}, {40, uint16_t(kCtrl | kCaps | kMod3)}}
                                       << Grabs{{40, uint16_t(kCtrl | kMod2)}, {40, uint16_t(kCtrl | kCaps | kMod2)}};
        QTest::newRow("nothing held yet") << Grabs{} << ctrlOn(40) << sorted(ctrlOn(40)) << Grabs{};
        QTest::newRow("key gone from the keymap") << ctrlOn(40) << Grabs{} << Grabs{} << sorted(ctrlOn(40));
    }
    void change()
    {
        QFETCH(Grabs, held);
        QFETCH(Grabs, wanted);
        QFETCH(Grabs, take);
        QFETCH(Grabs, release);
        const KeyGrabs::Change change = KeyGrabs::change(held, wanted);
        QCOMPARE(change.take, take);
        QCOMPARE(change.release, release);
    }
};

QTEST_GUILESS_MAIN(TestKeyGrabs)
#include "TestKeyGrabs.moc"
