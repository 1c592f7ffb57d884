#include "platform/programstart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace Tavix;

namespace {

// A stand-in program: records its pid, its /proc stat line (for the session)
// and its arguments, one a line, then renames the record into place so the
// test never reads half of it.
QByteArray recorderScript(const QString &record)
{
    const QByteArray path = QFile::encodeName(record);
    return "#!/bin/sh\n{ echo $$; cat /proc/self/stat; for a; do printf '%s\\n' \"$a\"; done; } > '" + path
        + ".tmp' && mv '" + path + ".tmp' '" + path + "'\n";
}

void writeFile(const QString &path, const QByteArray &content, QFile::Permissions permissions)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QVERIFY(file.setPermissions(permissions));
}

constexpr QFile::Permissions Executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions NotExecutable = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

class tst_ProgramStart : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QByteArray script = recorderScript(record());
        writeFile(m_dir.filePath("my tools/editor.sh"), script, Executable);
        writeFile(m_dir.filePath("editor.sh"), script, Executable);
        writeFile(m_dir.filePath("bin/tavix-probe-editor"), script, Executable);
        writeFile(m_dir.filePath("readonly.sh"), script, NotExecutable);
        writeFile(m_dir.filePath("notes.txt"), "just some words\n", Executable);
        qputenv("PATH", QFile::encodeName(m_dir.filePath("bin")) + ':' + qgetenv("PATH"));
    }

    void init() { QFile::remove(record()); }

    void shellWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("blanks and tabs separate") << "a \t b  " << QStringList { "a", "b" };
        QTest::newRow("single quotes keep all") << "'a \"b\" \\c $d'" << QStringList { "a \"b\" \\c $d" };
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
        QTest::newRow("no shell") << "{dir}/editor.sh $HOME `id` a>b c;d *"
                                  << QStringList { "$HOME", "`id`", "a>b", "c;d", "*" } << 0;
        QTest::newRow("bare name through PATH") << "tavix-probe-editor x" << QStringList { "x" } << 0;
        QTest::newRow("missing file") << "{dir}/no-such-editor" << QStringList {} << ENOENT;
        QTest::newRow("not executable") << "{dir}/readonly.sh" << QStringList {} << EACCES;
        QTest::newRow("not a program") << "{dir}/notes.txt" << QStringList {} << ENOEXEC;
        QTest::newRow("blanks only") << "   " << QStringList {} << ENOENT;
    }

    void startProgram()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, arguments);
        QFETCH(int, failure);

        const ProgramStart start = Tavix::startProgram(command.replace("{dir}", m_dir.path()));

        if (failure != 0) {
            QVERIFY(!start.started);
            QCOMPARE(start.error, QString::fromLocal8Bit(std::strerror(failure)));
            return;
        }
        QVERIFY2(start.started, qPrintable(start.error));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record()), 20000);
        QFile file(record());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromLocal8Bit(file.readAll()).split('\n');
        lines.removeLast(); // the text ends in a line break
        QVERIFY(lines.size() >= 2);
        // Its own session: the program leads it, and it is not ours.
        const QString pid = lines.takeFirst();
        const QString session = lines.takeFirst().section(')', -1).split(' ', Qt::SkipEmptyParts).value(3);
        QCOMPARE(session, pid);
        QVERIFY(session.toLongLong() != getsid(0));
        QCOMPARE(lines, arguments);
        // Once it ends it is reaped, not left behind as a zombie.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists("/proc/" + pid), 20000);
    }

private:
    QString record() const { return m_dir.filePath("ran"); }

    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(tst_ProgramStart)
#include "tst_programstart.moc"
