// The text as the GNOME backend hands it to the shell: one LF for each
// Enter, and batches that never split a character or a CR LF pair.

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

    void batches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("perBatch");
        QTest::addColumn<QList<qsizetype>>("ends");

        QTest::newRow("one batch") << QStringLiteral("<h1>") << 10 << QList<qsizetype> { 4 };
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
        for (qsizetype begin = 0; begin < text.size();)
            got.append(begin = batchEnd(text, begin, perBatch));
        QCOMPARE(got, ends);
    }
};

QTEST_GUILESS_MAIN(TestGnomeText)
#include "tst_gnometext.moc"
