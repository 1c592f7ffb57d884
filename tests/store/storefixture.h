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
