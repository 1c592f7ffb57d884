// The KWin scripts for each scripting API, and the answers they give.

#include "platform/kde/kwinscripts.h"
#include "platform/kde/scriptanswers.h"

#include <QRegularExpression>
#include <QTest>

using namespace Tavix::Kde;

namespace {

// The last field is the token, "7", which the scripts have to hand back with their answer. The
// values turn up again, in this order, in the callDBus text namesOfEachApi() looks for.
const AnswerAddress address { QStringLiteral(":1.42"), QStringLiteral("/io/github/tavix/KWinScriptAnswers"),
    QStringLiteral("io.github.tavix.KWinScriptAnswers"), QStringLiteral("answer"), QStringLiteral("7") };

} // namespace

class KWinScriptsTest : public QObject {
    Q_OBJECT

private slots:
    void apiFromVersion_data()
    {
        QTest::addColumn<QString>("information");
        QTest::addColumn<KWinApi>("api");
        QTest::newRow("5.27") << QStringLiteral("Version\n=======\nKWin version: 5.27.5\nQt Version: 5.15.8\n")
                              << KWinApi::Plasma5;
        QTest::newRow("6.5") << QStringLiteral("Version\n=======\nKWin version: 6.5.2\n") << KWinApi::Plasma6;
        // Information that names no version counts as Plasma 5.
        QTest::newRow("not said") << QString() << KWinApi::Plasma5;
    }

    void apiFromVersion()
    {
        QFETCH(QString, information);
        QFETCH(KWinApi, api);
        QCOMPARE(apiFromSupportInformation(information), api);
    }

    // Each API's names, never the other's: a KWin 6 script that asks for
    // clients fails, and a KWin 5 one that asks for windows.
    void namesOfEachApi_data()
    {
        QTest::addColumn<KWinApi>("api");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("active");
        // Given without "workspace." so that the other API's name is found wherever it stands in a
        // script, even as part of a longer word.
        QTest::addColumn<QString>("otherActive");
        QTest::newRow("Plasma 5") << KWinApi::Plasma5 << QStringLiteral("workspace.clientList()")
                                  << QStringLiteral("workspace.activeClient") << QStringLiteral("activeWindow");
        QTest::newRow("Plasma 6") << KWinApi::Plasma6 << QStringLiteral("workspace.windowList()")
                                  << QStringLiteral("workspace.activeWindow") << QStringLiteral("activeClient");
    }

    void namesOfEachApi()
    {
        QFETCH(KWinApi, api);
        QFETCH(QString, list);
        QFETCH(QString, active);
        QFETCH(QString, otherActive);
        const QString activate = activateScript(api, QStringLiteral("{abc}"), address);
        QVERIFY(activate.contains(list));
        QVERIFY(listWindowsScript(api, address).contains(list));
        // The script has to assign an entry of the window list to the property, as that is what
        // activates a window. Merely reading the property would not pass.
        QVERIFY(activate.contains(active + QStringLiteral(" = windows[i]")));
        QVERIFY(activate.contains(active));
        QVERIFY(activeWindowScript(api, address).contains(active));
        for (const QString &script : { activate, listWindowsScript(api, address), activeWindowScript(api, address) }) {
            // A plain substring search: a local variable or a comment in the script that used the
            // other API's name would fail here too.
            QVERIFY(!script.contains(otherActive));
            // The pieces join into one string. It fixes the order of the arguments and also the
            // variable name "value", and all three scripts have to send their answer through this
            // same call.
            QVERIFY(script.contains(QStringLiteral(
                "callDBus(\":1.42\", \"/io/github/tavix/KWinScriptAnswers\", \"io.github.tavix.KWinScriptAnswers\", "
                "\"answer\", \"7\", JSON.stringify(value))")));
        }
    }

    // An id goes into the script as a string literal, whatever it holds.
    void windowIdIsQuoted()
    {
        const QString script = activateScript(KWinApi::Plasma5, QStringLiteral("a\"b\\c\nd"), address);
        // The expected text is escaped twice, once for C++ and once for JavaScript. The id a"b\c,
        // a line break and d has to appear in the script as "a\"b\\c\nd", with the line break
        // written as a backslash and an n.
        QVERIFY(script.contains(QStringLiteral("=== \"a\\\"b\\\\c\\nd\")")));
        // Line and paragraph separators end a literal in older JavaScript.
        const QString separators = activateScript(KWinApi::Plasma5, QStringLiteral("a\u2028b\u2029c"), address);
        QVERIFY(separators.contains(QStringLiteral("=== \"a\\u2028b\\u2029c\")")));
        QVERIFY(!separators.contains(QChar(0x2028)) && !separators.contains(QChar(0x2029)));
    }

    // Another program on the bus that learns or guesses a token cannot
    // answer in KWin's place.
    void onlyKWinsAnswersCount()
    {
        // The argument is the bus name whose answers count. The calls below differ from one
        // another in sender and text while the token stays the same.
        ScriptAnswers answers(QStringLiteral(":1.5"));
        const QString token = ScriptAnswers::newToken();
        answers.answerFrom(QStringLiteral(":1.9"), token, QStringLiteral("[forged]"));
        // A call without a sender is refused like one from a stranger.
        answers.answerFrom(QString(), token, QStringLiteral("[forged]"));
        // With a wait of zero this only looks at what has already come in, so the test needs no
        // timing. Neither refused answer may have been stored.
        QCOMPARE(answers.waitFor(token, std::chrono::milliseconds(0)), std::nullopt);
        // The refused attempts have not used up the token: the right sender can still answer with
        // it. The answer "[]" is a value and not the same as std::nullopt.
        answers.answerFrom(QStringLiteral(":1.5"), token, QStringLiteral("[]"));
        QCOMPARE(answers.waitFor(token, std::chrono::milliseconds(0)), std::optional(QStringLiteral("[]")));

        QCOMPARE(token.size(), 32);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(token).hasMatch());
        QVERIFY(ScriptAnswers::newToken() != token);
    }

    void windowListKeepsOrdinaryWindowsInOrder()
    {
        const std::optional<std::vector<ScriptWindow>> windows = parseWindowList(QStringLiteral(
            R"([{"id":"{1}","title":"Desktop","pid":10,"app":"plasmashell","active":false,"normal":false},)"
            R"({"id":"{2}","title":"notes.txt — FeatherPad","pid":20,"app":"featherpad","active":false,"normal":true},)"
            R"({"id":"{3}","title":"HTML Tavix Tags","pid":30,"app":"tavix","active":true,"normal":true}])"));
        QVERIFY(windows.has_value());
        // The entry with "normal" false is dropped and the others move up, so {2} is at 0 and {3}
        // at 1. Being active does not bring {3} to the front.
        QCOMPARE(windows->size(), 2u);
        QCOMPARE(windows->at(0).id, QStringLiteral("{2}"));
        QCOMPARE(windows->at(0).title, QStringLiteral("notes.txt — FeatherPad"));
        QCOMPARE(windows->at(0).pid, 20);
        QCOMPARE(windows->at(0).appId, QStringLiteral("featherpad"));
        QCOMPARE(windows->at(1).id, QStringLiteral("{3}"));
    }

    void answersThatAreNotOnesAreNone()
    {
        // Valid JSON of the wrong shape gives nothing, just like broken JSON: a window list has to
        // be an array, and the active window below an object.
        QVERIFY(!parseWindowList(QStringLiteral("{\"id\":\"x\"}")).has_value());
        QVERIFY(!parseWindowList(QStringLiteral("[broken")).has_value());
        QCOMPARE(parseActiveWindow(QStringLiteral("{\"id\":\"{5}\"}")), std::optional(QStringLiteral("{5}")));
        // An empty id is a proper answer and comes back as an empty string. Callers can tell it
        // from std::nullopt, which stands for an answer that could not be read.
        QCOMPARE(parseActiveWindow(QStringLiteral("{\"id\":\"\"}")), std::optional(QString()));
        QVERIFY(!parseActiveWindow(QStringLiteral("[]")).has_value());
    }
};

QTEST_GUILESS_MAIN(KWinScriptsTest)
#include "tst_kwinscripts.moc"
