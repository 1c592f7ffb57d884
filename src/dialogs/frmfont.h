#pragma once
// frmFont: builds a font tag (mode 2) or a basefont tag (mode 1)
// from a face name, a size on the slider and an empty colour attribute. OK
// accepts the dialog and leaves the tag in builtTag(); the opener delivers it
// once the dialog is gone.

#include "common/pickers.h"
#include "dialogs/tagdialog.h"

class QCheckBox;
class QLineEdit;
class QSlider;

namespace Tavix {

class frmFont : public TagDialog {
    Q_OBJECT
public:
    // mode 2 builds <font>, 1 <basefont>.
    frmFont(QWidget *owner, qint16 mode);

    QString builtTag() const { return m_tag; }

private:
    qint16 m_mode;
    void browseClicked();
    void okClicked();

    QLineEdit *faceBox = nullptr;
    QPushButton *browseButton = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QSlider *sizeSlider = nullptr;
    QCheckBox *colorCheck = nullptr;
    Picker CD;
    QString m_tag;
};

} // namespace Tavix
