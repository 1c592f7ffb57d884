#pragma once
// A delivery stand-in for tests: records every title and text it is given and
// answers with a preset result.

#include "platform/keyboarddelivery.h"

#include <QList>

namespace Tavix {

class RecordingDelivery final : public KeyboardDelivery {
public:
    struct Call {
        QString title;
        QString text;
    };

    DeliveryResult deliver(const QString &windowTitle, const QString &text) override
    {
        calls.append({ windowTitle, text });
        return nextResult;
    }

    QList<Call> calls;
    DeliveryResult nextResult;
};

} // namespace Tavix
