// The delivery policy that every desktop shares, on a scripted backend:
// key inputs, batches, steps and progress, Stop, the focus checks, texts
// refused up front, and how much the result says arrived.

#include "platform/shared/desktopdelivery.h"

#include "support/scripteddesktop.h"

#include <QTest>

using namespace Tavix;

// Runs a DesktopDelivery against a ScriptedDesktop and compares the log, the progress reports and
// the result with what the script should lead to. A DesktopScript says what goes wrong and when,
// and the backend writes what it is asked to do into a log. One StopButton is shared by the
// backend and the ButtonMonitor, so a press that the script makes in the middle of a batch reaches
// the delivery through the monitor. Cases go through deliver(), or set up the same parts
// themselves where they need another title or several deliveries.
Q_DECLARE_METATYPE(Tavix::DesktopScript)

namespace {

// Keeps the progress reports in order and answers the stop question from the button as it is at
// that moment. It holds only a reference, so the button must outlive it.
class ButtonMonitor final : public DeliveryMonitor {
public:
    explicit ButtonMonitor(StopButton &button_)
        : button(button_)
    {
    }
    void progressed(qsizetype typed) override { reports.append(typed); }
    bool stopRequested() override { return button.pressed; }

    StopButton &button;
    QList<qsizetype> reports;
};

const QString Title = QStringLiteral("Editor");

struct Run {
    DeliveryResult result;
    QStringList log;
    QList<qsizetype> reports;
};

// Runs one delivery to the window called Title. The script is taken by value: a missing window
// list is filled in here, and the caller's copy stays as it was.
Run deliver(DesktopScript script, const QString &text, bool stopAtStart = false)
{
    // An empty list therefore cannot stand for a desktop without windows. Window 7 comes first and
    // does not match, so activating 9 shows that the title was looked up.
    if (script.windows.empty())
        script.windows = { { 7, QStringLiteral("Other"), true, {} }, { 9, Title, true, {} } };
    Run run;
    StopButton button { stopAtStart };
    DesktopDelivery delivery(std::make_unique<ScriptedDesktop>(script, run.log, button), script.steps);
    ButtonMonitor monitor(button);
    run.result = delivery.deliver(Title, text, monitor);
    run.reports = monitor.reports;
    return run;
}

// Such a line reads "keys 4: efgh": the index of its first key, counted in key inputs and not in
// characters, then the keys, with ⏎ for Enter.
QStringList sendsIn(const QStringList &log)
{
    QStringList sends;
    for (const QString &step : log)
        if (step.startsWith(QLatin1String("keys ")))
            sends.append(step);
    return sends;
}

// Batches begun, where each is batchSize keys long.
int batchesIn(const QStringList &log, std::size_t batchSize)
{
    // A send begins a batch when the index of its first key is a multiple of batchSize: with
    // batches of four sent two keys at a time, indexes 0, 2, 4 and 6 give two batches. This holds
    // only while no batch is cut short, and batchSize must not be 0.
    int batches = 0;
    for (const QString &send : sendsIn(log))
        batches += send.section(u' ', 1, 1).chopped(1).toULongLong() % batchSize == 0;
    return batches;
}

} // namespace

// Qt Test runs a slot ending in _data first, to fill the rows for the slot of the same name
// without the ending, so the two names must stay in step.
class TestDesktopDelivery : public QObject {
    Q_OBJECT
private slots:
    void typesInBatches_data();
    void typesInBatches();
    void stopsAndFailsBetweenBatches_data();
    void stopsAndFailsBetweenBatches();
    void refusesUntypeableTextUpFront_data();
    void refusesUntypeableTextUpFront();
    void refusedByTheDesktop();
    void stopBeforeAnything();
    void failsBeforeTyping_data();
    void failsBeforeTyping();
    void offersTitlesMostRecentFirst();
    void keepsToTheLastWindowAmongEqualMatches();
};

// The three numbers given to paced() are, in keys, the longest batch when the backend watches the
// window, the longest when it goes by time, and the longest single send. The rows with unequal
// numbers tell them apart.
void TestDesktopDelivery::typesInBatches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<DesktopScript>("script");
    QTest::addColumn<QStringList>("sends");
    QTest::addColumn<QList<qsizetype>>("reports");

    const auto paced = [](TypingSteps steps, bool watches = false, std::size_t batchEndsAt = 0) {
        DesktopScript script;
        script.steps = steps;
        script.watchesWindow = watches;
        script.batchEndsAt = batchEndsAt;
        return script;
    };
    QTest::newRow("one batch") << "abc" << paced({ 10, 10, 10 }) << QStringList { "keys 0: abc" }
                               << QList<qsizetype> { 0, 3 };
    QTest::newRow("batches of four") << "abcdefghij" << paced({ 4, 4, 4 })
                                     << QStringList { "keys 0: abcd", "keys 4: efgh", "keys 8: ij" }
                                     << QList<qsizetype> { 0, 4, 8, 10 };
    // Progress and the result count in the text's units.
    QTest::newRow("CR LF is one Enter") << "abc\r\nd" << paced({ 4, 4, 4 }) << QStringList { "keys 0: abc⏎", "keys 4: d" }
                                        << QList<qsizetype> { 0, 5, 6 };
    QTest::newRow("LF and CR are each one Enter")
        << "a\n\rb" << paced({ 2, 2, 2 }) << QStringList { "keys 0: a⏎", "keys 2: ⏎b" } << QList<qsizetype> { 0, 2, 4 };
    // Three keys fill the first batch but cover four UTF-16 units, as the emoji takes two, hence
    // the report of 4.
    QTest::newRow("a surrogate pair is one key")
        << QStringLiteral("ab😀c") << paced({ 3, 3, 3 }) << QStringList { QStringLiteral("keys 0: ab😀"), "keys 3: c" }
        << QList<qsizetype> { 0, 4, 5 };
    // One batch of eight goes out in sends of 3, 3 and 2, yet progress is reported only at the end
    // of the batch.
    QTest::newRow("steps within a batch")
        << "abcdefgh" << paced({ 8, 8, 3 }) << QStringList { "keys 0: abc", "keys 3: def", "keys 6: gh" }
        << QList<qsizetype> { 0, 8 };
    QTest::newRow("a watching pacer takes long batches")
        << "abcdefgh" << paced({ 6, 2, 6 }, true) << QStringList { "keys 0: abcdef", "keys 6: gh" }
        << QList<qsizetype> { 0, 6, 8 };
    QTest::newRow("a timed pacer takes short batches")
        << "abcdefgh" << paced({ 6, 4, 6 }) << QStringList { "keys 0: abcd", "keys 4: efgh" }
        << QList<qsizetype> { 0, 4, 8 };
    // The next batch starts where the cut one ended and may again be four keys long: it takes keys
    // 2 to 5, not just 2 and 3.
    QTest::newRow("the backend ends a batch early")
        << "abcdef" << paced({ 4, 4, 4 }, false, 2) << QStringList { "keys 0: ab", "keys 2: cdef" }
        << QList<qsizetype> { 0, 2, 6 };
    // Sizes of 0 count as 1, since a batch without keys would make no headway. The CR LF still
    // moves progress by two, from 1 to 3.
    QTest::newRow("a batch holds at least one key")
        << "a\r\nb" << paced({ 0, 0, 0 }) << QStringList { "keys 0: a", "keys 1: ⏎", "keys 2: b" }
        << QList<qsizetype> { 0, 1, 3, 4 };
    QTest::newRow("empty text") << "" << paced({ 4, 4, 4 }) << QStringList {} << QList<qsizetype> { 0 };
}

void TestDesktopDelivery::typesInBatches()
{
    QFETCH(QString, text);
    QFETCH(DesktopScript, script);
    QFETCH(QStringList, sends);
    QFETCH(QList<qsizetype>, reports);
    const Run run = deliver(script, text);
    QVERIFY2(run.result.ok(), qPrintable(run.result.detail));
    QVERIFY(!run.result.stopped);
    // Counted in UTF-16 units, as QString::size() does, so a CR LF or a surrogate pair counts two
    // though it is one key.
    QCOMPARE(run.result.typedCharacters, text.size());
    QCOMPARE(sendsIn(run.log), sends);
    QCOMPARE(run.reports, reports);
    QCOMPARE(run.log.mid(0, 3), (QStringList { "open", "activate 9", "begin" }));
    QCOMPARE(run.log.mid(run.log.size() - 2), (QStringList { "end", "closed" }));
}

// Twelve characters in three batches of four.
void TestDesktopDelivery::stopsAndFailsBetweenBatches_data()
{
    QTest::addColumn<DesktopScript>("script");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<qsizetype>("typed");
    QTest::addColumn<int>("batchesSent");

    // Each row starts from a fresh script and changes only what its lambda sets. batchesSent
    // counts the batches begun, which can be more than typed accounts for.
    const auto row
        = [](const char *name, auto change, DeliveryError error, bool stopped, qsizetype typed, int batchesSent) {
              DesktopScript script;
              change(script);
              QTest::newRow(name) << script << int(error) << stopped << typed << batchesSent;
          };
    constexpr auto None = DeliveryError::None;
    constexpr auto Failed = DeliveryError::TypingFailed;
    // The keys of a batch after which the focus is gone may have gone
    // elsewhere: that batch does not count.
    row(
        "focus lost during batch 1", [](DesktopScript &s) { s.focusLostAfterBatch = 1; }, Failed, false, 0, 1);
    row(
        "focus lost during batch 2", [](DesktopScript &s) { s.focusLostAfterBatch = 2; }, Failed, false, 4, 2);
    row(
        "focus lost during the last batch", [](DesktopScript &s) { s.focusLostAfterBatch = 3; }, Failed, false, 8, 3);
    // Moved between batches (while progress was reported): nothing more is
    // sent, and every batch before counts.
    row(
        "focus lost before batch 2", [](DesktopScript &s) { s.focusLostBeforeBatch = 2; }, Failed, false, 4, 1);
    row(
        "focus lost before batch 3", [](DesktopScript &s) { s.focusLostBeforeBatch = 3; }, Failed, false, 8, 2);
    // Batch 1 has gone out whole, so its four characters count. A stop is no error.
    row(
        "Stop during batch 1", [](DesktopScript &s) { s.stopDuringBatch = 1; }, None, true, 4, 1);
    // The whole text arrived: Stop came too late to matter.
    row(
        "Stop during the last batch", [](DesktopScript &s) { s.stopDuringBatch = 3; }, None, false, 12, 3);
    row(
        "Stop while the pacing waits", [](DesktopScript &s) { s.stopWhileWaitingBefore = 2; }, None, true, 4, 1);
    // The keys sent before the wait count; none after it is sent.
    row(
        "Stop while batch 2 waits partway",
        [](DesktopScript &s) {
            // Sends of two keys make batch 2 go out as ef and gh. The stop falls between them: 4
            // from batch 1 and 2 from ef make 6.
            s.steps.step = 2;
            s.stopHalfwayThroughBatch = 2;
        },
        None, true, 6, 2);
    // The click on Stop in the tool's own window took the focus: the keys of
    // that batch may have gone astray, but the user asked for the stop.
    row(
        "Stop clicked in the tool during batch 2", [](DesktopScript &s) { s.stopClickTakesFocusInBatch = 2; }, None,
        true, 4, 2);
    // Unlike after the click, batch 2 counts in full here, which makes 8.
    row(
        "stop key held during batch 2", [](DesktopScript &s) { s.stopKeyDuringBatch = 2; }, None, true, 8, 2);
    row(
        "the editor stops reading", [](DesktopScript &s) { s.stalledBeforeBatch = 3; }, Failed, false, 8, 2);
    // The failed send is in the log too, so two batches are begun while only the first one counts.
    row(
        "batch 2 cannot be sent", [](DesktopScript &s) { s.failsSendingBatch = 2; }, Failed, false, 4, 2);
    // A failure at the end takes nothing back from the count: all 12 are reported as typed, yet
    // the result is an error.
    row(
        "keys not handed over at the end", [](DesktopScript &s) { s.failsAtEnd = true; }, Failed, false, 12, 3);
}

void TestDesktopDelivery::stopsAndFailsBetweenBatches()
{
    QFETCH(DesktopScript, script);
    QFETCH(int, error);
    QFETCH(bool, stopped);
    QFETCH(qsizetype, typed);
    QFETCH(int, batchesSent);
    const QString text = QStringLiteral("abcdefghijkl");
    const Run run = deliver(script, text);
    QCOMPARE(int(run.result.error), error);
    QCOMPARE(run.result.stopped, stopped);
    QCOMPARE(run.result.typedCharacters, typed);
    QCOMPARE(batchesIn(run.log, script.steps.timedBatch), batchesSent);
    QVERIFY(run.result.ok() || !run.result.detail.isEmpty());
    // Progress never claims more than the result, and never goes back.
    for (qsizetype i = 0; i < run.reports.size(); ++i) {
        QVERIFY(run.reports[i] <= typed);
        QVERIFY(i == 0 || run.reports[i] >= run.reports[i - 1]);
    }
    QCOMPARE(run.log.last(), QStringLiteral("closed"));
}

void TestDesktopDelivery::refusesUntypeableTextUpFront_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");

    QTest::newRow("BEL") << QStringLiteral("<p>Ring \u0007</p>") << "control character U+0007 at position 9";
    // Built from a QChar because a plain C string would end at the NUL and leave the row with an
    // empty text.
    QTest::newRow("NUL first") << QString(QChar(0)) + "abc"
                               << "control character U+0000 at position 1";
    QTest::newRow("Escape") << QStringLiteral("a\u001b[0m") << "control character U+001B at position 2";
    QTest::newRow("DEL") << QStringLiteral("ab\u007f") << "control character U+007F at position 3";
    QTest::newRow("C1 next line") << QStringLiteral("a\u0085b") << "control character U+0085 at position 2";
    // Positions start at 1, and CR and LF take one each although they make one key: a, CR and LF
    // are 1 to 3, the form feed is 4.
    QTest::newRow("form feed after CR LF") << QStringLiteral("a\r\n\fb") << "control character U+000C at position 4";
    QTest::newRow("the first of several") << QStringLiteral("a\u0001b\u0002") << "U+0001 at position 2";
    // The surrogate is added as a QChar, since C++ does not let a universal character name stand
    // for one. The c after it leaves it without its other half.
    QTest::newRow("lone high surrogate") << QStringLiteral("ab") + QChar(0xd83d) + "c"
                                         << "unpaired surrogate U+D83D at position 3";
    QTest::newRow("lone low surrogate") << QString(QChar(0xde00)) << "unpaired surrogate U+DE00 at position 1";
    QTest::newRow("noncharacter") << QStringLiteral("x\uFFFE") << "noncharacter U+FFFE at position 2";
    QTest::newRow("noncharacter beyond the BMP")
        << QStringLiteral("é\U0001FFFF") << "noncharacter U+1FFFF at position 2";
}

// Refused whole before any window is looked for: nothing activated, nothing
// typed, and the reason names the character and where it is.
void TestDesktopDelivery::refusesUntypeableTextUpFront()
{
    QFETCH(QString, text);
    QFETCH(QString, named);
    const Run run = deliver({}, text);
    QCOMPARE(run.result.error, DeliveryError::TextRefused);
    QCOMPARE(run.result.typedCharacters, 0);
    QVERIFY2(run.result.detail.contains(named), qPrintable(run.result.detail));
    QVERIFY(run.log.isEmpty());
}

// A text can also be refused later: both characters pass the general check, and the backend turns
// the text down once the desktop is open. Its reason is passed on unchanged, and nothing is
// activated.
void TestDesktopDelivery::refusedByTheDesktop()
{
    DesktopScript script;
    script.cannotType = QStringLiteral("no configured layout has 中");
    const Run run = deliver(script, QStringLiteral("a中"));
    QCOMPARE(run.result.error, DeliveryError::TextRefused);
    QCOMPARE(run.result.detail, script.cannotType);
    QCOMPARE(run.log, (QStringList { "open", "closed" }));
}

// A stop asked for before the delivery starts is honoured before the desktop is opened, so the log
// stays empty. The result is ok and stopped, not an error.
void TestDesktopDelivery::stopBeforeAnything()
{
    const Run run = deliver({}, QStringLiteral("abc"), true);
    QVERIFY(run.result.ok());
    QVERIFY(run.result.stopped);
    QCOMPARE(run.result.typedCharacters, 0);
    QVERIFY(run.log.isEmpty());
}

// The first four rows fail one step later each time: opening, listing, finding, activating. The
// log shows how far each got, and the last row goes all the way through.
void TestDesktopDelivery::failsBeforeTyping_data()
{
    QTest::addColumn<DesktopScript>("script");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("error");
    QTest::addColumn<QStringList>("log");

    DesktopScript noDesktop;
    // Nothing was opened, so no "closed" follows, unlike in the later failures.
    noDesktop.openFailure = QStringLiteral("no display");
    QTest::newRow("no desktop") << noDesktop << Title << int(DeliveryError::NoDisplay) << QStringList { "open" };
    DesktopScript unanswered;
    unanswered.listFailure = QStringLiteral("connection lost");
    QTest::newRow("windows not listed") << unanswered << Title << int(DeliveryError::NoDisplay)
                                        << QStringList { "open", "closed" };
    QTest::newRow("no window has the title")
        << DesktopScript {} << "Browser" << int(DeliveryError::WindowNotFound) << QStringList { "open", "closed" };
    DesktopScript stubborn;
    // The activation is tried and logged, but without success no "begin" may follow.
    stubborn.activates = false;
    QTest::newRow("not activated") << stubborn << Title << int(DeliveryError::ActivationFailed)
                                   << QStringList { "open", "activate 9", "closed" };
    // Matched as titlematch.h says: the beginning, any case.
    QTest::newRow("title by its beginning")
        << DesktopScript {} << "oth" << int(DeliveryError::None)
        << QStringList { "open", "activate 7", "begin", "keys 0: ab", "end", "closed" };
}

void TestDesktopDelivery::failsBeforeTyping()
{
    QFETCH(DesktopScript, script);
    QFETCH(QString, title);
    QFETCH(int, error);
    QFETCH(QStringList, log);
    if (script.windows.empty())
        script.windows = { { 7, QStringLiteral("Other"), true, {} }, { 9, Title, true, {} } };
    QStringList got;
    StopButton button;
    DesktopDelivery delivery(std::make_unique<ScriptedDesktop>(script, got, button));
    ButtonMonitor monitor(button);
    const DeliveryResult result = delivery.deliver(title, QStringLiteral("ab"), monitor);
    QCOMPARE(int(result.error), error);
    // Compared while the delivery object still exists, so "closed" has to be logged by the time
    // deliver() returns, not in a destructor.
    QCOMPARE(got, log);
    if (!result.ok()) {
        QCOMPARE(result.typedCharacters, 0);
        QVERIFY(!result.detail.isEmpty());
    }
}

void TestDesktopDelivery::offersTitlesMostRecentFirst()
{
    DesktopScript script;
    // Listed from the oldest to the newest. The window marked false and the one with an empty
    // title must not be offered, and the other two come out in reverse order.
    script.windows = { { 1, QStringLiteral("Oldest"), true, {} }, { 2, QStringLiteral("Minimised"), false, {} },
        { 3, QString(), true, {} }, { 4, QStringLiteral("Newest"), true, {} } };
    QStringList log;
    StopButton button;
    DesktopDelivery delivery(std::make_unique<ScriptedDesktop>(script, log, button));
    QCOMPARE(delivery.windowTitles(), (QStringList { "Newest", "Oldest" }));
}

// After the first snippet the editor marks its title as changed, and a
// namesake on top, unmarked, matches as well: the text still goes where the
// last one went.
void TestDesktopDelivery::keepsToTheLastWindowAmongEqualMatches()
{
    DesktopScript script;
    script.windows = { { 1, QStringLiteral("a.txt - Mousepad"), true, {} } };
    QStringList log;
    StopButton button;
    // One delivery object serves all three rounds, since a new one would have no last window to
    // keep to. The backend sees later changes to script and log, so both must outlive it.
    DesktopDelivery delivery(std::make_unique<ScriptedDesktop>(script, log, button));
    ButtonMonitor monitor(button);
    QVERIFY(delivery.deliver(QStringLiteral("a.txt - Mousepad"), QStringLiteral("ab"), monitor).ok());
    script.windows = { { 1, QStringLiteral("*a.txt - Mousepad"), true, {} },
        { 2, QStringLiteral("a.txt - Mousepad"), true, {} } };
    // Without this, "activate 1" from the first round would satisfy the check below.
    log.clear();
    QVERIFY(delivery.deliver(QStringLiteral("a.txt - Mousepad"), QStringLiteral("cd"), monitor).ok());
    QVERIFY2(log.contains(QStringLiteral("activate 1")), qPrintable(log.join(u'|')));
    // Once it is gone, the namesake.
    script.windows = { { 2, QStringLiteral("a.txt - Mousepad"), true, {} } };
    log.clear();
    QVERIFY(delivery.deliver(QStringLiteral("a.txt - Mousepad"), QStringLiteral("ef"), monitor).ok());
    QVERIFY2(log.contains(QStringLiteral("activate 2")), qPrintable(log.join(u'|')));
}

// Starts without a GUI application, so no display is needed. The include below brings in the code
// that moc makes for the Q_OBJECT class defined in this source file.
QTEST_GUILESS_MAIN(TestDesktopDelivery)
#include "tst_desktopdelivery.moc"
