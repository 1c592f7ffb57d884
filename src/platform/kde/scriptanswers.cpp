#include "platform/kde/scriptanswers.h"

#include <QDeadlineTimer>

namespace Tavix::Kde {

void ScriptAnswers::answer(const QString &token, const QString &text)
{
    const QMutexLocker locker(&mutex);
    answers[token] = text;
    arrived.wakeAll();
}

std::optional<QString> ScriptAnswers::waitFor(const QString &token, std::chrono::milliseconds limit)
{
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
