#include "store/pathsettings.h"

#include "common/programvalues.h"
#include "store/repository.h"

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

} // namespace

void readPathSettings(const Repository &repository)
{
    const std::optional<SettingsRow> row = repository.readSettings();
    if (!row)
        return;
    for (const PathField &field : PathFields)
        field.setting = row->text(QString::fromLatin1(field.name));
}

void savePathSettings(const QString &databasePath)
{
    SettingsFields fields;
    // An unset path is stored as empty text, never as Null.
    for (const PathField &field : PathFields)
        fields.append({ QString::fromLatin1(field.name), field.setting });
    Repository(Connection(databasePath)).writeSettings(fields);
}

} // namespace Tavix::Store
