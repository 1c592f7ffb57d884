#pragma once
// Temporary database files for the store tests, made from the program's own
// schema and filled through a plain connection of their own.

#include "store/schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace StoreFixture {

// Runs statements on the file through a separate connection.
inline void run(const QString &path, const QStringList &statements)
{
    const QString name = QStringLiteral("fixture");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString &statement : statements)
            QVERIFY2(query.exec(statement), qPrintable(statement + u' ' + query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
}

// The values of one column of a query, read through a separate connection;
// Null as a null QVariant.
inline QVariantList column(const QString &path, const QString &sql)
{
    QVariantList values;
    const QString name = QStringLiteral("fixture-read");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(sql, db);
            while (query.next())
                values.append(query.isNull(0) ? QVariant() : query.value(0));
        }
    }
    QSqlDatabase::removeDatabase(name);
    return values;
}

// The values of one column of a query as text; Null as "<null>".
inline QStringList texts(const QString &path, const QString &sql)
{
    QStringList strings;
    for (const QVariant &value : column(path, sql))
        strings.append(value.isNull() ? QStringLiteral("<null>") : value.toString());
    return strings;
}

// Every stored tag as "ID:Name:TagText", by ID.
inline QStringList storedTags(const QString &path)
{
    return texts(path, QStringLiteral("SELECT ID || ':' || Name || ':' || TagText FROM UserHTML ORDER BY ID"));
}

// Three tags; in name order anchor (5), banner (7), center (3).
inline const QStringList ThreeTags = {
    QStringLiteral("INSERT INTO UserHTML (ID, Name, TagText) VALUES (7, 'banner', '<b>')"),
    QStringLiteral("INSERT INTO UserHTML (ID, Name, TagText) VALUES (3, 'center', '<center>')"),
    QStringLiteral("INSERT INTO UserHTML (ID, Name, TagText) VALUES (5, 'anchor', '<a>\r\n</a>')"),
};

// A fresh database file in dir with the given statements already run.
inline QString makeDatabase(const QTemporaryDir &dir, const QStringList &statements = {})
{
    const QString path = dir.filePath(Tavix::Store::DatabaseFileName);
    Tavix::Store::createDatabaseFile(path);
    if (!statements.isEmpty())
        run(path, statements);
    return path;
}

} // namespace StoreFixture
