#pragma once
// The user tag library as the "User Tags" tab browses it: the tags in name
// order as read when it opened, a place among them, and the tag shown there
// (none before the first tag, or while a new tag is being typed).
//
// Moving never fails. Storing and deleting throw DatabaseError, also when
// the library is not open; the place and the tag shown then stay as they
// were.

#include "store/repository.h"

#include <QList>
#include <optional>

namespace Tavix::Store {

inline const QString LibraryNotOpen = QStringLiteral("The user tag library is not open.");

class TagLibrary {
public:
    // Reads the tags and shows the first. On failure nothing stays open and
    // DatabaseError is thrown.
    void open(Repository repository);
    void close();
    bool isOpen() const { return m_repository.has_value(); }

    // The tag shown, as stored.
    std::optional<StoredTag> shown() const;

    void first();
    // Back one tag; from the first it stays there.
    void previous();
    // On one tag; from the last it stays there.
    void next();
    void last();

    // Shows no tag, so that the next save adds one; the place stays.
    void showNew();
    // Stores the tag shown, or a new tag when none is shown, and shows what
    // was stored. New tags come after the tags read when the library opened.
    void save(const QString &name, const QString &tagText);
    // Deletes the tag shown, then steps back. A deleted tag is not reached
    // again.
    void removeShown();
    // Back one tag; from the first that shows none.
    void stepBack();

private:
    Repository &openRepository();
    void showAt(qsizetype place);

    std::optional<Repository> m_repository;
    QList<StoredTag> m_tags;
    qsizetype m_place = -1; // -1: before the first tag
    bool m_showing = false;
};

} // namespace Tavix::Store
