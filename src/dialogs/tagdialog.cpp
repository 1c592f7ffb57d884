/*
 * Provides the base for the tag dialogs: a fixed-size window that swallows Enter and Escape, plus
 * factories that name and place child controls. Derived constructors create their controls, chain
 * the focus and finish with load().
 */
#include "dialogs/tagdialog.h"

#include "common/centerwindow.h"
#include "common/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace Tavix {

QString arrayMemberName(const char *array, int index) { return QLatin1String(array) + u'_' + QString::number(index); }

// CustomizeWindowHint switches off the default title bar hints, so only the title and close box
// named here remain.
TagDialog::TagDialog(QWidget *owner, const char *name, const QString &caption, int clientWidth, int clientHeight)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    setFixedSize(Twips::pixelSize(this, clientWidth, clientHeight));
}

void TagDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog itself would reject on Escape and click the default button on Enter. Both Enter keys
    // are listed because Qt reports the keypad one separately.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Enter:
    case Qt::Key_Return: event->accept(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void TagDialog::load() { centerWindow(this); }

QPushButton *TagDialog::button(
    QWidget *parent, const QString &name, const QString &caption, int left, int top, int width, int height)
{
    auto *result = make<QPushButton>(parent, name, left, top, width, height);
    result->setText(caption);
    // Needed besides keyPressEvent: a focused auto-default button handles Enter itself before the
    // dialog sees the key, and Qt makes buttons in a dialog auto-default.
    result->setAutoDefault(false);
    result->setDefault(false);
    return result;
}

QLabel *TagDialog::label(
    QWidget *parent, const QString &name, const QString &caption, int left, int top, int width, int height)
{
    auto *result = make<QLabel>(parent, name, left, top, width, height);
    result->setText(caption);
    return result;
}

// Links neighbours from front to back, so {a, b, c} gives a to b, then b to c. A list with fewer
// than two widgets changes nothing.
void TagDialog::chainFocus(const QList<QWidget *> &order)
{
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// Lets the make template place widgets without the header including the twips code.
void TagDialog::placeAt(QWidget *widget, int left, int top, int width, int height)
{
    Twips::place(widget, left, top, width, height);
}

} // namespace Tavix
