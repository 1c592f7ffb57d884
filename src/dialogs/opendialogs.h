#pragma once
// Opening the tag dialogs from the main window. Each dialog is created on
// opening, shown modally over owner, and destroyed when it closes.

class QWidget;

namespace Tavix {

void showImageDialog(QWidget *owner);
void showFontDialog(QWidget *owner); // reads FontMode
void showColorDialog(QWidget *owner);
void showFormsDialog(QWidget *owner);

} // namespace Tavix
