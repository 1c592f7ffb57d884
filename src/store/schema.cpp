/*
 * Makes a new database file by running the schema statements over a short-lived SQLite connection;
 * the first failure ends the run and becomes a DatabaseError.
 */
#include "store/schema.h"

#include "store/databaseerror.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace Tavix::Store {

void createDatabaseFile(const QString &path)
{
    if (QFileInfo::exists(path))
        throw DatabaseError(QStringLiteral("'%1' already exists.").arg(path));
    const QString connectionName = QStringLiteral("tavix-create-database");
    // An error text waits here until the connection is removed, and is thrown after that.
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            QSqlQuery query(db);
            for (const QString &statement : SchemaStatements) {
                if (!query.exec(statement)) {
                    failure = query.lastError().text();
                    break;
                }
            }
            query = QSqlQuery();
            db.close();
        }
    }
    // The inner block has destroyed db by now; Qt warns when a connection still in use is removed.
    QSqlDatabase::removeDatabase(connectionName);
    if (!failure.isEmpty())
        throw DatabaseError(failure);
}

} // namespace Tavix::Store
