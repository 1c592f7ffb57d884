#pragma once
// The Editor menu's actions: start the four external programs, or open the
// Set Paths dialog.

class QString;
class QWidget;

namespace Tavix {

struct ProgramPaths;

void startWordPad(QWidget *owner, const ProgramPaths &paths);
void startNotepad(QWidget *owner, const ProgramPaths &paths);
void startUserEditor(QWidget *owner, const ProgramPaths &paths);
void startBrowser(QWidget *owner, const ProgramPaths &paths);
// Set Paths shows paths, sets them on OK and stores them into the library
// at databasePath.
void showSetPathsDialog(QWidget *owner, const QString &databasePath, ProgramPaths &paths);

} // namespace Tavix
