// The keymaps built for a text, compiled with xkbcommon as a client would:
// each key must give back its character, on keycodes any client takes.

#include "platform/wayland/typingplan.h"

#include <QTest>
#include <memory>
#include <set>
#include <xkbcommon/xkbcommon.h>

using namespace Tavix::Wayland;

namespace {

// xkbcommon objects are reference counted, so each deleter here drops one reference rather than
// freeing outright. unique_ptr does not call its deleter for a null pointer, so a failed compile
// needs no special handling.
struct ContextDeleter {
    void operator()(xkb_context *context) const { xkb_context_unref(context); }
};
struct KeymapDeleter {
    void operator()(xkb_keymap *keymap) const { xkb_keymap_unref(keymap); }
};
struct StateDeleter {
    void operator()(xkb_state *state) const { xkb_state_unref(state); }
};
using Keymap = std::unique_ptr<xkb_keymap, KeymapDeleter>;

Keymap compile(const QByteArray &text)
{
    // Made at the first call and shared by every later one. Each keymap holds its own reference to
    // the context.
    static const std::unique_ptr<xkb_context, ContextDeleter> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    // Null when xkbcommon rejects the text, so callers check the result before using it.
    return Keymap(xkb_keymap_new_from_string(
        context.get(), text.constData(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

// What a client makes of the keys: each key's one symbol as text, Return as
// CR.
QString typedBy(const TypingPlan &plan)
{
    QString typed;
    // A keycode has meaning only within its own part: the next keymap may give the same code to
    // another character. So each part's strokes are looked up in that part's keymap, and the
    // results are joined in order.
    for (const KeymapPart &part : plan.parts) {
        const Keymap keymap = compile(part.keymap);
        // Failures come back as text, since QVERIFY cannot return from a function with a result.
        // The caller's QCOMPARE then fails and prints the reason.
        if (!keymap)
            return QStringLiteral("<keymap does not compile>");
        for (const KeyStroke &stroke : part.strokes) {
            if (stroke.keycode < xkb_keymap_min_keycode(keymap.get())
                || stroke.keycode > xkb_keymap_max_keycode(keymap.get()))
                return QStringLiteral("<keycode out of range>");
            const xkb_keysym_t *symbols = nullptr;
            // Layout 0, level 0 is what a key gives with no modifier held. A plan that relied on
            // Shift for "A" would show up here as "a".
            if (xkb_keymap_key_get_syms_by_level(keymap.get(), stroke.keycode, 0, 0, &symbols) != 1)
                return QStringLiteral("<key without one symbol>");
            // Gives 0 for a symbol without a character. That lands in the result as U+0000 and
            // makes the comparison fail.
            const char32_t character = xkb_keysym_to_utf32(symbols[0]);
            typed += QString::fromUcs4(&character, 1);
        }
    }
    return typed;
}

// Consecutive code points, so no two are equal and count is also the number of keys needed. From
// U+4E00 even 1000 of them end at U+51E7, still within the CJK ideographs.
QString distinctCharacters(char32_t first, int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        const char32_t character = first + char32_t(i);
        text += QString::fromUcs4(&character, 1);
    }
    return text;
}

} // namespace

class TypingPlanTest : public QObject {
    Q_OBJECT

private slots:
    void everyCharacterHasItsKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("arrives");
        QTest::newRow("tag pair") << QStringLiteral("<h1></h1>") << QStringLiteral("<h1></h1>");
        QTest::newRow("shifted ASCII") << QStringLiteral("width=% +^~(){}[]\"'|\\")
                                       << QStringLiteral("width=% +^~(){}[]\"'|\\");
        // The text has 30 UTF-16 units but makes 29 strokes, because CR LF counts once.
        QTest::newRow("CR, LF and CR LF are one Return each") << QStringLiteral("<html>\r\n<body>\r</body>\n</html>")
                                                              << QStringLiteral("<html>\r<body>\r</body>\r</html>");
        QTest::newRow("tab") << QStringLiteral("\t<td>") << QStringLiteral("\t<td>");
        // The emoji is two UTF-16 units in the QString but must be a single stroke.
        QTest::newRow("unicode") << QStringLiteral("Café € — 中文 😀 ÿ ß Ж") << QStringLiteral("Café € — 中文 😀 ÿ ß Ж");
        QTest::newRow("upper and lower case on keys of their own") << QStringLiteral("aAbB") << QStringLiteral("aAbB");
    }
    void everyCharacterHasItsKey()
    {
        QFETCH(QString, text);
        QFETCH(QString, arrives);
        const Tavix::KeyInputs keys = Tavix::keyInputsOf(text);
        const TypingPlan plan = planTyping(keys);
        // Counted in key inputs, not in QString units; the two differ for CR LF and for surrogate
        // pairs.
        QCOMPARE(plan.planned, keys.size());
        QCOMPARE(plan.parts.size(), std::size_t(1));
        QCOMPARE(plan.parts.front().strokes.size(), keys.size()); // one stroke a key input
        QCOMPARE(typedBy(plan), arrives);
    }

    void keycodesStayWhereEveryClientTakesThem()
    {
        // At 244 characters a keymap this makes five parts, the last with 24 characters plus
        // Return and Tab, so both full and partly filled keymaps are checked.
        const TypingPlan plan
            = planTyping(Tavix::keyInputsOf(distinctCharacters(U'\u4e00', 1000) + QStringLiteral("\r\t")));
        for (const KeymapPart &part : plan.parts)
            for (const KeyStroke &stroke : part.strokes) {
                // XKB keycodes on Linux are evdev codes plus 8, so 9 is evdev code 1. 255 is the
                // highest keycode X11 can carry.
                QVERIFY(stroke.keycode >= 9);
                QVERIFY(stroke.keycode <= 255);
            }
    }

    void moreCharactersThanOneKeymapHoldsAreSplit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("keysPerKeymap");
        QTest::addColumn<QList<int>>("strokesPerPart");
        // Keycodes 9 to 255, less Return, Tab and Control: 244 characters.
        QTest::newRow("244 fit one keymap") << distinctCharacters(U'\u4e00', 244) << 244 << QList<int> { 244 };
        QTest::newRow("245 need two") << distinctCharacters(U'\u4e00', 245) << 244 << QList<int> { 244, 1 };
        QTest::newRow("repeats share a key") << QStringLiteral("abcabcabc") << 3 << QList<int> { 9 };
        // a, b and c fill the first keymap and d opens the second. The last a goes there too,
        // although the first keymap has a key for it, because strokes must stay in text order: 3,
        // then 2.
        QTest::newRow("a new part starts at the first character that does not fit")
            << QStringLiteral("abcda") << 3 << QList<int> { 3, 2 };
        // With a limit of 2, the first part takes a, b, Return and Tab (4 strokes) and the second
        // c, d and Return (3). Return and Tab do not count towards the limit.
        QTest::newRow("Return and Tab are in every keymap")
            << QStringLiteral("ab\r\n\tcd\r") << 2 << QList<int> { 4, 3 };
    }
    void moreCharactersThanOneKeymapHoldsAreSplit()
    {
        QFETCH(QString, text);
        QFETCH(int, keysPerKeymap);
        QFETCH(QList<int>, strokesPerPart);
        const TypingPlan plan = planTyping(Tavix::keyInputsOf(text), keysPerKeymap);
        QList<int> strokes;
        for (const KeymapPart &part : plan.parts)
            strokes.append(int(part.strokes.size()));
        QCOMPARE(strokes, strokesPerPart);
        QString expected = text;
        // Enough for these rows, which have no LF on its own; a row with one would need it turned
        // into CR here as well.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        QCOMPARE(typedBy(plan), expected);
    }

    void defaultKeymapHolds244Characters()
    {
        // No limit is passed, so this pins the default: 500 is 244 + 244 + 12.
        const TypingPlan plan = planTyping(Tavix::keyInputsOf(distinctCharacters(U'\u4e00', 500)));
        QCOMPARE(plan.parts.size(), std::size_t(3));
        QCOMPARE(plan.parts[0].strokes.size(), std::size_t(244));
        QCOMPARE(plan.parts[1].strokes.size(), std::size_t(244));
        QCOMPARE(plan.parts[2].strokes.size(), std::size_t(12));
    }

    void controlKeyActsAsControl()
    {
        const Keymap keymap = compile(planTyping(Tavix::keyInputsOf(QStringLiteral("s"))).parts.front().keymap);
        QVERIFY(keymap);
        const std::unique_ptr<xkb_state, StateDeleter> state(xkb_state_new(keymap.get()));
        xkb_state_update_key(state.get(), ControlKeycode, XKB_KEY_DOWN);
        // Compared with 1 because the call returns -1 when the keymap has no such modifier, which
        // would pass as true.
        QCOMPARE(xkb_state_mod_name_is_active(state.get(), XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE), 1);
    }

    void stopsBeforeACharacterWithoutKeySymbol_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("planned");
        QTest::newRow("control character") << QStringLiteral("ab\u0001cd") << 2;
        QTest::newRow("lone surrogate") << (QStringLiteral("ab") + QChar(0xd800) + QStringLiteral("cd")) << 2;
        QTest::newRow("empty text") << QString() << 0;
    }
    void stopsBeforeACharacterWithoutKeySymbol()
    {
        QFETCH(QString, text);
        QFETCH(int, planned);
        const TypingPlan plan = planTyping(Tavix::keyInputsOf(text));
        QCOMPARE(plan.planned, std::size_t(planned));
        // The prefix before the bad character is still typed, and nothing after it: "ab", never
        // "abcd". planned can serve as a QString length only because these prefixes have one
        // UTF-16 unit per key input.
        QCOMPARE(typedBy(plan), text.left(planned));
    }
};

QTEST_GUILESS_MAIN(TypingPlanTest)
#include "tst_typingplan.moc"
