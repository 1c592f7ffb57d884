#pragma once
// ColorDialog, the colour palette: sixteen swatches and a colour mixed on
// three scroll bars, each delivered as "#RRGGBB". Stays open after every
// delivery.

#include "dialogs/tagdialog.h"

#include <array>

class QLabel;
class QScrollBar;

namespace Tavix {

class PasteTag;

class ClickLabel;

class ColorDialog : public TagDialog {
    Q_OBJECT
public:
    ColorDialog(QWidget *owner, const PasteTag &paste);

    // The mixed colour: the red, green and blue bars' values.
    QString GetHex() const;

private:
    void scrollChanged(int index);
    void showMix();

    std::array<ClickLabel *, 16> swatches {};
    std::array<QLabel *, 3> barLabels {};
    std::array<QScrollBar *, 3> colorBars {};
    ClickLabel *mixedSample = nullptr;
    QPushButton *closeButton = nullptr;
};

} // namespace Tavix
