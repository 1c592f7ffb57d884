/*
 * Supplies the button table for the tab of HTML tags, along with the skeleton of a new page. A row
 * either carries the text to deliver or names an action that opens something else, and it holds
 * its own position and width. The table is built once, on first request, and shared from then on.
 * The order of the rows matters as well as their positions, since the Tab key follows it in the
 * lower part.
 */
#include "snippets/tagsnippets.h"

namespace Tavix {

namespace {

// Row tops of the tab; Forms and New HTML in the last row sit lower.
constexpr int Row1 = 420, Row2 = 840, Row3 = 1260, Row4 = 1680, Row5 = 2100, Row6 = 2580, Row7 = 3000;
// This is 60 below Row7, so changing Row7 does not move these two buttons along with it.
constexpr int Row7Low = 3060;

// Initialized together with this file's globals, so the two public functions must not be called
// from another file's static initializer, where this string may not exist yet. Building the button
// list inside a function keeps its use late enough.
const QString CR = QStringLiteral("\r");

// The snippet is stored exactly as given, so trailing spaces and carriage returns in the table
// below are part of what is delivered.
SnippetButton deliver(const char *name, const char *caption, int left, int top, int width, const QString &snippet)
{
    return { QString::fromLatin1(name), QString::fromLatin1(caption), left, top, width, TagAction::Deliver, snippet };
}

// Leaves the snippet empty, so whoever handles the click must go by the action and not simply
// deliver the snippet.
SnippetButton opens(const char *name, const char *caption, int left, int top, int width, TagAction action)
{
    return { QString::fromLatin1(name), QString::fromLatin1(caption), left, top, width, action, {} };
}

QList<SnippetButton> buildButtons()
{
    // In the first five rows a button starts 45 after the end of the one before: HREF runs from
    // 120 to 795 and ADDRESS starts at 840. Widening one therefore means moving those to its
    // right. In the last two rows the left block of six comes first in the list, across both rows,
    // and only then the block on the right, so sorting the entries by row would change the
    // keyboard order.
    return {
        deliver("cmdHref", "HREF", 120, Row1, 675, QStringLiteral("<a href = \"\"> </a>")),
        deliver("cmdAddress", "ADDRESS", 840, Row1, 1095, QStringLiteral("<address> </address>")),
        deliver("cmdBold", "BOLD", 1980, Row1, 675, QStringLiteral("<b> </b>")),
        opens("cmdBasefont", "BASEFONT", 2700, Row1, 1035, TagAction::OpenBaseFont),
        deliver("cmdBgsound", "BGSOUND", 3780, Row1, 975, QStringLiteral("<bgsound src=\" \">")),
        deliver("cmdBlockquote", "BLOCKQUOTE", 4800, Row1, 1335, QStringLiteral("<blockquote></blockquote>")),

        deliver("cmdBody", "BODY", 120, Row2, 675,
            QStringLiteral("<body background = \"\" bgcolor=  bgproperties=fixed link=  text=  vlink= >")),
        deliver("cmdBr", "BR", 840, Row2, 675, QStringLiteral("<br>")),
        deliver("cmdCenter", "CENTER", 1560, Row2, 855, QStringLiteral("<center></center>")),
        deliver("cmdComment", "COMMENT", 2460, Row2, 1035, QStringLiteral("<comment></comment>")),
        deliver("cmdDir", "DIR", 3540, Row2, 675, "<dir>" + CR + "<li>" + CR + "</dir>"),
        deliver("cmdDl", "DL", 4260, Row2, 675, "<dl>" + CR + "<dt>" + CR + "<dd>" + CR + "</dl>"),
        deliver("cmdDt", "DT", 4980, Row2, 675, QStringLiteral("<dt>")),
        deliver("cmdDd", "DD", 5700, Row2, 675, QStringLiteral("<dd>")),

        opens("cmdFont", "FONT", 120, Row3, 675, TagAction::OpenFont),
        deliver("cmdH1", "H1", 840, Row3, 675, QStringLiteral("<h1></h1>")),
        deliver("cmdH2", "H2", 1560, Row3, 675, QStringLiteral("<h2></h2>")),
        deliver("cmdH3", "H3", 2280, Row3, 675, QStringLiteral("<h3></h3>")),
        deliver("cmdH4", "H4", 3000, Row3, 675, QStringLiteral("<h4></h4>")),
        deliver("cmdH5", "H5", 3720, Row3, 675, QStringLiteral("<h5></h5>")),
        deliver("cmdH6", "H6", 4440, Row3, 675, QStringLiteral("<h6></h6>")),
        deliver("cmdH7", "H7", 5160, Row3, 675, QStringLiteral("<h7></h7>")),

        deliver("cmdHr", "HR", 120, Row4, 675, QStringLiteral("<hr>")),
        deliver("cmdI", "I", 840, Row4, 675, QStringLiteral("<i></i>")),
        opens("cmdImg", "IMG", 1560, Row4, 675, TagAction::OpenImage),
        deliver("cmdMap", "MAP", 2280, Row4, 675,
            "<map name=\"\">" + CR + "<area shape=\"rect\" coords=\" , , , \" href = \"\">" + CR + "</map>" + CR),
        deliver("cmdListing", "LISTING", 3000, Row4, 855, QStringLiteral("<listing></listing>")),
        deliver("cmdMarquee", "MARQUEE", 3900, Row4, 975, QStringLiteral("<marquee> </marquee>")),
        deliver(
            "cmdMeta", "META", 4920, Row4, 675, QStringLiteral("<meta http-equiv=\"refresh\" content=\"n;url=url\" >")),
        deliver("cmdMenu", "MENU", 5640, Row4, 675, "<menu>" + CR + "<li>" + CR + "</menu>"),

        deliver("cmdOl", "OL", 120, Row5, 675, "<ol>" + CR + "<li>" + CR + "</ol>"),
        deliver("cmdUl", "UL", 840, Row5, 675, "<ul>" + CR + "<li>" + CR + "</ul>"),
        deliver("cmdLi", "LI", 1560, Row5, 675, QStringLiteral("<li>")),
        deliver("cmdP", "P", 2280, Row5, 675, QStringLiteral("<p>")),
        deliver("cmdPre", "PRE", 3000, Row5, 675, QStringLiteral("<pre></pre>")),
        deliver("cmdSamp", "SAMP", 3720, Row5, 675, QStringLiteral("<samp></samp>")),
        deliver("cmdStrike", "STRIKE", 4440, Row5, 795, QStringLiteral("<s></s>")),
        deliver("cmdTitle", "TITLE", 5280, Row5, 675, QStringLiteral("<title></title>")),

        // Rows 6 and 7 are reached in this order by the Tab key.
        deliver("cmdCopyright", "Copyright", 120, Row6, 1035, QStringLiteral("&copy;")),
        deliver("cmdQuote", "Quote", 1200, Row6, 1035, QStringLiteral("&quot;")),
        deliver("cmdGreater", "Greater", 2280, Row6, 1035, QStringLiteral("&gt;")),
        deliver("cmdLess", "Less", 120, Row7, 1035, QStringLiteral("&lt;")),
        deliver("cmdAmpersand", "Ampersand", 1200, Row7, 1035, QStringLiteral("&amp;")),
        deliver("cmdNbSpace", "NB Space", 2280, Row7, 1035, QStringLiteral("&nbsp;")),
        deliver("cmdBgcolor", "BGCOLOR", 4020, Row6, 1035, QStringLiteral("bgcolor=")),
        opens("cmdColor", "COLOR", 5340, Row6, 1035, TagAction::OpenColor),
        opens("cmdForms", "Forms", 4020, Row7Low, 1035, TagAction::OpenForms),
        deliver("cmdNewHtml", "New HTML", 5100, Row7Low, 1275, newHtmlSkeleton()),
    };
}

} // namespace

// Returns the text of a minimal page with placeholders for title, heading and body. The "New HTML"
// button keeps the copy made when the button list was built.
QString newHtmlSkeleton()
{
    const QStringList lines = {
        QStringLiteral("<!DOCTYPE HTML Public \"-//W30//DTD W3 HTML 3.0//EN\" -->"),
        QStringLiteral("<HTML>"),
        QStringLiteral("<HEAD>"),
        QStringLiteral("<TITLE>Title Goes Here</TITLE>"),
        QStringLiteral("</HEAD>"),
        QStringLiteral("<BODY>"),
        QStringLiteral("<CENTER><H1>First Heading Goes Here</H1></CENTER>"),
        QStringLiteral("***Body of document***"),
        QStringLiteral("</BODY>"),
        QStringLiteral("</HTML>"),
    };
    // The separator goes between lines only: ten lines get nine carriage returns, and the text
    // ends right after the closing HTML tag.
    return lines.join(CR);
}

const QList<SnippetButton> &tagsTabButtons()
{
    // A local static is initialized on the first call, and only once even if threads race for it.
    // Callers get a reference to this one list, so it costs nothing to ask again.
    static const QList<SnippetButton> buttons = buildButtons();
    return buttons;
}

} // namespace Tavix
