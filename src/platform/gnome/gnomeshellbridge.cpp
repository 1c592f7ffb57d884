/*
 * Turns each bridge method into one blocking D-Bus call to the extension and unpacks the reply
 * into plain values. Apart from the version query, the calls go through one helper that writes its
 * failure text into the bridge's error. An empty error is what counts as success, and since the
 * next call overwrites the text, lastError() has to be read before calling again. Replies are
 * checked for their arguments before these are read, so an unexpected one ends as false, 0 or
 * nullopt.
 */
#include "platform/gnome/gnomeshellbridge.h"

#include "platform/shared/dbuscall.h"

#include <QDBusArgument>
#include <QDBusVariant>

namespace Tavix::Gnome {

namespace {

const DBusTarget Shell { QStringLiteral("io.github.tavix.Shell"), QStringLiteral("/io/github/tavix/Shell"),
    QStringLiteral("io.github.tavix.Shell1") };
// A batch's keys wait behind whatever the shell is doing; a shell that has
// not answered by then is not going to.
constexpr int CallTimeoutMs = 30000;

// QtDBus knows QList<uint> as an array of unsigned 32-bit integers, but has no such mapping for
// std::vector.
QVariant asArgument(const std::vector<quint32> &values)
{
    return QVariant::fromValue(QList<uint>(values.begin(), values.end()));
}

QDBusMessage call(const char *method, const QVariantList &arguments, QString &error)
{
    DBusAnswer answer = callOnSessionBus(Shell, QLatin1String(method), arguments, CallTimeoutMs,
        QStringLiteral("no reply from the GNOME Shell extension"));
    error = answer.failure;
    return answer.reply;
}

} // namespace

std::optional<std::vector<ShellWindow>> GnomeShellBridge::listWindows()
{
    const QDBusMessage reply = call("ListWindows", {}, error);
    // An empty list is still an answer: nullopt is kept for a failed call or a reply of the wrong
    // shape.
    if (!error.isEmpty() || reply.arguments().size() != 1)
        return std::nullopt;
    std::vector<ShellWindow> windows;
    const QDBusArgument rows = reply.arguments().front().value<QDBusArgument>();
    rows.beginArray();
    while (!rows.atEnd()) {
        ShellWindow window;
        // The row's last field, whether the window has the focus, is left
        // unread: the focus is asked for when it matters (FocusedWindow).
        rows.beginStructure();
        // D-Bus rows carry no field names, so this order has to match the one the extension
        // writes.
        rows >> window.id >> window.title >> window.appId >> window.pid;
        rows.endStructure();
        windows.push_back(window);
    }
    rows.endArray();
    return windows;
}

// False with an empty error means the shell answered but the window has no focus yet;
// GnomeSession::activate() then goes on polling instead of giving up.
bool GnomeShellBridge::activate(quint64 windowId)
{
    const QDBusMessage reply = call("Activate", { QVariant::fromValue(windowId) }, error);
    return error.isEmpty() && !reply.arguments().isEmpty() && reply.arguments().front().toBool();
}

quint64 GnomeShellBridge::focusedWindow()
{
    const QDBusMessage reply = call("FocusedWindow", {}, error);
    return error.isEmpty() && !reply.arguments().isEmpty() ? reply.arguments().front().toULongLong() : 0;
}

bool GnomeShellBridge::typeKeys(const std::vector<quint32> &keysyms)
{
    call("TypeKeys", { asArgument(keysyms) }, error);
    return error.isEmpty();
}

bool GnomeShellBridge::restoreKeyboard()
{
    call("RestoreKeyboard", {}, error);
    return error.isEmpty();
}

quint32 GnomeShellBridge::version()
{
    const DBusAnswer answer
        = callOnSessionBus({ Shell.service, Shell.path, QStringLiteral("org.freedesktop.DBus.Properties") },
            QStringLiteral("Get"), { Shell.interface, QStringLiteral("Version") }, CallTimeoutMs, {});
    if (!answer.ok() || answer.reply.arguments().isEmpty()) {
        error = answer.reply.errorMessage();
        return 0;
    }
    // This method bypasses call(), so an older failure would otherwise linger and be taken for
    // this one by cannotType().
    error.clear();
    return answer.value().value<QDBusVariant>().variant().toUInt();
}

std::optional<quint64> GnomeShellBridge::offerPaste(const QString &text, bool primary)
{
    const QDBusMessage reply = call("OfferPaste", { text, primary }, error);
    if (!error.isEmpty() || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().front().toULongLong();
}

bool GnomeShellBridge::pressPasteChord(const std::vector<quint32> &keys)
{
    call("PressPasteChord", { asArgument(keys) }, error);
    return error.isEmpty();
}

// Pass the last count read as known, or 0 at the start. limitMs must not be negative, as the cast
// would turn -1 into 4294967295, and should stay below CallTimeoutMs, because the reply may take
// that long to come.
std::optional<GnomeShellBridge::Reading> GnomeShellBridge::pasteReading(quint64 known, int limitMs)
{
    const QDBusMessage reply
        = call("PasteReading", { QVariant::fromValue(qulonglong(known)), QVariant::fromValue(uint(limitMs)) }, error);
    if (!error.isEmpty() || reply.arguments().size() != 2)
        return std::nullopt;
    return Reading { reply.arguments().at(0).toULongLong(), reply.arguments().at(1).toBool() };
}

bool GnomeShellBridge::restoreClipboard()
{
    call("RestoreClipboard", {}, error);
    return error.isEmpty();
}

} // namespace Tavix::Gnome
