#include "snippets/tagsnippets.h"

namespace Tavix {

namespace {

// Row tops of the tab; Forms and New HTML in the last row sit lower.
constexpr int Row1 = 420, Row2 = 840, Row3 = 1260, Row4 = 1680, Row5 = 2100, Row6 = 2580, Row7 = 3000;
constexpr int Row7Low = 3060;

const QString CR = QStringLiteral("\r");

SnippetButton deliver(const char *name, const char *caption, int left, int top, int width, const QString &snippet)
{
    return { QString::fromLatin1(name), QString::fromLatin1(caption), left, top, width, TagAction::Deliver, snippet };
}

SnippetButton opens(const char *name, const char *caption, int left, int top, int width, TagAction action)
{
    return { QString::fromLatin1(name), QString::fromLatin1(caption), left, top, width, action, {} };
}

QList<SnippetButton> buildButtons()
{
    return {
        deliver("Command1", "HREF", 120, Row1, 675, QStringLiteral("<a href = \"\"> </a>")),
        deliver("Command2", "ADDRESS", 840, Row1, 1095, QStringLiteral("<address> </address>")),
        deliver("Command3", "BOLD", 1980, Row1, 675, QStringLiteral("<b> </b>")),
        opens("Command4", "BASEFONT", 2700, Row1, 1035, TagAction::OpenBaseFont),
        deliver("Command5", "BGSOUND", 3780, Row1, 975, QStringLiteral("<bgsound src=\" \">")),
        deliver("Command6", "BLOCKQUOTE", 4800, Row1, 1335, QStringLiteral("<blockquote></blockquote>")),

        deliver("Command7", "BODY", 120, Row2, 675,
            QStringLiteral("<body background = \"\" bgcolor=  bgproperties=fixed link=  text=  vlink= >")),
        deliver("Command8", "BR", 840, Row2, 675, QStringLiteral("<br>")),
        deliver("Command9", "CENTER", 1560, Row2, 855, QStringLiteral("<center></center>")),
        deliver("Command10", "COMMENT", 2460, Row2, 1035, QStringLiteral("<comment></comment>")),
        deliver("Command12", "DIR", 3540, Row2, 675, "<dir>" + CR + "<li>" + CR + "</dir>"),
        deliver("Command11", "DL", 4260, Row2, 675, "<dl>" + CR + "<dt>" + CR + "<dd>" + CR + "</dl>"),
        deliver("Command25", "DT", 4980, Row2, 675, QStringLiteral("<dt>")),
        deliver("Command26", "DD", 5700, Row2, 675, QStringLiteral("<dd>")),

        opens("Command13", "FONT", 120, Row3, 675, TagAction::OpenFont),
        deliver("Command14", "H1", 840, Row3, 675, QStringLiteral("<h1></h1>")),
        deliver("Command15", "H2", 1560, Row3, 675, QStringLiteral("<h2></h2>")),
        deliver("Command16", "H3", 2280, Row3, 675, QStringLiteral("<h3></h3>")),
        deliver("Command17", "H4", 3000, Row3, 675, QStringLiteral("<h4></h4>")),
        deliver("Command18", "H5", 3720, Row3, 675, QStringLiteral("<h5></h5>")),
        deliver("Command19", "H6", 4440, Row3, 675, QStringLiteral("<h6></h6>")),
        deliver("Command20", "H7", 5160, Row3, 675, QStringLiteral("<h7></h7>")),

        deliver("Command21", "HR", 120, Row4, 675, QStringLiteral("<hr>")),
        deliver("Command22", "I", 840, Row4, 675, QStringLiteral("<i></i>")),
        opens("Command23", "IMG", 1560, Row4, 675, TagAction::OpenImage),
        deliver("Command70", "MAP", 2280, Row4, 675,
            "<map name=\"\">" + CR + "<area shape=\"rect\" coords=\" , , , \" href = \"\">" + CR + "</map>" + CR),
        deliver("Command29", "LISTING", 3000, Row4, 855, QStringLiteral("<listing></listing>")),
        deliver("Command30", "MARQUEE", 3900, Row4, 975, QStringLiteral("<marquee> </marquee>")),
        deliver("Command31", "META", 4920, Row4, 675,
            QStringLiteral("<meta http-equiv=\"refresh\" content=\"n;url=url\" >")),
        deliver("Command69", "MENU", 5640, Row4, 675, "<menu>" + CR + "<li>" + CR + "</menu>"),

        deliver("Command28", "OL", 120, Row5, 675, "<ol>" + CR + "<li>" + CR + "</ol>"),
        deliver("Command27", "UL", 840, Row5, 675, "<ul>" + CR + "<li>" + CR + "</ul>"),
        deliver("Command24", "LI", 1560, Row5, 675, QStringLiteral("<li>")),
        deliver("Command32", "P", 2280, Row5, 675, QStringLiteral("<p>")),
        deliver("Command33", "PRE", 3000, Row5, 675, QStringLiteral("<pre></pre>")),
        deliver("Command35", "SAMP", 3720, Row5, 675, QStringLiteral("<samp></samp>")),
        deliver("Command34", "STRIKE", 4440, Row5, 795, QStringLiteral("<s></s>")),
        deliver("Command36", "TITLE", 5280, Row5, 675, QStringLiteral("<title></title>")),

        // Rows 6 and 7 are reached in this order by the Tab key.
        deliver("Command41", "Copyright", 120, Row6, 1035, QStringLiteral("&copy;")),
        deliver("Command42", "Quote", 1200, Row6, 1035, QStringLiteral("&quot;")),
        deliver("Command43", "Greater", 2280, Row6, 1035, QStringLiteral("&gt;")),
        deliver("Command44", "Less", 120, Row7, 1035, QStringLiteral("&lt;")),
        deliver("Command45", "Ampersand", 1200, Row7, 1035, QStringLiteral("&amp;")),
        deliver("Command46", "NB Space", 2280, Row7, 1035, QStringLiteral("&nbsp;")),
        deliver("Command57", "BGCOLOR", 4020, Row6, 1035, QStringLiteral("bgcolor=")),
        opens("Command37", "COLOR", 5340, Row6, 1035, TagAction::OpenColor),
        opens("Command38", "Forms", 4020, Row7Low, 1035, TagAction::OpenForms),
        deliver("Command53", "New HTML", 5100, Row7Low, 1275, newHtmlSkeleton()),
    };
}

} // namespace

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
    return lines.join(CR);
}

const QList<SnippetButton> &tagsTabButtons()
{
    static const QList<SnippetButton> buttons = buildButtons();
    return buttons;
}

} // namespace Tavix
