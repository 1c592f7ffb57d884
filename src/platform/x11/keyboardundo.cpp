/*
 * Turns undo messages into single lines of text and back. A leading word names the kind and its
 * numbers follow, parted by spaces. The decoder reads fields by position, so both directions have
 * to change together, and it rejects a bad line whole instead of returning a partly filled
 * message.
 */
#include "platform/x11/keyboardundo.h"

#include <sstream>

namespace Tavix::X11 {

std::string encodeUndoMessage(const UndoMessage &message)
{
    std::ostringstream out;
    const KeyboardUndo &undo = message.undo;
    switch (message.kind) {
    case UndoMessage::Arm:
        // Key repeat on, locked modifiers 2, none latched, group 1 and window 4194305 give "arm 1
        // 2 0 1 4194305".
        out << "arm " << int(undo.keysRepeat) << ' ' << undo.lockedModifiers << ' ' << undo.latchedModifiers << ' '
            << undo.lockedGroup << ' ' << undo.clientWindow;
        break;
    case UndoMessage::Keys:
        out << "keys";
        for (int keycode : undo.keycodes)
            out << ' ' << keycode;
        break;
    case UndoMessage::Group:
        out << "group " << undo.lockedGroup;
        break;
    case UndoMessage::Void:
        out << "void";
        break;
    }
    out << '\n';
    return out.str();
}

std::optional<UndoMessage> decodeUndoMessage(const std::string &line)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    UndoMessage message;
    KeyboardUndo &undo = message.undo;
    if (word == "arm") {
        int repeat = -1;
        message.kind = UndoMessage::Arm;
        in >> repeat >> undo.lockedModifiers >> undo.latchedModifiers >> undo.lockedGroup >> undo.clientWindow;
        // The eight real modifiers fit in one byte, and XKB has at most four groups, numbered 0 to
        // 3.
        if (!in || (repeat != 0 && repeat != 1) || undo.lockedModifiers > 0xff || undo.latchedModifiers > 0xff
            || undo.lockedGroup < 0 || undo.lockedGroup > 3)
            return std::nullopt;
        undo.keysRepeat = repeat == 1;
    } else if (word == "keys") {
        message.kind = UndoMessage::Keys;
        for (int keycode = 0; in >> keycode;) {
            if (keycode < 8 || keycode > 255)
                return std::nullopt;
            undo.keycodes.insert(keycode);
        }
        // The loop stops at the first failed read. Running out of input is the normal end, while
        // "keys 9 x" stops at the x and is refused; "keys" alone gives an empty set.
        if (!in.eof())
            return std::nullopt;
        return message;
    } else if (word == "group") {
        message.kind = UndoMessage::Group;
        in >> undo.lockedGroup;
        if (!in || undo.lockedGroup < 0 || undo.lockedGroup > 3)
            return std::nullopt;
    } else if (word == "void") {
        message.kind = UndoMessage::Void;
    } else {
        return std::nullopt;
    }
    if (in >> word)
        return std::nullopt; // something trails
    return message;
}

} // namespace Tavix::X11
