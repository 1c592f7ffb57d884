#pragma once
// The Editor menu's actions: start the four external programs, or open the
// Set Paths dialog.

class QWidget;

namespace Tavix {

void startWordPad(QWidget *owner);
void startNotepad(QWidget *owner);
void startUserEditor(QWidget *owner);
void startBrowser(QWidget *owner);
void showSetPathsDialog(QWidget *owner);

} // namespace Tavix
