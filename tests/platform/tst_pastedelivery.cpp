// A delivery by the window's own paste, on a scripted backend: which way a
// window kind gets, the order of offer, focus check, chord and reading, and
// that the user's clipboard is put back however the delivery ends.

#include "platform/deliveryway.h"
#include "platform/shared/desktopdelivery.h"

#include "support/scripteddesktop.h"

#include <QTest>

using namespace Tavix;

// The macro must stand at global scope, hence the qualified names. Both types serve as columns in
// the data tables below.
Q_DECLARE_METATYPE(Tavix::DesktopScript)
Q_DECLARE_METATYPE(Tavix::DeliveryWay)

namespace {

// Stands in for the user during a delivery. It answers whether Stop was pressed and which way to
// take, and it keeps what it was told and asked so that the tests can check it afterwards.
class WayMonitor final : public DeliveryMonitor {
public:
    WayMonitor(StopButton &button_, std::optional<DeliveryWay> chosen_)
        : button(button_)
        , chosen(chosen_)
    {
    }
    void progressed(qsizetype typed) override { reports.append(typed); }
    bool stopRequested() override { return button.pressed; }
    // The kind is kept before answering, so a test can see what the delivery asked about. A way
    // chosen by the user wins over the default for the kind. With nothing chosen, "Geany" gives
    // Paste and "XTerm" gives Keys.
    DeliveryWay wayFor(const QString &windowKind) override
    {
        askedFor = windowKind;
        return chosen.value_or(defaultWayFor(windowKind));
    }

    // Held by reference. deliver() gives the same button to the scripted desktop, so a press made
    // there shows up in stopRequested().
    StopButton &button;
    std::optional<DeliveryWay> chosen;
    QList<qsizetype> reports;
    // Stays empty when the delivery ends without asking for a way.
    QString askedFor;
};

const QString Title = QStringLiteral("page.html - Geany");

// What is left of a delivery once the desktop and the monitor are gone.
struct Run {
    DeliveryResult result;
    QStringList log;
    QList<qsizetype> reports;
    QString askedFor;
};

// Runs one delivery from start to end on a desktop with two windows. The script is taken by value
// because its window list is replaced here, so anything a caller puts in windows is lost.
Run deliver(DesktopScript script, const QString &kind, const QString &text,
    std::optional<DeliveryWay> chosen = std::nullopt)
{
    // Window 7 is a decoy of another kind. Only window 9 bears the title asked for, so "activate
    // 9" in the log and the kind in the result show that the right one was picked.
    script.windows = { { 7, QStringLiteral("Other"), true, QStringLiteral("XTerm") }, { 9, Title, true, kind } };
    // Declared before the delivery and so destroyed after it, as is the button: the desktop inside
    // the delivery is given both the log and the button.
    Run run;
    StopButton button;
    DesktopDelivery delivery(std::make_unique<ScriptedDesktop>(script, run.log, button));
    WayMonitor monitor(button, chosen);
    run.result = delivery.deliver(Title, text, monitor);
    run.reports = monitor.reports;
    run.askedFor = monitor.askedFor;
    return run;
}

// The starting script for tests that need the paste way open. Callers add the one thing that is to
// go wrong.
DesktopScript withClipboard()
{
    DesktopScript script;
    script.offersClipboard = true;
    return script;
}

} // namespace

class TestPasteDelivery : public QObject {
    Q_OBJECT
private slots:
    void defaultWayPerKind_data();
    void defaultWayPerKind();
    void wayNamesRoundTrip();
    void pastesAndPutsTheClipboardBack();
    void theWayFollowsTheKindAndTheUser_data();
    void theWayFollowsTheKindAndTheUser();
    void endsEarlyWithTheClipboardBack_data();
    void endsEarlyWithTheClipboardBack();
    void refusedTextTouchesNoClipboard();
    void keysThatCannotCarryTheTextGiveWayToPaste_data();
    void keysThatCannotCarryTheTextGiveWayToPaste();
};

void TestPasteDelivery::defaultWayPerKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<DeliveryWay>("way");
    QTest::addColumn<QString>("chord"); // key, control, shift, selection

    // The words must come in the order in which defaultWayPerKind() puts them together: key, ctrl,
    // shift, selection. The two strings are compared as a whole.
    const QString controlV = QStringLiteral("v ctrl clipboard");
    const QString controlShiftV = QStringLiteral("v ctrl shift clipboard");
    const QString shiftInsert = QStringLiteral("insert shift primary");
    // Editors that rewrite typed keys, by their X11 class and Wayland app id.
    QTest::newRow("geany") << "Geany" << DeliveryWay::Paste << controlV;
    QTest::newRow("gedit") << "org.gnome.gedit" << DeliveryWay::Paste << controlV;
    QTest::newRow("kate") << "kate" << DeliveryWay::Paste << controlV;
    QTest::newRow("featherpad") << "FeatherPad" << DeliveryWay::Paste << controlV;
    QTest::newRow("unknown kind") << "" << DeliveryWay::Paste << controlV;
    // Windows that take keys literally.
    QTest::newRow("mousepad X11") << "Mousepad" << DeliveryWay::Keys << controlV;
    QTest::newRow("mousepad Wayland") << "org.xfce.mousepad" << DeliveryWay::Keys << controlV;
    QTest::newRow("xterm") << "XTerm" << DeliveryWay::Keys << shiftInsert;
    // Way and chord are separate answers. A terminal gets keys by default but still needs its own
    // chord for when the text is pasted after all.
    QTest::newRow("foot") << "foot" << DeliveryWay::Keys << controlShiftV;
    QTest::newRow("konsole") << "org.kde.konsole" << DeliveryWay::Keys << controlShiftV;
    // Blanks around the kind must not keep it from being recognised.
    QTest::newRow("gnome terminal, spaces around") << " gnome-terminal-server " << DeliveryWay::Keys
                                                   << controlShiftV;
    // Only the whole kind counts.
    QTest::newRow("xterm-like name") << "xtermeditor" << DeliveryWay::Paste << controlV;
}

void TestPasteDelivery::defaultWayPerKind()
{
    QFETCH(QString, kind);
    QFETCH(DeliveryWay, way);
    QFETCH(QString, chord);
    QCOMPARE(defaultWayFor(kind), way);
    const PasteChord got = pasteChordFor(kind);
    // Spells the chord out as words, so that one comparison covers all four fields and a failure
    // reads plainly. V with control and shift on the clipboard becomes "v ctrl shift clipboard".
    QStringList parts { got.key == PasteChord::Key::V ? QStringLiteral("v") : QStringLiteral("insert") };
    if (got.control)
        parts << QStringLiteral("ctrl");
    if (got.shift)
        parts << QStringLiteral("shift");
    parts << (got.selection == PasteChord::Selection::Primary ? QStringLiteral("primary") : QStringLiteral("clipboard"));
    QCOMPARE(parts.join(u' '), chord);
}

void TestPasteDelivery::wayNamesRoundTrip()
{
    // The ways are listed by hand, so a new DeliveryWay has to be added here to be covered.
    for (DeliveryWay way : { DeliveryWay::Keys, DeliveryWay::Paste })
        QCOMPARE(wayNamed(wayName(way)), std::optional(way));
    // A capital letter in the name is accepted, while an unknown or empty name gives no way at all
    // rather than a default.
    QCOMPARE(wayNamed(QStringLiteral("Paste")), std::optional(DeliveryWay::Paste));
    QCOMPARE(wayNamed(QStringLiteral("typing")), std::nullopt);
    QCOMPARE(wayNamed(QString()), std::nullopt);
}

void TestPasteDelivery::pastesAndPutsTheClipboardBack()
{
    // The text counts 32 UTF-16 units, with CR and LF as two. It must be offered unchanged, since
    // a paste does not fold line breaks into one Enter as typing does.
    const QString text = QStringLiteral("<h1></h1>\r\n  <li>Grüße — 日本</li>");
    const Run run = deliver(withClipboard(), QStringLiteral("Geany"), text);
    QVERIFY2(run.result.ok(), qPrintable(run.result.detail));
    // Checked apart from ok(), which is also true for a delivery that the user stopped.
    QVERIFY(!run.result.stopped);
    QCOMPARE(run.result.typedCharacters, text.size());
    QCOMPARE(run.result.way, DeliveryWay::Paste);
    QCOMPARE(run.result.windowKind, QStringLiteral("Geany"));
    QCOMPARE(run.askedFor, QStringLiteral("Geany"));
    // The window first, then the offer; the chord only once the focus is
    // confirmed; done when the window has read it all; the clipboard back
    // once, at the end.
    QCOMPARE(run.log,
        QStringList({ "open", "activate 9", "offer " + text + " on clipboard", "chord ctrl+v", "read 1", "read 2",
            "read 3", "restore", "closed" }));
    // Progress runs from nothing to the whole text and never goes back.
    QVERIFY(run.reports.size() >= 2);
    QCOMPARE(run.reports.first(), 0);
    QCOMPARE(run.reports.last(), text.size());
    // Equal neighbours pass as sorted, so a figure may be reported twice.
    QVERIFY(std::is_sorted(run.reports.begin(), run.reports.end()));
}

void TestPasteDelivery::theWayFollowsTheKindAndTheUser_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("offersClipboard");
    QTest::addColumn<int>("chosen"); // -1: none, else a DeliveryWay
    QTest::addColumn<DeliveryWay>("way");
    // How the third log entry begins, the one after "open" and "activate 9".
    QTest::addColumn<QString>("firstStep");

    const int none = -1;
    QTest::newRow("editor: paste") << "Geany" << true << none << DeliveryWay::Paste << "offer";
    QTest::newRow("terminal: keys") << "XTerm" << true << none << DeliveryWay::Keys << "begin";
    QTest::newRow("user chose keys for an editor")
        << "Geany" << true << int(DeliveryWay::Keys) << DeliveryWay::Keys << "begin";
    QTest::newRow("user chose paste for a terminal")
        << "XTerm" << true << int(DeliveryWay::Paste) << DeliveryWay::Paste << "offer";
    // The kind alone would mean paste, but without a clipboard to offer the text on, the keys are
    // used.
    QTest::newRow("desktop has no clipboard of ours") << "Geany" << false << none << DeliveryWay::Keys << "begin";
}

void TestPasteDelivery::theWayFollowsTheKindAndTheUser()
{
    QFETCH(QString, kind);
    QFETCH(bool, offersClipboard);
    QFETCH(int, chosen);
    QFETCH(DeliveryWay, way);
    QFETCH(QString, firstStep);
    DesktopScript script;
    script.offersClipboard = offersClipboard;
    const Run run = deliver(script, kind, QStringLiteral("ab"),
        chosen < 0 ? std::nullopt : std::optional(DeliveryWay(chosen)));
    QVERIFY2(run.result.ok(), qPrintable(run.result.detail));
    QCOMPARE(run.result.way, way);
    // value() gives an empty string when the log is shorter, so a delivery that ended too soon
    // fails the check instead of reading past the end.
    QVERIFY2(run.log.value(2).startsWith(firstStep), qPrintable(run.log.join(u'|')));
    if (way == DeliveryWay::Paste && kind == QLatin1String("XTerm"))
        QVERIFY(run.log.contains(QStringLiteral("chord shift+insert")));
}

void TestPasteDelivery::endsEarlyWithTheClipboardBack_data()
{
    QTest::addColumn<DesktopScript>("script");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<bool>("chordPressed");

    DesktopScript script = withClipboard();
    script.stopWhileReading = 2;
    QTest::newRow("Stop while the window reads") << script << true << true;
    // Each row starts from a fresh script; otherwise the failure of the row before would still be
    // set.
    script = withClipboard();
    // The offer is already out at this point, so the clipboard has to be restored even though no
    // chord was pressed.
    script.focusLostBeforeChord = true;
    QTest::newRow("focus lost before the chord") << script << false << false;
    script = withClipboard();
    script.focusLostWhileReading = 1;
    QTest::newRow("focus lost while the window reads") << script << false << true;
    script = withClipboard();
    script.readingFails = QStringLiteral("the offer was lost");
    QTest::newRow("offer lost") << script << false << true;
}

void TestPasteDelivery::endsEarlyWithTheClipboardBack()
{
    QFETCH(DesktopScript, script);
    QFETCH(bool, stopped);
    QFETCH(bool, chordPressed);
    const Run run = deliver(script, QStringLiteral("Geany"), QStringLiteral("<p></p>"));
    QCOMPARE(run.result.stopped, stopped);
    // Stopping is the user's wish and no error, so ok() is true in the Stop row and false in the
    // others, which report TypingFailed.
    QCOMPARE(run.result.ok(), stopped);
    if (!stopped)
        QCOMPARE(run.result.error, DeliveryError::TypingFailed);
    // Nothing counts as arrived from a paste cut short.
    QCOMPARE(run.result.typedCharacters, 0);
    QCOMPARE(run.log.contains(QStringLiteral("chord ctrl+v")), chordPressed);
    // Exactly one entry: this catches a clipboard left unrestored as well as one restored twice.
    QCOMPARE(run.log.count(QStringLiteral("restore")), 1);
    QCOMPARE(run.log.last(), QStringLiteral("closed"));
    // The restore has to come right before "closed", while the desktop is still open.
    QCOMPARE(run.log.value(run.log.size() - 2), QStringLiteral("restore"));
}

void TestPasteDelivery::refusedTextTouchesNoClipboard()
{
    // One control character between plain letters is enough to refuse the whole text; it is not
    // dropped to deliver "ab".
    const Run run = deliver(withClipboard(), QStringLiteral("Geany"), QStringLiteral("a\u0007b"));
    QCOMPARE(run.result.error, DeliveryError::TextRefused);
    // filter() matches part of an entry, which is needed here because an offer is logged together
    // with its text.
    QVERIFY(run.log.filter(QStringLiteral("offer")).isEmpty());
    QVERIFY(run.log.filter(QStringLiteral("restore")).isEmpty());
}

// A desktop whose keys cannot carry a text (KWin's fake input before 6.5 and
// a character off the layouts) still delivers it whole through the window's
// own paste, whichever way the window would get; only a desktop without a
// clipboard of ours refuses it, before any window is touched.
void TestPasteDelivery::keysThatCannotCarryTheTextGiveWayToPaste_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("chosen"); // -1: none, else a DeliveryWay
    QTest::addColumn<bool>("offersClipboard");
    QTest::addColumn<QString>("chord"); // empty: refused

    // Keys are the default for this kind, so the chord in the log proves the change to paste.
    QTest::newRow("terminal") << "org.kde.konsole" << -1 << true << "chord ctrl+shift+v";
    QTest::newRow("user chose keys for an editor") << "kate" << int(DeliveryWay::Keys) << true << "chord ctrl+v";
    QTest::newRow("no clipboard of ours") << "org.kde.konsole" << -1 << false << "";
}

void TestPasteDelivery::keysThatCannotCarryTheTextGiveWayToPaste()
{
    QFETCH(QString, kind);
    QFETCH(int, chosen);
    QFETCH(bool, offersClipboard);
    QFETCH(QString, chord);
    DesktopScript script = withClipboard();
    script.offersClipboard = offersClipboard;
    // The reason why the keys cannot carry the text. When no paste is possible either, it has to
    // reach the result's detail word for word.
    script.cannotType = QStringLiteral("no configured layout has 日");
    const QString text = QStringLiteral("<li>Grüße 日本</li>");
    const Run run = deliver(script, kind, text, chosen < 0 ? std::nullopt : std::optional(DeliveryWay(chosen)));
    if (chord.isEmpty()) {
        QCOMPARE(run.result.error, DeliveryError::TextRefused);
        QCOMPARE(run.result.detail, script.cannotType);
        // No "activate" between the two entries: the refusal comes before the window is raised.
        // The outer parentheses keep the commas of the list from splitting the macro's arguments.
        QCOMPARE(run.log, (QStringList { "open", "closed" }));
        return;
    }
    QVERIFY2(run.result.ok(), qPrintable(run.result.detail));
    // The result names the way really taken, even where the user chose keys.
    QCOMPARE(run.result.way, DeliveryWay::Paste);
    QCOMPARE(run.result.typedCharacters, text.size());
    QVERIFY2(run.log.contains(chord), qPrintable(run.log.join(u'|')));
    QVERIFY(run.log.filter(QStringLiteral("begin")).isEmpty()); // no key typed
    QCOMPARE(run.log.count(QStringLiteral("restore")), 1);
}

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestPasteDelivery)
#include "tst_pastedelivery.moc"
