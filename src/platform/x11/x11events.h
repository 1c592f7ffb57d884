#pragma once
// Waiting for an event on our connection with a time limit.

#include "platform/x11/x11connection.h"

#include <chrono>
#include <functional>

namespace Tavix::X11 {

// Takes the first queued or arriving event that matches out of the queue
// (other events are left alone); false when the time is up or the connection
// is lost.
bool waitForEvent(X11Connection &connection, const std::function<bool(const XEvent &)> &matches, XEvent *event,
    std::chrono::milliseconds limit);

} // namespace Tavix::X11
