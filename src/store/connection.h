#pragma once
// One open connection to the database file. The file must exist: it is
// opened for reading and writing, shared with the program's other
// connections, and never created.
//
// Every failure throws DatabaseError with the engine's own words.

#include "store/databaseerror.h"

#include <QString>
#include <QVariant>

class QSqlQuery;

namespace Tavix::Store {

class Connection {
public:
    // Fails when the file is missing or is no database.
    explicit Connection(const QString &path);
    ~Connection();
    Connection(Connection &&other) noexcept;
    Connection &operator=(Connection &&other) noexcept;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QString path() const { return m_path; }

    // Runs a statement; values for its "?" placeholders go in parameters,
    // never into the SQL text. A null QString goes in as empty text.
    QSqlQuery run(const QString &sql, const QVariantList &parameters = {}) const;

    // Runs a statement that changes the file. Writing to a file that was
    // removed or replaced would report success and keep nothing, so that
    // fails first.
    QSqlQuery write(const QString &sql, const QVariantList &parameters) const;

    // How long a statement waits for another connection's lock before it
    // fails with "database is locked". Applies to connections opened later.
    static void setBusyTimeout(int milliseconds);

private:
    void close();

    QString m_name;
    QString m_path;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};

} // namespace Tavix::Store
