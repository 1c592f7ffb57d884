#pragma once
// A delivery stand-in for tests: records every title and text it is given and
// answers with a preset result, at once and on the caller's thread.

#include "platform/keyboarddelivery.h"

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
        DeliveryResult result = nextResult;
        if (result.ok())
            result.typedCharacters = text.size();
        monitor.progressed(result.typedCharacters);
        return result;
    }

    QStringList windowTitles() override { return titles; }

    QList<Call> calls;
    DeliveryResult nextResult;
    QStringList titles;
};

} // namespace Tavix
