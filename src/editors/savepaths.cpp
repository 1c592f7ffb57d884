#include "editors/savepaths.h"

#include "common/programvalues.h"
#include "store/dataaccess.h"

namespace Tavix {

void savePathSettings(const QString &databasePath)
{
    // Whatever was opened is released by the handles' destructors when a
    // step throws.
    auto workspace = Store::Workspace::defaultWorkspace();
    auto database = workspace->OpenDatabase(databasePath);
    auto settings = database->OpenRecordset(QStringLiteral("Select * From EditorsTable"));
    if (settings->isBOF())
        settings->AddNew();
    else
        settings->Edit();
    // An unset path is stored as empty text, never as Null.
    settings->setField(QStringLiteral("Wordpadpath"), Wordpadpath);
    settings->setField(QStringLiteral("NotepadPath"), NotepadPath);
    settings->setField(QStringLiteral("UserEditorPath"), UserEditorPath);
    settings->setField(QStringLiteral("BrowserPath"), BrowserPath);
    settings->Update();
    settings->Close();
    database->Close();
    workspace->Close();
}

} // namespace Tavix
