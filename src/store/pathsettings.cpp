#include "store/pathsettings.h"

#include "store/repository.h"

namespace Tavix::Store {

namespace {

struct PathField {
    const char *name;
    QString ProgramPaths::*setting;
};

// In the order start-up reads them: a failure part-way leaves the settings
// after it untouched.
const PathField PathFields[] = {
    { "Wordpadpath", &ProgramPaths::wordPad },
    { "NotepadPath", &ProgramPaths::notepad },
    { "BrowserPath", &ProgramPaths::browser },
    { "UserEditorPath", &ProgramPaths::userEditor },
};

} // namespace

void readPathSettings(const Repository &repository, ProgramPaths &paths)
{
    const std::optional<SettingsRow> row = repository.readSettings();
    if (!row)
        return;
    for (const PathField &field : PathFields)
        paths.*field.setting = row->text(QString::fromLatin1(field.name));
}

void savePathSettings(const QString &databasePath, const ProgramPaths &paths)
{
    SettingsFields fields;
    // An unset path is stored as empty text, never as Null.
    for (const PathField &field : PathFields)
        fields.append({ QString::fromLatin1(field.name), paths.*field.setting });
    Repository(Connection(databasePath)).writeSettings(fields);
}

} // namespace Tavix::Store
