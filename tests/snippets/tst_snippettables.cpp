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
    row("Command1", "HREF", "<a href = " + Q + Q + "> </a>", 18);
    row("Command2", "ADDRESS", "<address> </address>", 20);
    row("Command3", "BOLD", "<b> </b>", 8);
    row("Command5", "BGSOUND", "<bgsound src=" + Q + " " + Q + ">", 17);
    row("Command6", "BLOCKQUOTE", "<blockquote></blockquote>", 25);
    row("Command7", "BODY", "<body background = " + Q + Q + " bgcolor=  bgproperties=fixed link=  text=  vlink= >", 73);
    row("Command8", "BR", "<br>", 4);
    row("Command9", "CENTER", "<center></center>", 17);
    row("Command10", "COMMENT", "<comment></comment>", 19);
    row("Command12", "DIR", "<dir>" + CR + "<li>" + CR + "</dir>", 17);
    row("Command11", "DL", "<dl>" + CR + "<dt>" + CR + "<dd>" + CR + "</dl>", 20);
    row("Command25", "DT", "<dt>", 4);
    row("Command26", "DD", "<dd>", 4);
    row("Command14", "H1", "<h1></h1>", 9);
    row("Command15", "H2", "<h2></h2>", 9);
    row("Command16", "H3", "<h3></h3>", 9);
    row("Command17", "H4", "<h4></h4>", 9);
    row("Command18", "H5", "<h5></h5>", 9);
    row("Command19", "H6", "<h6></h6>", 9);
    row("Command20", "H7", "<h7></h7>", 9);
    row("Command21", "HR", "<hr>", 4);
    row("Command22", "I", "<i></i>", 7);
    row("Command70", "MAP",
        "<map name=" + Q + Q + ">" + CR + "<area shape=" + Q + "rect" + Q + " coords=" + Q + " , , , " + Q
            + " href = " + Q + Q + ">" + CR + "</map>" + CR,
        68);
    row("Command29", "LISTING", "<listing></listing>", 19);
    row("Command30", "MARQUEE", "<marquee> </marquee>", 20);
    row("Command31", "META", "<meta http-equiv=" + Q + "refresh" + Q + " content=" + Q + "n;url=url" + Q + " >", 48);
    row("Command69", "MENU", "<menu>" + CR + "<li>" + CR + "</menu>", 19);
    row("Command28", "OL", "<ol>" + CR + "<li>" + CR + "</ol>", 15);
    row("Command27", "UL", "<ul>" + CR + "<li>" + CR + "</ul>", 15);
    row("Command24", "LI", "<li>", 4);
    row("Command32", "P", "<p>", 3);
    row("Command33", "PRE", "<pre></pre>", 11);
    row("Command35", "SAMP", "<samp></samp>", 13);
    row("Command34", "STRIKE", "<s></s>", 7);
    row("Command36", "TITLE", "<title></title>", 15);
    row("Command41", "Copyright", "&copy;", 6);
    row("Command42", "Quote", "&quot;", 6);
    row("Command43", "Greater", "&gt;", 4);
    row("Command57", "BGCOLOR", "bgcolor=", 8);
    row("Command44", "Less", "&lt;", 4);
    row("Command45", "Ampersand", "&amp;", 5);
    row("Command46", "NB Space", "&nbsp;", 6);

    tableTab = true;
    row("Command54", "TABLE", "<table>\r </table>", 17);
    row("Command56", "ALIGN RIGHT", "align=right ", 12);
    row("Command55", "ALIGN LEFT", "align=left ", 11);
    row("Command71", "ALIGN CENTER", "align=center ", 13);
    row("Command63", "BORDER", "border= ", 8);
    row("Command58", "BORDERCOLOR", "bordercolor= ", 13);
    row("Command59", "BORDERCOLORLIGHT", "bordercolorlight= ", 18);
    row("Command60", "BORDERCOLORDARK", "bordercolordark= ", 17);
    row("Command62", "CAPTION", "<caption align=center> </caption>", 33);
    row("Command40", "COLSPAN", "colspan= ", 9);
    row("Command39", "ROWSPAN", "rowspan= ", 9);
    row("Command64", "TR", "<tr>\r</tr>", 10);
    row("Command65", "TD", "<td> </td> ", 11);
    row("Command68", "VALIGN BOTTOM", "valign=bottom ", 14);
    row("Command61", "VALIGN TOP", "valign=top ", 11);
    row("Command66", "WIDTH", "width=% ", 8);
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
    QCOMPARE(find(tagsTabButtons(), QStringLiteral("Command53"))->snippet,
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
    QCOMPARE(find(tagsTabButtons(), QStringLiteral("Command53"))->snippet.size(), 204);
}

void TestSnippetTables::tagsDialogButtons()
{
    const QList<QPair<QString, TagAction>> dialogs = {
        { QStringLiteral("Command4"), TagAction::OpenBaseFont },
        { QStringLiteral("Command13"), TagAction::OpenFont },
        { QStringLiteral("Command23"), TagAction::OpenImage },
        { QStringLiteral("Command37"), TagAction::OpenColor },
        { QStringLiteral("Command38"), TagAction::OpenForms },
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
