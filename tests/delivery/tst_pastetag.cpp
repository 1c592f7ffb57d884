// PasteTag: the title check, the hand-over to the queue and the messages.
// The queue types in place here, through the same path as the program's.

#include "common/messagebox.h"
#include "delivery/deliveryqueue.h"
#include "delivery/pastetag.h"
#include "support/latcheddelivery.h"
#include "support/recordingdelivery.h"

#include <QSignalSpy>
#include <QTest>

using namespace Tavix;

namespace {

// Boxes of a delivery on the worker come through a queued signal: wait.
QList<MessageBox::Shown> waitForMessages()
{
    QList<MessageBox::Shown> shown;
    // At most 500 waits of 10 ms, about five seconds. Each wait runs the event loop, which the
    // queued signal needs to arrive. After a timeout the list is empty, so callers check its size
    // or use value(0) rather than index it blindly.
    for (int i = 0; i < 500 && shown.isEmpty(); ++i) {
        QTest::qWait(10);
        shown = MessageBox::takeShown();
    }
    return shown;
}

} // namespace

// Calls PasteTag as a click would and checks what reached the backend and which boxes and beeps
// came of it. With the queue in place, call and box are there as soon as paste returns. Tests that
// must act in the middle of a text use a LatchedDelivery on the worker instead, and wait for the
// box.
class TestPasteTag : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emptyTitleBeepsAndTypesNothing();
    void deliversTitleAndTextUnchanged_data();
    void deliversTitleAndTextUnchanged();
    void failureShowsTagError_data();
    void failureShowsTagError();
    void refusalNamesWhatWasRefused();
    void failureSaysHowMuchArrivedAndWhatWasDropped();
    void desktopLimitationIsExplainedOncePerRun();
    void stopSaysOnlyWhatWasDropped();
    void onTheWorkerTheTitleIsStillCheckedAtTheClick();

private:
    // Shared by the tests but replaced in init. The queues that refer to it are locals of the
    // tests, so none is left when that happens.
    RecordingDelivery m_delivery;
    QString m_title;
};

void TestPasteTag::init()
{
    MessageBox::setTestMode(true);
    // Runs before each data row too, clearing the recorded calls and any failure set through
    // nextResult.
    m_delivery = RecordingDelivery {};
}

void TestPasteTag::cleanup() { MessageBox::setTestMode(false); }

void TestPasteTag::emptyTitleBeepsAndTypesNothing()
{
    DeliveryQueue queue(m_delivery, DeliveryQueue::Threading::InPlace);
    const PasteTag paste([] { return QString(); }, nullptr, queue);
    paste(QStringLiteral("<h1></h1>"));
    // The title is checked before the hand-over, so the backend is not called at all.
    QVERIFY(m_delivery.calls.isEmpty());
    QCOMPARE(MessageBox::takeBeeps(), 1);
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("Need application title."));
    QCOMPARE(shown[0].caption, QStringLiteral("App Error"));
    QCOMPARE(shown[0].style, MessageBox::Critical);
}

void TestPasteTag::deliversTitleAndTextUnchanged_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "notes.html - Mousepad"
                           << "<h1></h1>";
    // Three spaces count as a title: the check is for an empty string and does not trim.
    QTest::newRow("blank title is not empty") << "   "
                                              << "<br>";
    QTest::newRow("empty snippet") << "Editor"
                                   << "";
    // These signs must arrive as they are, with no escaping added on the way.
    QTest::newRow("shifted signs") << "Editor"
                                   << "width=% +^~(){}[]";
    // Three kinds of line break in one text; none may be converted to another.
    QTest::newRow("line breaks") << "Editor"
                                 << "a\rb\r\nc\nd";
}

void TestPasteTag::deliversTitleAndTextUnchanged()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    DeliveryQueue queue(m_delivery, DeliveryQueue::Threading::InPlace);
    const PasteTag paste([&] { return title; }, nullptr, queue);
    paste(text);
    QCOMPARE(m_delivery.calls.size(), 1);
    QCOMPARE(m_delivery.calls[0].title, title);
    QCOMPARE(m_delivery.calls[0].text, text);
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(MessageBox::takeBeeps(), 0);
}

void TestPasteTag::failureShowsTagError_data()
{
    QTest::addColumn<int>("error");
    QTest::newRow("no window") << int(DeliveryError::WindowNotFound);
    QTest::newRow("not activated") << int(DeliveryError::ActivationFailed);
    QTest::newRow("keys not sent") << int(DeliveryError::TypingFailed);
    QTest::newRow("no display") << int(DeliveryError::NoDisplay);
    QTest::newRow("text refused") << int(DeliveryError::TextRefused);
}

void TestPasteTag::failureShowsTagError()
{
    QFETCH(int, error);
    // Nothing typed and no detail, so the box must show the bare message for each of the errors,
    // with no paragraph added below it.
    m_delivery.nextResult = DeliveryResult { DeliveryError(error), 0, {}, false, {}, DeliveryWay::Keys };
    DeliveryQueue queue(m_delivery, DeliveryQueue::Threading::InPlace);
    const PasteTag paste([] { return QStringLiteral("No such window"); }, nullptr, queue);
    paste(QStringLiteral("<p>"));
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text,
        QStringLiteral("Error pasting tag.  Check to make sure editor is running and Title is styled correctly."));
    QCOMPARE(shown[0].caption, QStringLiteral("Tag Error"));
    QCOMPARE(shown[0].style, MessageBox::Critical);
}

// A refused text says what in it could not be typed, in the same box.
void TestPasteTag::refusalNamesWhatWasRefused()
{
    // The explanation comes from the backend's result and is shown word for word. The position
    // counts from 1: the refused character is the second of the text.
    const QString why = QStringLiteral("character 2 (U+0007) cannot be typed");
    m_delivery.nextResult = DeliveryResult { DeliveryError::TextRefused, 0, why, false, {}, DeliveryWay::Keys };
    DeliveryQueue queue(m_delivery, DeliveryQueue::Threading::InPlace);
    const PasteTag paste([] { return QStringLiteral("Editor"); }, nullptr, queue);
    paste(QStringLiteral("a\u0007"));
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, TagErrorMessage + QStringLiteral("\n\n") + why);
    QCOMPARE(shown[0].caption, QStringLiteral("Tag Error"));
}

void TestPasteTag::failureSaysHowMuchArrivedAndWhatWasDropped()
{
    LatchedDelivery backend;
    // Batches of one character let the failure fall inside a short tag: 3 of the 9 characters of
    // "<h1></h1>".
    backend.batchSize = 1;
    backend.failAt = 3;
    backend.hold();
    DeliveryQueue queue(backend);
    const PasteTag paste([] { return QStringLiteral("Editor"); }, nullptr, queue);
    QSignalSpy finished(&queue, &DeliveryQueue::deliveryFinished);
    paste(QStringLiteral("<h1></h1>"));
    // The first tag is under way but cannot finish, so the next two are certain to be queued
    // behind it and to be counted as dropped.
    QVERIFY(backend.waitUntilParked(1));
    paste(QStringLiteral("<p>"));
    paste(QStringLiteral("<br>"));
    backend.release();
    QCOMPARE(waitForMessages().value(0).text,
        TagErrorMessage
            + QStringLiteral("\n\nTyping stopped after 3 of 9 characters.\n\n2 more tags waiting to be typed were not "
                             "delivered."));
    // One finish, and so one box, covers the failed tag and both dropped ones.
    QCOMPARE(finished.size(), 1);
}

void TestPasteTag::desktopLimitationIsExplainedOncePerRun()
{
    const QString why = QStringLiteral("This desktop does not let programs type into other windows.");
    DeliveryQueue queue(m_delivery, DeliveryQueue::Threading::InPlace);
    const PasteTag paste([] { return QStringLiteral("Editor"); }, nullptr, queue);
    // Pastes once with the given failure and returns the text of its box. A missing box, a second
    // one or a wrong caption gives "(no box)", which matches none of the expected texts.
    auto failWith = [&](DeliveryError error, const QString &detail) {
        m_delivery.nextResult = DeliveryResult { error, 0, detail, false, {}, DeliveryWay::Keys };
        paste(QStringLiteral("<p>"));
        const auto shown = MessageBox::takeShown();
        return shown.size() == 1 && shown[0].caption == u"Tag Error" ? shown[0].text : QStringLiteral("(no box)");
    };
    // Only the no-display failure carries the explanation, and only once.
    QCOMPARE(failWith(DeliveryError::WindowNotFound, QStringLiteral("no window titled Editor")), TagErrorMessage);
    // A no-display failure without a detail does not use up the one explanation: the next call
    // still shows it.
    QCOMPARE(failWith(DeliveryError::NoDisplay, QString()), TagErrorMessage);
    QCOMPARE(failWith(DeliveryError::NoDisplay, why), TagErrorMessage + QStringLiteral("\n\n") + why);
    QCOMPARE(failWith(DeliveryError::NoDisplay, why), TagErrorMessage);
    QCOMPARE(failWith(DeliveryError::NoDisplay, why), TagErrorMessage);
}

void TestPasteTag::stopSaysOnlyWhatWasDropped()
{
    LatchedDelivery backend;
    backend.hold();
    DeliveryQueue queue(backend);
    const PasteTag paste([] { return QStringLiteral("Editor"); }, nullptr, queue);
    paste(QStringLiteral("x").repeated(500));
    // Parked after 100 of 500 characters, so the next tag has to wait in the queue and is the one
    // dropped.
    QVERIFY(backend.waitUntilParked(100));
    paste(QStringLiteral("<p>"));
    queue.stop();
    backend.release();
    const QList<MessageBox::Shown> shown = waitForMessages();
    QCOMPARE(shown.size(), 1);
    // A single dropped tag takes the singular, "1 more tag" and "was", where the failure test
    // above expects "2 more tags" and "were".
    QCOMPARE(shown[0].text, QStringLiteral("Typing was stopped. 1 more tag waiting to be typed was not delivered."));
    QCOMPARE(shown[0].caption, QStringLiteral("Tavix HTML"));
    // A stop is the user's own doing, so the box is a notice under the program's name, not the
    // critical "Tag Error".
    QCOMPARE(shown[0].style, MessageBox::Exclamation);

    // A stop with nothing queued behind it needs no box: the user knows.
    backend.hold();
    // Nothing is queued behind this text, so the stop drops nothing.
    paste(QStringLiteral("x").repeated(500));
    QVERIFY(backend.waitUntilParked(100));
    queue.stop();
    backend.release();
    QTRY_VERIFY(!queue.isBusy());
    // A box from the worker would arrive through the event loop after the queue has gone quiet, so
    // it gets time to appear before its absence is checked.
    QTest::qWait(50);
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestPasteTag::onTheWorkerTheTitleIsStillCheckedAtTheClick()
{
    DeliveryQueue queue(m_delivery);
    QSignalSpy finished(&queue, &DeliveryQueue::deliveryFinished);
    QString title = QStringLiteral("Editor");
    // The title is captured by reference, so clearing the variable below changes what the next
    // click sees.
    const PasteTag paste([&] { return title; }, nullptr, queue);
    paste(QStringLiteral("<h1></h1>"));
    // The worker fills the recorder, so its calls are read only after the delivery has finished.
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(m_delivery.calls.size(), 1);
    QCOMPARE(m_delivery.calls[0].text, QStringLiteral("<h1></h1>"));

    title.clear();
    paste(QStringLiteral("<p>"));
    // Taken without waiting, unlike the boxes of a worker delivery: the title check runs inside
    // the paste call itself.
    QCOMPARE(MessageBox::takeShown().value(0).text, QStringLiteral("Need application title."));
    QTest::qWait(50);
    // Still the one finish from the first click, so the refused text never entered the queue.
    QCOMPARE(finished.size(), 1);
}

QTEST_MAIN(TestPasteTag)
#include "tst_pastetag.moc"
