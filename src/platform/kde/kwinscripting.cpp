/*
 * Gets answers out of KWin by having it run a script that calls back over D-Bus. connect() checks
 * that KWin is there, picks the scripting API and sets up the receiving end: a bus connection and
 * an object on its own thread, so an answer can arrive while the caller of run() is blocked. run()
 * then writes, loads, starts, awaits and unloads one script, with a fresh token tying the answer
 * to that run.
 */
#include "platform/kde/kwinscripting.h"

#include "platform/kde/scriptanswers.h"
#include "platform/shared/dbuscall.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QTemporaryFile>
#include <QThread>
#include <atomic>

namespace Tavix::Kde {

namespace {

constexpr char KWinService[] = "org.kde.KWin";
constexpr char ScriptingInterface[] = "org.kde.kwin.Scripting";
constexpr char AnswersPath[] = "/io/github/tavix/KWinScriptAnswers";
// KWin answers within milliseconds; a KWin that has not answered by then
// is busy with something that will not end soon.
constexpr int CallTimeoutMs = 10000;
// Comes on top of the timeouts of the load, run and unload calls: at worst one run() blocks for
// about 4 times 10000 ms, 40 seconds.
constexpr std::chrono::milliseconds AnswerWait(10000);

DBusAnswer callKWin(const QString &path, const char *interface, const char *method, const QVariantList &arguments)
{
    return callOnSessionBus({ QLatin1String(KWinService), path, QLatin1String(interface) }, QLatin1String(method),
        arguments, CallTimeoutMs, QStringLiteral("KWin did not answer"));
}

} // namespace

std::unique_ptr<KWinScripting> KWinScripting::connect()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The connection is tested first because interface() is null on a bus that is not connected.
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(QLatin1String(KWinService)))
        return nullptr;
    const DBusAnswer information = callKWin(QStringLiteral("/KWin"), "org.kde.KWin", "supportInformation", {});
    if (!information.ok() || information.reply.arguments().isEmpty())
        return nullptr;

    // From here on an early return goes through the destructor, which takes down what was set up
    // so far.
    std::unique_ptr<KWinScripting> scripting(new KWinScripting);
    scripting->scriptApi = apiFromSupportInformation(information.value().toString());
    static std::atomic<quint64> connections = 0;
    // Qt keeps connections by name and the destructor closes this one by name, so two instances
    // must not share one.
    scripting->connectionName = QStringLiteral("tavix-kwin-answers-%1").arg(++connections);
    scripting->answersBus = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, scripting->connectionName));
    scripting->answersThread = std::make_unique<QThread>();
    scripting->answersThread->start();
    // Answers count only from the process that owns KWin's name now.
    const QString kwin = bus.interface()->serviceOwner(QLatin1String(KWinService)).value();
    if (kwin.isEmpty())
        return nullptr;
    scripting->answers = new ScriptAnswers(kwin);
    // Moved before it is registered, so that calls are delivered on the answers thread from the
    // first one on.
    scripting->answers->moveToThread(scripting->answersThread.get());
    if (!scripting->answersBus->isConnected()
        || !scripting->answersBus->registerObject(
            QLatin1String(AnswersPath), scripting->answers, QDBusConnection::ExportScriptableSlots))
        return nullptr;
    return scripting;
}

KWinScripting::~KWinScripting()
{
    // The order matters: first no new call can come in, then the thread's event loop ends, and
    // with the thread finished the object that lived on it can be deleted from here.
    if (answersBus) {
        answersBus->unregisterObject(QLatin1String(AnswersPath));
        answersBus.reset();
        QDBusConnection::disconnectFromBus(connectionName);
    }
    if (answersThread) {
        answersThread->quit();
        answersThread->wait();
    }
    delete answers;
}

std::optional<QString> KWinScripting::run(const ScriptMaker &makeScript)
{
    const QString token = ScriptAnswers::newToken();
    const AnswerAddress address { answersBus->baseService(), QLatin1String(AnswersPath),
        QLatin1String(ScriptAnswers::Interface), QLatin1String(ScriptAnswers::Method), token };
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/tavix-kwin-XXXXXX.js"));
    // Flushed because KWin opens the file by its name. It is removed when this function returns,
    // after both the load and the run call.
    if (!file.open() || file.write(makeScript(scriptApi, address).toUtf8()) < 0 || !file.flush()) {
        error = QStringLiteral("cannot write the KWin script: %1").arg(file.errorString());
        return std::nullopt;
    }
    // Unique on the bus: several of our processes may run scripts at once.
    QString plugin = QStringLiteral("tavix-%1-%2").arg(address.service, token);
    // A service of ":1.42" gives "tavix-_1_42-" and the token.
    plugin.replace(u':', u'_').replace(u'.', u'_');

    const DBusAnswer loaded
        = callKWin(QStringLiteral("/Scripting"), ScriptingInterface, "loadScript", { file.fileName(), plugin });
    // Also clears what an earlier run left in error.
    error = loaded.failure;
    if (!error.isEmpty())
        return std::nullopt;
    const int id = loaded.value().toInt();
    if (id < 0) {
        error = QStringLiteral("KWin did not load its script");
        return std::nullopt;
    }
    // Script 3 is at /Scripting/Script3 in Plasma 6 and at /3 in Plasma 5.
    const QString scriptPath
        = scriptApi == KWinApi::Plasma6 ? QStringLiteral("/Scripting/Script%1").arg(id) : QStringLiteral("/%1").arg(id);
    error = callKWin(scriptPath, "org.kde.kwin.Script", "run", {}).failure;
    std::optional<QString> answer;
    if (error.isEmpty()) {
        answer = answers->waitFor(token, AnswerWait);
        if (!answer)
            error = QStringLiteral("KWin's script did not answer");
    }
    // Reached on failure and timeout too, so a script that was loaded does not stay in KWin; the
    // result does not change the answer.
    callKWin(QStringLiteral("/Scripting"), ScriptingInterface, "unloadScript", { plugin });
    return answer;
}

} // namespace Tavix::Kde
