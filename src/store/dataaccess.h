#pragma once
// A small data access layer over SQLite, shaped like the workspace /
// database / row set objects the program was written against:
//
//   auto ws = Workspace::defaultWorkspace();
//   auto db = ws->OpenDatabase(databasePath);
//   auto rs = db->OpenRecordset(QStringLiteral("Select * From EditorsTable"));
//   if (!rs->isBOF()) value = rs->field(QStringLiteral("Wordpadpath"));
//   rs->Close(); db->Close(); ws->Close();
//
// Every failure throws DatabaseError. Each workspace handed out is
// independent: closing one closes only the databases opened through it, so
// several connections to the one file can be open at once and the default
// workspace can be had again after an earlier one was closed.
//
// A row set reads its rows once, when it opens, and keeps their order. Rows
// added through it are placed at its end; rows deleted through Execute on
// its database drop out of it. Field values are QVariant: a Null field is a
// null QVariant, distinct from an empty text.

#include "store/databaseerror.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace Tavix::Store {

struct DatabaseState;
class Database;
class Recordset;

class Workspace {
public:
    // A fresh handle on the engine's default workspace.
    static std::unique_ptr<Workspace> defaultWorkspace();
    ~Workspace();
    Workspace(const Workspace &) = delete;
    Workspace &operator=(const Workspace &) = delete;

    // Opens an existing database file for reading and writing, shared with
    // other connections. Fails when the file is missing or is no database;
    // never creates a file.
    std::unique_ptr<Database> OpenDatabase(const QString &path);

    // Closes every database (and their row sets) opened through this
    // workspace; other workspaces are not touched.
    void Close();
    bool isOpen() const { return m_open; }

private:
    Workspace() = default;
    bool m_open = true;
    QList<std::weak_ptr<DatabaseState>> m_databases;
};

class Database {
public:
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // An updatable row set when the statement is "Select * From <table> ...",
    // standing on its first row (or with BOF and EOF set when empty).
    std::unique_ptr<Recordset> OpenRecordset(const QString &sql);

    // Runs a statement; values for its "?" placeholders go in parameters.
    void Execute(const QString &sql, const QVariantList &parameters = {});

    // Closes the connection and every row set opened on it.
    void Close();
    bool isOpen() const;
    QString path() const;

    // How long a statement waits for another connection's lock before it
    // fails with "database is locked". Applies to databases opened later.
    static void setBusyTimeout(int milliseconds);

private:
    friend class Workspace;
    explicit Database(std::shared_ptr<DatabaseState> state);
    std::shared_ptr<DatabaseState> d;
};

// A row's bookmark: it stays valid while the row is in the row set.
using RowBookmark = qint64;

class Recordset {
public:
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    // Before the first row / after the last one; both when there are no rows.
    // Either one set means there is no current row. (Not EOF(): a C macro.)
    bool isBOF() const;
    bool isEOF() const;

    // MoveFirst and MoveLast fail on an empty row set. MovePrevious from the
    // first row only sets BOF, MoveNext from the last only sets EOF; moving
    // on from BOF or EOF fails.
    void MoveFirst();
    void MoveLast();
    void MovePrevious();
    void MoveNext();

    QStringList fieldNames() const;
    // The named field of the current row; a null QVariant for Null.
    QVariant field(const QString &name) const;

    // Edit begins a change of the current row, AddNew a new row; setField
    // sets a field of that begun row (a null QString is stored as empty
    // text, a null QVariant as Null); Update stores it in the file at once.
    // A new row is placed at the end of the row set; the current row stays
    // where it was.
    void Edit();
    void AddNew();
    void setField(const QString &name, const QVariant &value);
    void Update();

    // The bookmark of the row stored last by Update.
    RowBookmark LastModified() const;
    RowBookmark Bookmark() const;
    // Makes the row with that bookmark the current row.
    void setBookmark(RowBookmark bookmark);

    void Close();
    bool isOpen() const;

private:
    friend class Database;
    friend struct DatabaseState;
    struct Private;
    explicit Recordset(std::unique_ptr<Private> p);
    std::unique_ptr<Private> p;
};

} // namespace Tavix::Store
