// Chooses the delivery backend for the desktop the program runs on.

#include "platform/keyboarddelivery.h"
#include "platform/x11/x11delivery.h"

namespace Tavix {

std::unique_ptr<KeyboardDelivery> createPlatformDelivery() { return std::make_unique<X11::X11Delivery>(); }

} // namespace Tavix
