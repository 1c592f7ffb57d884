/*
 * Supplies the "Table" tab's fixed snippets and builds a complete empty table from the texts of
 * the count fields. The builder turns both texts into whole numbers first, then assembles one row
 * and repeats it. Lines end in a carriage return alone, both in the multi-line snippets and in the
 * built table.
 */
#include "snippets/tablesnippets.h"

#include "common/numbers.h"

#include <algorithm>

namespace Tavix {

namespace {

SnippetButton deliver(const char *name, const char *caption, int left, int top, int width, const QString &snippet)
{
    return { QString::fromLatin1(name), QString::fromLatin1(caption), left, top, width, TagAction::Deliver, snippet };
}

} // namespace

// The list is built on the first call and then kept, so the returned reference stays valid while
// the program runs.
const QList<SnippetButton> &tableTabButtons()
{
    static const QList<SnippetButton> buttons = {
        deliver("cmdTable", "TABLE", 120, 420, 675, QStringLiteral("<table>\r </table>")),
        deliver("cmdAlignRight", "ALIGN RIGHT", 840, 420, 1275, QStringLiteral("align=right ")),
        deliver("cmdAlignLeft", "ALIGN LEFT", 2160, 420, 1275, QStringLiteral("align=left ")),
        deliver("cmdAlignCenter", "ALIGN CENTER", 3480, 420, 1695, QStringLiteral("align=center ")),
        deliver("cmdBorder", "BORDER", 5220, 420, 855, QStringLiteral("border= ")),
        deliver("cmdBordercolor", "BORDERCOLOR", 120, 840, 1635, QStringLiteral("bordercolor= ")),
        deliver("cmdBordercolorlight", "BORDERCOLORLIGHT", 1800, 840, 2115, QStringLiteral("bordercolorlight= ")),
        deliver("cmdBordercolordark", "BORDERCOLORDARK", 3960, 840, 2115, QStringLiteral("bordercolordark= ")),
        deliver("cmdCaption", "CAPTION", 120, 1260, 975, QStringLiteral("<caption align=center> </caption>")),
        deliver("cmdColspan", "COLSPAN", 1140, 1260, 1635, QStringLiteral("colspan= ")),
        deliver("cmdRowspan", "ROWSPAN", 2820, 1260, 1635, QStringLiteral("rowspan= ")),
        deliver("cmdTr", "TR", 4500, 1260, 675, QStringLiteral("<tr>\r</tr>")),
        deliver("cmdTd", "TD", 5220, 1260, 675, QStringLiteral("<td> </td> ")),
        deliver("cmdValignBottom", "VALIGN BOTTOM", 2220, 1680, 1575, QStringLiteral("valign=bottom ")),
        deliver("cmdValignTop", "VALIGN TOP", 3840, 1680, 1155, QStringLiteral("valign=top ")),
        deliver("cmdWidth", "WIDTH", 5040, 1680, 855, QStringLiteral("width=% ")),
    };
    return buttons;
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 0.5 gives 0 and so no table.
int tableCount(QStringView fieldText)
{
    // The fields take two characters, but a pasted or odd text must not overflow.
    const double rounded = roundHalfEven(leadingNumber(fieldText));
    // The clamp must come before the cast, because converting a double outside the range of int is
    // undefined.
    return static_cast<int>(std::clamp(rounded, -1.0e6, 1.0e6));
}

std::optional<QString> buildTable(QStringView rowsText, QStringView columnsText, const QString &caption, bool border)
{
    const int rows = tableCount(rowsText);
    const int columns = tableCount(columnsText);
    // Only an exact 0 refuses the table. A negative count passes, and std::max below turns it into
    // no repeats, so -1 rows give a table without rows.
    if (rows == 0 || columns == 0)
        return std::nullopt;

    const QString cr = QStringLiteral("\r");
    // With 2 rows and 3 columns, a row is 5 lines (the opening tag, 3 cells, the closing tag).
    // Repeated twice between the table tags, that makes 12 lines without a caption.
    const QString row = "<tr>" + cr + QStringLiteral("<td></td>\r").repeated(std::max(columns, 0)) + "</tr>" + cr;

    QString text = (border ? QStringLiteral("<table border>") : QStringLiteral("<table>")) + cr;
    if (!caption.isEmpty())
        text += "<caption align=center>" + caption + "</caption>" + cr;
    text += row.repeated(std::max(rows, 0));
    text += "</table>" + cr;
    return text;
}

} // namespace Tavix
