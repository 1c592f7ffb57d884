/*
 * Turns tags, settings and delivery ways into SQL on the one Connection held here, and the rows
 * that come back into plain values. Values are bound to "?" placeholders; the column names in
 * writeSettings go into the statement text, checked and quoted first. Tags and settings are read
 * by column name, so a library that lacks a column gives a DatabaseError and not an empty value.
 * The DeliveryWays table may be absent, so reading and removing ask hasTable first, while writing
 * runs the schema statement.
 */
#include "store/repository.h"

#include "store/schema.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QStringList>

namespace Tavix::Store {

namespace {

const QString DeliveryWaysTable = QStringLiteral("DeliveryWays");
const QString RowNotThere = QStringLiteral("The row is no longer in the table.");

int columnOf(const QSqlRecord &record, const QString &field)
{
    // indexOf ignores case, as SQLite does for column names, and gives -1 when there is no such
    // field.
    const int column = record.indexOf(field);
    if (column < 0)
        throw DatabaseError(QStringLiteral("Item not found in this collection: field '%1'.").arg(field));
    return column;
}

QString textOf(const QSqlRecord &record, const QString &field)
{
    const int column = columnOf(record, field);
    return record.isNull(column) ? QString() : record.value(column).toString();
}

// The ID passes through text as well, so a Null ID comes out as 0.
StoredTag tagAt(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    return { textOf(row, QStringLiteral("ID")).toLongLong(), textOf(row, QStringLiteral("Name")),
        textOf(row, QStringLiteral("TagText")) };
}

// A quote inside the name is doubled, as SQL asks: a"b becomes "a""b".
QString quotedName(const QString &name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

} // namespace

QString SettingsRow::text(const QString &field) const { return textOf(m_record, field); }

Repository::Repository(Connection connection)
    : m_connection(std::move(connection))
{
}

QList<StoredTag> Repository::listTags() const
{
    // The collation is the query's, so library files of any age sort alike.
    QSqlQuery query = m_connection.run(QStringLiteral("Select * From UserHTML Order By Name COLLATE NOCASE"));
    QList<StoredTag> tags;
    while (query.next())
        tags.append(tagAt(query));
    return tags;
}

std::optional<StoredTag> Repository::tag(qint64 id) const
{
    QSqlQuery query = m_connection.run(QStringLiteral("Select * From UserHTML Where ID = ?"), { id });
    if (!query.next())
        return std::nullopt;
    return tagAt(query);
}

StoredTag Repository::addTag(const QString &name, const QString &tagText)
{
    const QSqlQuery insert
        = m_connection.write(QStringLiteral("Insert Into UserHTML (Name, TagText) Values (?, ?)"), { name, tagText });
    // Reads the new row back by its rowid, which is what SQLite reports as the last insert id, so
    // the caller gets the ID and texts as the table holds them.
    QSqlQuery query
        = m_connection.run(QStringLiteral("Select * From UserHTML Where _rowid_ = ?"), { insert.lastInsertId() });
    if (!query.next())
        throw DatabaseError(RowNotThere);
    return tagAt(query);
}

void Repository::updateTag(qint64 id, const QString &name, const QString &tagText)
{
    const QSqlQuery query = m_connection.write(
        QStringLiteral("Update UserHTML Set Name = ?, TagText = ? Where ID = ?"), { name, tagText, id });
    // SQLite counts a matched row even when its values do not change, so saving the same texts
    // again passes; 0 means that no row has this ID.
    if (query.numRowsAffected() != 1)
        throw DatabaseError(RowNotThere);
}

void Repository::removeTag(qint64 id)
{
    // The row count is not looked at: removing an ID that is already gone succeeds quietly, unlike
    // updateTag.
    m_connection.write(QStringLiteral("Delete From UserHTML Where ID = ?"), { id });
}

std::optional<SettingsRow> Repository::readSettings() const
{
    QSqlQuery query = m_connection.run(QStringLiteral("Select * From EditorsTable"));
    if (!query.next())
        return std::nullopt;
    return SettingsRow(query.record());
}

void Repository::writeSettings(const SettingsFields &fields)
{
    // A missing field is named before anything is written.
    const QSqlRecord columns = m_connection.run(QStringLiteral("Select * From EditorsTable")).record();
    QStringList names;
    QStringList assignments;
    QVariantList values;
    for (const auto &[name, text] : fields) {
        // Called for its throw alone; the position is not needed.
        columnOf(columns, name);
        names.append(quotedName(name));
        assignments.append(quotedName(name) + QStringLiteral(" = ?"));
        // Values are gathered in the order of names, so the same list fits the placeholders of
        // both the update and the insert below.
        values.append(text);
    }
    // EditorsTable has no key: its first row is the first that a plain
    // scan of the table meets, as in "Select * From EditorsTable".
    const QSqlQuery update = m_connection.write(
        QStringLiteral("Update EditorsTable Set %1 Where _rowid_ = (Select _rowid_ From EditorsTable Limit 1)")
            .arg(assignments.join(QStringLiteral(", "))),
        values);
    // In an empty table the inner Select gives Null, which equals no rowid, so 0 rows change and
    // the insert below adds the first row.
    if (update.numRowsAffected() > 0)
        return;
    // One mark for each field: two fields give "Values (?, ?)".
    QStringList marks(names.size(), QStringLiteral("?"));
    m_connection.write(QStringLiteral("Insert Into EditorsTable (%1) Values (%2)")
                           .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        values);
}

bool Repository::hasTable(const QString &name) const
{
    // SQLite table names ignore case but a text comparison does not, hence the NOCASE.
    QSqlQuery query = m_connection.run(
        QStringLiteral("Select count(*) From sqlite_master Where type = 'table' And name = ? COLLATE NOCASE"), { name });
    return query.next() && query.value(0).toInt() > 0;
}

QList<std::pair<QString, QString>> Repository::readDeliveryWays() const
{
    QList<std::pair<QString, QString>> rows;
    if (!hasTable(DeliveryWaysTable))
        return rows;
    QSqlQuery query = m_connection.run(QStringLiteral("Select WindowKind, Way From DeliveryWays"));
    while (query.next())
        rows.append({ query.value(0).toString(), query.value(1).toString() });
    return rows;
}

void Repository::writeDeliveryWay(const QString &windowKind, const QString &wayName)
{
    // Must come before the insert, which would fail in a library without the table.
    m_connection.write(DeliveryWaysSchema, {});
    // Or Replace drops an older row only where a unique key makes the two clash, so keeping one
    // row per window kind rests on the table's schema.
    m_connection.write(QStringLiteral("Insert Or Replace Into DeliveryWays (WindowKind, Way) Values (?, ?)"),
        { windowKind, wayName });
}

void Repository::removeDeliveryWay(const QString &windowKind)
{
    // Without the table there is no choice to forget, and the Delete itself would fail.
    if (hasTable(DeliveryWaysTable))
        m_connection.write(QStringLiteral("Delete From DeliveryWays Where WindowKind = ?"), { windowKind });
}

} // namespace Tavix::Store
