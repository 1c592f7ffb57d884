// What the GNOME backend hands to the shell: the key symbols of a run of
// key inputs, one each; a paste's text with one LF for each Enter; and the
// keys of each window kind's paste chord.

#include "platform/gnome/gnometext.h"

#include <QtTest>

using namespace Tavix::Gnome;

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

    // The key symbols of a run, as the shared loop cuts it: one a key
    // input, an Enter from CR LF one Return, a character beyond Latin-1 by
    // its Unicode key symbol (the name U1F600 in the extension's layout).
    void runs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<QList<quint32>>("keysyms");

        QTest::newRow("after a CR LF: Return, c")
            << QStringLiteral("ab\r\ncd") << 2 << 4 << QList<quint32> { 0xff0d, 'c' };
        QTest::newRow("Tab, Latin-1, an emoji whole")
            << QStringLiteral("x\t\u00e9\U0001F600y") << 1 << 4 << QList<quint32> { 0xff09, 0xe9, 0x101f600 };
        QTest::newRow("nothing") << QStringLiteral("abc") << 1 << 1 << QList<quint32> {};
    }

    void runs()
    {
        QFETCH(QString, text);
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(QList<quint32>, keysyms);
        const std::vector<quint32> got
            = shellKeysyms(Tavix::keyInputsOf(text), { std::size_t(begin), std::size_t(end) });
        QCOMPARE(QList<quint32>(got.begin(), got.end()), keysyms);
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
