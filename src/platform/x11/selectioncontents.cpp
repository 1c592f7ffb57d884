/*
 * Fetches what another client holds in a selection by a round of requests and notices.
 * readSelection() asks for the target list, then runs convert() for each distinct data target, one
 * after the other. Each answer lands in the same property of the given window, which
 * takeProperty() reads and deletes, so one transfer must end before the next begins. In an INCR
 * transfer that deletion is also what makes the owner write its next chunk. A target that fails is
 * left out; only a lost connection ends the loop early.
 */
#include "platform/x11/selectioncontents.h"

#include "platform/x11/x11events.h"

#include <X11/Xatom.h>
#include <optional>

namespace Tavix::X11 {

namespace {

struct Property {
    Atom type = 0;
    int format = 0;
    QByteArray data;
};

// Reads and deletes a property of ours, whatever its size.
std::optional<Property> takeProperty(X11Connection &connection, Window window, Atom property)
{
    Property taken;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    // The length counts 32-bit units, so 0x1fffffff asks for just under 2 GiB and one call takes
    // the whole value. The True makes the server delete the property in the same request.
    if (XGetWindowProperty(connection.display(), window, property, 0, 0x1fffffff, True, AnyPropertyType, &taken.type,
            &taken.format, &count, &remaining, &data)
            != Success
        || connection.lost())
        return std::nullopt;
    if (data) {
        if (taken.type != None)
            taken.data = QByteArray(reinterpret_cast<const char *>(data), qsizetype(count) * clientItemSize(taken.format));
        XFree(data);
    }
    // None means the property did not exist. One that exists but is empty still comes back as a
    // value, which convert() needs to recognise the end of an INCR transfer.
    if (taken.type == None)
        return std::nullopt;
    return taken;
}

// Asks the owner to convert the selection to target and waits for its answer.
std::optional<Property> convert(X11Connection &connection, Window window, Atom selection, Atom target, Time time,
    std::chrono::milliseconds limit)
{
    Display *dpy = connection.display();
    const Atom property = connection.atom("_TAVIX_SELECTION");
    XDeleteProperty(dpy, window, property);
    XConvertSelection(dpy, selection, target, property, window, time);
    XEvent event {};
    if (!waitForEvent(
            connection,
            [&](const XEvent &e) {
                return e.type == SelectionNotify && e.xselection.requestor == window
                    && e.xselection.selection == selection;
            },
            &event, limit))
        return std::nullopt;
    // The owner refuses a target by naming no property.
    if (event.xselection.property == None)
        return std::nullopt;
    std::optional<Property> got = takeProperty(connection, window, property);
    // For INCR, the deletion takeProperty() has just made tells the owner to start sending.
    if (!got || got->type != connection.atom("INCR"))
        return got;
    // INCR: each chunk comes as a new value once we deleted the one before;
    // a chunk of length zero ends it.
    Property whole { None, 0, {} };
    for (;;) {
        // The limit starts afresh for each chunk, so a large transfer may take longer than limit
        // in total.
        if (!waitForEvent(
                connection,
                [&](const XEvent &e) {
                    return e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == property
                        && e.xproperty.state == PropertyNewValue;
                },
                &event, limit))
            return std::nullopt;
        // A notice may be left from a value we have already taken.
        const std::optional<Property> chunk = takeProperty(connection, window, property);
        if (!chunk) {
            if (connection.lost())
                return std::nullopt;
            continue;
        }
        if (chunk->data.isEmpty())
            return whole;
        whole.type = chunk->type;
        whole.format = chunk->format;
        whole.data += chunk->data;
    }
}

} // namespace

// Xlib widens a 32-bit item to a long: where long has 8 bytes, three such items fill 24. Format 0,
// reported for a missing property, falls to 1, so callers can divide by the result.
int clientItemSize(int format)
{
    switch (format) {
    case 16:
        return int(sizeof(short));
    case 32:
        return int(sizeof(long));
    default:
        return 1;
    }
}

bool isMetaTarget(X11Connection &connection, Atom target)
{
    static const char *const meta[] = { "TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS", "DELETE",
        "INSERT_SELECTION", "INSERT_PROPERTY", "LENGTH", "INCR", "_TAVIX_SELECTION" };
    for (const char *name : meta)
        if (target == connection.atom(name))
            return true;
    return false;
}

SelectionContents readSelection(
    X11Connection &connection, Window window, Atom selection, Time time, std::chrono::milliseconds limit)
{
    SelectionContents contents;
    contents.owned = XGetSelectionOwner(connection.display(), selection) != None;
    if (!contents.owned)
        return contents;
    const std::optional<Property> targets = convert(connection, window, selection, connection.atom("TARGETS"), time, limit);
    // The cast below reads longs, which is how Xlib lays out format 32 only. An owner without a
    // usable list leaves owned true and formats empty.
    if (!targets || targets->format != 32)
        return contents;
    const auto *atoms = reinterpret_cast<const unsigned long *>(targets->data.constData());
    const qsizetype count = targets->data.size() / qsizetype(sizeof(long));
    std::vector<Atom> seen;
    for (qsizetype i = 0; i < count; ++i) {
        const Atom target = atoms[i];
        // An owner may list a target twice; seen keeps it from being transferred and stored again.
        if (target == None || isMetaTarget(connection, target) || std::find(seen.begin(), seen.end(), target) != seen.end())
            continue;
        seen.push_back(target);
        if (std::optional<Property> data = convert(connection, window, selection, target, time, limit))
            contents.formats.push_back({ target, data->type, data->format, std::move(data->data) });
        if (connection.lost())
            break;
    }
    connection.takeError();
    return contents;
}

} // namespace Tavix::X11
