#pragma once
// FontDialog: builds a font tag or a basefont tag, as its mode says,
// from a face name, a size on the slider and an empty colour attribute. OK
// accepts the dialog and leaves the tag in builtTag(); the opener delivers it
// once the dialog is gone.

#include "common/pickers.h"
#include "dialogs/fonttag.h"
#include "dialogs/tagdialog.h"

class QCheckBox;
class QLineEdit;
class QSlider;

namespace Tavix {

class FontDialog : public TagDialog {
    Q_OBJECT
public:
    FontDialog(QWidget *owner, FontMode mode);

    QString builtTag() const { return m_tag; }

private:
    FontMode m_mode;
    void browseClicked();
    void okClicked();

    QLineEdit *faceBox = nullptr;
    QPushButton *browseButton = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QSlider *sizeSlider = nullptr;
    QCheckBox *colorCheck = nullptr;
    Picker fontPicker;
    QString m_tag;
};

} // namespace Tavix
