/*
 * Checks the title, then either queues a snippet or types it in place, using wiring that the
 * setters share with PasteTag(). Only the in-place path reports a failed delivery here.
 */
#include "core/pastetag.h"

#include "core/deliveryqueue.h"
#include "core/messagebox.h"
#include "platform/keyboarddelivery.h"

#include <QPointer>
#include <QWidget>

namespace Tavix {

namespace {

// The QPointers turn null when their object is destroyed, so a deleted queue means typing in
// place; the backend is a plain pointer and must outlive its use.
struct PasteTagWiring {
    std::function<QString()> titleSource;
    QPointer<QWidget> messageParent;
    KeyboardDelivery *backend = nullptr;
    QPointer<DeliveryQueue> queue;
};

PasteTagWiring &wiring()
{
    // Built on the first call, so the setters may run in any order.
    static PasteTagWiring state;
    return state;
}

} // namespace

void setPasteTagTitleSource(std::function<QString()> titleSource) { wiring().titleSource = std::move(titleSource); }
void setPasteTagMessageParent(QWidget *parent) { wiring().messageParent = parent; }
void setPasteTagBackend(KeyboardDelivery *backend) { wiring().backend = backend; }
void setPasteTagQueue(DeliveryQueue *queue) { wiring().queue = queue; }

QString tagErrorText(qsizetype typed, qsizetype total)
{
    // With 500 of 2000 typed the second paragraph is added; with none, the message stands alone.
    if (typed <= 0)
        return TagErrorMessage;
    return TagErrorMessage + QStringLiteral("\n\nTyping stopped after %1 of %2 characters.").arg(typed).arg(total);
}

void PasteTag(const QString &snippet)
{
    const PasteTagWiring &w = wiring();
    const QString title = w.titleSource ? w.titleSource() : QString();
    if (title.isEmpty()) {
        MessageBox::beep();
        MessageBox::show(w.messageParent, QStringLiteral("Need application title."), QStringLiteral("App Error"),
            MessageBox::Critical);
        return;
    }
    if (w.queue) {
        w.queue->enqueue(title, snippet);
        return;
    }
    // Without a backend this counts as a failure with nothing typed.
    const DeliveryResult result
        = w.backend ? w.backend->deliver(title, snippet) : DeliveryResult { DeliveryError::NoDisplay, 0, {} };
    if (!result.ok())
        MessageBox::show(w.messageParent, tagErrorText(result.typedCharacters, snippet.size()),
            QStringLiteral("Tag Error"), MessageBox::Critical);
}

} // namespace Tavix
