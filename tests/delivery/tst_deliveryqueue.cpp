// The delivery queue: order, one backend call per text, progress, stop and
// failure, on the worker thread and in place.

#include "delivery/deliveryqueue.h"
#include "support/latcheddelivery.h"

#include <QSignalSpy>
#include <QTest>

using namespace Tavix;

// Runs the delivery queue against a LatchedDelivery backend that can be held in the middle of a
// text, then compares the queue's signals with the calls the backend recorded. The
// deliveryFinished arguments are read by position: the result, the length of the text asked for,
// and the number of queued texts dropped. Tests that stop or fail a delivery hold the backend
// before queuing, so that later texts are surely waiting when it happens. The backend is declared
// before the queue that refers to it and so outlives it.
class TestDeliveryQueue : public QObject {
    Q_OBJECT
private slots:
    void deliversInOrderEachTextWhole_data();
    void deliversInOrderEachTextWhole();
    void emptyTextStillActivates();
    void stopEndsTheDeliveryAtItsBatchAndDropsTheRest();
    void stopDropsEveryQueuedTextWhateverTheMoment_data();
    void stopDropsEveryQueuedTextWhateverTheMoment();
    void failureReportsWhatArrivedAndWhatWasDropped();
    void inPlaceTextQueuedFromASignalComesNext();
};

void TestDeliveryQueue::deliversInOrderEachTextWhole_data()
{
    // The threading travels as an int, so the enum needs no metatype of its own; the test casts it
    // back.
    QTest::addColumn<int>("threading");
    QTest::newRow("worker") << int(DeliveryQueue::Threading::Worker);
    QTest::newRow("in place") << int(DeliveryQueue::Threading::InPlace);
}

void TestDeliveryQueue::deliversInOrderEachTextWhole()
{
    QFETCH(int, threading);
    LatchedDelivery backend;
    DeliveryQueue queue(backend, DeliveryQueue::Threading(threading));
    QSignalSpy idle(&queue, &DeliveryQueue::idle);
    QSignalSpy finished(&queue, &DeliveryQueue::deliveryFinished);
    QSignalSpy progressed(&queue, &DeliveryQueue::progressed);
    // The row is 11 characters long, so the text has 55,000, far more than one batch.
    const QString big = QStringLiteral("<td></td>\r\n").repeated(5000);
    queue.enqueue(QStringLiteral("A"), big);
    queue.enqueue(QStringLiteral("B"), QStringLiteral("<h1></h1>"));
    queue.enqueue(QStringLiteral("A"), QStringLiteral("<br>"));
    QTRY_COMPARE(finished.size(), 3);
    // Three finished deliveries do not yet prove that the queue is at rest, so the idle signal is
    // awaited before isBusy is checked at the end.
    QTRY_VERIFY(!idle.isEmpty());

    const auto calls = backend.snapshot();
    QCOMPARE(calls.size(), 3); // one call per text, never a slice
    QCOMPARE(calls[0], qMakePair(QStringLiteral("A"), big));
    QCOMPARE(calls[1], qMakePair(QStringLiteral("B"), QStringLiteral("<h1></h1>")));
    QCOMPARE(calls[2], qMakePair(QStringLiteral("A"), QStringLiteral("<br>")));
    // Only a lower bound: with batches of 100, the big text alone accounts for 550 signals, and
    // the two short ones may add their own.
    QVERIFY(progressed.size() >= big.size() / backend.batchSize);
    QCOMPARE(progressed.first()[1].value<qsizetype>(), big.size());
    for (const auto &finish : finished) {
        QVERIFY(finish[0].value<DeliveryResult>().ok());
        QCOMPARE(finish[2].toInt(), 0);
    }
    QVERIFY(!queue.isBusy());
}

void TestDeliveryQueue::emptyTextStillActivates()
{
    LatchedDelivery backend;
    DeliveryQueue queue(backend);
    QSignalSpy finished(&queue, &DeliveryQueue::deliveryFinished);
    // A text without characters must still reach the backend, because bringing the window forward
    // is part of the same call.
    queue.enqueue(QStringLiteral("Editor"), QString());
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(backend.snapshot().size(), 1);
}

void TestDeliveryQueue::stopEndsTheDeliveryAtItsBatchAndDropsTheRest()
{
    LatchedDelivery backend;
    // Held before anything is queued, or the worker could finish A before B and C are in line.
    backend.hold();
    DeliveryQueue queue(backend);
    QSignalSpy finished(&queue, &DeliveryQueue::deliveryFinished);
    queue.enqueue(QStringLiteral("A"), QStringLiteral("x").repeated(1000));
    queue.enqueue(QStringLiteral("B"), QStringLiteral("never typed"));
    queue.enqueue(QStringLiteral("C"), QStringLiteral("nor this"));
    QVERIFY(backend.waitUntilParked(100));
    // The stop is set while the backend is parked after 100 of 1000 characters, so it is already
    // there when typing resumes.
    queue.stop();
    backend.release();
    QTRY_COMPARE(finished.size(), 1);

    const auto result = finished[0][0].value<DeliveryResult>();
    // A stop is not an error: ok() and stopped are both true.
    QVERIFY(result.ok());
    QVERIFY(result.stopped);
    QCOMPARE(result.typedCharacters, 100); // not one batch more
    QCOMPARE(finished[0][2].toInt(), 2);
    // Gives an unwanted delivery of B or C time to show up; a retrying check would pass at once
    // and prove nothing.
    QTest::qWait(50);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(backend.snapshot().size(), 1);

    // The next click is typed again.
    queue.enqueue(QStringLiteral("D"), QStringLiteral("<p>"));
    QTRY_COMPARE(finished.size(), 2);
    QVERIFY(!finished[1][0].value<DeliveryResult>().stopped);
}

void TestDeliveryQueue::stopDropsEveryQueuedTextWhateverTheMoment_data()
{
    QTest::addColumn<bool>("betweenDeliveries");
    // Parked after the last batch: the backend has nothing left to check
    // the stop against.
    QTest::newRow("in the last batch") << false;
    // The first delivery has finished, the next is not taken yet.
    QTest::newRow("between two deliveries") << true;
}

void TestDeliveryQueue::stopDropsEveryQueuedTextWhateverTheMoment()
{
    QFETCH(bool, betweenDeliveries);
    LatchedDelivery backend;
    backend.batchSize = 300; // the first batch is the last
    DeliveryQueue queue(backend);
    QSignalSpy finished(&queue, &DeliveryQueue::deliveryFinished);
    if (betweenDeliveries) {
        // Runs on the worker, right as it finishes the first delivery.
        connect(
            &queue, &DeliveryQueue::deliveryFinished, &queue,
            [&queue](const DeliveryResult &, qsizetype total) {
                // The length singles out A: the "<p>" queued at the end has 3 characters and must
                // not be stopped. The direct connection keeps the call on the emitting thread,
                // before the worker can take B.
                if (total == 300)
                    queue.stop();
            },
            Qt::DirectConnection);
    }
    backend.hold(); // until all three are queued
    queue.enqueue(QStringLiteral("A"), QStringLiteral("y").repeated(300));
    queue.enqueue(QStringLiteral("B"), QStringLiteral("never typed"));
    queue.enqueue(QStringLiteral("C"), QStringLiteral("nor this"));
    // 300 is the whole of A, so the backend is parked with nothing left to type.
    QVERIFY(backend.waitUntilParked(300));
    if (!betweenDeliveries)
        queue.stop();
    backend.release();
    // Waits for the finish that reports dropped texts, since the number of finishes before it
    // differs between the two rows.
    QTRY_VERIFY(!finished.isEmpty() && finished.last()[2].toInt() > 0);
    QTest::qWait(50);

    QCOMPARE(backend.snapshot().size(), 1);
    const auto last = finished.last();
    QVERIFY(last[0].value<DeliveryResult>().ok());
    QVERIFY(last[0].value<DeliveryResult>().stopped); // so the user hears of the dropped ones
    QCOMPARE(last[2].toInt(), 2);
    // Between deliveries, A's own finish comes first and a second one reports the stop with the
    // two dropped texts. In the last batch, one finish carries both.
    QCOMPARE(finished.size(), betweenDeliveries ? 2 : 1);
    QCOMPARE(finished.first()[0].value<DeliveryResult>().typedCharacters, 300);

    // A click after Stop is typed.
    queue.enqueue(QStringLiteral("D"), QStringLiteral("<p>"));
    QTRY_COMPARE(backend.snapshot().size(), 2);
    QTRY_COMPARE(finished.size(), betweenDeliveries ? 3 : 2);
    QVERIFY(!finished.last()[0].value<DeliveryResult>().stopped);
}

void TestDeliveryQueue::failureReportsWhatArrivedAndWhatWasDropped()
{
    LatchedDelivery backend;
    // 2500 of 10,000 characters, so the failure falls well inside the first text.
    backend.failAt = 2500;
    DeliveryQueue queue(backend);
    QSignalSpy finished(&queue, &DeliveryQueue::deliveryFinished);
    backend.hold();
    queue.enqueue(QStringLiteral("A"), QStringLiteral("z").repeated(10000));
    queue.enqueue(QStringLiteral("A"), QStringLiteral("dropped after a failure"));
    backend.release();
    QTRY_COMPARE(finished.size(), 1);
    QTest::qWait(50);
    QCOMPARE(finished.size(), 1);
    const auto result = finished[0][0].value<DeliveryResult>();
    QCOMPARE(result.error, DeliveryError::TypingFailed);
    QCOMPARE(result.typedCharacters, 2500);
    // The second argument stays the full length asked for, while typedCharacters says how much of
    // it arrived.
    QCOMPARE(finished[0][1].value<qsizetype>(), 10000);
    QCOMPARE(finished[0][2].toInt(), 1);
}

void TestDeliveryQueue::inPlaceTextQueuedFromASignalComesNext()
{
    LatchedDelivery backend;
    DeliveryQueue queue(backend, DeliveryQueue::Threading::InPlace);
    QStringList order;
    // In place, the signal arrives while the outer enqueue is still running, so this slot calls
    // enqueue from within enqueue. The title check keeps it from queuing another text when
    // "second" starts, which would never end.
    connect(&queue, &DeliveryQueue::deliveryStarted, this, [&](const QString &title, qsizetype) {
        order.append(title);
        if (title == QLatin1String("first"))
            queue.enqueue(QStringLiteral("second"), QStringLiteral("b"));
    });
    queue.enqueue(QStringLiteral("first"), QStringLiteral("a"));
    // Checked without waiting: both texts have started by the time the outer enqueue returns.
    QCOMPARE(order, QStringList({ QStringLiteral("first"), QStringLiteral("second") }));
    QVERIFY(!queue.isBusy());
}

QTEST_MAIN(TestDeliveryQueue)
#include "tst_deliveryqueue.moc"
