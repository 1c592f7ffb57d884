#pragma once
// The single way a snippet leaves the program: PasteTag() types it into the
// window named by the main window's Document Title.

#include <QString>
#include <functional>

class QWidget;

namespace Tavix {

class KeyboardDelivery;

// Reads the title at the moment of the call, checks it, activates the window
// and types the snippet. Failures are reported to the user here and never
// reach the caller.
void PasteTag(const QString &snippet);

// Wiring, done once by the main window (and by tests): where the title comes
// from, which window owns the message boxes, and which backend types.
void setPasteTagTitleSource(std::function<QString()> titleSource);
void setPasteTagMessageParent(QWidget *parent);
void setPasteTagBackend(KeyboardDelivery *backend);

// With a queue, PasteTag() checks the title, queues the text and returns at
// once; the queue's owner reports failures. Without one it types in place.
class DeliveryQueue;
void setPasteTagQueue(DeliveryQueue *queue);

// The message for a failed delivery; says how much arrived when some did.
QString tagErrorText(qsizetype typed, qsizetype total);

inline const QString TagErrorMessage
    = QStringLiteral("Error pasting tag.  Check to make sure editor is running and Title is styled correctly.");

} // namespace Tavix
