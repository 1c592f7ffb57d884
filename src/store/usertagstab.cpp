#include "store/usertagstab.h"

#include <QWidget>

namespace Tavix {

UserTagsTab::UserTagsTab(QWidget *page)
    : QObject(page)
{
}

void UserTagsTab::openAtStartup() { }
void UserTagsTab::LoadFields() { }
void UserTagsTab::closeLibrary() { }

} // namespace Tavix
