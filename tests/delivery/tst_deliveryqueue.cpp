// The delivery queue: order, slicing, progress, stop and failure.

#include "common/deliveryprogress.h"
#include "delivery/deliveryqueue.h"
#include "common/messagebox.h"
#include "delivery/pastetag.h"

#include <QSignalSpy>
#include <QTest>
#include <mutex>

using namespace Tavix;

namespace {

// A backend that types at a set pace and records what each call received.
class PacedDelivery final : public KeyboardDelivery {
public:
    DeliveryResult deliver(const QString &title, const QString &text) override
    {
        QThread::msleep(sleepPerCall);
        std::lock_guard lock(mutex);
        calls.append({ title, text });
        if (failAfter >= 0 && typed + text.size() > failAfter) {
            const qsizetype part = failAfter - typed;
            typed = failAfter;
            return { DeliveryError::TypingFailed, part, QStringLiteral("focus lost") };
        }
        typed += text.size();
        return {};
    }
    bool stopKeyDown() override { return escape.load(); }

    QList<QPair<QString, QString>> snapshot()
    {
        std::lock_guard lock(mutex);
        return calls;
    }

    std::mutex mutex;
    QList<QPair<QString, QString>> calls;
    qsizetype typed = 0;
    qsizetype failAfter = -1;
    unsigned long sleepPerCall = 0;
    std::atomic<bool> escape { false };
};

QString joinedText(const QList<QPair<QString, QString>> &calls, const QString &title)
{
    QString text;
    for (const auto &[callTitle, part] : calls)
        if (callTitle == title)
            text += part;
    return text;
}

// The error box is shown from a queued signal: wait for it.
QList<MessageBox::Shown> waitForMessages()
{
    QList<MessageBox::Shown> shown;
    for (int i = 0; i < 500 && shown.isEmpty(); ++i) {
        QTest::qWait(10);
        shown = MessageBox::takeShown();
    }
    return shown;
}

} // namespace

class TestDeliveryQueue : public QObject {
    Q_OBJECT
private slots:
    void sliceEnd_data();
    void sliceEnd();
    void deliversInOrderAndWhole();
    void emptyTextStillActivates();
    void stopDropsTheRest_data();
    void stopDropsTheRest();
    void failureReportsWhatArrived();
    void failureMessageSaysHowMuchArrived();
};

void TestDeliveryQueue::sliceEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("wanted");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << "abcdef" << 0 << 3 << 3;
    QTest::newRow("past the end") << "abc" << 1 << 10 << 3;
    QTest::newRow("keeps CR LF together") << "ab\r\ncd" << 0 << 3 << 2;
    QTest::newRow("keeps surrogates together") << QString::fromUtf8("a\xF0\x9F\x98\x80z") << 0 << 2 << 1;
    QTest::newRow("always moves on") << "\r\n" << 0 << 1 << 1;
}

void TestDeliveryQueue::sliceEnd()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, wanted);
    QFETCH(int, expected);
    QCOMPARE(DeliveryQueue::sliceEnd(text, from, wanted), expected);
}

void TestDeliveryQueue::deliversInOrderAndWhole()
{
    PacedDelivery backend;
    DeliveryQueue queue(&backend);
    QSignalSpy idle(&queue, &DeliveryQueue::idle);
    QSignalSpy finished(&queue, &DeliveryQueue::deliveryFinished);
    const QString big = QStringLiteral("<td></td>\r\n").repeated(5000);
    queue.enqueue(QStringLiteral("A"), big);
    queue.enqueue(QStringLiteral("B"), QStringLiteral("<h1></h1>"));
    queue.enqueue(QStringLiteral("A"), QStringLiteral("<br>"));
    QVERIFY(idle.wait(10000) || !idle.isEmpty());
    QTRY_COMPARE(finished.size(), 3);

    const auto calls = backend.snapshot();
    QVERIFY(calls.size() > 3); // the big text went in several slices
    QCOMPARE(joinedText(calls, QStringLiteral("A")), big + QStringLiteral("<br>"));
    QCOMPARE(calls.last().first, QStringLiteral("A"));
    QCOMPARE(calls[calls.size() - 2].second, QStringLiteral("<h1></h1>"));
    for (const auto &call : calls)
        QVERIFY(!call.second.endsWith(u'\r') || call.second == big.right(call.second.size()));
    QVERIFY(!queue.isBusy());
}

void TestDeliveryQueue::emptyTextStillActivates()
{
    PacedDelivery backend;
    DeliveryQueue queue(&backend);
    QSignalSpy finished(&queue, &DeliveryQueue::deliveryFinished);
    queue.enqueue(QStringLiteral("Editor"), QString());
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(backend.snapshot().size(), 1);
}

void TestDeliveryQueue::stopDropsTheRest_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Stop button") << false;
    QTest::newRow("Esc held") << true;
}

void TestDeliveryQueue::stopDropsTheRest()
{
    QFETCH(bool, byEscape);
    PacedDelivery backend;
    backend.sleepPerCall = 50;
    DeliveryQueue queue(&backend);
    QSignalSpy finished(&queue, &DeliveryQueue::deliveryFinished);
    QSignalSpy progressed(&queue, &DeliveryQueue::progressed);
    const QString big = QStringLiteral("x").repeated(2000000);
    queue.enqueue(QStringLiteral("A"), big);
    queue.enqueue(QStringLiteral("B"), QStringLiteral("never typed"));
    QTRY_VERIFY(!progressed.isEmpty());
    if (byEscape)
        backend.escape = true;
    else
        queue.stop();
    QTRY_COMPARE(finished.size(), 1);
    QTest::qWait(100);
    QCOMPARE(finished.size(), 1);
    QVERIFY(finished[0][2].toBool());
    QVERIFY(joinedText(backend.snapshot(), QStringLiteral("A")).size() < big.size());
    QVERIFY(joinedText(backend.snapshot(), QStringLiteral("B")).isEmpty());
}

void TestDeliveryQueue::failureReportsWhatArrived()
{
    PacedDelivery backend;
    backend.failAfter = 2500;
    DeliveryQueue queue(&backend);
    QSignalSpy finished(&queue, &DeliveryQueue::deliveryFinished);
    queue.enqueue(QStringLiteral("A"), QStringLiteral("z").repeated(10000));
    queue.enqueue(QStringLiteral("A"), QStringLiteral("dropped after a failure"));
    QTRY_COMPARE(finished.size(), 1);
    QTest::qWait(100);
    QCOMPARE(finished.size(), 1);
    const auto result = finished[0][0].value<DeliveryResult>();
    QCOMPARE(result.error, DeliveryError::TypingFailed);
    QCOMPARE(result.typedCharacters, 2500);
    QCOMPARE(finished[0][1].value<qsizetype>(), 10000);
    QVERIFY(!finished[0][2].toBool());
}

void TestDeliveryQueue::failureMessageSaysHowMuchArrived()
{
    MessageBox::setTestMode(true);
    PacedDelivery backend;
    backend.failAfter = 0;
    DeliveryQueue queue(&backend);
    DeliveryProgress progress(&queue, nullptr);
    QSignalSpy finished(&queue, &DeliveryQueue::deliveryFinished);
    queue.enqueue(QStringLiteral("Gone"), QStringLiteral("<p>"));
    QTRY_COMPARE(finished.size(), 1);
    QList<MessageBox::Shown> shown = waitForMessages();
    QCOMPARE(shown.value(0).text, TagErrorMessage);

    backend.typed = 0;
    backend.failAfter = 3;
    queue.enqueue(QStringLiteral("Editor"), QStringLiteral("<h1></h1>"));
    QTRY_COMPARE(finished.size(), 2);
    shown = waitForMessages();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown[0].caption, QStringLiteral("Tag Error"));
    QVERIFY(shown[0].text.startsWith(TagErrorMessage));
    QVERIFY(shown[0].text.contains(QStringLiteral("3 of 9 characters")));
    MessageBox::setTestMode(false);
}

QTEST_MAIN(TestDeliveryQueue)
#include "tst_deliveryqueue.moc"
