#pragma once
// Receives the answers of our KWin scripts over D-Bus. It lives on a thread
// of its own, whose event loop Qt D-Bus delivers the calls on, so that a
// caller may wait for an answer on any thread, the GUI thread included,
// without running an event loop there.

#include <QMutex>
#include <QObject>
#include <QString>
#include <QWaitCondition>
#include <chrono>
#include <map>
#include <optional>

namespace Tavix::Kde {

class ScriptAnswers : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.tavix.KWinScriptAnswers")

public:
    static constexpr char Interface[] = "io.github.tavix.KWinScriptAnswers";
    static constexpr char Method[] = "answer";

    // The answer for token, once it came; nothing when none came in time.
    std::optional<QString> waitFor(const QString &token, std::chrono::milliseconds limit);

public Q_SLOTS:
    Q_SCRIPTABLE void answer(const QString &token, const QString &text);

private:
    QMutex mutex;
    QWaitCondition arrived;
    std::map<QString, QString> answers;
};

} // namespace Tavix::Kde
