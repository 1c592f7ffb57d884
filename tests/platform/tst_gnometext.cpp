// The text as the GNOME backend hands it to the shell: line breaks, batches
// that never split a character or a CR LF pair, and the characters refused.

#include "platform/gnome/gnometext.h"

#include <QtTest>

using namespace Tavix::Gnome;

class TestGnomeText : public QObject {
    Q_OBJECT

private slots:
    void batches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("perBatch");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<qsizetype>>("ends");

        QTest::newRow("empty") << QString() << 3 << QStringList() << QList<qsizetype>();
        QTest::newRow("one batch") << QStringLiteral("<h1>") << 10 << QStringList { QStringLiteral("<h1>") }
                                   << QList<qsizetype> { 4 };
        QTest::newRow("CR, LF and CR LF are one Enter each")
            << QStringLiteral("a\rb\nc\r\nd\tz") << 20 << QStringList { QStringLiteral("a\nb\nc\nd\tz") }
            << QList<qsizetype> { 10 };
        QTest::newRow("CR LF is not split across batches")
            << QStringLiteral("ab\r\ncd") << 3 << QStringList { QStringLiteral("ab\n"), QStringLiteral("cd") }
            << QList<qsizetype> { 4, 6 };
        QTest::newRow("an emoji counts as one key and stays whole")
            << QStringLiteral("x😀y😀") << 2 << QStringList { QStringLiteral("x😀"), QStringLiteral("y😀") }
            << QList<qsizetype> { 3, 6 };
    }

    void batches()
    {
        QFETCH(QString, text);
        QFETCH(int, perBatch);
        QFETCH(QStringList, keys);
        QFETCH(QList<qsizetype>, ends);
        const std::vector<TextBatch> batches = textBatches(text, perBatch);
        QStringList gotKeys;
        QList<qsizetype> gotEnds;
        for (const TextBatch &batch : batches) {
            gotKeys.append(batch.keys);
            gotEnds.append(batch.textEnd);
        }
        QCOMPARE(gotKeys, keys);
        QCOMPARE(gotEnds, ends);
    }

    void untypable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("refused");

        QTest::newRow("ASCII, accents, CJK, emoji, line breaks and Tab")
            << QStringLiteral("<p>Grüße 中文 😀</p>\r\n\tok\r") << QStringList();
        QTest::newRow("bell and escape, each named once") << QStringLiteral(
            "a\x07 b\x1b c\x07") << QStringList { QStringLiteral("U+0007"), QStringLiteral("U+001B") };
        QTest::newRow("delete and a C1 control") << (QStringLiteral("x\x7f") + QChar(0x85))
                                                 << QStringList { QStringLiteral("U+007F"), QStringLiteral("U+0085") };
        QTest::newRow("half of a surrogate pair")
            << (QStringLiteral("a") + QChar(0xd83d) + QStringLiteral("b")) << QStringList { QStringLiteral("U+D83D") };
    }

    void untypable()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, refused);
        QCOMPARE(untypableCharacters(text), refused);
    }
};

QTEST_GUILESS_MAIN(TestGnomeText)
#include "tst_gnometext.moc"
