// The lines tavix tells its keyboard guard: what goes out comes back the
// same, and a line cut short by a dying program, or garbled, is no message.
#include "platform/x11/keyboardundo.h"

#include <QtTest>

using namespace Tavix::X11;

// Sends messages through encodeUndoMessage() and decodeUndoMessage() and compares what comes back,
// then hands the decoder lines it has to turn down. A message is one line: a word for its kind,
// then the numbers that kind carries, then a newline which is cut off before decoding. The
// metatype lets messages stand in the data table.
Q_DECLARE_METATYPE(UndoMessage)

class TestKeyboardUndo : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<UndoMessage>("message");
        // The two modifier masks differ, so swapping them on the way would show. Groups count from
        // 0, which makes 3 the fourth.
        UndoMessage arm { UndoMessage::Arm, { true, 0x12, 0x01, 3, 0x2a00001ul, {} } };
        QTest::newRow("arm, CapsLock and NumLock locked, Shift latched, group 4") << arm;
        UndoMessage unlocked { UndoMessage::Arm, { false, 0, 0, 0, 1, {} } };
        QTest::newRow("arm, nothing locked, no repeat") << unlocked;
        UndoMessage keys { UndoMessage::Keys, {} };
        keys.undo.keycodes = { 8, 93, 255 };
        QTest::newRow("keys at both ends of the range") << keys;
        // An empty list is still a valid message and must come back as Keys, not as a failure.
        QTest::newRow("no keys") << UndoMessage { UndoMessage::Keys, {} };
        UndoMessage group { UndoMessage::Group, {} };
        group.undo.lockedGroup = 2;
        QTest::newRow("group") << group;
        QTest::newRow("void") << UndoMessage { UndoMessage::Void, {} };
    }
    void roundTrip()
    {
        QFETCH(UndoMessage, message);
        const std::string line = encodeUndoMessage(message);
        QVERIFY(line.size() > 1 && line.back() == '\n');
        // The newline marks the end of a message, so a second one inside would make two lines of
        // it.
        QCOMPARE(std::count(line.begin(), line.end(), '\n'), 1);
        const std::optional<UndoMessage> back = decodeUndoMessage(line.substr(0, line.size() - 1));
        QVERIFY(back);
        QCOMPARE(back->kind, message.kind);
        const KeyboardUndo &want = message.undo, &got = back->undo;
        // Only the fields that belong to the kind are compared; nothing is promised about the
        // others.
        switch (message.kind) {
        case UndoMessage::Arm:
            QCOMPARE(got.keysRepeat, want.keysRepeat);
            QCOMPARE(got.lockedModifiers, want.lockedModifiers);
            QCOMPARE(got.latchedModifiers, want.latchedModifiers);
            QCOMPARE(got.lockedGroup, want.lockedGroup);
            QCOMPARE(got.clientWindow, want.clientWindow);
            break;
        case UndoMessage::Keys:
            QVERIFY(got.keycodes == want.keycodes);
            break;
        case UndoMessage::Group:
            QCOMPARE(got.lockedGroup, want.lockedGroup);
            break;
        case UndoMessage::Void:
            break;
        }
    }

    void rejected_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("arm cut short") << "arm 1 2 0";
        QTest::newRow("arm with a repeat of 2") << "arm 2 0 0 0 5";
        // The fourth number is the group, counted from 0, so 3 is the highest allowed. In the next
        // row 256 is the ninth bit of a mask for eight modifiers.
        QTest::newRow("arm with a fifth group") << "arm 1 0 0 4 5";
        QTest::newRow("arm with a ninth modifier") << "arm 1 256 0 0 5";
        QTest::newRow("arm with more after it") << "arm 1 0 0 0 5 9";
        QTest::newRow("keycode below 8") << "keys 7";
        QTest::newRow("keycode above 255") << "keys 12 256";
        QTest::newRow("keycode cut into letters") << "keys 12 3x";
        QTest::newRow("group missing") << "group";
        QTest::newRow("void with more") << "void 1";
        QTest::newRow("unknown word") << "disarm";
        QTest::newRow("empty") << "";
    }
    void rejected()
    {
        QFETCH(QString, line);
        QVERIFY(!decodeUndoMessage(line.toStdString()));
    }
};

QTEST_APPLESS_MAIN(TestKeyboardUndo)
#include "tst_keyboardundo.moc"
