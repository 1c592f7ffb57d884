/*
 * Opens an existing SQLite file through Qt and runs prepared statements on it. The object holds
 * only the name of an entry in Qt's connection list, and run looks the connection up by that name.
 * An empty name means closed or moved from. The file's device and inode, noted at opening, let
 * write refuse when the path leads to another file.
 */
#include "store/connection.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <sys/stat.h>

namespace Tavix::Store {

namespace {

// Read when a connection is opened, so a change leaves open ones as they are.
int busyTimeoutMs = 5000;
int nextConnectionNumber = 0;

QString describe(const QSqlError &error)
{
    // The engine's own text is preferred; Qt's text serves for errors that did not come from the
    // engine.
    const QString engine = error.databaseText().trimmed();
    return engine.isEmpty() ? error.text().trimmed() : engine;
}

// Text is always stored as text: a null QString would reach SQLite as Null.
QVariant storable(const QVariant &value)
{
    // Only null strings are replaced. An invalid QVariant has another type and still goes in as
    // Null.
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QVariant(QString::fromLatin1(""));
    return value;
}

// Device and inode: what tells the same file from one put in its place.
std::pair<quint64, quint64> identityOf(const QString &path)
{
    struct stat info { };
    // A missing file gives 0, 0, which differs from the pair noted while the file was there.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return { 0, 0 };
    return { info.st_dev, info.st_ino };
}

} // namespace

// When a constructor throws, the destructor does not run, so each failure after addDatabase must
// remove the connection itself.
Connection::Connection(const QString &path)
    : m_name(QStringLiteral("tavix-store-%1").arg(++nextConnectionNumber))
    , m_path(path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        throw DatabaseError(QStringLiteral("Could not find file '%1'.").arg(path));
    std::tie(m_device, m_inode) = identityOf(path);
    {
        // Qt wants no handle left when removeDatabase is called. Hence this block, and db is
        // emptied before each removal inside it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        if (!db.isValid()) {
            db = {};
            QSqlDatabase::removeDatabase(m_name);
            throw DatabaseError(QStringLiteral("The SQLite database driver is not available."));
        }
        // mode=rw: SQLite must not create the file if it vanished meanwhile.
        QUrl uri = QUrl::fromLocalFile(file.absoluteFilePath());
        uri.setQuery(QStringLiteral("mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
        // Encoding keeps a "?", "#" or "%" in the path from being read as URI syntax.
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        if (!db.open()) {
            const QString description = describe(db.lastError());
            db = {};
            QSqlDatabase::removeDatabase(m_name);
            throw DatabaseError(description);
        }
    }
    try {
        // SQLite reads the file lazily; this is where "not a database" shows.
        run(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // Every stored row is on the disk before a write returns.
        run(QStringLiteral("PRAGMA synchronous = FULL"));
    } catch (const DatabaseError &) {
        close();
        throw;
    }
}

Connection::~Connection() { close(); }

// Leaves the other object nameless, so its destructor closes nothing.
Connection::Connection(Connection &&other) noexcept
    : m_name(std::exchange(other.m_name, QString()))
    , m_path(other.m_path)
    , m_device(other.m_device)
    , m_inode(other.m_inode)
{
}

Connection &Connection::operator=(Connection &&other) noexcept
{
    // Without this test, self-assignment would close the connection.
    if (this != &other) {
        close();
        m_name = std::exchange(other.m_name, QString());
        m_path = other.m_path;
        m_device = other.m_device;
        m_inode = other.m_inode;
    }
    return *this;
}

void Connection::close()
{
    // Makes a second call, or one after a move, do nothing.
    if (m_name.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

void Connection::setBusyTimeout(int milliseconds) { busyTimeoutMs = milliseconds; }

QSqlQuery Connection::run(const QString &sql, const QVariantList &parameters) const
{
    if (m_name.isEmpty())
        throw DatabaseError(QStringLiteral("The database is closed."));
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    // Qt need not cache the rows, but callers can only step forward through the result.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DatabaseError(describe(query.lastError()));
    for (const QVariant &value : parameters)
        query.addBindValue(storable(value));
    if (!query.exec())
        throw DatabaseError(describe(query.lastError()));
    return query;
}

QSqlQuery Connection::write(const QString &sql, const QVariantList &parameters) const
{
    if (identityOf(m_path) != std::pair(m_device, m_inode))
        throw DatabaseError(QStringLiteral("The database file '%1' is no longer there.").arg(m_path));
    return run(sql, parameters);
}

} // namespace Tavix::Store
