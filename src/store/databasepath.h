#pragma once
// Where the database file lives: beside the executable.

#include <QString>

namespace Tavix::Store {

// The program's folder, a "/" unless it already ends in one, and the file name.
QString databasePathIn(const QString &programFolder);

} // namespace Tavix::Store
