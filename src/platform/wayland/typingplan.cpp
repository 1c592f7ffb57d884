/*
 * Plans a text as runs of key strokes, each run with a generated XKB keymap that holds just the
 * characters it needs. planTyping walks the inputs once, giving each new keysym the next free
 * keycode, and closes the current part when its keymap is full or the inputs end. Only then is the
 * keymap text written, since the set of keys is not known earlier.
 */
#include "platform/wayland/typingplan.h"

#include "platform/shared/keyinput.h"

#include <map>
#include <xkbcommon/xkbcommon.h>

namespace Tavix::Wayland {

namespace {

QByteArray keysymName(xkb_keysym_t keysym)
{
    char name[64];
    const int length = xkb_keysym_get_name(keysym, name, sizeof name);
    return length > 0 ? QByteArray(name, length) : QByteArray("NoSymbol");
}

// Types and compatibility from the standard set, so Control acts as Control.
QByteArray keymapText(const std::map<xkb_keysym_t, std::uint32_t> &keys)
{
    QByteArray codes;
    QByteArray symbols;
    const auto addKey = [&](std::uint32_t keycode, xkb_keysym_t keysym) {
        const QByteArray name = "<K" + QByteArray::number(keycode) + ">";
        codes += "    " + name + " = " + QByteArray::number(keycode) + ";\n";
        symbols += "    key " + name + " { [ " + keysymName(keysym) + " ] };\n";
    };
    addKey(ReturnKeycode, XKB_KEY_Return);
    addKey(TabKeycode, XKB_KEY_Tab);
    addKey(ControlKeycode, XKB_KEY_Control_L);
    for (const auto &[keysym, keycode] : keys)
        addKey(keycode, keysym);
    // Puts the key in the Control modifier's map; the symbol alone would not tie it to that
    // modifier.
    symbols += "    modifier_map Control { <K" + QByteArray::number(ControlKeycode) + "> };\n";

    return "xkb_keymap {\n"
           "  xkb_keycodes \"tavix\" {\n    minimum = 8;\n    maximum = "
        + QByteArray::number(LastKeycode) + ";\n" + codes
        + "  };\n"
          "  xkb_types \"tavix\" { include \"complete\" };\n"
          "  xkb_compatibility \"tavix\" { include \"complete\" };\n"
          "  xkb_symbols \"tavix\" {\n"
        + symbols + "  };\n};\n";
}

} // namespace

TypingPlan planTyping(const KeyInputs &inputs, int keysPerKeymap)
{
    TypingPlan plan;
    std::map<xkb_keysym_t, std::uint32_t> keys; // of the part being planned
    KeymapPart part;
    const auto closePart = [&] {
        if (part.strokes.empty())
            return;
        part.keymap = keymapText(keys);
        plan.parts.push_back(std::move(part));
        part = {};
        keys.clear();
    };

    // A character's key in the part: the one it has, or a new one.
    const auto keyFor = [&](xkb_keysym_t keysym) {
        if (const auto known = keys.find(keysym); known != keys.end())
            return known->second;
        // With room for two keys, "abca" gives a and b keycodes 12 and 13; c closes that part and
        // starts the next at 12, where a gets 13. Return and Tab have fixed keys and take no room.
        if (int(keys.size()) == keysPerKeymap)
            closePart();
        return keys.emplace(keysym, ControlKeycode + 1 + std::uint32_t(keys.size())).first->second;
    };

    for (const KeyInput &input : inputs) {
        // What came before is still planned, but planned stays below the number of inputs, by
        // which the caller can tell: a, b and then an untypeable one give 2.
        if (input.kind == KeyInput::Kind::Untypeable)
            break;
        const std::uint32_t keycode = input.kind == KeyInput::Kind::Enter ? ReturnKeycode
            : input.kind == KeyInput::Kind::Tab                           ? TabKeycode
                                                : keyFor(xkb_utf32_to_keysym(input.character));
        part.strokes.push_back({ keycode });
        ++plan.planned;
    }
    closePart();
    return plan;
}

} // namespace Tavix::Wayland
