// The table builder: how the count fields are read and the text it builds.

#include "snippets/tablesnippets.h"

#include <QTest>

using namespace Tavix;

// Checks the table builder in two stages: tableCount() turning the text of a count field into a
// number, and buildTable() turning two such texts, a caption and a border flag into markup. Small
// tables are compared in full, while big ones are checked by length and by line counts. The
// central rule is that a count of zero gives no result at all, whereas a negative count still
// gives a table, only without the rows or cells it counts.
class TestTableBuilder : public QObject {
    Q_OBJECT
private slots:
    void count_data();
    void count();
    void table_data();
    void table();
    void nothingForZeroCount_data();
    void nothingForZeroCount();
    void lengthFormula_data();
    void lengthFormula();
    void largestTable();
};

// The rows fix a lenient reading: text without a leading number gives 0 instead of an error, and
// reading stops at the first character that does not fit, so "3x" gives 3.
void TestTableBuilder::count_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("letters") << "ab" << 0;
    QTest::newRow("zero") << "0" << 0;
    // Halves go to the even neighbour, so .5 gives 0 and 2.5 gives 2, where rounding halves up
    // would give 1 and 3. This matters to buildTable(), since .5 then counts as zero.
    QTest::newRow(".5 rounds to even 0") << ".5" << 0;
    QTest::newRow("1.5 rounds to even 2") << "1.5" << 2;
    QTest::newRow("2.5 rounds to even 2") << "2.5" << 2;
    QTest::newRow(".6") << ".6" << 1;
    QTest::newRow("blank before") << " 3" << 3;
    QTest::newRow("trailing letter") << "3x" << 3;
    // Negative counts are kept, not clamped to 0; clamping would turn the "columns -1" and "rows
    // -2" tables below into no result.
    QTest::newRow("minus one") << "-1" << -1;
    QTest::newRow("minus two") << "-2" << -2;
    QTest::newRow("plus") << "+4" << 4;
    QTest::newRow("ninety-nine") << "99" << 99;
    QTest::newRow("lone sign") << "-" << 0;
    QTest::newRow("lone point") << "." << 0;
}

void TestTableBuilder::count()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(tableCount(text), expected);
}

void TestTableBuilder::table_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("border");
    QTest::addColumn<QString>("expected");

    QTest::newRow("2x2 plain") << "2"
                               << "2"
                               << "" << false
                               << QStringLiteral("<table>\r<tr>\r<td></td>\r<td></td>\r</tr>\r"
                                                 "<tr>\r<td></td>\r<td></td>\r</tr>\r</table>\r");
    QTest::newRow("2x2 caption border")
        << "2"
        << "2"
        << "Sales" << true
        << QStringLiteral("<table border>\r<caption align=center>Sales</caption>\r"
                          "<tr>\r<td></td>\r<td></td>\r</tr>\r<tr>\r<td></td>\r<td></td>\r</tr>\r</table>\r");
    // -1 is not zero, so the table is built, but no cell is written and each row holds only its
    // opening and closing tags.
    QTest::newRow("columns -1: rows without cells")
        << "2"
        << "-1"
        << "" << false << QStringLiteral("<table>\r<tr>\r</tr>\r<tr>\r</tr>\r</table>\r");
    // The frame and the caption remain even when no row is written.
    QTest::newRow("rows -2: no rows") << "-2"
                                      << "2"
                                      << "Cap" << false
                                      << QStringLiteral("<table>\r<caption align=center>Cap</caption>\r</table>\r");
    QTest::newRow(".6 rows is one") << ".6"
                                    << "1"
                                    << "" << false << QStringLiteral("<table>\r<tr>\r<td></td>\r</tr>\r</table>\r");
    // Only an empty caption leaves the caption line out; a single blank is text and is written as
    // it stands.
    QTest::newRow("blank caption counts") << "1"
                                          << "1"
                                          << " " << false
                                          << QStringLiteral("<table>\r<caption align=center> </caption>\r"
                                                            "<tr>\r<td></td>\r</tr>\r</table>\r");
    // The caption goes in unescaped, so markup and a bare & reach the output unchanged.
    QTest::newRow("markup caption unchanged")
        << "1"
        << "1"
        << "<b>A & B</b>" << false
        << QStringLiteral("<table>\r<caption align=center><b>A & B</b></caption>\r<tr>\r<td></td>\r</tr>\r</table>\r");
}

void TestTableBuilder::table()
{
    QFETCH(QString, rows);
    QFETCH(QString, columns);
    QFETCH(QString, caption);
    QFETCH(bool, border);
    QFETCH(QString, expected);

    const auto text = buildTable(rows, columns, caption, border);
    // Must come before the dereference below, as the result is an optional that is empty for a
    // zero count.
    QVERIFY(text.has_value());
    QCOMPARE(*text, expected);
}

void TestTableBuilder::nothingForZeroCount_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("columns");
    QTest::newRow("rows empty") << ""
                                << "2";
    QTest::newRow("columns empty") << "2"
                                   << "";
    QTest::newRow("rows 0") << "0"
                            << "2";
    QTest::newRow("columns ab") << "2"
                                << "ab";
    QTest::newRow("rows .5") << ".5"
                             << "2";
}

// Caption and border are set on purpose: they must not bring forth a table when either count reads
// as zero, whether from empty text, letters, "0" or a rounded .5.
void TestTableBuilder::nothingForZeroCount()
{
    QFETCH(QString, rows);
    QFETCH(QString, columns);
    QVERIFY(!buildTable(rows, columns, QStringLiteral("Caption"), true).has_value());
}

void TestTableBuilder::lengthFormula_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("border");
    QTest::addColumn<int>("length");
    // 15 or 8 for the opening line, 33 plus the caption, 11 plus 10 per
    // column for each row, 9 for the closing line.
    QTest::newRow("2x2 Sales border") << 2 << 2 << "Sales" << true << 124;
    QTest::newRow("10x10") << 10 << 10 << "" << false << 1127;
    // Without a caption its whole line is absent: 15 + 99 * (11 + 990) + 9 = 99123.
    QTest::newRow("99x99 border") << 99 << 99 << "" << true << 99123;
}

void TestTableBuilder::lengthFormula()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QString, caption);
    QFETCH(bool, border);
    QFETCH(int, length);
    // The numbers are turned back into text because buildTable() takes the counts as typed, so
    // this path runs through the reading of the fields as well.
    const auto text = buildTable(QString::number(rows), QString::number(columns), caption, border);
    QVERIFY(text);
    QCOMPARE(text->size(), length);
}

void TestTableBuilder::largestTable()
{
    // 99 rows of 99 cells: 10001 lines, each ended by CR.
    const auto text = buildTable(u"99", u"99", QString(), false);
    QVERIFY(text);
    // Seven less than the bordered 99x99 case above, the length of " border".
    QCOMPARE(text->size(), 99116);
    const QStringList lines = text->split(u'\r');
    // Splitting after the final CR leaves one empty string at the end, hence one more than the
    // 10001 lines: 1 + 99 * (99 + 2) + 1.
    QCOMPARE(lines.size(), 10002);
    QCOMPARE(lines.mid(0, 3), QStringList({ "<table>", "<tr>", "<td></td>" }));
    // Index 9998 is the last cell of the last row, so these four entries also pin the empty string
    // after the closing CR.
    QCOMPARE(lines.mid(9998), QStringList({ "<td></td>", "</tr>", "</table>", "" }));
    QCOMPARE(lines.count(QStringLiteral("<tr>")), 99);
    QCOMPARE(lines.count(QStringLiteral("</tr>")), 99);
    // 99 * 99 cells; together with the two counts above it catches a row or cell dropped in the
    // middle, which the checks of both ends would miss.
    QCOMPARE(lines.count(QStringLiteral("<td></td>")), 9801);
}

QTEST_APPLESS_MAIN(TestTableBuilder)
#include "tst_tablebuilder.moc"
