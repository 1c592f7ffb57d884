#pragma once
// Receives the answers of our KWin scripts over D-Bus. It lives on a thread
// of its own, whose event loop Qt D-Bus delivers the calls on, so that a
// caller may wait for an answer on any thread, the GUI thread included,
// without running an event loop there. Only KWin may answer: an answer
// from any other sender on the bus is dropped, whatever token it names.

#include <QDBusContext>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QWaitCondition>
#include <chrono>
#include <map>
#include <optional>

namespace Tavix::Kde {

class ScriptAnswers : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.tavix.KWinScriptAnswers")

public:
    static constexpr char Interface[] = "io.github.tavix.KWinScriptAnswers";
    static constexpr char Method[] = "answer";

    // The unique bus name of the one sender whose answers count (KWin's).
    explicit ScriptAnswers(const QString &trustedSender);

    // The answer for token, once it came; nothing when none came in time.
    std::optional<QString> waitFor(const QString &token, std::chrono::milliseconds limit);
    // An answer as it came from sender; dropped unless that is KWin.
    void answerFrom(const QString &sender, const QString &token, const QString &text);

    // A token no other program can guess: 128 random bits.
    static QString newToken();

public Q_SLOTS:
    Q_SCRIPTABLE void answer(const QString &token, const QString &text);

private:
    const QString trustedSender;
    QMutex mutex;
    QWaitCondition arrived;
    std::map<QString, QString> answers;
};

} // namespace Tavix::Kde
