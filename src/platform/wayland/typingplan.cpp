#include "platform/wayland/typingplan.h"

#include "platform/shared/keyinput.h"

#include <map>
#include <xkbcommon/xkbcommon.h>

namespace Tavix::Wayland {

namespace {

struct Character {
    xkb_keysym_t keysym = XKB_KEY_NoSymbol;
    qsizetype end = 0;
};

// The key input as one key symbol: none when it cannot be typed.
Character characterOf(const KeyInput &input)
{
    switch (input.kind) {
    case KeyInput::Kind::Enter: return { XKB_KEY_Return, input.end };
    case KeyInput::Kind::Tab: return { XKB_KEY_Tab, input.end };
    case KeyInput::Kind::Character: return { xkb_utf32_to_keysym(input.character), input.end };
    case KeyInput::Kind::Untypeable: break;
    }
    return { XKB_KEY_NoSymbol, input.end };
}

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

    qsizetype position = 0;
    for (const KeyInput &input : inputs) {
        const Character character = characterOf(input);
        if (character.keysym == XKB_KEY_NoSymbol)
            break;
        std::uint32_t keycode = 0;
        if (character.keysym == XKB_KEY_Return) {
            keycode = ReturnKeycode;
        } else if (character.keysym == XKB_KEY_Tab) {
            keycode = TabKeycode;
        } else if (const auto known = keys.find(character.keysym); known != keys.end()) {
            keycode = known->second;
        } else {
            if (int(keys.size()) == keysPerKeymap)
                closePart();
            keycode = ControlKeycode + 1 + std::uint32_t(keys.size());
            keys.emplace(character.keysym, keycode);
        }
        part.strokes.push_back({ keycode, character.end });
        position = character.end;
    }
    closePart();
    plan.plannedUpTo = position;
    return plan;
}

} // namespace Tavix::Wayland
