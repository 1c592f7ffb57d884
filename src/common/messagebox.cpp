/*
 * Opens a modal box or sounds the beep, unless test mode is on: then both only record the call in
 * one shared state, and show() answers from a queue. setTestMode() must come before
 * setNextAnswer(), because switching either way empties the queue and the records.
 */
#include "common/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QQueue>

namespace Tavix::MessageBox {

namespace {

struct TestState {
    bool on = false;
    QQueue<Answer> answers;
    QList<Shown> shown;
    int beeps = 0;
};

TestState &testState()
{
    static TestState state;
    return state;
}

QMessageBox::Icon iconFor(Style style)
{
    switch (style) {
    case Critical: return QMessageBox::Critical;
    case Question: return QMessageBox::Question;
    case Exclamation: return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}

bool isYesNo(Style style) { return style == Question; }

} // namespace

Answer show(QWidget *parent, const QString &text, const QString &caption, Style style)
{
    TestState &test = testState();
    if (test.on) {
        test.shown.append({ text, caption, style });
        if (!test.answers.isEmpty())
            return test.answers.dequeue();
        return isYesNo(style) ? Answer::No : Answer::Ok;
    }
    QMessageBox box(iconFor(style), caption, text, QMessageBox::NoButton, parent);
    if (isYesNo(style)) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int result = box.exec();
    // Closing the box without choosing a button counts as No.
    if (isYesNo(style))
        return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
    return Answer::Ok;
}

void beep()
{
    if (testState().on) {
        ++testState().beeps;
        return;
    }
    QApplication::beep();
}

void setTestMode(bool on)
{
    testState() = TestState {};
    testState().on = on;
}

// Queued answers are not matched to a style: a question can be given Ok.
void setNextAnswer(Answer answer) { testState().answers.enqueue(answer); }

// Hands over the records and leaves the list empty, so the next call returns only later boxes.
QList<Shown> takeShown() { return std::exchange(testState().shown, {}); }

int takeBeeps() { return std::exchange(testState().beeps, 0); }

} // namespace Tavix::MessageBox
