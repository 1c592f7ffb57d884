#pragma once
// Shared set-up of the dialog tests: answered message boxes and pickers, a
// recording delivery behind PasteTag, and small helpers to reach controls.

#include "common/messagebox.h"
#include "common/pickers.h"
#include "support/pastefixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace Tavix::Testing {

// Answered boxes and pickers, and a PasteTag typing into a recorder.
struct DeliveryFixture : PasteFixture {
    DeliveryFixture()
    {
        MessageBox::setTestMode(true);
        Pickers::setTestMode(true);
    }
    ~DeliveryFixture()
    {
        Pickers::setTestMode(false);
        MessageBox::setTestMode(false);
    }
};

template <typename T> T *child(const QWidget *root, const QString &name)
{
    T *found = root->findChild<T *>(name);
    if (!found)
        qWarning("no child %s", qPrintable(name));
    return found;
}

// Shows a dialog and waits until it holds the keyboard, so that focus moves
// between its controls send focus events.
inline bool showActive(QWidget *dialog)
{
    dialog->show();
    QApplication::setActiveWindow(dialog);
    return QTest::qWaitForWindowActive(dialog);
}

// Runs action on the modal window that opens next, once it shows.
inline void whenModalOpens(std::function<void(QWidget *)> action)
{
    QTimer::singleShot(0, qApp, [action] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        action(modal);
    });
}

} // namespace Tavix::Testing
