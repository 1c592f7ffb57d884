#pragma once
// The KWin scripts that list, activate and report windows for us: KWin
// alone knows the windows under Plasma on Wayland. Each script answers
// once, calling a method of ours over D-Bus with a JSON text. The names of
// the scripting API changed in KWin 6 (clients became windows).

#include <QString>
#include <optional>
#include <vector>

namespace Tavix::Kde {

enum class KWinApi { Plasma5, Plasma6 };

// KWin's major version, from its support information text; Plasma5 when
// the text does not say (KWin 6 says so).
KWinApi apiFromSupportInformation(const QString &information);

// Where a script sends its answer: answer(token, json) at this address.
struct AnswerAddress {
    QString service;
    QString path;
    QString interface;
    QString method;
    QString token;
};

// Answers [{"id", "title", "pid", "app", "normal"}...], bottom
// to top in KWin's stacking order.
QString listWindowsScript(KWinApi api, const AnswerAddress &answer);
// Activates the window with KWin's id, then answers like activeWindowScript.
QString activateScript(KWinApi api, const QString &windowId, const AnswerAddress &answer);
// Answers {"id": the active window's id, "" when none}.
QString activeWindowScript(KWinApi api, const AnswerAddress &answer);

struct ScriptWindow {
    QString id; // KWin's internal id, stable while the window lives
    QString title;
    qint64 pid = 0;
    QString appId;
};

// The windows a listing answered, ordinary ones only (no panels, no
// desktop); nothing when the text is not such an answer.
std::optional<std::vector<ScriptWindow>> parseWindowList(const QString &json);
// The active window's id from an activation or active window answer.
std::optional<QString> parseActiveWindow(const QString &json);

} // namespace Tavix::Kde
