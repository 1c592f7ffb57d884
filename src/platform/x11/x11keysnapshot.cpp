/*
 * Copies the keyboard map once on construction, then sends chosen key ranges of that copy back
 * through XKB.
 */
#include "platform/x11/x11keysnapshot.h"

namespace Tavix::X11 {

namespace {

// Key types are fetched but not written back; each key's symbol entry refers to them by index.
constexpr unsigned KeyParts
    = XkbKeySymsMask | XkbKeyActionsMask | XkbKeyBehaviorsMask | XkbExplicitComponentsMask | XkbVirtualModMapMask;

} // namespace

KeySnapshot::KeySnapshot(Display *display)
    : desc(XkbGetMap(display, XkbKeyTypesMask | KeyParts, XkbUseCoreKbd))
{
    // With either half absent the copy is dropped, so valid() is false and restore() does nothing.
    if (desc && (!desc->map || !desc->server))
        desc.reset();
}

void KeySnapshot::restore(Display *display, int first, int last) const
{
    if (!desc || first < desc->min_key_code || last > desc->max_key_code || first > last)
        return;
    // The range check keeps these casts lossless: keycodes 8 to 255 give a count of 248.
    const auto count = static_cast<unsigned char>(last - first + 1);
    const auto firstKey = static_cast<KeyCode>(first);
    XkbMapChangesRec changes {};
    changes.changed = KeyParts;
    changes.first_key_sym = firstKey;
    changes.num_key_syms = count;
    changes.first_key_act = firstKey;
    changes.num_key_acts = count;
    changes.first_key_behavior = firstKey;
    changes.num_key_behaviors = count;
    changes.first_key_explicit = firstKey;
    changes.num_key_explicit = count;
    changes.first_vmodmap_key = firstKey;
    changes.num_vmodmap_keys = count;
    XkbChangeMap(display, desc.get(), &changes);
}

} // namespace Tavix::X11
