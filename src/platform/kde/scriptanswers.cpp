/*
 * Passes texts that arrive over D-Bus to a caller waiting on another thread, through a map keyed
 * by token under one mutex. answerFrom stores a text and wakes the waiters, and waitFor removes
 * the one it returns.
 */
#include "platform/kde/scriptanswers.h"

#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QRandomGenerator>

namespace Tavix::Kde {

ScriptAnswers::ScriptAnswers(const QString &trustedSender_)
    : trustedSender(trustedSender_)
{
}

QString ScriptAnswers::newToken()
{
    quint32 bits[4];
    QRandomGenerator::system()->fillRange(bits);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bits), sizeof bits).toHex());
}

void ScriptAnswers::answer(const QString &token, const QString &text)
{
    // Called directly rather than over D-Bus, there is no message to ask, and the empty sender
    // makes answerFrom drop the text.
    answerFrom(calledFromDBus() ? message().service() : QString(), token, text);
}

void ScriptAnswers::answerFrom(const QString &sender, const QString &token, const QString &text)
{
    if (sender.isEmpty() || sender != trustedSender)
        return;
    const QMutexLocker locker(&mutex);
    answers[token] = text;
    arrived.wakeAll();
}

std::optional<QString> ScriptAnswers::waitFor(const QString &token, std::chrono::milliseconds limit)
{
    // One deadline spans the loop, so wake-ups for other tokens do not lengthen the wait.
    const QDeadlineTimer deadline(limit);
    QMutexLocker locker(&mutex);
    for (;;) {
        if (const auto found = answers.find(token); found != answers.end()) {
            QString text = std::move(found->second);
            answers.erase(found);
            return text;
        }
        if (!arrived.wait(&mutex, deadline))
            return std::nullopt;
    }
}

} // namespace Tavix::Kde
