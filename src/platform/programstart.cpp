#include "platform/programstart.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// This glibc's header declares pidfd_open without C linkage.
extern "C" {
#include <sys/pidfd.h>
}

extern char **environ;

namespace Tavix {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// Inside double quotes a backslash quotes only these; before anything else
// it stands for itself.
bool escapableInDoubleQuotes(QChar c) { return c == u'$' || c == u'`' || c == u'"' || c == u'\\' || c == u'\n'; }

QString describeErrno(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Collects the exit status of a started program when it ends, so that it
// leaves no zombie behind while the tool runs on. Nothing waits for it: the
// event loop hears of the exit through a pidfd.
void reapWhenFinished(pid_t pid)
{
    if (!QCoreApplication::instance())
        return;
    const int pidfd = pidfd_open(pid, 0);
    if (pidfd < 0)
        return;
    auto *notifier = new QSocketNotifier(pidfd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, pid, pidfd] {
        waitpid(pid, nullptr, WNOHANG);
        notifier->setEnabled(false);
        ::close(pidfd);
        notifier->deleteLater();
    });
}

// posix_spawn reports a failed exec (missing file, no permission, a file
// that is no program) through its result, since the child shares our memory
// until the exec; it never falls back to running the file through a shell.
int spawnDetached(const QStringList &command, pid_t *pid)
{
    std::vector<QByteArray> encoded;
    encoded.reserve(command.size());
    for (const QString &word : command)
        encoded.push_back(QFile::encodeName(word));
    std::vector<char *> argv;
    for (QByteArray &word : encoded)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own, so the program outlives the tool and its
    // terminal; a clean signal state, as if started from the desktop.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    sigset_t signalSet;
    sigemptyset(&signalSet);
    posix_spawnattr_setsigmask(&attributes, &signalSet);
    sigfillset(&signalSet);
    posix_spawnattr_setsigdefault(&attributes, &signalSet);

    // The program gets none of our files (database, display connection).
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);

    const int result = posix_spawnp(pid, argv.front(), &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return result;
}

} // namespace

QStringList shellWords(const QString &commandText)
{
    QStringList words;
    QString word;
    bool inWord = false; // a quoted empty text is a word too
    enum { Plain, Single, Double } quote = Plain;

    for (qsizetype i = 0; i < commandText.size(); ++i) {
        const QChar c = commandText[i];
        const bool hasNext = i + 1 < commandText.size();
        if (quote == Single) {
            if (c == u'\'')
                quote = Plain;
            else
                word += c;
        } else if (quote == Double) {
            if (c == u'"') {
                quote = Plain;
            } else if (c == u'\\' && hasNext && escapableInDoubleQuotes(commandText[i + 1])) {
                if (commandText[++i] != u'\n')
                    word += commandText[i];
            } else {
                word += c;
            }
        } else if (isBlank(c)) {
            if (inWord)
                words.append(std::exchange(word, {}));
            inWord = false;
        } else if (c == u'\\' && hasNext && commandText[i + 1] == u'\n') {
            ++i; // a backslash before a line break joins the lines
        } else {
            inWord = true;
            if (c == u'\'')
                quote = Single;
            else if (c == u'"')
                quote = Double;
            else if (c == u'\\' && hasNext)
                word += commandText[++i];
            else
                word += c;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

QStringList programAndArguments(const QString &commandText)
{
    const QFileInfo whole(commandText);
    if (commandText.contains(u'/') && whole.exists() && !whole.isDir())
        return { commandText };
    const QStringList words = shellWords(commandText);
    return words.isEmpty() ? QStringList { commandText } : words;
}

ProgramStart startProgram(const QString &commandText)
{
    pid_t pid = 0;
    const int error = spawnDetached(programAndArguments(commandText), &pid);
    if (error != 0)
        return { false, describeErrno(error) };
    reapWhenFinished(pid);
    return { true, {} };
}

} // namespace Tavix
