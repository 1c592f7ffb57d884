#pragma once
// A delivery stand-in for tests: records every title and text it is given and
// answers with a preset result, at once and on the caller's thread.

#include "platform/keyboarddelivery.h"

#include <QHash>
#include <QList>

namespace Tavix {

class RecordingDelivery final : public KeyboardDelivery {
public:
    struct Call {
        QString title;
        QString text;
    };

    DeliveryResult deliver(const QString &windowTitle, const QString &text, DeliveryMonitor &monitor) override
    {
        calls.append({ windowTitle, text });
        ways.append(monitor.wayFor(kinds.value(windowTitle)));
        DeliveryResult result = nextResult;
        if (result.ok())
            result.typedCharacters = text.size();
        monitor.progressed(result.typedCharacters);
        return result;
    }

    QStringList windowTitles() override { return titles; }
    QString windowKind(const QString &windowTitle) override { return kinds.value(windowTitle); }

    QList<Call> calls;
    QList<DeliveryWay> ways; // how each call would have gone, as its monitor said
    QHash<QString, QString> kinds; // window kind by title
    DeliveryResult nextResult;
    QStringList titles;
};

} // namespace Tavix
