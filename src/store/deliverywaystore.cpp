/*
 * Turns the way names kept as text into DeliveryWay values and back, with wayNamed on reading and
 * wayName on saving, and leaves the SQL to Repository.
 */
#include "store/deliverywaystore.h"

#include "delivery/deliveryways.h"
#include "store/databaseerror.h"
#include "store/repository.h"

namespace Tavix::Store {

StoredWays readDeliveryWays(const Repository &repository)
{
    StoredWays ways;
    for (const auto &[kind, name] : repository.readDeliveryWays())
        if (const std::optional<DeliveryWay> way = wayNamed(name))
            ways.append({ kind, *way });
    return ways;
}

void loadDeliveryWays(const QString &databasePath, DeliveryWays &ways)
{
    // The whole list is read before the first choose, so a read that fails part-way leaves ways as
    // it was.
    try {
        for (const auto &[kind, way] : readDeliveryWays(Repository { Connection(databasePath) }))
            ways.choose(kind, way);
    } catch (const DatabaseError &) {
    }
}

void saveDeliveryWay(const QString &databasePath, const QString &windowKind, std::optional<DeliveryWay> way)
{
    Repository repository { Connection(databasePath) };
    if (way)
        repository.writeDeliveryWay(windowKind, wayName(*way));
    else
        repository.removeDeliveryWay(windowKind);
}

} // namespace Tavix::Store
