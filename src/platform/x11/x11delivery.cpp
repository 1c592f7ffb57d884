#include "platform/keyboarddelivery.h"

namespace Tavix {

namespace {

class UnavailableDelivery final : public KeyboardDelivery {
public:
    DeliveryResult deliver(const QString &, const QString &) override
    {
        return { DeliveryError::NoDisplay, 0, QStringLiteral("no keyboard backend") };
    }
};

} // namespace

std::unique_ptr<KeyboardDelivery> createPlatformDelivery() { return std::make_unique<UnavailableDelivery>(); }

} // namespace Tavix
