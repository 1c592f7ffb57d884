/*
 * Loads query results into memory and lets callers walk through them and change them row by row,
 * writing back with generated SQL. A Workspace opens files; each file's connection lives in a
 * DatabaseState that the Database and its row sets share. Only a result recognised by
 * OpenRecordset as a whole table carries row ids and can be changed. A change is begun with Edit
 * or AddNew, filled by setField into pending, and reaches the file in Update. Closing the
 * workspace or the Database also shuts the row sets that came from it.
 */
#include "store/dataaccess.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <sys/stat.h>

namespace Tavix::Store {

namespace {

// Read when a database is opened; databases already open keep their timeout.
int busyTimeoutMs = 5000;

// The row's identity, selected beside the row set's own fields.
const QString RowIdColumn = QStringLiteral("TavixRowId");

QString describe(const QSqlError &error)
{
    const QString engine = error.databaseText().trimmed();
    return engine.isEmpty() ? error.text().trimmed() : engine;
}

// Doubles quotes inside the name, so a"b becomes "a""b" and stays one SQL identifier.
QString quotedName(const QString &name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// Text is always stored as text: a null QString would reach SQLite as Null.
QVariant storable(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QVariant(QString::fromLatin1(""));
    return value;
}

// Both parts are compared because inode numbers are unique only within one device.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity &) const = default;
};

// Gives nullopt when the file cannot be examined, which never equals a stored identity.
std::optional<FileIdentity> identityOf(const QString &path)
{
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity { info.st_dev, info.st_ino };
}

int nextConnectionNumber = 0;

} // namespace

// One open connection, shared by its Database, its workspace and its row sets.
struct DatabaseState {
    QString connectionName;
    QString path;
    FileIdentity identity;
    // Turned on once Qt has opened the file. While it is off, run throws and close does nothing.
    bool open = false;
    // Not owned. A Recordset adds its pointer when built and removes it when destroyed.
    QList<Recordset::Private *> recordsets;

    QSqlDatabase connection() const { return QSqlDatabase::database(connectionName, false); }

    void requireOpen() const
    {
        if (!open)
            throw DatabaseError(QStringLiteral("The database is closed."));
    }

    // Writing to a file that was removed or replaced would report success
    // and keep nothing.
    void requireSameFile() const
    {
        // Looks the path up anew at each call, so a deleted or replaced file is noticed although
        // the old one is still open.
        if (identityOf(path) != identity)
            throw DatabaseError(QStringLiteral("The database file '%1' is no longer there.").arg(path));
    }

    // Does not check the file's identity. Code that writes must call requireSameFile first, as
    // Update and Execute do.
    QSqlQuery run(const QString &sql, const QVariantList &parameters = {}) const
    {
        requireOpen();
        QSqlQuery query(connection());
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            throw DatabaseError(describe(query.lastError()));
        for (const QVariant &value : parameters)
            query.addBindValue(storable(value));
        if (!query.exec())
            throw DatabaseError(describe(query.lastError()));
        return query;
    }

    void dropVanishedRows();
    void close();
};

// The rows are a copy taken at opening. Rows that other connections add or change later do not
// appear, apart from a row that is read again when stored here.
struct Recordset::Private {
    struct Row {
        // The table's _rowid_ in a row set that can be changed, otherwise a running number from 0.
        RowBookmark rowId = -1;
        QVariantList values;
    };
    enum class EditMode { None, Edit, Add };

    // Keeps the state alive for as long as the row set exists, even after its Database is gone.
    std::shared_ptr<DatabaseState> db;
    QString table; // empty: the row set cannot be changed
    QStringList fields;
    QList<Row> rows;
    // -1 is BOF, rows.size() is EOF. After the current row was deleted,
    // position is the row that followed it and onDeletedRow is set.
    qsizetype position = -1;
    bool onDeletedRow = false;
    bool open = true;
    EditMode mode = EditMode::None;
    // Remembers the row by id, not by position, so moving between Edit and Update does not
    // redirect the change.
    RowBookmark editedRow = -1;
    // Keyed by the spelling in fields, so setting one field twice in different case leaves one
    // entry, the later value.
    QVariantMap pending;
    std::optional<RowBookmark> lastModified;

    void requireOpen() const
    {
        if (!open)
            throw DatabaseError(QStringLiteral("The row set is closed."));
        db->requireOpen();
    }

    bool hasCurrentRow() const { return !onDeletedRow && position >= 0 && position < rows.size(); }

    const Row &currentRow() const
    {
        requireOpen();
        // Tested first, because after a deletion position may point at a valid following row, or
        // past the end if the last row went.
        if (onDeletedRow)
            throw DatabaseError(QStringLiteral("The current row has been deleted."));
        if (!hasCurrentRow())
            throw DatabaseError(QStringLiteral("No current record."));
        return rows[position];
    }

    // Ignores case and returns the first match; the index also fits the values of each row.
    qsizetype fieldIndex(const QString &name) const
    {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        throw DatabaseError(QStringLiteral("Item not found in this collection: field '%1'.").arg(name));
    }

    void requireUpdatable() const
    {
        if (table.isEmpty())
            throw DatabaseError(QStringLiteral("The row set cannot be changed."));
    }

    Row readRow(RowBookmark rowId) const
    {
        // Rows are read back from the table, not built from pending, so column defaults, trigger
        // effects and SQLite's type conversions show up in the copy.
        QSqlQuery query = db->run(
            QStringLiteral("SELECT _rowid_ AS %1, * FROM %2 WHERE _rowid_ = ?").arg(RowIdColumn, quotedName(table)),
            { rowId });
        if (!query.next())
            throw DatabaseError(QStringLiteral("The row is no longer in the table."));
        Row row { rowId, {} };
        const QSqlRecord record = query.record();
        for (const QString &name : fields) {
            const int column = record.indexOf(name);
            // A field the table no longer has is read as a null value, like a stored Null.
            row.values.append(column < 0 || query.isNull(column) ? QVariant() : query.value(column));
        }
        return row;
    }

    qsizetype indexOf(RowBookmark rowId) const
    {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows[i].rowId == rowId)
                return i;
        }
        return -1;
    }

    RowBookmark storeEdit()
    {
        const RowBookmark rowId = editedRow;
        // The row may have left the set since Edit, when an Execute deleted it. This stops before
        // anything is written.
        if (indexOf(rowId) < 0)
            throw DatabaseError(QStringLiteral("The row is no longer in the table."));
        // With nothing set there is no UPDATE; the row is only read again.
        if (!pending.isEmpty()) {
            QStringList assignments;
            QVariantList values;
            for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
                assignments.append(quotedName(fields[fieldIndex(it.key())]) + QStringLiteral(" = ?"));
                values.append(it.value());
            }
            // The id goes last because its placeholder is last. Setting Name to "x" in row 7 of
            // Tags runs UPDATE "Tags" SET "Name" = ? WHERE _rowid_ = ? with "x" and 7.
            values.append(rowId);
            const QSqlQuery query = db->run(QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_ = ?")
                                                .arg(quotedName(table), assignments.join(QStringLiteral(", "))),
                values);
            // No row is affected when another connection has deleted it in the meantime.
            if (query.numRowsAffected() != 1)
                throw DatabaseError(QStringLiteral("The row is no longer in the table."));
        }
        rows[indexOf(rowId)] = readRow(rowId);
        return rowId;
    }

    RowBookmark storeNew()
    {
        QString sql;
        QVariantList values;
        // SQLite accepts no empty column list, so a row without values needs this form.
        if (pending.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedName(table));
        } else {
            QStringList names;
            QStringList marks;
            for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
                names.append(quotedName(fields[fieldIndex(it.key())]));
                marks.append(QStringLiteral("?"));
                values.append(it.value());
            }
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quotedName(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        const QSqlQuery query = db->run(sql, values);
        const RowBookmark rowId = query.lastInsertId().toLongLong();
        // The new row goes to the end whatever order the query asked for, and position is not
        // changed. Callers can reach it with LastModified and setBookmark.
        rows.append(readRow(rowId));
        return rowId;
    }
};

// Rows deleted from the file by a statement drop out of the row sets.
void DatabaseState::dropVanishedRows()
{
    // Follows deletions only: rows the statement inserted or changed are not read again. The ids
    // of the whole table are fetched for each row set.
    for (Recordset::Private *rs : std::as_const(recordsets)) {
        // Without a table the ids are mere running numbers and cannot be looked up.
        if (!rs->open || rs->table.isEmpty())
            continue;
        QSet<RowBookmark> present;
        QSqlQuery query = run(QStringLiteral("SELECT _rowid_ FROM %1").arg(quotedName(rs->table)));
        while (query.next())
            present.insert(query.value(0).toLongLong());
        // Runs backwards so that a removal does not shift the rows still to be checked.
        for (qsizetype i = rs->rows.size() - 1; i >= 0; --i) {
            if (present.contains(rs->rows[i].rowId))
                continue;
            rs->rows.removeAt(i);
            // Keeps position on the row after the deleted one. With position 2 and rows 1 and 2
            // gone, removing 2 sets the flag and the follower slides into 2; removing 1 moves both
            // follower and position to 1.
            if (i < rs->position)
                --rs->position;
            else if (i == rs->position)
                rs->onDeletedRow = true;
        }
    }
}

void DatabaseState::close()
{
    if (!open)
        return;
    // Cleared first, together with the flags of the row sets, so nothing can use the connection
    // once it is removed.
    open = false;
    for (Recordset::Private *rs : std::as_const(recordsets))
        rs->open = false;
    {
        // The handle must be gone before removeDatabase, hence the inner block.
        QSqlDatabase db = connection();
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

// ---- Workspace ----

std::unique_ptr<Workspace> Workspace::defaultWorkspace() { return std::unique_ptr<Workspace>(new Workspace); }

// Also closes databases that callers still hold.
Workspace::~Workspace() { Close(); }

std::unique_ptr<Database> Workspace::OpenDatabase(const QString &path)
{
    if (!m_open)
        throw DatabaseError(QStringLiteral("The workspace is closed."));
    const QFileInfo file(path);
    if (!file.isFile())
        throw DatabaseError(QStringLiteral("Could not find file '%1'.").arg(path));
    const auto identity = identityOf(path);

    auto state = std::make_shared<DatabaseState>();
    state->connectionName = QStringLiteral("tavix-store-%1").arg(++nextConnectionNumber);
    state->path = path;
    state->identity = identity.value_or(FileIdentity {});
    {
        // Each failure in this block empties db before removeDatabase, since Qt expects no handle
        // to be in use then.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), state->connectionName);
        if (!db.isValid()) {
            db = {};
            QSqlDatabase::removeDatabase(state->connectionName);
            throw DatabaseError(QStringLiteral("The SQLite database driver is not available."));
        }
        // mode=rw: SQLite must not create the file if it vanished meanwhile.
        QUrl uri = QUrl::fromLocalFile(file.absoluteFilePath());
        uri.setQuery(QStringLiteral("mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
        // Encoded so that a "?", "#" or "%" in the path is not taken for URI syntax.
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        if (!db.open()) {
            // Copied before db is emptied, because the error belongs to that handle.
            const QString description = describe(db.lastError());
            db = {};
            QSqlDatabase::removeDatabase(state->connectionName);
            throw DatabaseError(description);
        }
    }
    // Must precede the statements below: run refuses a closed state, and close would skip the
    // clean-up.
    state->open = true;
    try {
        // SQLite reads the file lazily; this is where "not a database" shows.
        state->run(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // Every stored row is on the disk before Update returns.
        state->run(QStringLiteral("PRAGMA synchronous = FULL"));
    } catch (const DatabaseError &) {
        // DatabaseState has no destructor that closes, so the connection would otherwise stay in
        // Qt's list.
        state->close();
        throw;
    }
    m_databases.append(state);
    return std::unique_ptr<Database>(new Database(state));
}

void Workspace::Close()
{
    // Also bars any later OpenDatabase on this workspace.
    m_open = false;
    for (const auto &weak : std::as_const(m_databases)) {
        // The workspace does not keep databases alive; those already freed are skipped.
        if (auto state = weak.lock())
            state->close();
    }
    m_databases.clear();
}

// ---- Database ----

Database::Database(std::shared_ptr<DatabaseState> state)
    : d(std::move(state))
{
}

// Row sets that outlive the Database still hold the state, but it is closed and their calls that
// need a row throw.
Database::~Database() { Close(); }

void Database::setBusyTimeout(int milliseconds) { busyTimeoutMs = milliseconds; }

bool Database::isOpen() const { return d->open; }
QString Database::path() const { return d->path; }

std::unique_ptr<Recordset> Database::OpenRecordset(const QString &sql)
{
    d->requireOpen();
    // Matches a plain table name right after "select * from". A column list or a quoted name does
    // not match, and such a row set is read-only.
    static const QRegularExpression wholeTable(QStringLiteral(R"(^\s*select\s+\*\s+from\s+([A-Za-z_][A-Za-z0-9_]*)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = wholeTable.match(sql);

    auto p = std::make_unique<Recordset::Private>();
    p->db = d;
    QString statement = sql;
    if (match.hasMatch()) {
        // Same rows, same order, with each row's identity selected beside
        // them so that changes can be written back.
        p->table = match.captured(1);
        // "select * from Tags order by Name" becomes "SELECT _rowid_ AS TavixRowId, * FROM Tags
        // order by Name".
        statement = QStringLiteral("SELECT _rowid_ AS %1, * FROM %2").arg(RowIdColumn, match.captured(1))
            + sql.mid(match.capturedEnd(0));
    }
    QSqlQuery query = d->run(statement);
    const QSqlRecord record = query.record();
    // Column 0 is the added row id, which is kept out of the fields.
    const int first = p->table.isEmpty() ? 0 : 1;
    for (int column = first; column < record.count(); ++column)
        p->fields.append(record.fieldName(column));
    while (query.next()) {
        Recordset::Private::Row row;
        row.rowId = p->table.isEmpty() ? p->rows.size() : query.value(0).toLongLong();
        // Null becomes an invalid QVariant, so callers can tell it from empty text.
        for (int column = first; column < record.count(); ++column)
            row.values.append(query.isNull(column) ? QVariant() : query.value(column));
        p->rows.append(row);
    }
    // Starts on the first row. An empty set stays at -1, and there isBOF and isEOF are both true.
    p->position = p->rows.isEmpty() ? -1 : 0;
    auto recordset = std::unique_ptr<Recordset>(new Recordset(std::move(p)));
    return recordset;
}

void Database::Execute(const QString &sql, const QVariantList &parameters)
{
    d->requireOpen();
    d->requireSameFile();
    d->run(sql, parameters);
    // Runs after any statement, as the SQL is not examined for whether it deletes.
    d->dropVanishedRows();
}

void Database::Close() { d->close(); }

// ---- Recordset ----

Recordset::Recordset(std::unique_ptr<Private> priv)
    : p(std::move(priv))
{
    // The pointer stays good because Private lives on the heap until the destructor, which takes
    // it off the list again.
    p->db->recordsets.append(p.get());
}

Recordset::~Recordset() { p->db->recordsets.removeOne(p.get()); }

bool Recordset::isOpen() const { return p->open && p->db->open; }

void Recordset::Close()
{
    // Ends this row set alone; the connection stays open. It remains listed, and dropVanishedRows
    // skips it by this flag.
    p->open = false;
    p->rows.clear();
    p->mode = Private::EditMode::None;
}

// Neither end is reported on a deleted row, even if no rows are left, until a move clears the
// flag.
bool Recordset::isBOF() const { return !p->onDeletedRow && (p->rows.isEmpty() || p->position < 0); }
bool Recordset::isEOF() const { return !p->onDeletedRow && (p->rows.isEmpty() || p->position >= p->rows.size()); }

void Recordset::MoveFirst()
{
    p->requireOpen();
    if (p->rows.isEmpty())
        throw DatabaseError(QStringLiteral("No current record."));
    p->position = 0;
    p->onDeletedRow = false;
}

void Recordset::MoveLast()
{
    p->requireOpen();
    if (p->rows.isEmpty())
        throw DatabaseError(QStringLiteral("No current record."));
    p->position = p->rows.size() - 1;
    p->onDeletedRow = false;
}

void Recordset::MovePrevious()
{
    p->requireOpen();
    // Position already names the follower, so one step back gives the row before the deleted one.
    // With B of A, B, C deleted, position 1 is C and becomes 0, A. If A was deleted, 0 becomes -1,
    // BOF.
    if (p->onDeletedRow) {
        p->onDeletedRow = false;
        p->position = std::max<qsizetype>(p->position - 1, -1);
        return;
    }
    if (isBOF())
        throw DatabaseError(QStringLiteral("No current record."));
    // From the first row this reaches BOF without an error; only the next call throws. From EOF it
    // lands on the last row.
    p->position = std::min(p->position, p->rows.size()) - 1;
}

void Recordset::MoveNext()
{
    p->requireOpen();
    if (p->onDeletedRow) {
        p->onDeletedRow = false; // the row after the deleted one is already in place
        return;
    }
    if (isEOF())
        throw DatabaseError(QStringLiteral("No current record."));
    // From the last row this reaches EOF, and only another call throws. From BOF, -1 becomes 0.
    p->position = std::max<qsizetype>(p->position, -1) + 1;
}

QStringList Recordset::fieldNames() const { return p->fields; }

QVariant Recordset::field(const QString &name) const
{
    const qsizetype index = p->fieldIndex(name);
    return p->currentRow().values[index];
}

void Recordset::Edit()
{
    p->requireUpdatable();
    // Throws without a current row, before mode and pending change, so a change begun earlier
    // survives the failure. On success that earlier change is dropped.
    p->editedRow = p->currentRow().rowId;
    p->mode = Private::EditMode::Edit;
    p->pending.clear();
}

// Needs no current row, so it also works on an empty set. Values set but not yet stored are
// discarded.
void Recordset::AddNew()
{
    p->requireOpen();
    p->requireUpdatable();
    p->mode = Private::EditMode::Add;
    p->pending.clear();
}

void Recordset::setField(const QString &name, const QVariant &value)
{
    p->requireOpen();
    if (p->mode == Private::EditMode::None)
        throw DatabaseError(QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    // Nothing is written yet, and field still returns the old value until Update.
    p->pending.insert(p->fields[p->fieldIndex(name)], value);
}

void Recordset::Update()
{
    p->requireOpen();
    if (p->mode == Private::EditMode::None)
        throw DatabaseError(QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    p->db->requireSameFile();
    // A failed store keeps the begun row, so the caller may try again.
    const RowBookmark stored = p->mode == Private::EditMode::Edit ? p->storeEdit() : p->storeNew();
    // Reached only when the store succeeded; a further Update then needs a new Edit or AddNew.
    p->mode = Private::EditMode::None;
    p->pending.clear();
    p->lastModified = stored;
}

// Gives the row of the latest successful Update, wherever the cursor stands now.
RowBookmark Recordset::LastModified() const
{
    p->requireOpen();
    if (!p->lastModified)
        throw DatabaseError(QStringLiteral("No row has been stored through this row set."));
    return *p->lastModified;
}

// Being an id and not an index, it stays valid when other rows drop out of the set.
RowBookmark Recordset::Bookmark() const { return p->currentRow().rowId; }

void Recordset::setBookmark(RowBookmark bookmark)
{
    p->requireOpen();
    const qsizetype index = p->indexOf(bookmark);
    // Also the outcome for a row deleted since the bookmark was taken; the cursor then stays where
    // it was.
    if (index < 0)
        throw DatabaseError(QStringLiteral("Not a valid bookmark."));
    p->position = index;
    p->onDeletedRow = false;
}

} // namespace Tavix::Store
