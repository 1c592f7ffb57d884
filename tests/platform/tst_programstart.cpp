/*
 * Checks how a command line is split into words and how a program is started from it without a
 * shell. A folder of small probe programs is set up once, and the probe is cleared before each
 * row, so that what a row reads back comes from its own start. A start that should fail is judged
 * by its error text. One that should work is judged by what the probe recorded: its arguments, its
 * session and its process id.
 */
#include "platform/programstart.h"

#include "../editors/programprobe.h"

#include <QTest>
#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace Tavix;

class tst_ProgramStart : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. If a check fails here, Qt Test runs none of them.
    void initTestCase()
    {
        QVERIFY(m_probe.isValid());
        QVERIFY(m_probe.addProgram("my tools/editor.sh"));
        QVERIFY(m_probe.addProgram("editor.sh"));
        QVERIFY(m_probe.addProgram("bin/tavix-probe-editor"));
        QVERIFY(m_probe.addProgram("readonly.sh", ProgramProbe::NotExecutable));
        // Has the execute bit but is neither a binary nor a script with a "#!" line, so the kernel
        // answers ENOEXEC. A shell would have tried to run it as a script.
        QVERIFY(m_probe.addFile("notes.txt", "just some words\n", ProgramProbe::Executable));
        m_probe.prependToPath("bin");
    }

    void init() { m_probe.clear(); }

    void shellWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("blanks and tabs separate") << "a \t b  " << QStringList { "a", "b" };
        QTest::newRow("single quotes keep all") << "'a \"b\" \\c $d'" << QStringList { "a \"b\" \\c $d" };
        // Between double quotes a backslash escapes the quote, the dollar sign and itself, but
        // stays before an ordinary letter: \c remains \c while \$ becomes $.
        QTest::newRow("double quotes escape a few") << "\"a\\\"b\\c\\$d\\\\\"" << QStringList { "a\"b\\c$d\\" };
        QTest::newRow("backslash outside quotes") << "a\\ b \\'c \\\\" << QStringList { "a b", "'c", "\\" };
        QTest::newRow("empty quoted words") << "a '' \"\"" << QStringList { "a", "", "" };
        QTest::newRow("quoted parts join") << "pre'mid'\"post\"end" << QStringList { "premidpostend" };
        QTest::newRow("unclosed quote runs to end") << "a 'b c" << QStringList { "a", "b c" };
        QTest::newRow("trailing backslash kept") << "a\\" << QStringList { "a\\" };
        QTest::newRow("line continuation") << "a\\\nb" << QStringList { "ab" };
        QTest::newRow("blanks only") << "   " << QStringList {};
    }

    void shellWords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        // The qualifier is needed because the test slot of the same name hides the function.
        QCOMPARE(Tavix::shellWords(text), words);
    }

    void startProgram_data()
    {
        QTest::addColumn<QString>("command"); // {dir} is the test's folder
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("failure"); // errno of a failed start, 0 when it runs

        QTest::newRow("path with spaces") << "{dir}/my tools/editor.sh" << QStringList {} << 0;
        QTest::newRow("path with arguments")
            << "{dir}/editor.sh -n page.html" << QStringList { "-n", "page.html" } << 0;
        QTest::newRow("quoted path and arguments") << "'{dir}/my tools/editor.sh' \"two words\" three\\ four"
                                                   << QStringList { "two words", "three four" } << 0;
        // Variables, backquotes, redirection, semicolons and wildcards must arrive as plain text.
        QTest::newRow("no shell") << "{dir}/editor.sh $HOME `id` a>b c;d *"
                                  << QStringList { "$HOME", "`id`", "a>b", "c;d", "*" } << 0;
        QTest::newRow("bare name through PATH") << "tavix-probe-editor x" << QStringList { "x" } << 0;
        QTest::newRow("missing file") << "{dir}/no-such-editor" << QStringList {} << ENOENT;
        QTest::newRow("not executable") << "{dir}/readonly.sh" << QStringList {} << EACCES;
        QTest::newRow("not a program") << "{dir}/notes.txt" << QStringList {} << ENOEXEC;
        // Blanks give no words, so there is no program to start, which is reported like a missing
        // file.
        QTest::newRow("blanks only") << "   " << QStringList {} << ENOENT;
    }

    void startProgram()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, arguments);
        QFETCH(int, failure);

        const ProgramStart start = Tavix::startProgram(m_probe.expand(command));

        if (failure != 0) {
            QVERIFY(!start.started);
            // The error has to be the system's own text for that errno.
            QCOMPARE(start.error, QString::fromLocal8Bit(std::strerror(failure)));
            return;
        }
        QVERIFY2(start.started, qPrintable(start.error));
        // A successful start does not mean that the program has already done its work, so the
        // record is waited for before it is read.
        QTRY_VERIFY_WITH_TIMEOUT(m_probe.hasRun(), 20000);
        const ProgramProbe::Run run = m_probe.run();
        QCOMPARE(run.arguments, arguments);
        // Its own session: the program leads it, and it is not ours.
        QCOMPARE(run.session, run.pid);
        QVERIFY(run.session.toLongLong() != getsid(0));
        // Once it ends it is reaped, not left behind as a zombie.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists("/proc/" + run.pid), 20000);
    }

private:
    ProgramProbe m_probe;
};
QTEST_GUILESS_MAIN(tst_ProgramStart)
#include "tst_programstart.moc"
