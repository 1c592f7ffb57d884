// Planning the keys for a text on a small hand-made keyboard map, checked by
// replaying the plan on that map: what the keys would produce must be the
// text, whatever the characters and however few spare keycodes there are.

#include "platform/x11/keyplan.h"

#include <QTest>
#include <array>
#include <map>
#include <set>
#include <xkbcommon/xkbcommon.h>

using namespace Tavix::X11;
using Tavix::keyInputsOf;

namespace {

KeyPlan planText(const QString &text, const KeymapModel &keymap, int activeGroup)
{
    return planKeys(keyInputsOf(text), keymap, activeGroup);
}

constexpr unsigned Shift = 0x01;
constexpr unsigned Level3 = 0x80; // Mod5
constexpr unsigned Mod3 = 0x20; // no key holds it in this map

enum Keycode { KeyA = 38, KeyE = 26, KeyOne = 10, KeyQ = 24, KeyDead = 48, KeyReturn = 36, KeyTab = 23 };

KeyDefinition key(int keycode, std::vector<std::vector<KeyLevel>> groups)
{
    KeyDefinition definition;
    definition.keycode = keycode;
    definition.groups = std::move(groups);
    return definition;
}

// A two-group map: Latin in group 0, Cyrillic on the A key in group 1.
KeymapModel keymap(std::vector<int> spare)
{
    KeymapModel map;
    map.groupCount = 2;
    map.keys = {
        key(KeyA, { { { 'a', 0u }, { 'A', Shift } }, { { 0x6c6 /* Cyrillic ef */, 0u }, { 0x6e6, Shift } } }),
        key(KeyE, { { { 'e', 0u }, { 'E', Shift }, { 0x20ac /* EuroSign */, Level3 }, { 'E', Shift | Level3 } } }),
        key(KeyOne, { { { '1', 0u }, { '!', Shift } } }),
        key(KeyQ, { { { 'q', 0u }, { 'Q', Shift }, { '@', Mod3 } } }),
        key(KeyDead, { { { 0xfe51 /* dead_acute */, 0u }, { '\'', Shift } } }),
        key(KeyReturn, { { { 0xff0d, 0u } } }),
        key(KeyTab, { { { 0xff09, 0u } } }),
        key(50, { { { 0xffe1 /* Shift_L */, 0u } } }),
        key(92, { { { 0xfe03 /* ISO_Level3_Shift */, 0u } } }),
    };
    map.modifierKeys[0] = 50;
    map.modifierKeys[7] = 92;
    map.spareKeycodes = std::move(spare);
    return map;
}

// What typing the plan would produce: Enter and Tab as "\n" and "\t".
QString replay(const KeyPlan &plan, const KeymapModel &map, int activeGroup)
{
    // A spare keycode carries a symbol per level; a lone one serves both.
    std::map<int, std::array<Keysym, 2>> boundNow;
    QString produced;
    for (const PlanStep &step : plan.steps) {
        std::set<std::pair<int, int>> boundInStep;
        for (const SpareBinding &binding : step.bindings) {
            if (!boundInStep.insert({ binding.keycode, binding.level }).second)
                return QStringLiteral("<slot bound twice in one step>");
            boundNow[binding.keycode][std::size_t(binding.level)] = binding.keysym;
        }
        for (const KeyStroke &stroke : step.strokes) {
            Keysym keysym = 0;
            if (boundNow.count(stroke.keycode)) {
                const std::array<Keysym, 2> &levels = boundNow[stroke.keycode];
                const std::size_t level = (stroke.modifiers & Shift) ? 1 : 0;
                keysym = levels[level] ? levels[level] : levels[1 - level];
            } else {
                for (const KeyDefinition &k : map.keys) {
                    if (k.keycode != stroke.keycode)
                        continue;
                    const int group = k.effectiveGroup(stroke.group == ActiveGroup ? activeGroup : stroke.group);
                    for (const KeyLevel &level : k.groups[std::size_t(group)])
                        if (level.modifiers == stroke.modifiers) {
                            keysym = level.keysym;
                            break;
                        }
                }
            }
            if (keysym == 0xff0d)
                produced += u'\n';
            else
                produced += QString::fromUcs4(std::array { char32_t(xkb_keysym_to_utf32(keysym)) }.data(), 1);
        }
    }
    return produced;
}

std::vector<KeyStroke> allStrokes(const KeyPlan &plan)
{
    std::vector<KeyStroke> strokes;
    for (const PlanStep &step : plan.steps)
        strokes.insert(strokes.end(), step.strokes.begin(), step.strokes.end());
    return strokes;
}

} // namespace

Q_DECLARE_METATYPE(KeyStroke)
Q_DECLARE_METATYPE(std::vector<std::size_t>)

class TestKeyPlan : public QObject {
    Q_OBJECT
private slots:
    void strokeForCharacter_data();
    void strokeForCharacter();
    void lineBreaksAndControls_data();
    void lineBreaksAndControls();
    void replaysExactly_data();
    void replaysExactly();
    void missingCharactersShareFewSpareKeys();
    void lendsKeysOnlyBeyondTheSpareOnes();
    void stopsWhereNoSpareKeyIsLeft();
};

void TestKeyPlan::strokeForCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("activeGroup");
    QTest::addColumn<KeyStroke>("stroke");

    QTest::newRow("plain") << "a" << 0 << KeyStroke { KeyA, 0, ActiveGroup, 1 };
    QTest::newRow("shifted") << "!" << 0 << KeyStroke { KeyOne, Shift, ActiveGroup, 1 };
    QTest::newRow("level three") << QStringLiteral("€") << 0 << KeyStroke { KeyE, Level3, ActiveGroup, 1 };
    QTest::newRow("other group locked") << QStringLiteral("ф") << 0 << KeyStroke { KeyA, 0, 1, 1 };
    QTest::newRow("active second group") << QStringLiteral("Ф") << 1 << KeyStroke { KeyA, Shift, ActiveGroup, 1 };
    QTest::newRow("Latin from second group") << "a" << 1 << KeyStroke { KeyA, 0, 0, 1 };
    QTest::newRow("one-group key wraps") << "1" << 1 << KeyStroke { KeyOne, 0, ActiveGroup, 1 };
    QTest::newRow("level held with a Shift key") << "'" << 0 << KeyStroke { KeyDead, Shift, ActiveGroup, 1 };
}

void TestKeyPlan::strokeForCharacter()
{
    QFETCH(QString, text);
    QFETCH(int, activeGroup);
    QFETCH(KeyStroke, stroke);
    const KeyPlan plan = planText(text, keymap({ 200 }), activeGroup);
    QCOMPARE(allStrokes(plan), std::vector { stroke });
    QVERIFY(plan.steps.front().bindings.empty());
}

void TestKeyPlan::lineBreaksAndControls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::vector<int>>("keycodes");
    QTest::addColumn<std::vector<std::size_t>>("ends");

    QTest::newRow("CR") << "a\rb" << std::vector<int> { KeyA, KeyReturn, 0 } << std::vector<std::size_t> { 1, 2, 3 };
    QTest::newRow("LF") << "\n" << std::vector<int> { KeyReturn } << std::vector<std::size_t> { 1 };
    QTest::newRow("CR LF is one Enter") << "\r\n" << std::vector<int> { KeyReturn } << std::vector<std::size_t> { 1 };
    QTest::newRow("LF CR is two") << "\n\r" << std::vector<int> { KeyReturn, KeyReturn }
                                  << std::vector<std::size_t> { 1, 2 };
    QTest::newRow("CR CR LF") << "\r\r\n"
                              << std::vector<int> { KeyReturn, KeyReturn } << std::vector<std::size_t> { 1, 2 };
    QTest::newRow("Tab") << "\t" << std::vector<int> { KeyTab } << std::vector<std::size_t> { 1 };
}

void TestKeyPlan::lineBreaksAndControls()
{
    QFETCH(QString, text);
    QFETCH(std::vector<int>, keycodes);
    QFETCH(std::vector<std::size_t>, ends);
    const KeyPlan plan = planText(text, keymap({ 200 }), 0);
    std::vector<int> gotKeycodes;
    std::vector<std::size_t> gotEnds;
    for (const KeyStroke &stroke : allStrokes(plan)) {
        // "b" is not on this map: it goes to the spare key.
        gotKeycodes.push_back(stroke.keycode == 200 ? 0 : stroke.keycode);
        gotEnds.push_back(stroke.keyEnd);
    }
    QCOMPARE(gotKeycodes, keycodes);
    QCOMPARE(gotEnds, ends);
    QCOMPARE(plan.plannedUpTo, keyInputsOf(text).size());
}

void TestKeyPlan::replaysExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::vector<int>>("spare");
    QTest::addColumn<int>("activeGroup");

    const QString mixed = QStringLiteral("Aa!€ф'´é ß—“”中😀\tq@Q\r\n");
    QTest::newRow("roomy pool") << mixed << std::vector<int> { 200, 201, 202, 203, 204, 205, 206, 207, 208, 209 } << 0;
    QTest::newRow("two spare keys") << mixed << std::vector<int> { 200, 201 } << 0;
    QTest::newRow("one spare key") << mixed << std::vector<int> { 200 } << 1;
    QTest::newRow("many distinct characters")
        << QStringLiteral("αβγδεζηθικλμνξοπρστυφχψω").repeated(3) << std::vector<int> { 200, 201, 202 } << 0;
}

void TestKeyPlan::replaysExactly()
{
    QFETCH(QString, text);
    QFETCH(std::vector<int>, spare);
    QFETCH(int, activeGroup);
    const KeymapModel map = keymap(spare);
    const KeyPlan plan = planText(text, map, activeGroup);
    QCOMPARE(plan.plannedUpTo, keyInputsOf(text).size());
    QString expected = text;
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QCOMPARE(replay(plan, map, activeGroup), expected);
}

void TestKeyPlan::missingCharactersShareFewSpareKeys()
{
    // One spare keycode gives two slots, the second with Shift: é and ü fill
    // them; ñ then needs a new step and takes the slot of ü, which never
    // comes back, so é stays where it is.
    const KeyPlan plan = planText(QStringLiteral("éüñé"), keymap({ 200 }), 0);
    QCOMPARE(plan.steps.size(), std::size_t(2));
    QCOMPARE(plan.steps[0].bindings, (std::vector<SpareBinding> { { 200, 0xe9, 0 }, { 200, 0xfc, 1 } }));
    QCOMPARE(plan.steps[1].bindings, (std::vector<SpareBinding> { { 200, 0xf1, 1 } }));
    QCOMPARE(allStrokes(plan).back(), (KeyStroke { 200, 0, ActiveGroup, 4 }));
    // A character already bound is typed again without rebinding.
    const KeyPlan repeated = planText(QStringLiteral("éüéüéü"), keymap({ 200 }), 0);
    QCOMPARE(repeated.steps.size(), std::size_t(1));
    QCOMPARE(repeated.steps[0].bindings.size(), std::size_t(2));
    // Without a Shift key to hold, a keycode carries one character.
    KeymapModel noShift = keymap({ 200, 201 });
    noShift.modifierKeys[0] = 0;
    const KeyPlan single = planText(QStringLiteral("éüñ"), noShift, 0);
    QCOMPARE(single.steps.size(), std::size_t(2));
    QCOMPARE(single.steps[1].bindings, (std::vector<SpareBinding> { { 200, 0xf1, 0 } }));
}

void TestKeyPlan::lendsKeysOnlyBeyondTheSpareOnes()
{
    KeymapModel map = keymap({ 200 });
    map.spareLevels = 1;
    map.borrowableKeycodes = { 300, 301 };
    // One missing character: the keycode without symbols, nothing lent.
    const KeyPlan one = planText(QStringLiteral("éaé"), map, 0);
    QCOMPARE(one.steps.size(), std::size_t(1));
    QCOMPARE(one.steps[0].bindings, (std::vector<SpareBinding> { { 200, 0xe9, 0 } }));
    // Three: the lent keys take the others, all bound before the first key,
    // with no rebinding while the text is typed.
    const QString three = QStringLiteral("éüñ").repeated(5);
    const KeyPlan lent = planText(three, map, 0);
    QCOMPARE(lent.steps.size(), std::size_t(1));
    QCOMPARE(
        lent.steps[0].bindings, (std::vector<SpareBinding> { { 200, 0xe9, 0 }, { 300, 0xfc, 0 }, { 301, 0xf1, 0 } }));
    QCOMPARE(replay(lent, map, 0), three);
    // Four in turn on three keys: rebinding again, as with spare keys alone.
    const QString four = QStringLiteral("éüñç").repeated(3);
    const KeyPlan rebound = planText(four, map, 0);
    QVERIFY(rebound.steps.size() > 1);
    QCOMPARE(replay(rebound, map, 0), four);
}

void TestKeyPlan::stopsWhereNoSpareKeyIsLeft()
{
    const KeyPlan plan = planText(QStringLiteral("a\r€é!"), keymap({}), 0);
    QCOMPARE(plan.plannedUpTo, std::size_t(3));
    QCOMPARE(allStrokes(plan).size(), std::size_t(3));
    // Nor is anything planned past a key input no key types (the shared
    // loop refuses such a text before it gets here).
    QCOMPARE(planText(QStringLiteral("a\u0001a"), keymap({ 200 }), 0).plannedUpTo, std::size_t(1));
}

QTEST_GUILESS_MAIN(TestKeyPlan)
#include "tst_keyplan.moc"
