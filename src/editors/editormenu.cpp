#include "editors/editormenu.h"

namespace Tavix {

// Not built yet: the items exist and do nothing.
void startWordPad(QWidget *) { }
void startNotepad(QWidget *) { }
void startUserEditor(QWidget *) { }
void startBrowser(QWidget *) { }
void showSetPathsDialog(QWidget *) { }

} // namespace Tavix
