#pragma once
// The server's whole definition of the keyboard's keys as it was before a
// delivery lent some of them: symbols, key types, actions, behaviours,
// explicit parts and virtual modifiers. Writing keys back from it puts them
// back exactly, which rebinding them through the core protocol with their
// old symbols would not (the server derives types and actions anew).

#include <X11/Xlib.h>

#include <X11/XKBlib.h>
#include <memory>

namespace Tavix::X11 {

class KeySnapshot {
public:
    explicit KeySnapshot(Display *display);
    bool valid() const { return desc != nullptr; }
    // Writes the keys from first to last (inclusive) back as they were.
    void restore(Display *display, int first, int last) const;

private:
    struct Free {
        void operator()(XkbDescPtr desc) const { XkbFreeKeyboard(desc, 0, True); }
    };
    std::unique_ptr<XkbDescRec, Free> desc;
};

} // namespace Tavix::X11
