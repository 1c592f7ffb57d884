// The fixed snippets of the "Tags" and "Table" tabs, checked against the
// published texts character by character.

#include "snippets/tablesnippets.h"
#include "snippets/tagsnippets.h"

#include <QSet>
#include <QTest>

using namespace Tavix;

namespace {

const SnippetButton *find(const QList<SnippetButton> &buttons, const QString &name)
{
    for (const SnippetButton &button : buttons)
        if (button.name == name)
            return &button;
    return nullptr;
}

} // namespace

class TestSnippetTables : public QObject {
    Q_OBJECT
private slots:
    void snippet_data();
    void snippet();
    void newHtmlSkeleton();
    void tagsDialogButtons();
    void everyButtonOnce();
};

void TestSnippetTables::snippet_data()
{
    QTest::addColumn<bool>("onTableTab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("snippet");
    QTest::addColumn<int>("length");

    const QString Q = QStringLiteral("\"");
    const QString CR = QStringLiteral("\r");
    bool tableTab = false;
    auto row = [&tableTab](const char *name, const char *caption, const QString &snippet, int length) {
        QTest::newRow(caption) << tableTab << QString::fromLatin1(name) << QString::fromLatin1(caption) << snippet
                               << length;
    };
    row("cmdHref", "HREF", "<a href = " + Q + Q + "> </a>", 18);
    row("cmdAddress", "ADDRESS", "<address> </address>", 20);
    row("cmdBold", "BOLD", "<b> </b>", 8);
    row("cmdBgsound", "BGSOUND", "<bgsound src=" + Q + " " + Q + ">", 17);
    row("cmdBlockquote", "BLOCKQUOTE", "<blockquote></blockquote>", 25);
    row("cmdBody", "BODY", "<body background = " + Q + Q + " bgcolor=  bgproperties=fixed link=  text=  vlink= >", 73);
    row("cmdBr", "BR", "<br>", 4);
    row("cmdCenter", "CENTER", "<center></center>", 17);
    row("cmdComment", "COMMENT", "<comment></comment>", 19);
    row("cmdDir", "DIR", "<dir>" + CR + "<li>" + CR + "</dir>", 17);
    row("cmdDl", "DL", "<dl>" + CR + "<dt>" + CR + "<dd>" + CR + "</dl>", 20);
    row("cmdDt", "DT", "<dt>", 4);
    row("cmdDd", "DD", "<dd>", 4);
    row("cmdH1", "H1", "<h1></h1>", 9);
    row("cmdH2", "H2", "<h2></h2>", 9);
    row("cmdH3", "H3", "<h3></h3>", 9);
    row("cmdH4", "H4", "<h4></h4>", 9);
    row("cmdH5", "H5", "<h5></h5>", 9);
    row("cmdH6", "H6", "<h6></h6>", 9);
    row("cmdH7", "H7", "<h7></h7>", 9);
    row("cmdHr", "HR", "<hr>", 4);
    row("cmdI", "I", "<i></i>", 7);
    row("cmdMap", "MAP",
        "<map name=" + Q + Q + ">" + CR + "<area shape=" + Q + "rect" + Q + " coords=" + Q + " , , , " + Q
            + " href = " + Q + Q + ">" + CR + "</map>" + CR,
        68);
    row("cmdListing", "LISTING", "<listing></listing>", 19);
    row("cmdMarquee", "MARQUEE", "<marquee> </marquee>", 20);
    row("cmdMeta", "META", "<meta http-equiv=" + Q + "refresh" + Q + " content=" + Q + "n;url=url" + Q + " >", 48);
    row("cmdMenu", "MENU", "<menu>" + CR + "<li>" + CR + "</menu>", 19);
    row("cmdOl", "OL", "<ol>" + CR + "<li>" + CR + "</ol>", 15);
    row("cmdUl", "UL", "<ul>" + CR + "<li>" + CR + "</ul>", 15);
    row("cmdLi", "LI", "<li>", 4);
    row("cmdP", "P", "<p>", 3);
    row("cmdPre", "PRE", "<pre></pre>", 11);
    row("cmdSamp", "SAMP", "<samp></samp>", 13);
    row("cmdStrike", "STRIKE", "<s></s>", 7);
    row("cmdTitle", "TITLE", "<title></title>", 15);
    row("cmdCopyright", "Copyright", "&copy;", 6);
    row("cmdQuote", "Quote", "&quot;", 6);
    row("cmdGreater", "Greater", "&gt;", 4);
    row("cmdBgcolor", "BGCOLOR", "bgcolor=", 8);
    row("cmdLess", "Less", "&lt;", 4);
    row("cmdAmpersand", "Ampersand", "&amp;", 5);
    row("cmdNbSpace", "NB Space", "&nbsp;", 6);

    tableTab = true;
    row("cmdTable", "TABLE", "<table>\r </table>", 17);
    row("cmdAlignRight", "ALIGN RIGHT", "align=right ", 12);
    row("cmdAlignLeft", "ALIGN LEFT", "align=left ", 11);
    row("cmdAlignCenter", "ALIGN CENTER", "align=center ", 13);
    row("cmdBorder", "BORDER", "border= ", 8);
    row("cmdBordercolor", "BORDERCOLOR", "bordercolor= ", 13);
    row("cmdBordercolorlight", "BORDERCOLORLIGHT", "bordercolorlight= ", 18);
    row("cmdBordercolordark", "BORDERCOLORDARK", "bordercolordark= ", 17);
    row("cmdCaption", "CAPTION", "<caption align=center> </caption>", 33);
    row("cmdColspan", "COLSPAN", "colspan= ", 9);
    row("cmdRowspan", "ROWSPAN", "rowspan= ", 9);
    row("cmdTr", "TR", "<tr>\r</tr>", 10);
    row("cmdTd", "TD", "<td> </td> ", 11);
    row("cmdValignBottom", "VALIGN BOTTOM", "valign=bottom ", 14);
    row("cmdValignTop", "VALIGN TOP", "valign=top ", 11);
    row("cmdWidth", "WIDTH", "width=% ", 8);
}

void TestSnippetTables::snippet()
{
    QFETCH(bool, onTableTab);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, snippet);
    QFETCH(int, length);

    const SnippetButton *button = find(onTableTab ? tableTabButtons() : tagsTabButtons(), name);
    QVERIFY(button);
    QCOMPARE(button->caption, caption);
    QCOMPARE(button->action, TagAction::Deliver);
    QCOMPARE(button->snippet, snippet);
    QCOMPARE(button->snippet.size(), length);
}

void TestSnippetTables::newHtmlSkeleton()
{
    // Ten lines, nine CR, 204 characters; "W30" with a zero; no CR at the end.
    QCOMPARE(find(tagsTabButtons(), QStringLiteral("cmdNewHtml"))->snippet,
        QStringLiteral("<!DOCTYPE HTML Public \"-//W30//DTD W3 HTML 3.0//EN\" -->\r"
                       "<HTML>\r"
                       "<HEAD>\r"
                       "<TITLE>Title Goes Here</TITLE>\r"
                       "</HEAD>\r"
                       "<BODY>\r"
                       "<CENTER><H1>First Heading Goes Here</H1></CENTER>\r"
                       "***Body of document***\r"
                       "</BODY>\r"
                       "</HTML>"));
    QCOMPARE(find(tagsTabButtons(), QStringLiteral("cmdNewHtml"))->snippet.size(), 204);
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
        QVERIFY2(button, qPrintable(name));
        QCOMPARE(button->action, action);
        QVERIFY(button->snippet.isEmpty());
    }
}

void TestSnippetTables::everyButtonOnce()
{
    QCOMPARE(tagsTabButtons().size(), 48);
    QCOMPARE(tableTabButtons().size(), 16);
    QSet<QString> names;
    for (const SnippetButton &button : tagsTabButtons() + tableTabButtons())
        names.insert(button.name);
    QCOMPARE(names.size(), 64);
}

QTEST_APPLESS_MAIN(TestSnippetTables)
#include "tst_snippettables.moc"
