#include "editors/editormenu.h"

#include "common/messagebox.h"
#include "common/programvalues.h"
#include "editors/setpathsdialog.h"
#include "platform/programstart.h"
#include "store/pathsettings.h"

namespace Tavix {

namespace {

// What one program item of the Editor menu starts and what it says.
struct ProgramItem {
    const QString &setting;
    // Started when the setting is empty; without one the item needs a path.
    QString defaultProgram;
    QString notSetText;
    QString notSetCaption;
    // The failure message; the system's description follows it when asked.
    QString failureText;
    bool failureNamesCause = false;
};

void startItem(QWidget *owner, const ProgramItem &item)
{
    QString command = item.setting;
    if (command.isEmpty()) {
        if (item.defaultProgram.isEmpty()) {
            MessageBox::show(owner, item.notSetText, item.notSetCaption, MessageBox::Critical);
            return;
        }
        command = item.defaultProgram;
    }
    const ProgramStart start = startProgram(command);
    if (start.started)
        return;
    const QString text = item.failureNamesCause ? item.failureText + start.error : item.failureText;
    MessageBox::show(owner, text, ApplicationTitle, MessageBox::Exclamation);
}

} // namespace

void startWordPad(QWidget *owner, const ProgramPaths &paths)
{
    startItem(
        owner, { paths.wordPad, QStringLiteral("write.exe"), {}, {}, QStringLiteral("Error loading WordPad"), false });
}

void startNotepad(QWidget *owner, const ProgramPaths &paths)
{
    startItem(
        owner, { paths.notepad, QStringLiteral("notepad.exe"), {}, {}, QStringLiteral("Error loading Notepad."), false });
}

void startUserEditor(QWidget *owner, const ProgramPaths &paths)
{
    startItem(owner,
        { paths.userEditor, {}, QStringLiteral("User editor path not set."), QStringLiteral("User Editor"),
            QStringLiteral("Error: "), true });
}

void startBrowser(QWidget *owner, const ProgramPaths &paths)
{
    startItem(owner,
        { paths.browser, {}, QStringLiteral("User browser path not set."), QStringLiteral("Browser"),
            QStringLiteral("Error: "), true });
}

void showSetPathsDialog(QWidget *owner, const QString &databasePath, ProgramPaths &paths)
{
    // Made afresh for each opening and gone once it closes, so every opening
    // shows the settings as they are now.
    SetPathsDialog dialog(databasePath, paths, owner);
    dialog.exec();
}

} // namespace Tavix
