#pragma once
// What a selection (CLIPBOARD, PRIMARY) holds: each target its owner
// offers, with the data as the owner handed it over, and a reader that
// fetches all of it from the owner, INCR transfers too.

#include "platform/x11/x11connection.h"

#include <QByteArray>
#include <chrono>
#include <vector>

namespace Tavix::X11 {

struct SelectionFormat {
    Atom target = 0;
    Atom type = 0;
    int format = 8; // 8, 16 or 32 bits per item
    // Items as Xlib hands them over: a long for each 32-bit item, a short
    // for each 16-bit one.
    QByteArray data;
};

struct SelectionContents {
    bool owned = false; // some client owned the selection
    std::vector<SelectionFormat> formats;
};

// The bytes one item of a property format takes in Xlib's client memory.
int clientItemSize(int format);

// Targets that describe or act on a selection rather than hold its data:
// never kept, never served again.
bool isMetaTarget(X11Connection &connection, Atom target);

// Fetches every data target the selection's owner lists in TARGETS, into
// a property of window (ours, PropertyChangeMask selected). Targets the owner
// refuses or does not hand over in time are left out; limit bounds each
// step of a transfer.
SelectionContents readSelection(
    X11Connection &connection, Window window, Atom selection, Time time, std::chrono::milliseconds limit);

} // namespace Tavix::X11
