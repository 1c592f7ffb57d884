/*
 * Answers other clients' requests for a selection and keeps one Transfer for each requestor window
 * and property. handle() passes a request to answer(), which writes either the whole value or an
 * INCR notice; each later deletion of that property comes back through propertyDeleted(), which
 * counts what was read and writes the next chunk. Transfers outlive the loss of ownership, since
 * owning only decides whether new requests are met. They point into formats, so that vector must
 * stay unchanged while the server lives.
 */
#include "platform/x11/selectionserver.h"

#include <X11/Xatom.h>
#include <algorithm>

namespace Tavix::X11 {

namespace {

// Room left in a request for its header besides the property's data.
constexpr qsizetype RequestHeaderBytes = 64;

// Bytes as sent to the server, not as held in memory: three 32-bit items make 12 here, though
// format.data may use 24 for them.
qsizetype wireBytes(const SelectionFormat &format, qsizetype items) { return items * format.format / 8; }

qsizetype itemCount(const SelectionFormat &format) { return format.data.size() / clientItemSize(format.format); }

} // namespace

// XMaxRequestSize() counts units of four bytes. With 65535 units the default chunk is 65535 * 4 -
// 64 = 262076 bytes.
SelectionServer::SelectionServer(X11Connection &connection_, Window owner_, Atom selection_,
    std::vector<SelectionFormat> formats_, std::set<Atom> counted_, qsizetype chunkBytes_)
    : connection(connection_)
    , owner(owner_)
    , selection(selection_)
    , formats(std::move(formats_))
    , counted(std::move(counted_))
    , chunkBytes(chunkBytes_)
{
    // Without BIG-REQUESTS, this is all a request may carry; requestors
    // take the larger texts in chunks.
    if (chunkBytes <= 0)
        chunkBytes = qsizetype(XMaxRequestSize(connection.display())) * 4 - RequestHeaderBytes;
}

SelectionServer::~SelectionServer()
{
    if (connection.lost())
        return;
    for (Window requestor : watched)
        XSelectInput(connection.display(), requestor, NoEventMask);
    XFlush(connection.display());
}

// XSetSelectionOwner() reports no refusal, so the server is asked who owns the selection now. The
// time is kept for TIMESTAMP answers and for disown().
bool SelectionServer::own(Time time)
{
    Display *dpy = connection.display();
    XSetSelectionOwner(dpy, selection, owner, time);
    owning = XGetSelectionOwner(dpy, selection) == owner;
    ownedSince = time;
    return owning;
}

void SelectionServer::disown()
{
    Display *dpy = connection.display();
    // Passing ownedSince rather than the current time protects a newer owner that slips in after
    // the check: the server ignores a request older than the last change of owner.
    if (owning && !connection.lost() && XGetSelectionOwner(dpy, selection) == owner)
        XSetSelectionOwner(dpy, selection, None, ownedSince);
    owning = false;
    transfers.clear();
    if (!connection.lost())
        XFlush(dpy);
}

bool SelectionServer::handle(const XEvent &event)
{
    switch (event.type) {
    case SelectionRequest: {
        const XSelectionRequestEvent &request = event.xselectionrequest;
        if (request.owner != owner || request.selection != selection)
            return false;
        // Requestors from before ICCCM name no property: the target is it.
        const Atom property = request.property == None ? request.target : request.property;
        // A refusal still gets its notice, with property None; without one the requestor would
        // wait for an answer.
        const bool given = owning && answer(request.requestor, request.target, property);
        XEvent notify {};
        notify.xselection.type = SelectionNotify;
        notify.xselection.requestor = request.requestor;
        notify.xselection.selection = request.selection;
        notify.xselection.target = request.target;
        notify.xselection.property = given ? property : None;
        notify.xselection.time = request.time;
        XSendEvent(connection.display(), request.requestor, False, NoEventMask, &notify);
        XFlush(connection.display());
        connection.takeErrorAfterReply();
        return true;
    }
    case SelectionClear:
        if (event.xselectionclear.window != owner || event.xselectionclear.selection != selection)
            return false;
        // Transfers already begun go on, so a requestor halfway through its chunks still gets the
        // rest.
        owning = false;
        return true;
    case PropertyNotify: {
        const TransferKey key { event.xproperty.window, event.xproperty.atom };
        // The count() check also guards propertyDeleted(), whose lookup would otherwise create a
        // Transfer with a null format. TARGETS and TIMESTAMP answers have no entry, so their
        // deletion is passed over here.
        if (event.xproperty.state != PropertyDelete || !transfers.count(key))
            return false;
        propertyDeleted(key);
        return true;
    }
    case DestroyNotify:
        if (!watched.count(event.xdestroywindow.window))
            return false;
        dropTransfers(event.xdestroywindow.window);
        return true;
    default:
        return false;
    }
}

bool SelectionServer::answer(Window requestor, Atom target, Atom property)
{
    Display *dpy = connection.display();
    if (target == connection.atom("TARGETS")) {
        std::vector<long> targets { long(connection.atom("TARGETS")), long(connection.atom("TIMESTAMP")) };
        for (const SelectionFormat &format : formats)
            targets.push_back(long(format.target));
        XChangeProperty(dpy, requestor, property, XA_ATOM, 32, PropModeReplace,
            reinterpret_cast<const unsigned char *>(targets.data()), int(targets.size()));
        return connection.takeError() == 0;
    }
    if (target == connection.atom("TIMESTAMP")) {
        const long stamp = long(ownedSince);
        XChangeProperty(
            dpy, requestor, property, XA_INTEGER, 32, PropModeReplace, reinterpret_cast<const unsigned char *>(&stamp), 1);
        return connection.takeError() == 0;
    }
    const auto found = std::find_if(
        formats.begin(), formats.end(), [&](const SelectionFormat &format) { return format.target == target; });
    if (found == formats.end())
        return false;
    const TransferKey key { requestor, property };
    // Watching comes before the property is written, so that even an immediate deletion is
    // reported to us.
    watch(requestor);
    Transfer &transfer = transfers[key];
    transfer = Transfer {};
    transfer.format = &*found;
    if (wireBytes(*found, itemCount(*found)) > chunkBytes) {
        // The requestor deletes this property to ask for the first chunk.
        transfer.incremental = true;
        const long size = long(wireBytes(*found, itemCount(*found)));
        XChangeProperty(dpy, requestor, property, connection.atom("INCR"), 32, PropModeReplace,
            reinterpret_cast<const unsigned char *>(&size), 1);
    } else {
        writeChunk(key, transfer);
    }
    // An error here, such as a requestor window that has gone, drops the transfer and makes
    // handle() send a refusal.
    if (connection.takeError() != 0) {
        transfers.erase(key);
        return false;
    }
    return true;
}

void SelectionServer::writeChunk(const TransferKey &key, Transfer &transfer)
{
    const SelectionFormat &format = *transfer.format;
    // Chunks hold whole items. With chunkBytes 1000 and 600 items of 32 bits, perChunk is 1000 * 8
    // / 32 = 250, so the writes carry 250, 250, 100 and finally 0 items; the empty one sets ended.
    const qsizetype perChunk = std::max<qsizetype>(1, chunkBytes * 8 / format.format);
    const qsizetype items = std::min(perChunk, itemCount(format) - transfer.sent);
    const char *data = format.data.constData() + transfer.sent * clientItemSize(format.format);
    XChangeProperty(connection.display(), key.first, key.second, format.type, format.format, PropModeReplace,
        reinterpret_cast<const unsigned char *>(data), int(items));
    transfer.sent += items;
    transfer.pending = items;
    if (transfer.incremental && items == 0)
        transfer.ended = true;
}

void SelectionServer::propertyDeleted(const TransferKey &key)
{
    Transfer &transfer = transfers[key];
    const bool isCounted = counted.count(transfer.format->target) > 0;
    // Deleting the INCR notice adds nothing, as pending is still 0. In the example of 600 items
    // the following deletions bring the count to 1000, 2000 and 2400 bytes.
    transfer.read += wireBytes(*transfer.format, transfer.pending);
    transfer.pending = 0;
    // The maximum, not the sum: two requestors reading the same text do not make it look twice as
    // far read.
    if (isCounted)
        read = std::max(read, transfer.read);
    // Whole once the one property is taken, or the closing empty chunk.
    if (!transfer.incremental || transfer.ended) {
        done = done || isCounted;
        transfers.erase(key);
        return;
    }
    writeChunk(key, transfer);
    XFlush(connection.display());
    if (connection.takeError() != 0)
        transfers.erase(key);
}

void SelectionServer::watch(Window requestor)
{
    // Our own mask on the requestor's window: its deletions and its end.
    if (watched.insert(requestor).second)
        XSelectInput(connection.display(), requestor, PropertyChangeMask | StructureNotifyMask);
}

void SelectionServer::dropTransfers(Window requestor)
{
    std::erase_if(transfers, [&](const auto &entry) { return entry.first.first == requestor; });
    watched.erase(requestor);
}

} // namespace Tavix::X11
