#pragma once
// Opening the tag dialogs from the main window. Each dialog is created on
// opening, shown modally over owner, and destroyed when it closes.

#include <QtGlobal>

class QWidget;

namespace Tavix {

class PasteTag;

void showImageDialog(QWidget *owner, const PasteTag &paste);
// mode 2 builds <font>, 1 <basefont>.
void showFontDialog(QWidget *owner, const PasteTag &paste, qint16 mode);
void showColorDialog(QWidget *owner, const PasteTag &paste);
void showFormsDialog(QWidget *owner, const PasteTag &paste);

} // namespace Tavix
