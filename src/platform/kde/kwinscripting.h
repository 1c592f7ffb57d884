#pragma once
// Runs our KWin scripts: each is written to a file, loaded through KWin's
// scripting interface on the session bus, run, and unloaded once it has
// answered. The answers come on a bus connection of our own, to an object
// that lives on a thread of its own (ScriptAnswers). Usable from one
// thread at a time, any thread.

#include "platform/kde/kwinscripts.h"

#include <QDBusConnection>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace Tavix::Kde {

class ScriptAnswers;

class KWinScripting {
    Q_DISABLE_COPY(KWinScripting)

public:
    // Nothing when KWin's scripting does not answer on the session bus.
    static std::unique_ptr<KWinScripting> connect();
    ~KWinScripting();

    // Runs the script that makeScript writes for KWin's API and the answer
    // address, and returns its answer; nothing, with lastError() saying
    // why, when KWin did not run it or it did not answer in time.
    using ScriptMaker = std::function<QString(KWinApi, const AnswerAddress &)>;
    std::optional<QString> run(const ScriptMaker &makeScript);
    QString lastError() const { return error; }

private:
    KWinScripting() = default;

    QString connectionName;
    std::unique_ptr<QDBusConnection> answersBus;
    std::unique_ptr<QThread> answersThread;
    ScriptAnswers *answers = nullptr;
    KWinApi scriptApi = KWinApi::Plasma5;
    QString error;
};

} // namespace Tavix::Kde
