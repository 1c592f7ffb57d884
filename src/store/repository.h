#pragma once
// What the program keeps in the database file, read and written over one
// connection: the user tag library (UserHTML, by ID) and the settings row
// (the first row of EditorsTable). Every failure throws DatabaseError.

#include "store/connection.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <optional>
#include <utility>

namespace Tavix::Store {

// One stored tag; Null fields read as empty text.
struct StoredTag {
    qint64 id = 0;
    QString name;
    QString tagText;
    bool operator==(const StoredTag &) const = default;
};

// The settings row as stored, its fields by name.
class SettingsRow {
public:
    explicit SettingsRow(QSqlRecord record)
        : m_record(std::move(record))
    {
    }
    // Null reads as empty text; throws when the table has no such field.
    QString text(const QString &field) const;

private:
    QSqlRecord m_record;
};

// Field name and text, as the settings row is written.
using SettingsFields = QList<std::pair<QString, QString>>;

class Repository {
public:
    explicit Repository(Connection connection);

    // Every tag, ordered by name without regard to case ("apple" before
    // "Zebra"), whatever collation the file's column has.
    QList<StoredTag> listTags() const;
    std::optional<StoredTag> tag(qint64 id) const;
    // Stores a new row; gives it back with the ID the database gave it.
    StoredTag addTag(const QString &name, const QString &tagText);
    // Fails when no row has this ID.
    void updateTag(qint64 id, const QString &name, const QString &tagText);
    // A row that is already gone is no failure.
    void removeTag(qint64 id);

    // The first row of "Select * From EditorsTable"; nothing when the table
    // is empty.
    std::optional<SettingsRow> readSettings() const;
    // Writes the fields into that row, or adds the row when there is none.
    // One statement: either every field is stored or none is.
    void writeSettings(const SettingsFields &fields);

    // Window kind and way name of every row of DeliveryWays; nothing when
    // the file has no such table.
    QList<std::pair<QString, QString>> readDeliveryWays() const;
    // Adds the table when the file has none, then stores the row, replacing
    // the kind's old one (kinds match without regard to case).
    void writeDeliveryWay(const QString &windowKind, const QString &wayName);
    // A kind with no row is no failure.
    void removeDeliveryWay(const QString &windowKind);

private:
    bool hasTable(const QString &name) const;
    Connection m_connection;
};

} // namespace Tavix::Store
