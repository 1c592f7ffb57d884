// Random and hostile texts through the number rules: neither function may
// crash, and the two must agree on what reads as a number.

#include "common/numbers.h"

#include <QRandomGenerator>
#include <QTest>
#include <clocale>
#include <cstdlib>

using namespace Tavix;

namespace {

// The value of a text that isNumericText accepts, read independently of the
// code under test: blanks dropped, then the C library's reader.
double referenceValue(const QString &text)
{
    const QByteArray ascii = text.trimmed().toLatin1();
    return std::strtod(ascii.constData(), nullptr);
}

// The longest beginning of text that isNumericText accepts, if any.
std::optional<QString> longestNumericPrefix(const QString &text)
{
    for (qsizetype length = text.size(); length > 0; --length) {
        if (isNumericText(QStringView(text).first(length)))
            return text.first(length);
    }
    return std::nullopt;
}

// Checks both rules on one text; fails the current test with the text.
void checkAgreement(const QString &text)
{
    const double leading = leadingNumber(text);
    if (isNumericText(text))
        QVERIFY2(leading == referenceValue(text), qPrintable(QStringLiteral("value of [%1]").arg(text)));
    const auto prefix = longestNumericPrefix(text);
    const double expected = prefix ? leadingNumber(*prefix) : 0.0;
    QVERIFY2(leading == expected, qPrintable(QStringLiteral("leading number of [%1]").arg(text)));
}

} // namespace

class TestNumbersProperty : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { std::setlocale(LC_NUMERIC, "C"); }
    void hostile_data();
    void hostile();
    void random();
};

void TestNumbersProperty::hostile_data()
{
    QTest::addColumn<QString>("text");
    const QString manyNines(400, u'9');
    QTest::newRow("overflowing integer") << manyNines;
    QTest::newRow("overflowing negative") << (u'-' + manyNines);
    QTest::newRow("overflowing then letters") << (manyNines + QStringLiteral("abc"));
    QTest::newRow("vanishing fraction") << (QStringLiteral("0.") + QString(400, u'0') + u'1');
    QTest::newRow("long fraction") << (QStringLiteral("1.") + QString(1000, u'3'));
    QTest::newRow("nul inside") << QString::fromUtf16(u"5\u0000 ", 3);
    QTest::newRow("lone surrogate") << QString::fromUtf16(u"\xD800"
                                                          "7",
        2);
    QTest::newRow("arabic digits") << QString::fromUtf16(u"\u0663\u0664");
    QTest::newRow("full-width digit") << QString::fromUtf16(u"\uFF15");
    QTest::newRow("no-break space") << QString::fromUtf16(u"\u00A05");
    QTest::newRow("infinity word") << "inf";
    QTest::newRow("not a number word") << "nan";
    QTest::newRow("hexadecimal") << "0x1A";
    QTest::newRow("exponent") << "1e308";
    QTest::newRow("signs") << "+-5";
    QTest::newRow("points") << "..5";
    QTest::newRow("comma decimal") << "2,5";
}

void TestNumbersProperty::hostile()
{
    QFETCH(QString, text);
    checkAgreement(text);
}

void TestNumbersProperty::random()
{
    // A fixed seed keeps a failure reproducible; the alphabet leans on the
    // characters that can start, continue or end a number.
    QRandomGenerator generator(20240611);
    const QString alphabet = QStringLiteral("0123456789  \t+-..eE,$x");
    for (int round = 0; round < 20000; ++round) {
        QString text;
        const int length = generator.bounded(12);
        for (int i = 0; i < length; ++i)
            text += alphabet[generator.bounded(alphabet.size())];
        checkAgreement(text);
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_APPLESS_MAIN(TestNumbersProperty)
#include "tst_numbersproperty.moc"
