#pragma once
// Starting an external program from a command text, the way the Editor menu
// needs it: detached, in a session of its own, without a shell and without
// waiting for it.

#include <QString>
#include <QStringList>

namespace Tavix {

struct ProgramStart {
    bool started = false;
    // The operating system's description of why the start failed.
    QString error;
};

// Splits a command text into words as a POSIX shell does (blanks separate,
// single quotes, double quotes and backslashes quote), but expands, runs and
// redirects nothing. An unclosed quote runs to the end of the text.
QStringList shellWords(const QString &commandText);

// What startProgram runs: the whole text when it names an existing file (so
// a path with spaces needs no quotes), otherwise its words. A text of blanks
// only is kept whole, so that its start fails as a missing program would.
QStringList programAndArguments(const QString &commandText);

// Starts the program named by the command text. A name without a folder is
// looked up through PATH. Returns as soon as the program runs (or the start
// failed); the program is never waited for.
ProgramStart startProgram(const QString &commandText);

} // namespace Tavix
