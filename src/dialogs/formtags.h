#pragma once
// The snippets of the form elements dialog: one builder per element button,
// each running its checks in order and giving either the snippet or the
// message of the first check that failed.

#include <QString>
#include <Qt>

namespace Tavix {

enum class FormElement { Checkbox, Radio, Hidden, Text, TextArea, Submit, Reset, Form };

struct FormFields {
    QString checkboxName;
    bool checkboxTrue = false;
    QString radioName;
    bool radioTrue = false;
    QString submitCaption;
    QString resetCaption;
    QString textName;
    QString textSize;
    QString textMax;
    // Checked gives the "password" type, unchecked "text", and the grayed
    // third state no type line at all.
    Qt::CheckState password = Qt::Unchecked;
    QString textAreaName;
    QString textAreaCols;
    QString textAreaRows;
    QString textAreaMax;
    QString hiddenName;
    QString hiddenValue;
    QString elementCaption;
    bool lineBreak = false;
};

struct FormSnippet {
    QString snippet; // set when every check passed
    QString error; // the first failed check's message, else empty
    bool ok() const { return error.isEmpty(); }
};

// Follows "<input " and every attribute, so each stands on its own line.
inline const QString AttrSep = QStringLiteral("\r");

FormSnippet buildFormElement(FormElement element, const FormFields &fields);

// Max Length of a text area: the product of the leading numbers of the two
// sizes in plain decimal ("40" and "5" give "200", an empty size counts as
// 0). A fraction keeps its digits without trailing zeros; a product too large
// for a number gives an empty text, which the Text Area check then reports.
QString textAreaMaxLength(QStringView cols, QStringView rows);

} // namespace Tavix
