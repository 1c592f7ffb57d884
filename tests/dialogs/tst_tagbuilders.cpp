// The texts the four tag dialogs build, as plain functions.

#include "dialogs/colortext.h"
#include "dialogs/fonttag.h"
#include "dialogs/formtags.h"
#include "dialogs/imagetag.h"

#include <QTest>

using namespace Tavix;

// Table-driven checks of the plain functions that turn dialog values into tag text. A slot ending
// in _data fills a table of inputs with the exact text they must give, and the slot of the same
// name runs once for each row, fetches the columns by name and compares. Spacing, attribute order
// and line ends all count, so a change of one blank in a builder shows up here. The field structs
// and the element enum are declared as metatypes because QTest keeps column values in type-erased
// form.
Q_DECLARE_METATYPE(ImageTagFields)
Q_DECLARE_METATYPE(FormFields)
Q_DECLARE_METATYPE(FormElement)

namespace {

// A QString rather than a char literal, so that the expected texts can be joined with +: two plain
// literals cannot be added, but a literal and a QString can.
const QString Q = QStringLiteral("\"");
// The form snippets end their lines with a lone carriage return, not with a newline.
const QString CR = QStringLiteral("\r");

// Sets both sources and a loop count but leaves loopInfinite alone, so a row can add that flag and
// show which of the two loop settings wins. The alt text holds quotes of its own to show how they
// come out.
ImageTagFields allImageFields()
{
    ImageTagFields f;
    f.dynsrc = QStringLiteral("clip.avi");
    f.dynsrcControls = true;
    f.src = QStringLiteral("pic.gif");
    f.isMap = true;
    f.useMap = QStringLiteral("#map");
    f.border = QStringLiteral("2");
    f.width = QStringLiteral("100");
    f.height = QStringLiteral("50");
    f.loop = QStringLiteral("3");
    f.alt = QStringLiteral("a \"b\"");
    f.align = ImageAlign::Middle;
    return f;
}

// Valid input for both the text and the text area element, so that a row can spoil or alter one
// value and know that nothing else influences the result.
FormFields textFields()
{
    FormFields f;
    f.elementCaption = QStringLiteral("City");
    f.textName = QStringLiteral("town");
    f.textSize = QStringLiteral("20");
    f.textMax = QStringLiteral("40");
    f.textAreaName = QStringLiteral("notes");
    f.textAreaCols = QStringLiteral("40");
    f.textAreaRows = QStringLiteral("5");
    f.textAreaMax = QStringLiteral("200");
    return f;
}

// Builds fresh fields on each call, lets the given callable edit them in place and returns them by
// value. Rows therefore never see each other's changes.
template <typename Change> FormFields textFieldsWith(Change change)
{
    FormFields f = textFields();
    change(f);
    return f;
}

} // namespace

// QTest finds the slots through the meta-object and pairs them by name, so renaming a test means
// renaming its _data slot too. Within a pair, the QFETCH names and types must match the addColumn
// calls, and each row must stream its values in column order.
class TestTagBuilders : public QObject {
    Q_OBJECT
private slots:
    void imageTag_data();
    void imageTag();
    void fontTag_data();
    void fontTag();
    void palette_data();
    void palette();
    void colorTexts_data();
    void colorTexts();
    void formElement_data();
    void formElement();
    void maxLength_data();
    void maxLength();
};

void TestTagBuilders::imageTag_data()
{
    QTest::addColumn<ImageTagFields>("fields");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing filled") << ImageTagFields {} << "<img Align=Top >";
    // The lambda is called on the spot to give the fields column its value. Since + binds tighter
    // than <<, the joined pieces after it arrive as one expected string. With count 3 and the
    // infinite flag both set, only Loop=3 is written.
    QTest::newRow("everything, loop count wins over infinite")
        <<
        [] {
            ImageTagFields f = allImageFields();
            f.loopInfinite = true;
            return f;
        }()
        << "<img dynsrc=" + Q + "clip.avi" + Q + " CONTROLS Src=" + Q + "pic.gif" + Q + " ISMAP UseMap=" + Q + "#map"
            + Q + " Border=2 Width=100 Height=50 Loop=3 Alt=" + Q + "a \"b\"" + Q + " Align=Middle >";
    // With no count given, the flag yields Loop=Infinite in the same place where a count would
    // stand, after Height and before Alt.
    QTest::newRow("infinite between height and alt") << [] {
        ImageTagFields f;
        f.height = QStringLiteral("5");
        f.loopInfinite = true;
        f.alt = QStringLiteral("x");
        f.align = ImageAlign::Bottom;
        return f;
    }() << "<img Height=5 Loop=Infinite Alt=" + Q + "x" + Q + " Align=Bottom >";
    // CONTROLS and ISMAP depend on their own flags, not on a source being present. A width of one
    // blank is not trimmed away: "Width=" is followed by that blank and then by the separator
    // before Align, hence the two spaces.
    QTest::newRow("checks without sources, blanks count as filled") << [] {
        ImageTagFields f;
        f.dynsrcControls = true;
        f.isMap = true;
        f.width = QStringLiteral(" ");
        return f;
    }() << "<img CONTROLS ISMAP Width=  Align=Top >";
}

void TestTagBuilders::imageTag()
{
    QFETCH(ImageTagFields, fields);
    QFETCH(QString, expected);
    QCOMPARE(buildImageTag(fields), expected);
}

void TestTagBuilders::fontTag_data()
{
    QTest::addColumn<FontMode>("mode");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("color");
    QTest::addColumn<QString>("expected");
    // The color slot sits between two fixed separators, which remain when it is unused. Here that
    // leaves three blanks before face; with color on, two blanks come before "color=" and one
    // after it.
    QTest::newRow("font") << FontMode::Font << "Arial" << 3 << false
                          << "<font   face=" + Q + "Arial" + Q + " size=3></font>";
    QTest::newRow("font, color") << FontMode::Font << "Arial" << 3 << true
                                 << "<font  color= face=" + Q + "Arial" + Q + " size=3></font>";
    // This form has one blank fewer after the tag name than the font form, and no closing tag.
    QTest::newRow("basefont") << FontMode::BaseFont << "Arial" << 1 << false
                              << "<basefont  face=" + Q + "Arial" + Q + " size=1>";
    QTest::newRow("basefont, color") << FontMode::BaseFont << "Arial" << 7 << true
                                     << "<basefont color= face=" + Q + "Arial" + Q + " size=7>";
    QTest::newRow("blank face kept") << FontMode::Font << "  " << 1 << false
                                     << "<font   face=" + Q + "  " + Q + " size=1></font>";
}

void TestTagBuilders::fontTag()
{
    QFETCH(FontMode, mode);
    QFETCH(QString, face);
    QFETCH(int, size);
    QFETCH(bool, color);
    QFETCH(QString, expected);
    QCOMPARE(buildFontTag(mode, face, size, color), expected);
}

void TestTagBuilders::palette_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    // Listed in palette index order. The loop below reads an entry for each index under
    // PaletteSize, so the list has to grow along with that constant.
    const char *texts[] = { "#000000", "#000080", "#008000", "#008080", "#800000", "#800080", "#808000", "#C0C0C0",
        "#808080", "#0000FF", "#00FF00", "#00FFFF", "#FF0000", "#FF00FF", "#FFFF00", "#FFFFFF" };
    for (int i = 0; i < PaletteSize; ++i)
        QTest::addRow("%d", i) << i << QString::fromLatin1(texts[i]);
}

// Goes through paletteColor and colorText together, so a failing row may come from a wrong palette
// entry or from wrong formatting; the colorTexts rows test the formatting alone.
void TestTagBuilders::palette()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QCOMPARE(colorText(paletteColor(index)), text);
}

void TestTagBuilders::colorTexts_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<QString>("text");
    QTest::newRow("black") << 0 << 0 << 0 << "#000000";
    // Each channel takes two hex digits: 10 becomes 0A, 0 becomes 00 and 1 becomes 01.
    QTest::newRow("single digits padded") << 10 << 0 << 1 << "#0A0001";
    // Three different channel values reveal a swapped order: 255, 128, 0 must read FF, 80, 00,
    // whereas a blue-first order would give 0080FF.
    QTest::newRow("upper case, red first") << 255 << 128 << 0 << "#FF8000";
}

void TestTagBuilders::colorTexts()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(QString, text);
    QCOMPARE(colorText(red, green, blue), text);
}

void TestTagBuilders::formElement_data()
{
    QTest::addColumn<FormElement>("element");
    QTest::addColumn<FormFields>("fields");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("error");

    // The shared result for textFields() without its caption. The leading blank belongs to the
    // element, not to the caption, so it stays when the caption is cleared. Rows below edit a
    // copy, because replace and remove change a string in place.
    const QString text = " <input " + CR + "type=" + Q + "text" + Q + CR + "name=" + Q + "town" + Q + CR + "size=" + Q
        + "20" + Q + CR + "maxlength=" + Q + "40" + Q + ">" + CR;
    QTest::newRow("text with line break")
        << FormElement::Text << textFieldsWith([](FormFields &f) { f.lineBreak = true; }) << "City" + text + "<p>"
        << "";
    // The quotes in the search text limit the replacement to the type value; no other value in the
    // snippet is "text".
    QTest::newRow("password") << FormElement::Text << textFieldsWith([](FormFields &f) { f.password = Qt::Checked; })
                              << "City" + QString(text).replace(Q + "text" + Q, Q + "password" + Q) << "";
    // The third state of the password check box counts as neither yes nor no: the whole type line
    // goes, including its carriage return, and name follows directly after the opening line.
    QTest::newRow("grayed password: no type line")
        << FormElement::Text << textFieldsWith([](FormFields &f) { f.password = Qt::PartiallyChecked; })
        << "City" + QString(text).remove("type=" + Q + "text" + Q + CR) << "";
    // Validation asks for a number, not for a sensible one: -5 and 2.5 pass and are written just
    // as typed.
    QTest::newRow("text, negative and fraction sizes") << FormElement::Text << textFieldsWith([](FormFields &f) {
        f.elementCaption.clear();
        f.textSize = QStringLiteral("-5");
        f.textMax = QStringLiteral("2.5");
    }) << QString(text).replace(Q + "20" + Q, Q + "-5" + Q).replace(Q + "40" + Q, Q + "2.5" + Q)
                                                       << "";
    // Columns and rows share one size attribute, joined by a comma: 40 and 5 give "40,5".
    QTest::newRow("text area") << FormElement::TextArea << textFields()
                               << "City <input " + CR + "type=" + Q + "textarea" + Q + CR + "name=" + Q + "notes" + Q
            + CR + "size=" + Q + "40,5" + Q + CR + "maxlength=" + Q + "200" + Q + ">" + CR
                               << "";

    FormFields choices;
    choices.checkboxName = QStringLiteral("agree");
    choices.radioName = QStringLiteral("color");
    choices.elementCaption = QStringLiteral("Red");
    // For check boxes and radio buttons the caption follows the element, after the line end and a
    // blank, while for text elements it comes first. The %1 is filled in by each row.
    const QString checkbox = "<input " + CR + "type=" + Q + "checkbox" + Q + CR + "name=" + Q + "agree" + Q + CR
        + "value=" + Q + "%1" + Q + ">" + CR + " Red";
    const QString radio = "<input " + CR + "type=" + Q + "radio" + Q + CR + "name=" + Q + "color" + Q + CR
        + "value=" + Q + "%1" + Q + ">" + CR + " Red";
    QTest::newRow("checkbox false") << FormElement::Checkbox << choices << checkbox.arg("false") << "";
    // Radio values run opposite to what the flag suggests: false writes 1 and true writes 0,
    // whereas a check box writes the words false and true.
    QTest::newRow("radio false gives 1") << FormElement::Radio << choices << radio.arg("1") << "";
    // Rows already added hold copies of their fields, so changing this object affects only the
    // rows that follow.
    choices.checkboxTrue = true;
    choices.radioTrue = true;
    QTest::newRow("checkbox true") << FormElement::Checkbox << choices << checkbox.arg("true") << "";
    QTest::newRow("radio true gives 0") << FormElement::Radio << choices << radio.arg("0") << "";
    choices.elementCaption.clear();
    choices.lineBreak = true;
    QTest::newRow("empty caption keeps its blank, then the break")
        << FormElement::Radio << choices << QString(radio.arg("0")).replace(" Red", " <p>") << "";

    // Caption and line break are set on purpose, to show which elements take notice of them:
    // hidden uses neither, submit and reset use just the break, and form uses neither.
    FormFields others;
    others.hiddenName = QStringLiteral("id");
    others.elementCaption = QStringLiteral("ignored");
    others.lineBreak = true;
    QTest::newRow("hidden ignores caption and break, value may be empty")
        << FormElement::Hidden << others
        << "<input " + CR + "type=" + Q + "hidden" + Q + CR + "name=" + Q + "id" + Q + CR + "value=" + Q + Q + ">" + CR
        << "";
    QTest::newRow("submit, empty caption")
        << FormElement::Submit << others
        << "<input " + CR + "type=" + Q + "submit" + Q + CR + "value=" + Q + Q + ">" + CR + "<p>"
        << "";
    others.resetCaption = QStringLiteral("Clear");
    QTest::newRow("reset") << FormElement::Reset << others
                           << "<input " + CR + "type=" + Q + "reset" + Q + CR + "value=" + Q + "Clear" + Q + ">" + CR
            + "<p>"
                           << "";
    QTest::newRow("form ignores everything") << FormElement::Form << others << "<form>" + CR + "</form>" + CR << "";

    // One rejected input: change spoils the starting fields and message is the exact error text
    // expected. A plain function pointer is enough because the lambdas in the table capture
    // nothing.
    struct Failure {
        const char *name;
        FormElement element;
        void (*change)(FormFields &);
        const char *message;
    };
    const Failure failures[] = {
        { "checkbox without name", FormElement::Checkbox, [](FormFields &) {}, "Name required." },
        { "radio without name", FormElement::Radio, [](FormFields &) {}, "Name required." },
        { "hidden without name", FormElement::Hidden, [](FormFields &) {}, "Name required." },
        { "text: only the first failure", FormElement::Text,
            [](FormFields &f) {
                // Two faults at once pin the order of the checks: the name is tested before the
                // size, and only the first message is reported.
                f.textName.clear();
                f.textSize.clear();
            },
            "Name required." },
        { "text: size empty", FormElement::Text, [](FormFields &f) { f.textSize.clear(); }, "Size required." },
        { "text: size abc", FormElement::Text, [](FormFields &f) { f.textSize = QStringLiteral("abc"); },
            "Invalid size." },
        { "text: max empty", FormElement::Text, [](FormFields &f) { f.textMax.clear(); }, "Max length required." },
        { "text: max 1e3", FormElement::Text, [](FormFields &f) { f.textMax = QStringLiteral("1e3"); },
            "Invalid max length." },
        { "area: name empty", FormElement::TextArea, [](FormFields &f) { f.textAreaName.clear(); }, "Name required." },
        { "area: cols empty", FormElement::TextArea, [](FormFields &f) { f.textAreaCols.clear(); },
            "Size columns required." },
        { "area: cols -", FormElement::TextArea, [](FormFields &f) { f.textAreaCols = QStringLiteral("-"); },
            "Invalid column size." },
        { "area: rows empty", FormElement::TextArea, [](FormFields &f) { f.textAreaRows.clear(); },
            "Size rows required." },
        { "area: rows x", FormElement::TextArea, [](FormFields &f) { f.textAreaRows = QStringLiteral("x"); },
            "Invalid row size." },
        { "area: max empty", FormElement::TextArea, [](FormFields &f) { f.textAreaMax.clear(); },
            "Max length required." },
        { "area: max 1,000", FormElement::TextArea, [](FormFields &f) { f.textAreaMax = QStringLiteral("1,000"); },
            "Invalid max length." },
    };
    for (const Failure &failure : failures) {
        // Text elements start from valid fields, so the change is the sole cause of the error. The
        // others start from default fields, where the name is missing already, which is why their
        // change functions do nothing.
        FormFields f = failure.element == FormElement::Text || failure.element == FormElement::TextArea ? textFields()
                                                                                                        : FormFields {};
        failure.change(f);
        QTest::newRow(failure.name) << failure.element << f << "" << QString::fromLatin1(failure.message);
    }
}

void TestTagBuilders::formElement()
{
    QFETCH(FormElement, element);
    QFETCH(FormFields, fields);
    QFETCH(QString, expected);
    QFETCH(QString, error);
    const FormSnippet result = buildFormElement(element, fields);
    // The error is compared first because a failed QCOMPARE leaves the function: an unexpected
    // rejection is then reported by its message instead of as a snippet mismatch.
    QCOMPARE(result.error, error);
    QCOMPARE(result.snippet, expected);
}

void TestTagBuilders::maxLength_data()
{
    QTest::addColumn<QString>("cols");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("expected");
    QTest::newRow("product") << "40"
                             << "5"
                             << "200";
    QTest::newRow("rows empty") << "40"
                                << ""
                                << "0";
    // Blanks in front are skipped and text after the number is ignored, so this is 12 * 3 = 36.
    // The size checks for form elements are stricter and reject "abc" or "1,000".
    QTest::newRow("leading numbers") << "12px"
                                     << " 3 rows"
                                     << "36";
    QTest::newRow("fraction") << "2.5"
                              << "3"
                              << "7.5";
    // In double arithmetic 0.1 * 3 gives 0.30000000000000004, so the result has to be rounded
    // before it is printed.
    QTest::newRow("binary fraction noise dropped") << "0.1"
                                                   << "3"
                                                   << "0.3";
    // Multiplying -0 by 5 in floating point keeps the sign, yet the text must not show "-0".
    QTest::newRow("negative zero") << "-0"
                                   << "5"
                                   << "0";
    QTest::newRow("negative") << "-4"
                              << "5"
                              << "-20";
    // The product is 10 to the power 18, which has 19 digits. Common number formatting would
    // switch to an exponent here, but all digits must be written out.
    QTest::newRow("beyond fifteen digits, no exponent") << "1000000000"
                                                        << "1000000000"
                                                        << "1000000000000000000";
    // Four hundred nines lie beyond the range of a double, which ends near 1.8e308.
    QTest::newRow("too large for a number") << QString(400, u'9') << "2"
                                            << "";
}

void TestTagBuilders::maxLength()
{
    QFETCH(QString, cols);
    QFETCH(QString, rows);
    QFETCH(QString, expected);
    QCOMPARE(textAreaMaxLength(cols, rows), expected);
}

// Runs the tests without creating an application object, so the functions tested here must not
// come to depend on widgets or an event loop.
QTEST_APPLESS_MAIN(TestTagBuilders)
#include "tst_tagbuilders.moc"
