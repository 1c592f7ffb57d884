#include "platform/deliveryway.h"

#include <QStringList>

namespace Tavix {

namespace {

// Matched against the kind without regard to case: X11 classes are
// capitalised ("XTerm", "Gnome-terminal"), Wayland app ids often reverse
// domain names ("org.gnome.Terminal").

// Terminals whose own paste reads the primary selection with Shift+Insert;
// Control+V there is a key of the program inside.
const QStringList PrimaryPasteTerminals = {
    QStringLiteral("xterm"),
    QStringLiteral("uxterm"),
    QStringLiteral("rxvt"),
    QStringLiteral("urxvt"),
    QStringLiteral("urxvt-unicode"),
    QStringLiteral("st"),
    QStringLiteral("st-256color"),
    QStringLiteral("eterm"),
};

// Terminals that paste the clipboard with Control+Shift+V.
const QStringList ClipboardPasteTerminals = {
    QStringLiteral("foot"),
    QStringLiteral("footclient"),
    QStringLiteral("kitty"),
    QStringLiteral("alacritty"),
    QStringLiteral("org.wezfurlong.wezterm"),
    QStringLiteral("gnome-terminal"),
    QStringLiteral("gnome-terminal-server"),
    QStringLiteral("org.gnome.terminal"),
    QStringLiteral("org.gnome.console"),
    QStringLiteral("kgx"),
    QStringLiteral("konsole"),
    QStringLiteral("org.kde.konsole"),
    QStringLiteral("yakuake"),
    QStringLiteral("org.kde.yakuake"),
    QStringLiteral("xfce4-terminal"),
    QStringLiteral("lxterminal"),
    QStringLiteral("qterminal"),
    QStringLiteral("mate-terminal"),
    QStringLiteral("terminator"),
    QStringLiteral("tilix"),
    QStringLiteral("com.gexperts.tilix"),
    QStringLiteral("sakura"),
    QStringLiteral("terminology"),
    QStringLiteral("guake"),
};

// Editors that take typed keys as they come, at their default settings.
const QStringList LiteralEditors = {
    QStringLiteral("mousepad"),
    QStringLiteral("org.xfce.mousepad"),
};

bool listed(const QStringList &list, const QString &windowKind)
{
    return list.contains(windowKind.trimmed(), Qt::CaseInsensitive);
}

} // namespace

DeliveryWay defaultWayFor(const QString &windowKind)
{
    if (listed(PrimaryPasteTerminals, windowKind) || listed(ClipboardPasteTerminals, windowKind)
        || listed(LiteralEditors, windowKind))
        return DeliveryWay::Keys;
    return DeliveryWay::Paste;
}

PasteChord pasteChordFor(const QString &windowKind)
{
    if (listed(PrimaryPasteTerminals, windowKind))
        return { PasteChord::Key::Insert, false, true, PasteChord::Selection::Primary };
    if (listed(ClipboardPasteTerminals, windowKind))
        return { PasteChord::Key::V, true, true, PasteChord::Selection::Clipboard };
    return {};
}

QString wayName(DeliveryWay way)
{
    return way == DeliveryWay::Keys ? QStringLiteral("keys") : QStringLiteral("paste");
}

std::optional<DeliveryWay> wayNamed(const QString &name)
{
    if (name.compare(QStringLiteral("keys"), Qt::CaseInsensitive) == 0)
        return DeliveryWay::Keys;
    if (name.compare(QStringLiteral("paste"), Qt::CaseInsensitive) == 0)
        return DeliveryWay::Paste;
    return std::nullopt;
}

} // namespace Tavix
