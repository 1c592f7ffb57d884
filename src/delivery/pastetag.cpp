#include "delivery/pastetag.h"

#include "common/messagebox.h"
#include "common/programvalues.h"
#include "delivery/deliveryqueue.h"
#include "platform/shared/deliverytrace.h"

#include <QWidget>
#include <cstdio>

namespace Tavix {

PasteTag::PasteTag(TitleSource titleSource, QWidget *messageParent, DeliveryQueue &queue, QObject *parent)
    : QObject(parent)
    , m_titleSource(std::move(titleSource))
    , m_messageParent(messageParent)
    , m_queue(queue)
{
    connect(&queue, &DeliveryQueue::deliveryFinished, this, &PasteTag::reportFinished);
}

QString tagErrorText(qsizetype typed, qsizetype total, int dropped)
{
    QString text = TagErrorMessage;
    if (typed > 0)
        text += QStringLiteral("\n\nTyping stopped after %1 of %2 characters.").arg(typed).arg(total);
    if (dropped == 1)
        text += QStringLiteral("\n\n1 more tag waiting to be typed was not delivered.");
    else if (dropped > 1)
        text += QStringLiteral("\n\n%1 more tags waiting to be typed were not delivered.").arg(dropped);
    return text;
}

void PasteTag::operator()(const QString &snippet) const
{
    const QString title = m_titleSource ? m_titleSource() : QString();
    if (title.isEmpty()) {
        MessageBox::beep();
        MessageBox::show(m_messageParent, QStringLiteral("Need application title."), QStringLiteral("App Error"),
            MessageBox::Critical);
        return;
    }
    traceStep("snippet asked for");
    m_queue.enqueue(title, snippet);
}

void PasteTag::reportFinished(const DeliveryResult &result, qsizetype total, int dropped)
{
    // The box says only that a delivery failed; TAVIX_DEBUG_DELIVERY=1 says
    // how each one ended, and why one failed, for a bug report.
    const bool debugging = qEnvironmentVariableIntValue("TAVIX_DEBUG_DELIVERY") == 1;
    if (debugging && result.ok())
        std::fprintf(stderr, "tavix: delivery %s after %lld of %lld characters\n",
            result.stopped ? "stopped" : "done", static_cast<long long>(result.typedCharacters),
            static_cast<long long>(total));
    if (result.ok() && !result.stopped)
        return;
    if (result.ok()) { // stopped by the user, who knows; only the dropped ones need saying
        if (dropped > 0)
            MessageBox::show(m_messageParent,
                dropped == 1 ? QStringLiteral("Typing was stopped. 1 more tag waiting to be typed was not delivered.")
                             : QStringLiteral("Typing was stopped. %1 more tags waiting to be typed were not delivered.")
                                   .arg(dropped),
                ApplicationTitle, MessageBox::Exclamation);
        return;
    }
    if (debugging)
        std::fprintf(stderr, "tavix: delivery failed after %lld of %lld characters: %s\n",
            static_cast<long long>(result.typedCharacters), static_cast<long long>(total),
            qPrintable(result.detail.isEmpty() ? QStringLiteral("(no detail)") : result.detail));
    QString text = tagErrorText(result.typedCharacters, total, dropped);
    // A refused text was refused for what it holds: the user can change
    // that, so the box names it.
    if (result.error == DeliveryError::TextRefused && !result.detail.isEmpty())
        text += QStringLiteral("\n\n") + result.detail;
    // Why this desktop refuses typed keys is worth one explanation per run,
    // not one with every tag.
    if (result.error == DeliveryError::NoDisplay && !result.detail.isEmpty() && !m_noDisplayExplained) {
        m_noDisplayExplained = true;
        text += QStringLiteral("\n\n") + result.detail;
    }
    MessageBox::show(m_messageParent, text, QStringLiteral("Tag Error"), MessageBox::Critical);
}

} // namespace Tavix
