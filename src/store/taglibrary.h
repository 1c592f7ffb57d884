#pragma once
// The user tag library: the rows of UserHTML in name order, one of them
// current, over the connection held from start-up to exit.
//
// Moving never fails: a step that the row set refuses is skipped, as the
// browsing buttons want. Storing and deleting throw DatabaseError, also when
// the library is not open.

#include "store/libraryconnection.h"

#include <QString>
#include <optional>

namespace Tavix::Store {

inline const QString LibraryNotOpen = QStringLiteral("The user tag library is not open.");

// One tag as shown: ID in decimal digits; Null fields read as empty text.
struct TagRow {
    QString id;
    QString name;
    QString tagText;
    bool operator==(const TagRow &) const = default;
};

class TagLibrary {
public:
    TagLibrary() = default;
    ~TagLibrary();
    TagLibrary(const TagLibrary &) = delete;
    TagLibrary &operator=(const TagLibrary &) = delete;

    // Opens the library in the database file, standing on the first row.
    // On failure nothing stays open and DatabaseError is thrown.
    void open(const QString &databasePath);
    // Closes the row set, the database and the workspace; never fails.
    void close();
    bool isOpen() const;

    // The current row; nothing when the position is before the first or
    // after the last row, or the library is not open. Throws when the row
    // cannot be read.
    std::optional<TagRow> current() const;
    bool hasCurrentRow() const;

    void first();
    // Back one row; from the first row it stays there.
    void previous();
    // On one row; from the last row it stays there.
    void next();
    void last();

    // Stores a new row, which becomes the current row with the ID the
    // database gave it. New rows come after the rows read at start-up.
    void add(const QString &name, const QString &tagText);
    // Changes the current row and stays on it.
    void save(const QString &name, const QString &tagText);
    // Deletes the row with this ID, then moves back one row; from the first
    // row that leaves no current row. A deleted row is not reached again.
    void remove(const QString &id);
    // What a declined delete does: back one row, no further.
    void stepBack();

private:
    Recordset &openRows();
    void store(const QString &name, const QString &tagText);

    LibraryConnection m_connection;
};

} // namespace Tavix::Store
