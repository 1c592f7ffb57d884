#include "platform/gnome/gnomeshellbridge.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace Tavix::Gnome {

namespace {

constexpr char Service[] = "io.github.tavix.Shell";
constexpr char ObjectPath[] = "/io/github/tavix/Shell";
constexpr char Interface[] = "io.github.tavix.Shell1";
// A batch's keys wait behind whatever the shell is doing; a shell that has
// not answered by then is not going to.
constexpr int CallTimeoutMs = 30000;

QDBusMessage call(const char *method, const QVariantList &arguments, QString &error)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QLatin1String(Service), QLatin1String(ObjectPath), QLatin1String(Interface), QLatin1String(method));
    message.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, CallTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage)
        error = reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
    else if (reply.type() != QDBusMessage::ReplyMessage)
        error = QStringLiteral("no reply from the GNOME Shell extension");
    else
        error.clear();
    return reply;
}

} // namespace

std::optional<std::vector<ShellWindow>> GnomeShellBridge::listWindows()
{
    const QDBusMessage reply = call("ListWindows", {}, error);
    if (!error.isEmpty() || reply.arguments().size() != 1)
        return std::nullopt;
    std::vector<ShellWindow> windows;
    const QDBusArgument rows = reply.arguments().front().value<QDBusArgument>();
    rows.beginArray();
    while (!rows.atEnd()) {
        ShellWindow window;
        rows.beginStructure();
        rows >> window.id >> window.title >> window.appId >> window.pid >> window.focused;
        rows.endStructure();
        windows.push_back(window);
    }
    rows.endArray();
    return windows;
}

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

bool GnomeShellBridge::typeBatch(const QString &text)
{
    call("TypeText", { text }, error);
    return error.isEmpty();
}

bool GnomeShellBridge::restoreKeyboard()
{
    call("RestoreKeyboard", {}, error);
    return error.isEmpty();
}

} // namespace Tavix::Gnome
