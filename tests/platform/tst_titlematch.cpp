// Which window a title names among the windows on the screen.

#include "platform/shared/titlematch.h"

#include <QTest>

using namespace Tavix;

// Feeds lists of window titles to chooseByTitle and checks which index it returns, with -1
// standing for no window both in the expected result and in the preferred one. choose_data fills a
// table and Qt Test runs choose once for each of its rows. Together the rows fix a ranking: a
// whole title comes before a mere beginning, then the preferred window before its rivals, then an
// unmarked title before one with a changed mark, and last the higher window before the lower.
class TestTitleMatch : public QObject {
    Q_OBJECT
private slots:
    void choose_data();
    void choose();
};

void TestTitleMatch::choose_data()
{
    // Index 0 is the lowest window, so among equal matches the larger index wins.
    QTest::addColumn<QStringList>("bottomToTop");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("preferred");

    QTest::newRow("whole title, any case")
        << QStringList { "Mousepad", "README - Mousepad" } << "readme - MOUSEPAD" << 1 << -1;
    QTest::newRow("beginning of a title") << QStringList { "notes.txt - FeatherPad", "xterm" } << "NOTES" << 0 << -1;
    QTest::newRow("whole title beats a higher prefix")
        << QStringList { "Notes", "Notes - Mousepad", "Other" } << "notes" << 0 << -1;
    // Case is ignored, so indexes 0 and 2 are both whole matches and stacking order decides for 2.
    QTest::newRow("highest of equal matches") << QStringList { "Draft", "Other", "draft" } << "Draft" << 2 << -1;
    QTest::newRow("highest of prefix matches") << QStringList { "Draft 1", "Draft 2", "x" } << "draft" << 1 << -1;
    QTest::newRow("middle of a title is no match") << QStringList { "My Notes" } << "Notes" << -1 << -1;
    QTest::newRow("longer than the title") << QStringList { "Notes" } << "Notes 2" << -1 << -1;
    // The title is not trimmed: two blanks are the beginning of "  x" and of nothing else here.
    QTest::newRow("spaces only are a title like any other") << QStringList { "Notes", "  x" } << "  " << 1 << -1;
    QTest::newRow("empty title names nothing") << QStringList { "Notes" } << "" << -1 << -1;
    QTest::newRow("changed mark in front") << QStringList { "x", "*a.txt - Mousepad" } << "a.txt - Mousepad" << 1 << -1;
    QTest::newRow("changed mark, beginning") << QStringList { "*a.txt - Mousepad", "x" } << "A.TXT" << 0 << -1;
    // The blank after the dot belongs to the mark; if only the dot were taken off, " page.html"
    // would not begin with the title.
    QTest::newRow("dot mark and blank") << QStringList { "\u25CF page.html" } << "page.html" << 0 << -1;
    QTest::newRow("unmarked window beats a higher marked one")
        << QStringList { "a.txt - Mousepad", "*a.txt - Mousepad" } << "a.txt - Mousepad" << 0 << -1;
    QTest::newRow("a typed mark still matches as it stands") << QStringList { "a.txt", "*a.txt" } << "*a.txt" << 1 << -1;
    QTest::newRow("mark only in the middle is no match") << QStringList { "Notes *a.txt" } << "a.txt" << -1 << -1;
    // A changed editor beats a look-alike on top whose title only begins
    // with the editor's.
    QTest::newRow("changed editor beats a higher prefix")
        << QStringList { "*NAME - Mousepad", "NAME - Mousepad preview" } << "NAME - Mousepad" << 0 << -1;
    // The window the last delivery went to, as long as it matches as well
    // as any: its mark comes and goes as the user edits.
    QTest::newRow("last delivered, changed, beats a browser showing the file")
        << QStringList { "*page.html - Mousepad", "page.html \u2014 Browser" } << "page.html" << 0 << 0;
    QTest::newRow("last delivered, changed, beats a namesake")
        << QStringList { "*a.txt - Mousepad", "a.txt - Mousepad" } << "a.txt - Mousepad" << 0 << 0;
    QTest::newRow("last delivered among equals") << QStringList { "Untitled", "Untitled" } << "untitled" << 0 << 0;
    // Preference counts only among matches of the same kind: index 0 merely begins with the title,
    // index 1 is the whole of it.
    QTest::newRow("last delivered, no longer the best")
        << QStringList { "Notes - Mousepad", "Notes" } << "notes" << 1 << 0;
    QTest::newRow("last delivered, no longer matching") << QStringList { "Other", "Notes" } << "notes" << 1 << 0;
}

void TestTitleMatch::choose()
{
    QFETCH(QStringList, bottomToTop);
    QFETCH(QString, title);
    QFETCH(int, chosen);
    QFETCH(int, preferred);
    QCOMPARE(chooseByTitle(std::vector<QString>(bottomToTop.begin(), bottomToTop.end()), title, preferred), chosen);
}

QTEST_GUILESS_MAIN(TestTitleMatch)
#include "tst_titlematch.moc"
