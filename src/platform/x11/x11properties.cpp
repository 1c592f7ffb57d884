/*
 * Reads window properties and the window tree through Xlib and hands the results back as ordinary
 * containers, so callers never free Xlib memory. The two property readers share one fetch helper
 * and then check the item width themselves. A lost connection or a failed request gives an empty
 * result or 0, which looks the same as a property or relative that does not exist.
 */
#include "platform/x11/x11properties.h"

namespace Tavix::X11 {

namespace {

struct RawProperty {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned char *data = nullptr;
    // Frees the buffer on the early returns too, such as when data arrived but its format is
    // wrong.
    ~RawProperty()
    {
        if (data)
            XFree(data);
    }
};

bool read(X11Connection &connection, Window window, Atom property, Atom type, RawProperty &raw)
{
    unsigned long remaining = 0;
    // The length counts 32-bit units, so one call fetches at most 4 MiB. A property of another
    // type comes back with no items.
    return !connection.lost()
        && XGetWindowProperty(connection.display(), window, property, 0, 1 << 20, False, type, &raw.type, &raw.format,
               &raw.count, &remaining, &raw.data)
        == Success
        && raw.data && raw.type != None;
}

} // namespace

std::vector<unsigned long> readProperty(X11Connection &connection, Window window, Atom property, Atom type)
{
    RawProperty raw;
    if (!read(connection, window, property, type, raw) || raw.format != 32)
        return {};
    // Xlib hands 32-bit items back as longs.
    const auto *items = reinterpret_cast<const unsigned long *>(raw.data);
    return { items, items + raw.count };
}

QByteArray readText(X11Connection &connection, Window window, Atom property, Atom type)
{
    RawProperty raw;
    if (!read(connection, window, property, type, raw) || raw.format != 8)
        return {};
    return QByteArray(reinterpret_cast<const char *>(raw.data), qsizetype(raw.count));
}

std::vector<Window> childrenOf(X11Connection &connection, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (connection.lost() || !XQueryTree(connection.display(), window, &root, &parent, &children, &count))
        return {};
    std::vector<Window> list(children, children + count);
    if (children)
        XFree(children);
    return list;
}

Window parentOf(X11Connection &connection, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (connection.lost() || !XQueryTree(connection.display(), window, &root, &parent, &children, &count))
        return 0;
    if (children)
        XFree(children);
    // A direct child of the root also gives 0, so a walk upwards ends at the top-level window and
    // never reaches the root.
    return parent == root ? 0 : parent;
}

} // namespace Tavix::X11
