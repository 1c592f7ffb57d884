#pragma once
// A PasteTag as the program has one, typing in place into a recorder: what
// the widgets deliver is seen in delivery.calls, and errors as message boxes.

#include "delivery/deliveryqueue.h"
#include "delivery/pastetag.h"
#include "support/recordingdelivery.h"

namespace Tavix::Testing {

struct PasteFixture {
    RecordingDelivery delivery;
    DeliveryQueue queue { delivery, DeliveryQueue::Threading::InPlace };
    QString title = QStringLiteral("Editor");
    PasteTag paste { [this] { return title; }, nullptr, queue };

    QStringList texts() const
    {
        QStringList result;
        for (const auto &call : delivery.calls)
            result.append(call.text);
        return result;
    }
};

} // namespace Tavix::Testing
