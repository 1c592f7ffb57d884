// PasteTag: the title check, the hand-over to the backend and the messages.

#include "delivery/deliveryqueue.h"
#include "common/messagebox.h"
#include "delivery/pastetag.h"
#include "support/recordingdelivery.h"

#include <QSignalSpy>
#include <QTest>

using namespace Tavix;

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
    void noBackendIsAFailureNotACrash();
    void withQueueTypesOnTheWorker();

private:
    RecordingDelivery m_delivery;
    QString m_title;
};

void TestPasteTag::init()
{
    MessageBox::setTestMode(true);
    m_delivery = RecordingDelivery {};
    setPasteTagBackend(&m_delivery);
    setPasteTagTitleSource([this] { return m_title; });
}

void TestPasteTag::cleanup()
{
    setPasteTagBackend(nullptr);
    setPasteTagTitleSource({});
    MessageBox::setTestMode(false);
}

void TestPasteTag::emptyTitleBeepsAndTypesNothing()
{
    m_title.clear();
    PasteTag(QStringLiteral("<h1></h1>"));
    QVERIFY(m_delivery.calls.isEmpty());
    QCOMPARE(MessageBox::takeBeeps(), 1);
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("Need application title."));
    QCOMPARE(shown[0].caption, QStringLiteral("App Error"));
    QCOMPARE(shown[0].style, 16);
}

void TestPasteTag::deliversTitleAndTextUnchanged_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "notes.html - Mousepad"
                           << "<h1></h1>";
    QTest::newRow("blank title is not empty") << "   "
                                              << "<br>";
    QTest::newRow("empty snippet") << "Editor"
                                   << "";
    QTest::newRow("shifted signs") << "Editor"
                                   << "width=% +^~(){}[]";
    QTest::newRow("line breaks") << "Editor"
                                 << "a\rb\r\nc\nd";
}

void TestPasteTag::deliversTitleAndTextUnchanged()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    m_title = title;
    PasteTag(text);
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
}

void TestPasteTag::failureShowsTagError()
{
    QFETCH(int, error);
    m_title = QStringLiteral("No such window");
    m_delivery.nextResult = DeliveryResult { DeliveryError(error), 0, {} };
    PasteTag(QStringLiteral("<p>"));
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text,
        QStringLiteral("Error pasting tag.  Check to make sure editor is running and Title is styled correctly."));
    QCOMPARE(shown[0].caption, QStringLiteral("Tag Error"));
    QCOMPARE(shown[0].style, 16);
}

void TestPasteTag::noBackendIsAFailureNotACrash()
{
    setPasteTagBackend(nullptr);
    m_title = QStringLiteral("Editor");
    PasteTag(QStringLiteral("<p>"));
    QCOMPARE(MessageBox::takeShown().value(0).caption, QStringLiteral("Tag Error"));
}

void TestPasteTag::withQueueTypesOnTheWorker()
{
    DeliveryQueue queue(&m_delivery);
    QSignalSpy finished(&queue, &DeliveryQueue::deliveryFinished);
    setPasteTagQueue(&queue);
    m_title = QStringLiteral("Editor");
    PasteTag(QStringLiteral("<h1></h1>"));
    QTRY_COMPARE(finished.size(), 1);
    setPasteTagQueue(nullptr);
    QCOMPARE(m_delivery.calls.size(), 1);
    QCOMPARE(m_delivery.calls[0].text, QStringLiteral("<h1></h1>"));

    // The title is still checked at the click, before anything is queued.
    setPasteTagQueue(&queue);
    m_title.clear();
    PasteTag(QStringLiteral("<p>"));
    setPasteTagQueue(nullptr);
    QCOMPARE(MessageBox::takeShown().value(0).text, QStringLiteral("Need application title."));
    QTest::qWait(50);
    QCOMPARE(finished.size(), 1);
}

QTEST_MAIN(TestPasteTag)
#include "tst_pastetag.moc"
