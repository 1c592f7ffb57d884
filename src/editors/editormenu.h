#pragma once
// The Editor menu's actions: start the four external programs, or open the
// Set Paths dialog.

class QString;
class QWidget;

namespace Tavix {

void startWordPad(QWidget *owner);
void startNotepad(QWidget *owner);
void startUserEditor(QWidget *owner);
void startBrowser(QWidget *owner);
// Set Paths stores into the library at databasePath.
void showSetPathsDialog(QWidget *owner, const QString &databasePath);

} // namespace Tavix
