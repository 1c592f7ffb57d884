#pragma once
// The key strokes of a paste chord on a given keyboard map: the key that
// gives `v` (from another group, or a spare keycode, on layouts without
// Latin letters) or Insert, with exactly the chord's modifiers held. Pure,
// like the key planner it uses.

#include "platform/deliveryway.h"
#include "platform/x11/keyplan.h"

#include <optional>

namespace Tavix::X11 {

// Null when the map has no such key, or cannot hold the chord's modifiers.
std::optional<KeyPlan> planChord(const PasteChord &chord, const KeymapModel &keymap, int activeGroup);

} // namespace Tavix::X11
