// The clipboard offer's bookkeeping without a compositor: how far a reader
// has read, when it has read to its end, and which kept contents a late
// cancellation may drop.

#include "platform/shared/wayland/datacontrolpaste.h"
#include "platform/shared/wayland/offerwrites.h"
#include "platform/shared/wayland/selectionkeeper.h"

#include <QTest>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace Tavix;

namespace {

struct Pipe {
    int reader = -1;
    int writer = -1;
    Pipe()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) == 0) {
            reader = fds[0];
            writer = fds[1];
        }
    }
};

// Reads the pipe to its end, in small pieces with pauses, as a busy editor does.
QByteArray readSlowly(int fd)
{
    QByteArray got;
    char buffer[4096];
    for (int pieces = 0;; ++pieces) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, n);
        if (pieces % 64 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::close(fd);
    return got;
}

// Pumps until nothing is left to write, waiting on the pipes as the
// delivery does.
void pumpUntilIdle(OfferWrites &writes, std::vector<qint64> *progress = nullptr)
{
    while (!writes.idle()) {
        std::vector<pollfd> fds = writes.pollFds();
        poll(fds.data(), nfds_t(fds.size()), writes.draining() ? 2 : 1000);
        writes.pump();
        if (progress)
            progress->push_back(writes.read());
    }
}

QByteArray mebibyte()
{
    QByteArray data;
    for (int i = 0; data.size() < 1024 * 1024; ++i)
        data += QByteArray::number(i) + " Grüße — 日本\n";
    return data.left(1024 * 1024);
}

} // namespace

class TestOfferWrites : public QObject {
    Q_OBJECT

private slots:
    void aSlowReaderGetsTheWholeOfferAndItsEnd()
    {
        const QByteArray data = mebibyte();
        Pipe pipe;
        QByteArray got;
        std::thread reader([&] { got = readSlowly(pipe.reader); });
        OfferWrites writes;
        writes.add(pipe.writer, data, true);
        QVERIFY(!writes.finished()); // a pipe takes far less than a mebibyte at once
        std::vector<qint64> progress;
        pumpUntilIdle(writes, &progress);
        reader.join();
        QVERIFY(writes.finished());
        QCOMPARE(writes.read(), qint64(data.size()));
        QCOMPARE(got, data);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
    }

    // Written is not read: a toolkit reading in the background drops the
    // paste when the clipboard changes before it took the text in, so the
    // offer ends only once the pipe is empty, and only then gets its end.
    void theEndComesOnceThePipeIsEmpty()
    {
        Pipe pipe;
        OfferWrites writes;
        writes.add(pipe.writer, "<h1></h1>", true);
        QVERIFY(writes.draining());
        QVERIFY(writes.pollFds().empty()); // nothing more to write
        writes.pump();
        QVERIFY(!writes.finished());
        QCOMPARE(writes.read(), qint64(0));
        char buffer[16];
        QCOMPARE(::read(pipe.reader, buffer, 4), ssize_t(4));
        writes.pump();
        QVERIFY(!writes.finished());
        QCOMPARE(writes.read(), qint64(4));
        QCOMPARE(::read(pipe.reader, buffer, sizeof buffer), ssize_t(5));
        QVERIFY(writes.counting());
        writes.pump();
        QVERIFY(writes.finished());
        QVERIFY(!writes.counting());
        QVERIFY(writes.idle());
        QCOMPARE(::read(pipe.reader, buffer, sizeof buffer), ssize_t(0));
        ::close(pipe.reader);
    }

    // A clipboard manager reads each new offer before the chord is pressed;
    // its reading says nothing of the target's.
    void aReaderBeforeTheChordDoesNotCount()
    {
        Pipe early;
        OfferWrites writes;
        writes.add(early.writer, "short", false);
        char buffer[16];
        QCOMPARE(::read(early.reader, buffer, sizeof buffer), ssize_t(5));
        writes.pump();
        QVERIFY(writes.idle());
        QVERIFY(!writes.finished());
        QCOMPARE(writes.read(), qint64(0));
        QCOMPARE(::read(early.reader, buffer, sizeof buffer), ssize_t(0)); // its end of file
        ::close(early.reader);
    }

    // A target that gives up mid-way has not read the offer; the program
    // lives on (no SIGPIPE) and the pipe is let go.
    void aReaderThatLeavesEarlyHasNotFinished()
    {
        const QByteArray data = mebibyte();
        Pipe pipe;
        OfferWrites writes;
        writes.add(pipe.writer, data, true);
        char buffer[1000];
        QCOMPARE(::read(pipe.reader, buffer, sizeof buffer), ssize_t(sizeof buffer));
        ::close(pipe.reader);
        pumpUntilIdle(writes);
        QVERIFY(!writes.finished());
        QVERIFY(writes.read() < data.size());
    }

    void closingAllEndsEveryReaderShort()
    {
        Pipe pipe;
        OfferWrites writes;
        writes.add(pipe.writer, mebibyte(), true);
        writes.closeAll();
        QVERIFY(writes.idle());
        QByteArray got;
        char buffer[65536];
        for (ssize_t n; (n = ::read(pipe.reader, buffer, sizeof buffer)) > 0;)
            got.append(buffer, n);
        ::close(pipe.reader);
        QVERIFY(got.size() < 1024 * 1024);
        QVERIFY(!writes.finished());
    }

    void everyTextFormatCarriesTheText_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("isText");
        QTest::newRow("utf-8") << QByteArray("text/plain;charset=utf-8") << true;
        QTest::newRow("plain") << QByteArray("text/plain") << true;
        QTest::newRow("UTF8_STRING") << QByteArray("UTF8_STRING") << true;
        QTest::newRow("TEXT") << QByteArray("TEXT") << true;
        QTest::newRow("STRING") << QByteArray("STRING") << true;
        QTest::newRow("manager hint") << QByteArray("x-kde-passwordManagerHint") << false;
    }
    void everyTextFormatCarriesTheText()
    {
        QFETCH(QByteArray, type);
        QFETCH(bool, isText);
        const QByteArray utf8 = QStringLiteral("<li>Grüße — 日本</li>\n").toUtf8();
        const auto formats = pasteFormats(utf8);
        const auto found
            = std::find_if(formats.begin(), formats.end(), [&](const auto &format) { return format.first == type; });
        QVERIFY(found != formats.end());
        QCOMPARE(found->second, isText ? utf8 : QByteArray("secret"));
    }

    void lineBreaksArriveAsTheEditorSavesThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("pasted");
        QTest::newRow("Return") << QStringLiteral("<tr>\r<td></td>\r") << QByteArray("<tr>\n<td></td>\n");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QByteArray("a\nb");
        QTest::newRow("LF") << QStringLiteral("a\nb\n\n") << QByteArray("a\nb\n\n");
        QTest::newRow("blank lines") << QStringLiteral("a\r\r\nb") << QByteArray("a\n\nb");
        QTest::newRow("tab and UTF-8") << QStringLiteral("\tGrüße 日本") << QStringLiteral("\tGrüße 日本").toUtf8();
    }
    void lineBreaksArriveAsTheEditorSavesThem()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, pasted);
        QCOMPARE(pastedText(text), pasted);
    }

    // The keeper replaces its offer when it is given new contents; the old
    // offer's cancellation may come after that and must leave the new one.
    void aLateCancellationLeavesNewerContents()
    {
        KeptSelections kept;
        const std::uint64_t first = kept.keep(Selection::Clipboard, { { { "text/plain", "old" } } });
        const std::uint64_t second = kept.keep(Selection::Clipboard, { { { "text/plain", "new" } } });
        QVERIFY(!kept.cancelled(Selection::Clipboard, first));
        QVERIFY(kept.keeps(Selection::Clipboard));
        QCOMPARE(*kept.bytes(Selection::Clipboard, "text/plain"), QByteArray("new"));
        QVERIFY(kept.cancelled(Selection::Clipboard, second));
        QVERIFY(!kept.keeps(Selection::Clipboard));
        QVERIFY(!kept.bytes(Selection::Clipboard, "text/plain"));
        QVERIFY(!kept.cancelled(Selection::Clipboard, second));
    }

    void eachSelectionKeepsItsOwnFormats()
    {
        KeptSelections kept;
        const QByteArray png("\x89PNG\r\n\x1a\n\0\0", 10);
        const std::uint64_t clipboard
            = kept.keep(Selection::Clipboard, { { { "image/png", png }, { "text/plain", "caption" } } });
        kept.keep(Selection::Primary, { { { "text/plain", "selected" } } });
        QCOMPARE(*kept.bytes(Selection::Clipboard, "image/png"), png);
        QCOMPARE(*kept.bytes(Selection::Clipboard, "text/plain"), QByteArray("caption"));
        QCOMPARE(*kept.bytes(Selection::Primary, "text/plain"), QByteArray("selected"));
        QVERIFY(!kept.bytes(Selection::Primary, "image/png"));
        QVERIFY(kept.cancelled(Selection::Clipboard, clipboard));
        QVERIFY(kept.keeps(Selection::Primary));
    }
};

QTEST_GUILESS_MAIN(TestOfferWrites)
#include "tst_offerwrites.moc"
