#include "dialogs/opendialogs.h"

#include "core/pastetag.h"
#include "dialogs/frmfont.h"
#include "dialogs/frmhexcolor.h"
#include "dialogs/frmhtmlform.h"
#include "dialogs/frmimage.h"

namespace Tavix {

namespace {

// The image and font dialogs deliver their tag only once they are gone, so
// the editor receives it with no dialog of ours left open.
template <typename Dialog> void openThenDeliver(QWidget *owner)
{
    QString tag;
    {
        Dialog dialog(owner);
        if (dialog.exec() != QDialog::Accepted)
            return;
        tag = dialog.builtTag();
    }
    PasteTag(tag);
}

// The palette and the forms dialog deliver while open.
template <typename Dialog> void openModal(QWidget *owner)
{
    Dialog dialog(owner);
    dialog.exec();
}

} // namespace

void showImageDialog(QWidget *owner) { openThenDeliver<frmImage>(owner); }
void showFontDialog(QWidget *owner) { openThenDeliver<frmFont>(owner); }
void showColorDialog(QWidget *owner) { openModal<frmHexColor>(owner); }
void showFormsDialog(QWidget *owner) { openModal<frmHtmlForm>(owner); }

} // namespace Tavix
