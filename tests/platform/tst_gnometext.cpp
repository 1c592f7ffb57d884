// The text as the GNOME backend hands it to the shell: one LF for each
// Enter, a run of key inputs cut nowhere else, and the keys of each window
// kind's paste chord.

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

    // The keys of a run, as the shared loop cuts it: whole characters, an
    // Enter from CR LF whole.
    void runs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("keys");

        QTest::newRow("after a CR LF") << QStringLiteral("ab\r\ncd") << 2 << 4 << QStringLiteral("\nc");
        QTest::newRow("an emoji whole") << QStringLiteral("x😀y😀") << 1 << 3 << QStringLiteral("😀y");
        QTest::newRow("nothing") << QStringLiteral("abc") << 1 << 1 << QString();
    }

    void runs()
    {
        QFETCH(QString, text);
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(QString, keys);
        QCOMPARE(shellKeys(Tavix::keyInputsOf(text), { std::size_t(begin), std::size_t(end) }), keys);
    }

    // Modifiers go down first; a wrong code presses another key entirely.
    void chords_data()
    {
        QTest::addColumn<QString>("windowKind");
        QTest::addColumn<QList<quint32>>("keys");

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
