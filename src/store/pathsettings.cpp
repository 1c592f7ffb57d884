#include "store/pathsettings.h"

#include "common/programvalues.h"
#include "store/dataaccess.h"

namespace Tavix::Store {

namespace {

struct PathField {
    const char *name;
    QString &setting;
};

// In the order start-up reads them: a failure part-way leaves the settings
// after it untouched.
const PathField PathFields[] = {
    { "Wordpadpath", Wordpadpath },
    { "NotepadPath", NotepadPath },
    { "BrowserPath", BrowserPath },
    { "UserEditorPath", UserEditorPath },
};

const QString SettingsSql = QStringLiteral("Select * From EditorsTable");

} // namespace

void readPathSettings(const QString &databasePath)
{
    auto workspace = Workspace::defaultWorkspace();
    auto database = workspace->OpenDatabase(databasePath);
    auto recordset = database->OpenRecordset(SettingsSql);
    if (!recordset->isBOF()) {
        for (const PathField &field : PathFields) {
            const QVariant value = recordset->field(QString::fromLatin1(field.name));
            field.setting = value.isNull() ? QString() : value.toString();
        }
    }
    recordset->Close();
    database->Close();
    workspace->Close();
}

void savePathSettings(const QString &databasePath)
{
    // Whatever was opened is released by the handles' destructors when a
    // step throws.
    auto workspace = Workspace::defaultWorkspace();
    auto database = workspace->OpenDatabase(databasePath);
    auto settings = database->OpenRecordset(SettingsSql);
    if (settings->isBOF())
        settings->AddNew();
    else
        settings->Edit();
    // An unset path is stored as empty text, never as Null.
    for (const PathField &field : PathFields)
        settings->setField(QString::fromLatin1(field.name), field.setting);
    settings->Update();
    settings->Close();
    database->Close();
    workspace->Close();
}

} // namespace Tavix::Store
