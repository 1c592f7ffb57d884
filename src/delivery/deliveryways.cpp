/*
 * Looks up and changes the delivery way per window kind under one mutex, falling back to the
 * default way.
 */
#include "delivery/deliveryways.h"

namespace Tavix {

DeliveryWay DeliveryWays::wayFor(const QString &windowKind) const
{
    // Takes no lock itself: chosenFor() locks the mutex, which is not recursive.
    return chosenFor(windowKind).value_or(defaultWayFor(windowKind));
}

std::optional<DeliveryWay> DeliveryWays::chosenFor(const QString &windowKind) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_chosen.constFind(keyOf(windowKind));
    if (found == m_chosen.cend())
        return std::nullopt;
    return *found;
}

void DeliveryWays::choose(const QString &windowKind, std::optional<DeliveryWay> way)
{
    std::lock_guard lock(m_mutex);
    if (way)
        m_chosen.insert(keyOf(windowKind), *way);
    else
        m_chosen.remove(keyOf(windowKind));
}

} // namespace Tavix
