#pragma once
// What the tag dialogs share: a fixed client size in twips, a title bar with
// only the close box, no task bar button, buttons that never answer to Enter
// or Escape, and helpers that create named controls at twips places.
//
// Control arrays keep one name with the index behind an underscore: member
// 0 of optAlign is the object "optAlign_0".

#include <QDialog>

class QLabel;
class QPushButton;

namespace Tavix {

QString arrayMemberName(const char *array, int index);

class TagDialog : public QDialog {
    Q_OBJECT
public:
    TagDialog(QWidget *owner, const char *name, const QString &caption, int clientWidth, int clientHeight);

protected:
    // Escape and Enter reach no button; the close box still closes.
    void keyPressEvent(QKeyEvent *event) override;

    // Centres the dialog; the last step of each dialog's construction.
    void load();

    template <typename Widget>
    Widget *make(QWidget *parent, const QString &name, int left, int top, int width, int height)
    {
        auto *widget = new Widget(parent);
        widget->setObjectName(name);
        placeAt(widget, left, top, width, height);
        return widget;
    }
    QPushButton *button(
        QWidget *parent, const QString &name, const QString &caption, int left, int top, int width, int height);
    QLabel *label(
        QWidget *parent, const QString &name, const QString &caption, int left, int top, int width, int height);

    // Chains the keyboard focus through widgets in the given order.
    static void chainFocus(const QList<QWidget *> &order);

private:
    static void placeAt(QWidget *widget, int left, int top, int width, int height);
};

} // namespace Tavix
