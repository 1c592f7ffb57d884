// The fixed snippets of the "Tags" and "Table" tabs, checked against the
// published texts character by character.

#include "snippets/tablesnippets.h"
#include "snippets/tagsnippets.h"
#include "support/golden.h"

#include <QSet>
#include <QTest>

using namespace Tavix;

namespace {

// Does a linear search by exact, case-sensitive name and returns the first match, or nullptr when
// no button has that name. The result points into the caller's list rather than to a copy, so it
// is good only as long as that list's storage is. With a duplicate name the later button would
// never be reached, which is why everyButtonOnce() checks that the names are distinct.
const SnippetButton *find(const QList<SnippetButton> &buttons, const QString &name)
{
    for (const SnippetButton &button : buttons)
        if (button.name == name)
            return &button;
    return nullptr;
}

} // namespace

// Looks up each button by name and compares what it holds with texts written out here or kept in
// the golden helper. Qt Test runs snippet_data() first and then snippet() once per row, for the
// buttons that deliver text from a literal. The new-page skeleton and the buttons that open a
// dialog have their own tests, and everyButtonOnce() ties the groups together by total. A new
// button therefore needs both an expectation and a changed count.
class TestSnippetTables : public QObject {
    Q_OBJECT
private slots:
    void snippet_data();
    void snippet();
    void newHtmlSkeleton();
    void tagsDialogButtons();
    void everyButtonOnce();
};

// The expected texts are exact, down to double blanks, trailing blanks and lone CR line ends with
// no LF. Tidying a literal here changes what the test demands.
void TestSnippetTables::snippet_data()
{
    QTest::addColumn<bool>("onTableTab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("snippet");

    const QString Q = QStringLiteral("\"");
    const QString CR = QStringLiteral("\r");
    bool tableTab = false;
    // The lambda holds tableTab by reference, so each row takes the value current at its call;
    // captured by value, it would stay false for the Table rows too. The values must be streamed
    // in the order and types of the columns added above. The caption doubles as the row's tag, so
    // it should stay unique across both tabs for a failure to point to one row.
    auto row = [&tableTab](const char *name, const char *caption, const QString &snippet) {
        QTest::newRow(caption) << tableTab << QString::fromLatin1(name) << QString::fromLatin1(caption) << snippet;
    };
    row("cmdHref", "HREF", "<a href = " + Q + Q + "> </a>");
    row("cmdAddress", "ADDRESS", "<address> </address>");
    row("cmdBold", "BOLD", "<b> </b>");
    row("cmdBgsound", "BGSOUND", "<bgsound src=" + Q + " " + Q + ">");
    row("cmdBlockquote", "BLOCKQUOTE", "<blockquote></blockquote>");
    row("cmdBody", "BODY", "<body background = " + Q + Q + " bgcolor=  bgproperties=fixed link=  text=  vlink= >");
    row("cmdBr", "BR", "<br>");
    row("cmdCenter", "CENTER", "<center></center>");
    row("cmdComment", "COMMENT", "<comment></comment>");
    row("cmdDir", "DIR", "<dir>" + CR + "<li>" + CR + "</dir>");
    row("cmdDl", "DL", "<dl>" + CR + "<dt>" + CR + "<dd>" + CR + "</dl>");
    row("cmdDt", "DT", "<dt>");
    row("cmdDd", "DD", "<dd>");
    row("cmdH1", "H1", "<h1></h1>");
    row("cmdH2", "H2", "<h2></h2>");
    row("cmdH3", "H3", "<h3></h3>");
    row("cmdH4", "H4", "<h4></h4>");
    row("cmdH5", "H5", "<h5></h5>");
    row("cmdH6", "H6", "<h6></h6>");
    row("cmdH7", "H7", "<h7></h7>");
    row("cmdHr", "HR", "<hr>");
    row("cmdI", "I", "<i></i>");
    row("cmdMap", "MAP",
        "<map name=" + Q + Q + ">" + CR + "<area shape=" + Q + "rect" + Q + " coords=" + Q + " , , , " + Q
            + " href = " + Q + Q + ">" + CR + "</map>" + CR);
    row("cmdListing", "LISTING", "<listing></listing>");
    row("cmdMarquee", "MARQUEE", "<marquee> </marquee>");
    row("cmdMeta", "META", "<meta http-equiv=" + Q + "refresh" + Q + " content=" + Q + "n;url=url" + Q + " >");
    row("cmdMenu", "MENU", "<menu>" + CR + "<li>" + CR + "</menu>");
    row("cmdOl", "OL", "<ol>" + CR + "<li>" + CR + "</ol>");
    row("cmdUl", "UL", "<ul>" + CR + "<li>" + CR + "</ul>");
    row("cmdLi", "LI", "<li>");
    row("cmdP", "P", "<p>");
    row("cmdPre", "PRE", "<pre></pre>");
    row("cmdSamp", "SAMP", "<samp></samp>");
    row("cmdStrike", "STRIKE", "<s></s>");
    row("cmdTitle", "TITLE", "<title></title>");
    row("cmdCopyright", "Copyright", "&copy;");
    row("cmdQuote", "Quote", "&quot;");
    row("cmdGreater", "Greater", "&gt;");
    row("cmdBgcolor", "BGCOLOR", "bgcolor=");
    row("cmdLess", "Less", "&lt;");
    row("cmdAmpersand", "Ampersand", "&amp;");
    row("cmdNbSpace", "NB Space", "&nbsp;");

    // From here on rows are looked up in the Table tab's list, so a Tags row added below this line
    // would be searched for in the wrong list.
    tableTab = true;
    row("cmdTable", "TABLE", "<table>\r </table>");
    row("cmdAlignRight", "ALIGN RIGHT", "align=right ");
    row("cmdAlignLeft", "ALIGN LEFT", "align=left ");
    row("cmdAlignCenter", "ALIGN CENTER", "align=center ");
    row("cmdBorder", "BORDER", "border= ");
    row("cmdBordercolor", "BORDERCOLOR", "bordercolor= ");
    row("cmdBordercolorlight", "BORDERCOLORLIGHT", "bordercolorlight= ");
    row("cmdBordercolordark", "BORDERCOLORDARK", "bordercolordark= ");
    row("cmdCaption", "CAPTION", "<caption align=center> </caption>");
    row("cmdColspan", "COLSPAN", "colspan= ");
    row("cmdRowspan", "ROWSPAN", "rowspan= ");
    row("cmdTr", "TR", "<tr>\r</tr>");
    row("cmdTd", "TD", "<td> </td> ");
    row("cmdValignBottom", "VALIGN BOTTOM", "valign=bottom ");
    row("cmdValignTop", "VALIGN TOP", "valign=top ");
    row("cmdWidth", "WIDTH", "width=% ");
}

void TestSnippetTables::snippet()
{
    QFETCH(bool, onTableTab);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, snippet);

    const SnippetButton *button = find(onTableTab ? tableTabButtons() : tagsTabButtons(), name);
    // QVERIFY leaves the method on failure, so a missing button is reported for this row and the
    // comparisons below never dereference null.
    QVERIFY(button);
    QCOMPARE(button->caption, caption);
    QCOMPARE(button->action, TagAction::Deliver);
    QCOMPARE(button->snippet, snippet);
}

// The expected text comes from the golden helper, so this button has no row in snippet_data().
void TestSnippetTables::newHtmlSkeleton()
{
    // Ten lines, nine CR; "W30" with a zero; no CR at the end.
    QCOMPARE(find(tagsTabButtons(), QStringLiteral("cmdNewHtml"))->snippet, Testing::newHtmlAsTyped());
}

void TestSnippetTables::tagsDialogButtons()
{
    const QList<QPair<QString, TagAction>> dialogs = {
        { QStringLiteral("cmdBasefont"), TagAction::OpenBaseFont },
        { QStringLiteral("cmdFont"), TagAction::OpenFont },
        { QStringLiteral("cmdImg"), TagAction::OpenImage },
        { QStringLiteral("cmdColor"), TagAction::OpenColor },
        { QStringLiteral("cmdForms"), TagAction::OpenForms },
    };
    for (const auto &[name, action] : dialogs) {
        const SnippetButton *button = find(tagsTabButtons(), name);
        // The message carries the name because the loop has no row tags to show which button is
        // missing.
        QVERIFY2(button, qPrintable(name));
        QCOMPARE(button->action, action);
        // A button that opens a dialog must carry no fixed text of its own.
        QVERIFY(button->snippet.isEmpty());
    }
}

void TestSnippetTables::everyButtonOnce()
{
    // 48 is the 42 Tags rows of snippet_data(), the skeleton button and the five dialog buttons;
    // the 16 below matches the Table rows.
    QCOMPARE(tagsTabButtons().size(), 48);
    QCOMPARE(tableTabButtons().size(), 16);
    QSet<QString> names;
    for (const SnippetButton &button : tagsTabButtons() + tableTabButtons())
        names.insert(button.name);
    // The set drops repeats, so 48 + 16 = 64 is reached only if no name occurs twice, within a tab
    // or across both.
    QCOMPARE(names.size(), 64);
}

QTEST_APPLESS_MAIN(TestSnippetTables)
#include "tst_snippettables.moc"
