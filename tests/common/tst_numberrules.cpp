// The number rules: numeric text, the leading number, rounding half to even.

#include "common/numbers.h"

#include <QTest>

using namespace Tavix;

// Pins down three rules for numbers with one table each. leadingNumber reads as much of a number
// as the text begins with and falls back to 0, whereas isNumericText accepts or refuses the text
// as a whole, so "3x" gives 3 to the first while "1a" fails the second. roundHalfEven settles ties
// towards the even neighbour.
class TestNumberRules : public QObject {
    Q_OBJECT
private slots:
    void leading_data();
    void leading();
    void numeric_data();
    void numeric();
    void halfEven_data();
    void halfEven();
};

void TestNumberRules::leading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("word") << "abc" << 0.0;
    QTest::newRow("integer") << "40" << 40.0;
    QTest::newRow("blanks first") << "   3" << 3.0;
    QTest::newRow("tab first") << "\t7" << 7.0;
    QTest::newRow("trailing text") << "3x" << 3.0;
    QTest::newRow("fraction") << "2.5cm" << 2.5;
    QTest::newRow("point first") << ".6" << 0.6;
    QTest::newRow("negative") << "-12" << -12.0;
    QTest::newRow("plus") << "+8" << 8.0;
    // A sign or a point without a digit is no number, so the result is 0 and not an error.
    QTest::newRow("lone sign") << "-" << 0.0;
    QTest::newRow("sign then point") << "-." << 0.0;
    // Reading stops at the first character that cannot continue the number: the second point
    // leaves 1.2, and the e in the next row leaves 1.
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("exponent not read") << "1e3" << 1.0;
    // Blanks may come before the sign but not between the sign and its digits.
    QTest::newRow("sign after blank only") << "- 5" << 0.0;
}

void TestNumberRules::leading()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // QCOMPARE allows doubles a small relative difference, but where 0 is expected that tolerance
    // vanishes and the result must be exactly 0.
    QCOMPARE(leadingNumber(text), expected);
}

void TestNumberRules::numeric_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("negative") << "-5" << true;
    QTest::newRow("fraction") << "2.5" << true;
    QTest::newRow("point first") << ".5" << true;
    // One digit on either side of the point is enough; the lone point below has none and fails.
    QTest::newRow("point last") << "5." << true;
    QTest::newRow("blanks around") << " 12 " << true;
    QTest::newRow("plus") << "+3" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("lone minus") << "-" << false;
    QTest::newRow("lone point") << "." << false;
    QTest::newRow("blanks only") << "  " << false;
    QTest::newRow("letter after") << "1a" << false;
    // Refused as a whole, in step with leadingNumber, which reads only the 1 of this text.
    QTest::newRow("exponent") << "1e3" << false;
    QTest::newRow("thousands") << "1,000" << false;
    QTest::newRow("currency") << "$5" << false;
    QTest::newRow("two signs") << "--5" << false;
}

void TestNumberRules::numeric()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(isNumericText(text), expected);
}

void TestNumberRules::halfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    // 0.5 lies midway between 0 and 1 and goes to the even 0, while 1.5 and 2.5 both go to 2. 0.6
    // and -2.4 are no ties and go to the nearest integer.
    QTest::newRow("0.5") << 0.5 << 0.0;
    QTest::newRow("1.5") << 1.5 << 2.0;
    QTest::newRow("2.5") << 2.5 << 2.0;
    QTest::newRow("0.6") << 0.6 << 1.0;
    QTest::newRow("-0.5") << -0.5 << 0.0;
    QTest::newRow("-1.5") << -1.5 << -2.0;
    QTest::newRow("-2.4") << -2.4 << -2.0;
}

void TestNumberRules::halfEven()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(roundHalfEven(value) + 0.0, expected); // + 0.0 folds -0 into 0
}

// The functions need neither widgets nor an event loop, so no application object is created.
QTEST_APPLESS_MAIN(TestNumberRules)
#include "tst_numberrules.moc"
