// The keys typed for a text on KWin's keymap before KWin 6.5: the user's
// layouts as xkbcommon compiles them, CapsLock as it is, and the refusal
// of characters no configured layout has.

#include "platform/kde/layoutkeys.h"

#include <QTest>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

using namespace Tavix::Kde;

namespace {

// The keymap text a compositor sends for these layouts.
QByteArray keymapFor(const char *layouts)
{
    // Keeps the XKB_DEFAULT_ variables of the machine running the tests out of the keymap.
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    const xkb_rule_names names { "evdev", "pc105", layouts, "", "" };
    xkb_keymap *keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    char *text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    // If the layouts do not compile, text is null and the result is an empty array; free and
    // xkb_keymap_unref both accept null.
    const QByteArray result(text);
    free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return result;
}

// Ends the whole run when there are no keys: QVERIFY returns without a value, so it cannot be used
// in a function that returns one.
LayoutKeys keysFor(const char *layouts, LockKeys locks = {})
{
    std::optional<LayoutKeys> keys = LayoutKeys::fromKeymap(keymapFor(layouts), locks);
    if (!keys)
        qFatal("the keymap for %s does not compile", layouts);
    return std::move(*keys);
}

// A chord written short: layout, key, modifiers ("S" Shift, "3" third level).
KeyChord chord(std::uint32_t layout, std::uint32_t keycode, const char *held, qsizetype end)
{
    // For example, chord(0, KEY_Q, "3", 2) is Q on the first layout with the third level held and
    // no Shift; its text ends before index 2.
    const QByteArray modifiers(held);
    return { layout, keycode, modifiers.contains('S'), modifiers.contains('3'), end };
}

} // namespace

Q_DECLARE_METATYPE(std::vector<KeyChord>)

namespace QTest {
// QCOMPARE calls this to print chords that differ, such as "layout 0 key 35 +shift end 2" for a
// shifted H. It has to be declared before the first comparison of chords, and the copy is made
// with qstrdup because Qt Test releases it with delete[].
template <> char *toString(const KeyChord &c)
{
    return qstrdup(QByteArray("layout " + QByteArray::number(c.layout) + " key " + QByteArray::number(c.keycode)
        + (c.shift ? " +shift" : "") + (c.level3 ? " +level3" : "") + " end " + QByteArray::number(c.textEnd))
                       .constData());
}
} // namespace QTest

class LayoutKeysTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the layouts, the CapsLock state, the index of the layout in use at the start,
    // the text and the chords expected for it. Keycodes are evdev codes, which name a key by its
    // place on a US keyboard.
    void chords_data()
    {
        // Column names and types must match the QFETCH lines in chords().
        QTest::addColumn<QByteArray>("layouts");
        QTest::addColumn<bool>("capsLock");
        QTest::addColumn<uint>("current");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::vector<KeyChord>>("expected");

        // pc105 has a key more, left of z, whose first level is "<": no
        // Shift for that one.
        QTest::newRow("us: Shift where the symbol is on the second level")
            << QByteArray("us") << false << 0u << QStringLiteral("<Hi>")
            << std::vector { chord(0, KEY_102ND, "", 1), chord(0, KEY_H, "S", 2), chord(0, KEY_I, "", 3),
                   chord(0, KEY_DOT, "S", 4) };
        // Enter covers indexes 1 and 2 of the text, so its end jumps from 1 to 3.
        QTest::newRow("us: CR LF is one Enter, Tab its key")
            << QByteArray("us") << false << 0u << QStringLiteral("a\r\n\tb")
            << std::vector { chord(0, KEY_A, "", 1), chord(0, KEY_ENTER, "", 3), chord(0, KEY_TAB, "", 4),
                   chord(0, KEY_B, "", 5) };
        // CapsLock turns letters over, not digits or punctuation.
        QTest::newRow("us, CapsLock on: Shift for lower case letters")
            << QByteArray("us") << true << 0u << QStringLiteral("Hi1!")
            << std::vector { chord(0, KEY_H, "", 1), chord(0, KEY_I, "S", 2), chord(0, KEY_1, "", 3),
                   chord(0, KEY_1, "S", 4) };
        // KEY_Y is the key that types z on de, and KEY_MINUS the one that types ß.
        QTest::newRow("de: z and y swapped, @ and € on the third level, ß on its own key")
            << QByteArray("de") << false << 0u << QStringLiteral("z@€ß")
            << std::vector { chord(0, KEY_Y, "", 1), chord(0, KEY_Q, "3", 2), chord(0, KEY_E, "3", 3),
                   chord(0, KEY_MINUS, "", 4) };
        // The space after the Cyrillic word stays on ru: one switch less.
        QTest::newRow("us,ru from us: Cyrillic on ru, a character both have stays where the text is")
            << QByteArray("us,ru") << false << 0u << QStringLiteral("hi при x")
            << std::vector { chord(0, KEY_H, "", 1), chord(0, KEY_I, "", 2), chord(0, KEY_SPACE, "", 3),
                   chord(1, KEY_G, "", 4), chord(1, KEY_H, "", 5), chord(1, KEY_B, "", 6), chord(1, KEY_SPACE, "", 7),
                   chord(0, KEY_X, "", 8) };
        // After п on layout 1, Enter and Tab could be typed on either layout, so they cause no
        // switch; x, which ru lacks, brings the plan back to layout 0.
        QTest::newRow("us,ru from us: Enter and Tab stay on the layout of the key before them")
            << QByteArray("us,ru") << false << 0u << QStringLiteral("п\n\tx")
            << std::vector { chord(1, KEY_G, "", 1), chord(1, KEY_ENTER, "", 2), chord(1, KEY_TAB, "", 3),
                   chord(0, KEY_X, "", 4) };
        // The same comma gets two different chords: Shift and the slash key while ru is in use,
        // then the plain comma key once the letter a has moved the plan to us.
        QTest::newRow("us,ru from ru: Latin letters on us, the comma where ru has it")
            << QByteArray("us,ru") << false << 1u << QStringLiteral(",a,")
            << std::vector { chord(1, KEY_SLASH, "S", 1), chord(0, KEY_A, "", 2), chord(0, KEY_COMMA, "", 3) };
    }

    // Runs once for each row of chords_data.
    void chords()
    {
        QFETCH(QByteArray, layouts);
        QFETCH(bool, capsLock);
        QFETCH(uint, current);
        QFETCH(QString, text);
        QFETCH(std::vector<KeyChord>, expected);
        const LayoutKeys keys = keysFor(layouts.constData(), { capsLock, false });
        const LayoutPlan plan = keys.plan(Tavix::keyInputsOf(text), current);
        // Checked first, so that a character without a key fails here and not as a puzzling
        // difference in chords.
        QVERIFY(plan.missing.empty());
        // A failed QCOMPARE leaves the function, so the loop below never indexes past the end of a
        // shorter plan.
        QCOMPARE(plan.chords.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            QCOMPARE(plan.chords[i], expected[i]);
    }

    void modifierKeys()
    {
        const LayoutKeys keys = keysFor("de");
        QCOMPARE(keys.shiftKeycode(), std::uint32_t(KEY_LEFTSHIFT));
        // Which key gives the third level is left open; de must only have one.
        QVERIFY(keys.level3Keycode() != 0);
        QCOMPARE(keys.layoutCount(), 1u);
        QCOMPARE(keysFor("us,ru").layoutCount(), 2u);
    }

    // Each character no layout has is named once, in the order of the text,
    // and nothing of such a text is planned as typeable.
    void charactersNoLayoutHasAreNamed()
    {
        // ü stands at indexes 2 and 8 but is expected once, at its first place, ahead of ß and 中.
        const LayoutPlan plan = keysFor("us,ru").plan(Tavix::keyInputsOf(QStringLiteral("Grüße, 中ü!")), 0);
        // The parentheses keep the commas inside the braces from splitting the macro's arguments.
        QCOMPARE(plan.missing, (std::vector<char32_t> { U'ü', U'ß', U'中' }));
        const QString text = missingCharactersText(plan.missing);
        QVERIFY2(text.contains(QStringLiteral("ü (U+00FC), ß (U+00DF), 中 (U+4E2D)")), qPrintable(text));
        // The same word has nothing missing on de, so the refusal depends on the configured
        // layouts and not on the characters themselves.
        QVERIFY(keysFor("de").plan(Tavix::keyInputsOf(QStringLiteral("Grüße")), 0).missing.empty());
    }

    void characterBeyondTheBasicPlaneIsNamedWhole()
    {
        // QString stores the emoji as two UTF-16 units, D83D and DE00. The plan has to join them
        // into the single code point 1F600 and not report two halves.
        const LayoutPlan plan = keysFor("us").plan(Tavix::keyInputsOf(QStringLiteral("a😀b")), 0);
        QCOMPARE(plan.missing, (std::vector<char32_t> { U'😀' }));
        QVERIFY(missingCharactersText(plan.missing).contains(QStringLiteral("😀 (U+1F600)")));
    }

    void unreadableKeymapIsNone()
    {
        // The block is never closed, so the text is no valid keymap; fromKeymap must answer with
        // an empty optional rather than keys that type nothing.
        QVERIFY(!LayoutKeys::fromKeymap(QByteArray("xkb_keymap { nonsense"), {}).has_value());
    }
};

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(LayoutKeysTest)
#include "tst_layoutkeys.moc"
