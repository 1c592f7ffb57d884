#pragma once
// Shared set-up of the dialog tests: answered message boxes and pickers, a
// recording delivery behind PasteTag, and small helpers to reach controls.

#include "common/messagebox.h"
#include "delivery/pastetag.h"
#include "common/pickers.h"
#include "support/recordingdelivery.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace Tavix::Testing {

// Wires PasteTag to a recorder with the title "Editor"; undone on
// destruction.
struct DeliveryFixture {
    RecordingDelivery delivery;
    QString title = QStringLiteral("Editor");

    DeliveryFixture()
    {
        MessageBox::setTestMode(true);
        Pickers::setTestMode(true);
        setPasteTagBackend(&delivery);
        setPasteTagTitleSource([this] { return title; });
    }
    ~DeliveryFixture()
    {
        setPasteTagBackend(nullptr);
        setPasteTagTitleSource({});
        Pickers::setTestMode(false);
        MessageBox::setTestMode(false);
    }
    QStringList texts() const
    {
        QStringList result;
        for (const auto &call : delivery.calls)
            result.append(call.text);
        return result;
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
