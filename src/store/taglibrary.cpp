/*
 * Keeps the tags in memory with a place among them, so that moving touches no file; opening,
 * saving and deleting go through the repository. The file is changed first and the list after it,
 * so a throw leaves list and place as they were. showAt sets the place and the flag together,
 * while showNew clears the flag alone.
 */
#include "store/taglibrary.h"

#include <algorithm>

namespace Tavix::Store {

void TagLibrary::open(Repository repository)
{
    close();
    // Read before the repository is moved into the member, so a failure leaves the library closed.
    m_tags = repository.listTags();
    m_repository.emplace(std::move(repository));
    showAt(m_tags.isEmpty() ? -1 : 0);
}

void TagLibrary::close()
{
    m_repository.reset();
    m_tags.clear();
    showAt(-1);
}

std::optional<StoredTag> TagLibrary::shown() const
{
    if (!m_showing)
        return std::nullopt;
    return m_tags[m_place];
}

void TagLibrary::showAt(qsizetype place)
{
    m_place = place;
    m_showing = place >= 0 && place < m_tags.size();
}

void TagLibrary::first()
{
    if (!m_tags.isEmpty())
        showAt(0);
}

void TagLibrary::previous()
{
    if (!m_tags.isEmpty())
        showAt(std::max<qsizetype>(m_place - 1, 0));
}

void TagLibrary::next()
{
    if (!m_tags.isEmpty())
        showAt(std::min(m_place + 1, m_tags.size() - 1));
}

void TagLibrary::last()
{
    if (!m_tags.isEmpty())
        showAt(m_tags.size() - 1);
}

void TagLibrary::showNew() { m_showing = false; }

void TagLibrary::stepBack() { showAt(std::max<qsizetype>(m_place - 1, -1)); }

Repository &TagLibrary::openRepository()
{
    if (!m_repository)
        throw DatabaseError(LibraryNotOpen);
    return *m_repository;
}

void TagLibrary::save(const QString &name, const QString &tagText)
{
    Repository &repository = openRepository();
    if (!m_showing) {
        m_tags.append(repository.addTag(name, tagText));
        showAt(m_tags.size() - 1);
        return;
    }
    StoredTag &tag = m_tags[m_place];
    repository.updateTag(tag.id, name, tagText);
    // What the file holds now, not what was meant to go in.
    tag = repository.tag(tag.id).value_or(StoredTag { tag.id, name, tagText });
}

void TagLibrary::removeShown()
{
    Repository &repository = openRepository();
    if (!m_showing)
        return;
    repository.removeTag(m_tags[m_place].id);
    // Removing place 2 shows place 1 next; removing place 0 leads to -1, where nothing is shown.
    m_tags.removeAt(m_place);
    stepBack();
}

} // namespace Tavix::Store
