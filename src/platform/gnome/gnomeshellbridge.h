#pragma once
// The calls into the program's GNOME Shell extension, over the session bus:
// the shell alone can list, activate and type into windows under GNOME on
// Wayland, so the extension does that on our behalf. One blocking call per
// method; usable from any thread.

#include <QString>
#include <optional>
#include <vector>

namespace Tavix::Gnome {

// The extension's identity, as its installation and the user see it.
inline constexpr char ExtensionUuid[] = "tavix@tavix.github.io";

struct ShellWindow {
    quint64 id = 0;
    QString title;
    QString appId;
    quint32 pid = 0;
};

class GnomeShellBridge {
public:
    // Top-level windows bottom to top; nothing when the extension does not
    // answer.
    std::optional<std::vector<ShellWindow>> listWindows();
    // True when the window holds the focus afterwards.
    bool activate(quint64 windowId);
    // 0 when no window holds the focus or the extension does not answer.
    quint64 focusedWindow();
    // Presses these key symbols into the focused window, in order; returns
    // once the shell has handed them on. Version 3 and later.
    bool typeKeys(const std::vector<quint32> &keysyms);
    // Puts the user's keymap back once every key sent has been handed on.
    bool restoreKeyboard();

    // What the extension offers: 2 and later deliver by paste, 3 and later
    // type keys; 0 when it does not answer.
    quint32 version();
    // Keeps the clipboard (or the primary selection) as it is and offers
    // text in its place; the size of the offer in bytes.
    std::optional<quint64> offerPaste(const QString &text, bool primary);
    // Presses these Linux key codes in order and releases them in reverse.
    bool pressPasteChord(const std::vector<quint32> &keys);
    struct Reading {
        quint64 read = 0;
        bool finished = false;
    };
    // How far the focused window has read the offer, once it has read more
    // than known or after limitMs.
    std::optional<Reading> pasteReading(quint64 known, int limitMs);
    // The user's clipboard back; the extension does it too when we leave.
    bool restoreClipboard();

    // Why the last call failed, in the extension's or the bus's words.
    QString lastError() const { return error; }

private:
    QString error;
};

} // namespace Tavix::Gnome
