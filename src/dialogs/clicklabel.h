#pragma once
// A label that takes clicks, like the colour swatches and the mixed sample.

#include <QLabel>

namespace Tavix {

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // Fills the label with a colour and a single-line border.
    void setBackColor(const QColor &color);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

} // namespace Tavix
