#include "dialogs/opendialogs.h"

namespace Tavix {

// The dialogs are not built yet; their buttons do nothing until they are.
void showImageDialog(QWidget *) { }
void showFontDialog(QWidget *) { }
void showColorDialog(QWidget *) { }
void showFormsDialog(QWidget *) { }

} // namespace Tavix
