// Plain text rules of the store: where the file is, and line breaks of tag texts.

#include "store/databasepath.h"
#include "store/tagtextlines.h"

#include <QTest>

using namespace Tavix::Store;

// Checks two text rules against tables of rows: how a folder becomes the path of the database, and
// how line breaks change between a stored tag text and the text box. Qt Test runs each slot ending
// in _data first, then its partner of the same name once per row, where QFETCH reads the columns
// by name and type. A column changed in one slot must therefore change in its partner too.
class TestStoreText : public QObject {
    Q_OBJECT

private slots:
    void databasePathAddsOneSeparator_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        QTest::newRow("folder") << "/opt/tavix"
                                << "/opt/tavix/Tavix.mdb";
        QTest::newRow("root") << "/"
                              << "/Tavix.mdb";
        // A separator that is already there is not doubled, so this row expects the same path as
        // "/opt/tavix" does.
        QTest::newRow("trailing separator") << "/opt/tavix/"
                                            << "/opt/tavix/Tavix.mdb";
        QTest::newRow("spaces") << "/home/a b/My Tools"
                                << "/home/a b/My Tools/Tavix.mdb";
        QTest::newRow("empty") << ""
                               << "/Tavix.mdb";
    }

    void databasePathAddsOneSeparator()
    {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        QCOMPARE(databasePathIn(folder), path);
    }

    void lineBreaksConvertAtTheBox_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("storedAgain");
        QTest::newRow("one line") << "<b></b>"
                                  << "<b></b>"
                                  << "<b></b>";
        QTest::newRow("CR LF") << "<ul>\r\n<li>\r\n</ul>"
                               << "<ul>\n<li>\n</ul>"
                               << "<ul>\r\n<li>\r\n</ul>";
        QTest::newRow("blank lines") << "a\r\n\r\nb\r\n"
                                     << "a\n\nb\n"
                                     << "a\r\n\r\nb\r\n";
        QTest::newRow("lone LF") << "a\nb"
                                 << "a\nb"
                                 << "a\r\nb";
        // A CR by itself counts as a full line break, not as a character to drop: "a\rb" shows as
        // two lines.
        QTest::newRow("lone CR") << "a\rb"
                                 << "a\nb"
                                 << "a\r\nb";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    void lineBreaksConvertAtTheBox()
    {
        QFETCH(QString, stored);
        QFETCH(QString, box);
        QFETCH(QString, storedAgain);
        QCOMPARE(boxTextFromStored(stored), box);
        // The box text no longer tells which kind of break was stored, so every LF goes back as CR
        // LF: a stored "a\nb" returns as "a\r\nb".
        QCOMPARE(storedTextFromBox(box), storedAgain);
    }
};

QTEST_GUILESS_MAIN(TestStoreText)
#include "tst_storetext.moc"
