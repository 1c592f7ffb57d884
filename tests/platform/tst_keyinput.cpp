// What a text becomes as key input on every desktop.

#include "platform/shared/keyinput.h"

#include <QTest>

using namespace Tavix;

// Checks how keyInputsOf() cuts a text into key inputs, by the kind of each and the UTF-16
// position where it ends, and that untypeableReason() has no objection to ordinary texts. Each
// input starts where the one before it ended, so the ends alone show which units belong together.
class TestKeyInput : public QObject {
    Q_OBJECT
private slots:
    void readsKeys_data();
    void readsKeys();
    void typeableTexts_data();
    void typeableTexts();
};

// The text read from the start: kinds as E (Enter), T (Tab), C (character),
// U (cannot be typed), each with where it ends.
void TestKeyInput::readsKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<QList<qsizetype>>("ends");

    QTest::newRow("CR, LF and CR LF are each one Enter") << "a\rb\nc\r\nd"
                                                         << "CECECEC" << QList<qsizetype> { 1, 2, 3, 4, 5, 7, 8 };
    QTest::newRow("LF CR is two") << "\n\r"
                                  << "EE" << QList<qsizetype> { 1, 2 };
    // The first CR is followed by another CR and stands alone, ending at 1; the second takes the
    // LF with it and ends at 3.
    QTest::newRow("CR CR LF is two") << "\r\r\n"
                                     << "EE" << QList<qsizetype> { 1, 3 };
    QTest::newRow("Tab") << "\t\t"
                         << "TT" << QList<qsizetype> { 1, 2 };
    QTest::newRow("surrogate pair is one character") << QStringLiteral("😀é") << "CC" << QList<qsizetype> { 2, 3 };
    QTest::newRow("other controls") << QStringLiteral("\u0001\u001b\u007f\u0085\u009f\u00a0") << "UUUUUC"
                                    << QList<qsizetype> { 1, 2, 3, 4, 5, 6 };
    // The low half comes first, so the two do not form a pair: each is refused as a single unit,
    // and reading goes on to the a.
    QTest::newRow("lone surrogates") << QString(QChar(0xdc00)) + QChar(0xd800) + "a"
                                     << "UUC" << QList<qsizetype> { 1, 2, 3 };
    QTest::newRow("noncharacters") << QStringLiteral("\uFDD0\uFFFF\U0010FFFE\uFFFD") << "UUUC"
                                   << QList<qsizetype> { 1, 2, 4, 5 };
}

void TestKeyInput::readsKeys()
{
    QFETCH(QString, text);
    QFETCH(QString, kinds);
    QFETCH(QList<qsizetype>, ends);
    QString gotKinds;
    QList<qsizetype> gotEnds;
    for (const KeyInput &input : keyInputsOf(text)) {
        // The letters follow the numeric order of the kinds, so a change to that enumeration needs
        // the same change here.
        gotKinds += QStringLiteral("CETU")[int(input.kind)];
        gotEnds.append(input.end);
    }
    QCOMPARE(gotKinds, kinds);
    QCOMPARE(gotEnds, ends);
}

void TestKeyInput::typeableTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("HTML with CR LF and Tab") << "<ul>\r\n\t<li>x</li>\r\n</ul>\r";
    // U+00A0 and U+FFFD lie right beside refused characters, U+009F and U+FFFE, and must still
    // pass.
    QTest::newRow("Unicode") << QStringLiteral("é ß € — “q” 中文 한 😀 \u00a0 \uFFFD");
}

void TestKeyInput::typeableTexts()
{
    QFETCH(QString, text);
    QCOMPARE(untypeableReason(text), QString());
}

QTEST_GUILESS_MAIN(TestKeyInput)
#include "tst_keyinput.moc"
