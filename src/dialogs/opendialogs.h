#pragma once
// Opening the tag dialogs from the main window. Each dialog is created on
// opening, shown modally over owner, and destroyed when it closes.

#include "dialogs/fonttag.h"

class QWidget;

namespace Tavix {

class PasteTag;

void showImageDialog(QWidget *owner, const PasteTag &paste);
void showFontDialog(QWidget *owner, const PasteTag &paste, FontMode mode);
void showColorDialog(QWidget *owner, const PasteTag &paste);
void showFormsDialog(QWidget *owner, const PasteTag &paste);

} // namespace Tavix
