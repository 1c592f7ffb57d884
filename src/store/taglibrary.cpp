#include "store/taglibrary.h"

namespace Tavix::Store {

namespace {

// Browsing goes on after a refused step.
template <typename Step> void ignoringFailure(Step &&step)
{
    try {
        step();
    } catch (const DatabaseError &) {
    }
}

// One row toward an end; a step past the end row comes back onto it.
void stepOrStay(
    Recordset &rows, bool (Recordset::*pastEnd)() const, void (Recordset::*step)(), void (Recordset::*toEnd)())
{
    ignoringFailure([&] {
        if (!(rows.*pastEnd)())
            (rows.*step)();
    });
    ignoringFailure([&] {
        if ((rows.*pastEnd)())
            (rows.*toEnd)();
    });
}

} // namespace

TagLibrary::~TagLibrary() { close(); }

void TagLibrary::open(const QString &databasePath) { m_connection.open(databasePath); }

void TagLibrary::close() { m_connection.close(); }

bool TagLibrary::isOpen() const { return m_connection.isOpen(); }

bool TagLibrary::hasCurrentRow() const
{
    const Recordset *rows = m_connection.LibraryRecordset.get();
    return isOpen() && !rows->isBOF() && !rows->isEOF();
}

std::optional<TagRow> TagLibrary::current() const
{
    if (!hasCurrentRow())
        return std::nullopt;
    const Recordset &rows = *m_connection.LibraryRecordset;
    return TagRow { rows.field(QStringLiteral("ID")).toString(), rows.field(QStringLiteral("Name")).toString(),
        rows.field(QStringLiteral("TagText")).toString() };
}

void TagLibrary::first()
{
    if (isOpen())
        ignoringFailure([this] { m_connection.LibraryRecordset->MoveFirst(); });
}

void TagLibrary::previous()
{
    if (isOpen())
        stepOrStay(*m_connection.LibraryRecordset, &Recordset::isBOF, &Recordset::MovePrevious, &Recordset::MoveFirst);
}

void TagLibrary::next()
{
    if (isOpen())
        stepOrStay(*m_connection.LibraryRecordset, &Recordset::isEOF, &Recordset::MoveNext, &Recordset::MoveLast);
}

void TagLibrary::last()
{
    if (isOpen())
        ignoringFailure([this] { m_connection.LibraryRecordset->MoveLast(); });
}

Recordset &TagLibrary::openRows()
{
    if (!isOpen())
        throw DatabaseError(LibraryNotOpen);
    return *m_connection.LibraryRecordset;
}

void TagLibrary::add(const QString &name, const QString &tagText)
{
    openRows().AddNew();
    store(name, tagText);
}

void TagLibrary::save(const QString &name, const QString &tagText)
{
    openRows().Edit();
    store(name, tagText);
}

void TagLibrary::store(const QString &name, const QString &tagText)
{
    Recordset &rows = openRows();
    rows.setField(QStringLiteral("Name"), name);
    rows.setField(QStringLiteral("TagText"), tagText);
    rows.Update();
    rows.setBookmark(rows.LastModified());
}

void TagLibrary::remove(const QString &id)
{
    openRows();
    // The ID goes in as a bound value, never as SQL text.
    m_connection.LibraryDatabase->Execute(QStringLiteral("Delete From UserHTML Where ID = ?"), { id.toLongLong() });
    stepBack();
}

void TagLibrary::stepBack()
{
    if (isOpen())
        ignoringFailure([this] { m_connection.LibraryRecordset->MovePrevious(); });
}

} // namespace Tavix::Store
