// The text as the GNOME backend hands it to the shell: one LF for each
// Enter, batches that never split a character or a CR LF pair, and the
// keys of each window kind's paste chord.

#include "platform/gnome/gnometext.h"

#include <QtTest>

using namespace Tavix::Gnome;

// Checks the plain functions behind the GNOME backend from tables, with no shell running:
// shellKeys() turns a slice of the text into what is handed over, batchEnd() says where each slice
// ends, and chordKeys() gives the key codes of the paste chord that pasteChordFor() picks for a
// window kind.
class TestGnomeText : public QObject {
    Q_OBJECT

private slots:
    void keys_data()
    {
        QTest::addColumn<QString>("slice");
        QTest::addColumn<QString>("keys");

        QTest::newRow("plain") << QStringLiteral("<h1>") << QStringLiteral("<h1>");
        // Tab passes through unchanged; only the line ends are rewritten.
        QTest::newRow("CR, LF and CR LF are one Enter each")
            << QStringLiteral("a\rb\nc\r\nd\tz") << QStringLiteral("a\nb\nc\nd\tz");
        QTest::newRow("accents, CJK and emoji as they are")
            << QStringLiteral("Grüße 中文 😀\r\n") << QStringLiteral("Grüße 中文 😀\n");
    }

    void keys()
    {
        QFETCH(QString, slice);
        QFETCH(QString, keys);
        QCOMPARE(shellKeys(slice), keys);
    }

    void batches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("perBatch");
        QTest::addColumn<QList<qsizetype>>("ends");

        QTest::newRow("one batch") << QStringLiteral("<h1>") << 10 << QList<qsizetype> { 4 };
        // The letters a and b and the CR LF make three keys but four units, so the first batch
        // ends at 4 and the second at 6.
        QTest::newRow("CR LF counts as one key and is not split")
            << QStringLiteral("ab\r\ncd") << 3 << QList<qsizetype> { 4, 6 };
        QTest::newRow("an emoji counts as one key and stays whole")
            << QStringLiteral("x😀y😀") << 2 << QList<qsizetype> { 3, 6 };
    }

    void batches()
    {
        QFETCH(QString, text);
        QFETCH(int, perBatch);
        QFETCH(QList<qsizetype>, ends);
        QList<qsizetype> got;
        // batchEnd() returns an offset in the whole text, which is also where the next batch
        // begins. It has to lie past begin, or this loop would never end.
        for (qsizetype begin = 0; begin < text.size();)
            got.append(begin = batchEnd(text, begin, perBatch));
        QCOMPARE(got, ends);
    }

    // Modifiers go down first; a wrong code presses another key entirely.
    void chords_data()
    {
        QTest::addColumn<QString>("windowKind");
        QTest::addColumn<QList<quint32>>("keys");

        // Taken together, the three rows give 29 for Control, 42 for Shift, 47 for V and 110 for
        // Insert.
        QTest::newRow("an editor: Control+V") << QStringLiteral("org.gnome.TextEditor") << QList<quint32> { 29, 47 };
        QTest::newRow("foot: Control+Shift+V") << QStringLiteral("foot") << QList<quint32> { 29, 42, 47 };
        QTest::newRow("xterm: Shift+Insert") << QStringLiteral("XTerm") << QList<quint32> { 42, 110 };
    }

    void chords()
    {
        QFETCH(QString, windowKind);
        QFETCH(QList<quint32>, keys);
        const std::vector<quint32> got = chordKeys(Tavix::pasteChordFor(windowKind));
        QCOMPARE(QList<quint32>(got.begin(), got.end()), keys);
    }
};

QTEST_GUILESS_MAIN(TestGnomeText)
#include "tst_gnometext.moc"
