#pragma once
// The user's choice of keys or paste per window kind, kept in the table
// DeliveryWays (WindowKind, Way: "keys" or "paste"). Libraries made before
// the table existed have none: they read as holding no choice, and the
// first choice stored adds the table; the other tables stay as they are.

#include "platform/deliveryway.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace Tavix {
class DeliveryWays;
}

namespace Tavix::Store {

class Repository;

using StoredWays = QList<std::pair<QString, DeliveryWay>>;

// Every stored choice; a row whose Way is neither name is left out.
// Throws DatabaseError.
StoredWays readDeliveryWays(const Repository &repository);

// Reads the stored choices into ways, through a connection of its own.
// A library that cannot be read leaves every kind its default way: it is
// told of once already, where the tags are read.
void loadDeliveryWays(const QString &databasePath, DeliveryWays &ways);

// Stores the choice for the kind, or forgets it (nothing: the kind goes its
// default way again), through a connection of its own that is closed again
// before returning. Throws DatabaseError; the table then stays as it was.
void saveDeliveryWay(const QString &databasePath, const QString &windowKind, std::optional<DeliveryWay> way);

} // namespace Tavix::Store
