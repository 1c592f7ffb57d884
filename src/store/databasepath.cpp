/*
 * Joins folder and library file name without doubling a slash: "/opt/t" and "/opt/t/" give the
 * same path.
 */
#include "store/databasepath.h"

#include "store/schema.h"

namespace Tavix::Store {

QString databasePathIn(const QString &programFolder)
{
    const QString separator = programFolder.endsWith(u'/') ? QString() : QStringLiteral("/");
    return programFolder + separator + DatabaseFileName;
}

} // namespace Tavix::Store
