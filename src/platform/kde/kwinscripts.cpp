/*
 * Writes the JavaScript that KWin runs and reads the JSON that comes back. The three script
 * builders each supply a body; script() wraps it with reply(), which sends one value and the token
 * over D-Bus, and idOf(). parseWindowList reads the rows of listWindowsScript, and
 * parseActiveWindow the object that both other scripts answer, so key names in a script and its
 * parser must change together. Nothing is kept between calls.
 */
#include "platform/kde/kwinscripts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace Tavix::Kde {

namespace {

// A string as a JavaScript literal: JSON's, with U+2028 and U+2029 escaped
// too, which JSON leaves as they are and older JavaScript reads as line
// breaks that end the literal.
QString literal(const QString &text)
{
    // QJsonDocument takes an array or object at the top, not a bare string, so the text goes in as
    // the one element of an array and the brackets are cut off: a"b becomes ["a\"b"], then "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2))
        .replace(QChar(0x2028), QStringLiteral("\\u2028"))
        .replace(QChar(0x2029), QStringLiteral("\\u2029"));
}

QString activeProperty(KWinApi api)
{
    return api == KWinApi::Plasma6 ? QStringLiteral("workspace.activeWindow")
                                   : QStringLiteral("workspace.activeClient");
}

QString allWindows(KWinApi api)
{
    return api == KWinApi::Plasma6 ? QStringLiteral("workspace.windowList()")
                                   : QStringLiteral("workspace.clientList()");
}

// The script's body inside a function, with reply() and idOf() before it.
QString script(const AnswerAddress &answer, const QString &body)
{
    // All six values go into one arg() call, which replaces the markers in a single pass. Chained
    // calls would also replace a %1 that stands inside a value already inserted.
    return QStringLiteral("(function () {\n"
                          "function reply(value) {\n"
                          "    callDBus(%1, %2, %3, %4, %5, JSON.stringify(value));\n"
                          "}\n"
                          "function idOf(window) { return window ? window.internalId.toString() : \"\"; }\n"
                          "%6"
                          "})();\n")
        .arg(literal(answer.service), literal(answer.path), literal(answer.interface), literal(answer.method),
            literal(answer.token), body);
}

} // namespace

KWinApi apiFromSupportInformation(const QString &information)
{
    static const QRegularExpression version(QStringLiteral("KWin version: *(\\d+)\\."));
    const QRegularExpressionMatch match = version.match(information);
    // "KWin version: 5.27.1" captures 5 and gives Plasma5; 6 and above give Plasma6.
    return match.hasMatch() && match.captured(1).toInt() >= 6 ? KWinApi::Plasma6 : KWinApi::Plasma5;
}

// A window without a numeric stackingOrder takes its index in KWin's list as its place, so the
// sort has a number for each row.
QString listWindowsScript(KWinApi api, const AnswerAddress &answer)
{
    // In the order of KWin's stack where each window tells its place.
    return script(answer,
        QStringLiteral(
            "var windows = %1;\n"
            "var rows = [];\n"
            "for (var i = 0; i < windows.length; ++i) {\n"
            "    var w = windows[i];\n"
            "    rows.push({ id: idOf(w), title: String(w.caption), pid: w.pid, app: String(w.resourceClass),\n"
            "        normal: !!(w.normalWindow || w.dialog),\n"
            "        stack: typeof w.stackingOrder === \"number\" ? w.stackingOrder : i });\n"
            "}\n"
            "rows.sort(function (a, b) { return a.stack - b.stack; });\n"
            "reply(rows);\n")
            .arg(allWindows(api)));
}

// The reply reads the active window after the loop, whether or not the id was found. An unknown id
// therefore answers with the window that was active already, and only comparing the ids tells
// whether the activation worked.
QString activateScript(KWinApi api, const QString &windowId, const AnswerAddress &answer)
{
    return script(answer,
        QStringLiteral("var windows = %1;\n"
                       "for (var i = 0; i < windows.length; ++i) {\n"
                       "    if (idOf(windows[i]) === %2) {\n"
                       "        %3 = windows[i];\n"
                       "        break;\n"
                       "    }\n"
                       "}\n"
                       "reply({ id: idOf(%3) });\n")
            .arg(allWindows(api), literal(windowId), activeProperty(api)));
}

QString activeWindowScript(KWinApi api, const AnswerAddress &answer)
{
    return script(answer, QStringLiteral("reply({ id: idOf(%1) });\n").arg(activeProperty(api)));
}

std::optional<std::vector<ScriptWindow>> parseWindowList(const QString &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    // Text that is not JSON gives a null document and ends here too. An empty array passes and
    // gives an empty list, which is a valid answer.
    if (!document.isArray())
        return std::nullopt;
    std::vector<ScriptWindow> windows;
    for (const QJsonValue &value : document.array()) {
        // An element that is no object becomes an empty one, lacks "normal", and is skipped below.
        const QJsonObject row = value.toObject();
        if (!row.value(QLatin1String("normal")).toBool())
            continue;
        windows.push_back({ row.value(QLatin1String("id")).toString(), row.value(QLatin1String("title")).toString(),
            qint64(row.value(QLatin1String("pid")).toDouble()), row.value(QLatin1String("app")).toString() });
    }
    return windows;
}

std::optional<QString> parseActiveWindow(const QString &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    // An empty id is a valid answer, meaning that no window is active; only a missing or
    // non-string id gives nothing.
    if (!document.isObject() || !document.object().value(QLatin1String("id")).isString())
        return std::nullopt;
    return document.object().value(QLatin1String("id")).toString();
}

} // namespace Tavix::Kde
