#pragma once
// A click outside an open popup list (a completer's, say) closes the list
// and, unlike Qt's default on X11, still reaches the control it was aimed
// at: the user who types part of a title and clicks a button gets both.

#include <QObject>

class QWidget;

namespace Tavix {

class PopupClickThrough : public QObject {
    Q_OBJECT
public:
    // Install after whoever else filters the popup's events (a QCompleter
    // does), so that this filter sees the click first.
    explicit PopupClickThrough(QWidget *popup);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_popup;
};

} // namespace Tavix
