#include "common/numbers.h"

#include <QString>
#include <cmath>

#include <algorithm>
#include <charconv>
#include <string>

namespace Tavix {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Scans sign, digits and fraction from pos; returns the end of the number
// and whether it held at least one digit.
qsizetype scanNumber(QStringView text, qsizetype pos, bool *hasDigits)
{
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-'))
        ++pos;
    *hasDigits = false;
    while (pos < text.size() && isDigit(text[pos])) {
        ++pos;
        *hasDigits = true;
    }
    if (pos < text.size() && text[pos] == u'.') {
        qsizetype afterPoint = pos + 1;
        bool fractionDigits = false;
        while (afterPoint < text.size() && isDigit(text[afterPoint])) {
            ++afterPoint;
            fractionDigits = true;
        }
        if (*hasDigits || fractionDigits) {
            pos = afterPoint;
            *hasDigits = true;
        }
    }
    return pos;
}

qsizetype skipBlanks(QStringView text, qsizetype pos)
{
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    return pos;
}

} // namespace

bool isNumericText(QStringView text)
{
    bool hasDigits = false;
    const qsizetype end = scanNumber(text, skipBlanks(text, 0), &hasDigits);
    return hasDigits && skipBlanks(text, end) == text.size();
}

double leadingNumber(QStringView text)
{
    const qsizetype start = skipBlanks(text, 0);
    bool hasDigits = false;
    const qsizetype end = scanNumber(text, start, &hasDigits);
    if (!hasDigits)
        return 0.0;
    // from_chars ignores the locale, unlike strtod; it takes no '+'.
    std::string number = text.mid(start, end - start).toString().toStdString();
    if (number.front() == '+')
        number.erase(0, 1);
    double value = 0.0;
    const auto [rest, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too many digits for a double: a whole part beyond the range is the
        // infinite, a fraction below it is zero.
        const bool negative = number.front() == '-';
        const auto wholeEnd = std::find(number.begin(), number.end(), '.');
        const bool large
            = std::find_if(number.begin(), wholeEnd, [](char c) { return c >= '1' && c <= '9'; }) != wholeEnd;
        value = large ? HUGE_VAL : 0.0;
        return negative ? -value : value;
    }
    return value;
}

double roundHalfEven(double value)
{
    // nearbyint rounds in the current mode, which is to-nearest-even.
    return std::nearbyint(value);
}

} // namespace Tavix
