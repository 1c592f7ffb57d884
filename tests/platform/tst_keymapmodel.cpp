// A notice that the keyboard map changed counts as a change only when the
// map now types something differently; the spare keys a delivery bound for
// itself are left out of the comparison.

#include "platform/x11/keymapmodel.h"

#include <QTest>

using namespace Tavix::X11;

namespace {

// Compares keyboard maps by what they type: typesAlike() sets a map against usLike(), with the
// keys a delivery bound for itself left out, and carriesOnlyVendorSymbols() tells whether a key
// holds nothing but vendor symbols and so may be lent. Maps and keys are built by hand from
// keycodes, groups and levels, and each altered map starts from a fresh usLike().
constexpr unsigned Shift = 0x01;
// Has to be among the spareKeycodes of usLike(), as it plays the key the delivery bound for
// itself.
constexpr int OwnSpareKey = 200;

// The outer vector holds the groups and the inner ones their levels; a level is a keysym with the
// modifiers it needs.
KeyDefinition key(int keycode, std::vector<std::vector<KeyLevel>> groups)
{
    KeyDefinition definition;
    definition.keycode = keycode;
    definition.groups = std::move(groups);
    return definition;
}

// The rows below change keys by index, keys[0] being the letter and keys[1] the digit, so their
// order has to stay.
KeymapModel usLike()
{
    KeymapModel map;
    map.keys = {
        key(38, { { { 'a', 0u }, { 'A', Shift } } }),
        key(10, { { { '1', 0u }, { '!', Shift } } }),
        key(50, { { { 0xffe1 /* Shift_L */, 0u } } }),
    };
    map.modifierKeys[0] = 50;
    map.spareKeycodes = { OwnSpareKey, 201 };
    return map;
}

} // namespace

Q_DECLARE_METATYPE(KeymapModel)
Q_DECLARE_METATYPE(KeyDefinition)

class TestKeymapModel : public QObject {
    Q_OBJECT

private slots:
    void typesAlike_data();
    void typesAlike();
    void vendorKeysMayBeLent_data();
    void vendorKeysMayBeLent();
};

void TestKeymapModel::typesAlike_data()
{
    QTest::addColumn<KeymapModel>("now");
    QTest::addColumn<bool>("alike");

    QTest::newRow("the same map") << usLike() << true;

    KeymapModel withOwnBinding = usLike();
    // Binding a spare key adds it to keys and takes it out of spareKeycodes. Both differences have
    // to be overlooked for 200.
    withOwnBinding.keys.push_back(key(OwnSpareKey, { { { 0xe9 /* eacute */, 0u }, { 0x20ac, Shift } } }));
    withOwnBinding.spareKeycodes = { 201 };
    QTest::newRow("our own spare key bound") << withOwnBinding << true;

    KeymapModel otherSpareBound = usLike();
    // 201 is not in the list of own keys given to typesAlike(), so this binding counts as a
    // change.
    otherSpareBound.keys.push_back(key(201, { { { 0xe9, 0u } } }));
    QTest::newRow("someone else bound a spare key") << otherSpareBound << false;

    KeymapModel letterMoved = usLike();
    letterMoved.keys[0].groups[0][0].keysym = 'q';
    QTest::newRow("a letter changed") << letterMoved << false;

    KeymapModel levelModifierChanged = usLike();
    levelModifierChanged.keys[1].groups[0][1].modifiers = 0x80u;
    QTest::newRow("a level needs another modifier") << levelModifierChanged << false;

    KeymapModel secondGroup = usLike();
    secondGroup.groupCount = 2;
    QTest::newRow("a second group added") << secondGroup << false;

    KeymapModel noShiftKey = usLike();
    noShiftKey.modifierKeys[0] = 0;
    QTest::newRow("no key holds Shift any more") << noShiftKey << false;
}

void TestKeymapModel::typesAlike()
{
    QFETCH(KeymapModel, now);
    QFETCH(bool, alike);
    // The full name is needed because the slot of the same name hides the function inside this
    // class.
    QCOMPARE(Tavix::X11::typesAlike(usLike(), now, { OwnSpareKey }), alike);
}

void TestKeymapModel::vendorKeysMayBeLent_data()
{
    QTest::addColumn<KeyDefinition>("definition");
    QTest::addColumn<bool>("vendorOnly");

    QTest::newRow("one vendor symbol") << key(163, { { { 0x1008ff19 /* XF86Mail */, 0u } } }) << true;
    QTest::newRow("two vendor symbols") << key(
        172, { { { 0x1008ff14 /* XF86AudioPlay */, 0u }, { 0x1008ff31 /* XF86AudioPause */, Shift } } })
                                        << true;
    // Keysym 0 in the first group does not count against the key, but the last row shows that a
    // key with nothing else does not qualify.
    QTest::newRow("a vendor symbol in a second group")
        << key(180, { { { 0, 0u } }, { { 0x1008ff18 /* XF86HomePage */, 0u } } }) << true;
    // The server switches terminals on these: never ours to lend.
    QTest::newRow("a server key") << key(67, { { { 0x1008fe01 /* XF86Switch_VT_1 */, 0u } } }) << false;
    // One server symbol on any level rules the key out, even beside an ordinary one.
    QTest::newRow("F1 with a server key") << key(67, { { { 0xffbe /* F1 */, 0u }, { 0x1008fe01, 0x0cu } } }) << false;
    QTest::newRow("a letter beside a vendor symbol") << key(38, { { { 'a', 0u }, { 0x1008ff19, Shift } } }) << false;
    QTest::newRow("no symbols") << key(200, { { { 0, 0u } } }) << false;
}

void TestKeymapModel::vendorKeysMayBeLent()
{
    QFETCH(KeyDefinition, definition);
    QFETCH(bool, vendorOnly);
    QCOMPARE(carriesOnlyVendorSymbols(definition), vendorOnly);
}

QTEST_GUILESS_MAIN(TestKeymapModel)
#include "tst_keymapmodel.moc"
