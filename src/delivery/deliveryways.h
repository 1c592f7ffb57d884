#pragma once
// The user's choice of keys or paste per window kind, read by the worker
// that delivers and set from the window: a kind with no choice of the
// user's goes the default way (platform/deliveryway.h). The store keeps the
// choices; this holds them while the program runs.

#include "platform/deliveryway.h"

#include <QHash>
#include <QString>
#include <mutex>
#include <optional>

namespace Tavix {

class DeliveryWays {
public:
    DeliveryWay wayFor(const QString &windowKind) const;
    // The user's own choice for the kind, if any.
    std::optional<DeliveryWay> chosenFor(const QString &windowKind) const;
    // Nothing puts the kind back to its default way.
    void choose(const QString &windowKind, std::optional<DeliveryWay> way);

private:
    static QString keyOf(const QString &windowKind) { return windowKind.trimmed().toLower(); }
    mutable std::mutex m_mutex;
    QHash<QString, DeliveryWay> m_chosen;
};

} // namespace Tavix
