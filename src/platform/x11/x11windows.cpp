#include "platform/x11/x11windows.h"

#include "platform/x11/x11properties.h"

#include <QList>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <unistd.h>

namespace Tavix::X11 {

namespace {

// Only the property's presence counts, not its value, so a client in any state passes and the type
// is left open.
bool hasWmState(X11Connection &connection, Window window)
{
    return !readProperty(connection, window, connection.atom("WM_STATE"), AnyPropertyType).empty();
}

// Below a window manager's frame, the window that carries WM_STATE.
Window clientBelow(X11Connection &connection, Window frame)
{
    // A child is tested before its own children, so the outermost window with WM_STATE on a branch
    // wins and the search goes no deeper there.
    for (Window child : childrenOf(connection, frame)) {
        if (hasWmState(connection, child))
            return child;
        if (const Window deeper = clientBelow(connection, child))
            return deeper;
    }
    return 0;
}

// Leaves out override-redirect windows, which menus and tooltips normally are, and input-only
// windows, which show nothing.
bool isMappedTopLevel(X11Connection &connection, Window window)
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes(connection.display(), window, &attributes) && !attributes.override_redirect
        && attributes.map_state == IsViewable && attributes.c_class == InputOutput;
}

// Without _NET_CLIENT_LIST_STACKING: the root's children are in stacking
// order; a managed client sits in or below its frame and carries WM_STATE,
// an unmanaged one (no window manager) is the mapped child itself.
std::vector<Window> clientsFromTree(X11Connection &connection)
{
    std::vector<Window> clients;
    for (Window child : childrenOf(connection, connection.root())) {
        if (hasWmState(connection, child))
            clients.push_back(child);
        else if (const Window client = clientBelow(connection, child))
            clients.push_back(client);
        else if (isMappedTopLevel(connection, child))
            clients.push_back(child);
    }
    return clients;
}

// The list is checked first, without a server request; the process id then catches windows of this
// program that the caller did not list.
bool isOurs(X11Connection &connection, Window window, const std::vector<Window> &ownWindows)
{
    if (std::find(ownWindows.begin(), ownWindows.end(), window) != ownWindows.end())
        return true;
    const std::vector<unsigned long> pid
        = readProperty(connection, window, connection.atom("_NET_WM_PID"), XA_CARDINAL);
    return !pid.empty() && pid.front() == static_cast<unsigned long>(getpid());
}

// The class part of WM_CLASS, empty when unset.
QString windowClass(X11Connection &connection, Window window)
{
    const QByteArray value = readText(connection, window, XA_WM_CLASS, XA_STRING);
    // Instance and class, each ending in NUL.
    const QList<QByteArray> parts = value.split('\0');
    return parts.size() >= 2 ? QString::fromLatin1(parts[1]) : QString();
}

bool isMapped(X11Connection &connection, Window window)
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes(connection.display(), window, &attributes) && attributes.map_state != IsUnmapped;
}

} // namespace

QString windowTitle(X11Connection &connection, Window window)
{
    const QByteArray utf8
        = readText(connection, window, connection.atom("_NET_WM_NAME"), connection.atom("UTF8_STRING"));
    if (!utf8.isEmpty())
        return QString::fromUtf8(utf8);
    XTextProperty property {};
    if (!XGetWMName(connection.display(), window, &property) || !property.value)
        return {};
    QString title;
    char **list = nullptr;
    int count = 0;
    // A positive result counts characters that could not be converted, and only negative values
    // are errors, so a partly converted title is still used.
    if (Xutf8TextPropertyToTextList(connection.display(), &property, &list, &count) >= Success && list && count > 0)
        title = QString::fromUtf8(list[0]);
    if (list)
        XFreeStringList(list);
    XFree(property.value);
    return title;
}

std::vector<TopLevelWindow> listTopLevelWindows(X11Connection &connection, const std::vector<Window> &ownWindows)
{
    std::vector<Window> clients;
    for (unsigned long window :
        readProperty(connection, connection.root(), connection.atom("_NET_CLIENT_LIST_STACKING"), XA_WINDOW))
        clients.push_back(Window(window));
    if (clients.empty())
        clients = clientsFromTree(connection);

    std::vector<TopLevelWindow> windows;
    for (Window client : clients)
        if (!isOurs(connection, client, ownWindows))
            windows.push_back(
                { client, windowTitle(connection, client), windowClass(connection, client), isMapped(connection, client) });
    connection.takeError(); // a window may vanish while we look
    return windows;
}

} // namespace Tavix::X11
