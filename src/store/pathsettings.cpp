#include "store/pathsettings.h"

#include "common/programvalues.h"
#include "store/dataaccess.h"

namespace Tavix::Store {

void readPathSettings(const QString &databasePath)
{
    auto workspace = Workspace::defaultWorkspace();
    auto database = workspace->OpenDatabase(databasePath);
    auto recordset = database->OpenRecordset(QStringLiteral("Select * From EditorsTable"));
    if (!recordset->isBOF()) {
        const auto read = [&](const char *name) {
            const QVariant value = recordset->field(QString::fromLatin1(name));
            return value.isNull() ? QString() : value.toString();
        };
        Wordpadpath = read("Wordpadpath");
        NotepadPath = read("NotepadPath");
        BrowserPath = read("BrowserPath");
        UserEditorPath = read("UserEditorPath");
    }
    recordset->Close();
    database->Close();
    workspace->Close();
}

} // namespace Tavix::Store
