#pragma once
// The single way a snippet leaves the program. PasteTag reads the title at
// the moment of each call, checks it and hands the text to the delivery
// queue; when a delivery fails it says so, in one place for every caller.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace Tavix {

class DeliveryQueue;
struct DeliveryResult;

class PasteTag : public QObject {
    Q_OBJECT
public:
    using TitleSource = std::function<QString()>;

    // titleSource gives the Document Title; messageParent owns the boxes.
    PasteTag(TitleSource titleSource, QWidget *messageParent, DeliveryQueue &queue, QObject *parent = nullptr);

    // Failures are reported to the user and never reach the caller.
    void operator()(const QString &snippet) const;

private:
    void reportFinished(const DeliveryResult &result, qsizetype total, int dropped);

    TitleSource m_titleSource;
    QPointer<QWidget> m_messageParent;
    DeliveryQueue &m_queue;
    bool m_noDisplayExplained = false;
};

// The message for a failed delivery; says how much arrived when some did,
// and how many deliveries queued behind it were dropped.
QString tagErrorText(qsizetype typed, qsizetype total, int dropped = 0);

inline const QString TagErrorMessage
    = QStringLiteral("Error pasting tag.  Check to make sure editor is running and Title is styled correctly.");

} // namespace Tavix
