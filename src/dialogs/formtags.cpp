/*
 * Builds the text of one form element from the dialog's fields. buildFormElement picks the case,
 * runs the required checks, and joins small pieces that each end in AttrSep. A result carries
 * either a snippet or an error: withLineBreak makes the first kind and failed the second.
 * textAreaMaxLength stands apart and only computes the value the dialog puts in the Max Length
 * field.
 */
#include "dialogs/formtags.h"

#include "common/numbers.h"

#include <cmath>

namespace Tavix {

namespace {

constexpr QChar Q = u'"';

// One required, numeric field: empty and not-a-number have their messages.
struct Check {
    // Only a reference, so a Check must not outlive the fields it points to; here it lasts for one
    // call of firstFailure.
    const QString &text;
    const char *whenEmpty;
    // Left null for a field that may hold any text, such as a name.
    const char *whenNotNumber = nullptr;
};

// Returns the first message in list order, or an empty text when all checks pass. Emptiness is
// tested before the number, so an empty size reports "Size required." and not "Invalid size."
QString firstFailure(std::initializer_list<Check> checks)
{
    for (const Check &check : checks) {
        if (check.text.isEmpty())
            return QLatin1String(check.whenEmpty);
        if (check.whenNotNumber && !isNumericText(check.text))
            return QLatin1String(check.whenNotNumber);
    }
    return {};
}

// A size of 20 gives size="20" and the separator.
QString attribute(const char *name, const QString &value) { return QLatin1String(name) + Q + value + Q + AttrSep; }

// Also closes the tag, so it has to come last among the attributes.
QString lastAttribute(const char *name, const QString &value)
{
    return QLatin1String(name) + Q + value + Q + u'>' + AttrSep;
}

QString inputStart(const char *type)
{
    return QStringLiteral("<input ") + AttrSep + attribute("type=", QLatin1String(type));
}

// Checkbox and Radio: the caption follows on a line of its own.
QString choiceElement(const char *type, const QString &name, const QString &value, const QString &caption)
{
    return inputStart(type) + attribute("name=", name) + lastAttribute("value=", value) + u' ' + caption;
}

QString textType(Qt::CheckState password)
{
    switch (password) {
    case Qt::Unchecked: return attribute("type=", QStringLiteral("text"));
    case Qt::Checked: return attribute("type=", QStringLiteral("password"));
    case Qt::PartiallyChecked: return {};
    }
    // Reached only by a value outside the three states.
    return {};
}

FormSnippet withLineBreak(QString snippet, bool lineBreak)
{
    if (lineBreak)
        snippet += QStringLiteral("<p>");
    return { snippet, {} };
}

// The message must not be empty, because ok() judges by the error text alone.
FormSnippet failed(QString message) { return { {}, std::move(message) }; }

} // namespace

FormSnippet buildFormElement(FormElement element, const FormFields &f)
{
    switch (element) {
    case FormElement::Checkbox:
        if (f.checkboxName.isEmpty())
            return failed(QStringLiteral("Name required."));
        return withLineBreak(choiceElement("checkbox", f.checkboxName,
                                 f.checkboxTrue ? QStringLiteral("true") : QStringLiteral("false"), f.elementCaption),
            f.lineBreak);
    case FormElement::Radio:
        if (f.radioName.isEmpty())
            return failed(QStringLiteral("Name required."));
        // "True" is the first of the pair and gives "0".
        return withLineBreak(choiceElement("radio", f.radioName,
                                 f.radioTrue ? QStringLiteral("0") : QStringLiteral("1"), f.elementCaption),
            f.lineBreak);
    case FormElement::Hidden:
        if (f.hiddenName.isEmpty())
            return failed(QStringLiteral("Name required."));
        // Hidden takes neither the caption nor the line break. Its value may be empty; only the
        // name is required.
        return { inputStart("hidden") + attribute("name=", f.hiddenName) + lastAttribute("value=", f.hiddenValue), {} };
    case FormElement::Text: {
        const QString failure = firstFailure({
            { f.textName, "Name required." },
            { f.textSize, "Size required.", "Invalid size." },
            { f.textMax, "Max length required.", "Invalid max length." },
        });
        if (!failure.isEmpty())
            return failed(failure);
        return withLineBreak(f.elementCaption + QStringLiteral(" <input ") + AttrSep + textType(f.password)
                + attribute("name=", f.textName) + attribute("size=", f.textSize)
                + lastAttribute("maxlength=", f.textMax),
            f.lineBreak);
    }
    case FormElement::TextArea: {
        const QString failure = firstFailure({
            { f.textAreaName, "Name required." },
            { f.textAreaCols, "Size columns required.", "Invalid column size." },
            { f.textAreaRows, "Size rows required.", "Invalid row size." },
            { f.textAreaMax, "Max length required.", "Invalid max length." },
        });
        if (!failure.isEmpty())
            return failed(failure);
        return withLineBreak(f.elementCaption + u' ' + inputStart("textarea") + attribute("name=", f.textAreaName)
                + attribute("size=", f.textAreaCols + u',' + f.textAreaRows)
                + lastAttribute("maxlength=", f.textAreaMax),
            f.lineBreak);
    }
    case FormElement::Submit:
        // Submit and Reset have no checks; an empty caption gives value="".
        return withLineBreak(inputStart("submit") + lastAttribute("value=", f.submitCaption), f.lineBreak);
    case FormElement::Reset:
        return withLineBreak(inputStart("reset") + lastAttribute("value=", f.resetCaption), f.lineBreak);
    case FormElement::Form: return { QStringLiteral("<form>") + AttrSep + QStringLiteral("</form>") + AttrSep, {} };
    }
    return {};
}

QString textAreaMaxLength(QStringView cols, QStringView rows)
{
    const double product = leadingNumber(cols) * leadingNumber(rows);
    // Overflow ends here, before an infinity could be written out as text.
    if (!std::isfinite(product))
        return {};
    // Fifteen places keep every fraction a product of typed sizes can show;
    // the zeros that follow them are dropped, and a bare point with them.
    QString text = QString::number(product, 'f', 15);
    // The point stops this loop, which protects the zeros of a whole number: 200 is written with
    // fifteen zeros after the point, shrinks to "200." and then to "200". In the same way 2.5
    // times 3 ends as "7.5".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // A tiny negative product can round to nothing but zeros and keep its sign.
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

} // namespace Tavix
