#include "dialogs/opendialogs.h"

#include "delivery/pastetag.h"
#include "dialogs/fontdialog.h"
#include "dialogs/colordialog.h"
#include "dialogs/formsdialog.h"
#include "dialogs/imagedialog.h"

namespace Tavix {

namespace {

// The image and font dialogs deliver their tag only once they are gone, so
// the editor receives it with no dialog of ours left open.
template <typename Dialog, typename... Args> void openThenDeliver(QWidget *owner, const PasteTag &paste, Args... args)
{
    QString tag;
    {
        Dialog dialog(owner, args...);
        if (dialog.exec() != QDialog::Accepted)
            return;
        tag = dialog.builtTag();
    }
    paste(tag);
}

// The palette and the forms dialog deliver while open.
template <typename Dialog> void openModal(QWidget *owner, const PasteTag &paste)
{
    Dialog dialog(owner, paste);
    dialog.exec();
}

} // namespace

void showImageDialog(QWidget *owner, const PasteTag &paste) { openThenDeliver<ImageDialog>(owner, paste); }
void showFontDialog(QWidget *owner, const PasteTag &paste, FontMode mode)
{
    openThenDeliver<FontDialog>(owner, paste, mode);
}
void showColorDialog(QWidget *owner, const PasteTag &paste) { openModal<ColorDialog>(owner, paste); }
void showFormsDialog(QWidget *owner, const PasteTag &paste) { openModal<FormsDialog>(owner, paste); }

} // namespace Tavix
