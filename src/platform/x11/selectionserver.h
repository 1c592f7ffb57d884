#pragma once
// Owns a selection on a window of ours and hands its formats to whoever
// asks, in one property or, beyond what one request to the server may
// carry, in INCR chunks. It follows each transfer until the requestor has
// deleted the last property, so that it can tell how much of the counted
// targets a requestor has really read.
//
// Driven by the owner's event loop: every event on the connection goes
// through handle().

#include "platform/x11/selectioncontents.h"

#include <map>
#include <set>
#include <utility>

namespace Tavix::X11 {

class SelectionServer {
public:
    // counted: the targets whose reading is followed (the text); chunkBytes:
    // the largest property written at once, 0 for what the server allows.
    SelectionServer(X11Connection &connection, Window owner, Atom selection, std::vector<SelectionFormat> formats,
        std::set<Atom> counted = {}, qsizetype chunkBytes = 0);
    // Takes back the event masks it set on requestors' windows.
    ~SelectionServer();
    SelectionServer(const SelectionServer &) = delete;
    SelectionServer &operator=(const SelectionServer &) = delete;

    // Takes the selection as of time (a server timestamp); false when the
    // server did not give it to us.
    bool own(Time time);
    // Lets the selection go to none, if it is still ours.
    void disown();
    // Answers requests, follows transfers and notices the selection taken
    // away; true when the event was about our selection.
    bool handle(const XEvent &event);

    bool owns() const { return owning; }
    // The most bytes of a counted target one requestor has read so far.
    qint64 bytesRead() const { return read; }
    // A requestor has read a counted target to its end.
    bool finished() const { return done; }

private:
    struct Transfer {
        const SelectionFormat *format = nullptr;
        qsizetype sent = 0; // items written so far
        qsizetype pending = 0; // items in the property the requestor has yet to delete
        qint64 read = 0; // bytes it has deleted
        bool incremental = false;
        bool ended = false; // the closing zero-length chunk is written
    };
    using TransferKey = std::pair<Window, Atom>; // requestor and its property

    bool answer(Window requestor, Atom target, Atom property);
    void propertyDeleted(const TransferKey &key);
    void writeChunk(const TransferKey &key, Transfer &transfer);
    void watch(Window requestor);
    void dropTransfers(Window requestor);

    X11Connection &connection;
    Window owner;
    Atom selection;
    std::vector<SelectionFormat> formats;
    std::set<Atom> counted;
    qsizetype chunkBytes;
    Time ownedSince = CurrentTime;
    bool owning = false;
    std::map<TransferKey, Transfer> transfers;
    std::set<Window> watched;
    qint64 read = 0;
    bool done = false;
};

} // namespace Tavix::X11
