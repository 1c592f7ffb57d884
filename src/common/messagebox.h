#pragma once
// Every message box and beep of the program goes through here, so tests can
// answer boxes in advance and see what was shown.

#include <QList>
#include <QString>

class QWidget;

namespace Tavix::MessageBox {

// The three box styles the program uses.
enum class Style {
    Critical, // stop icon, OK
    Question, // question icon, Yes and No
    Exclamation, // exclamation icon, OK
};
using enum Style; // MessageBox::Critical reads as well as Style::Critical

enum class Answer { Ok, Yes, No };

struct Shown {
    QString text;
    QString caption;
    Style style = Critical;
};

// Shows a modal box; returns the user's answer.
Answer show(QWidget *parent, const QString &text, const QString &caption, Style style);

// The system's warning sound.
void beep();

// Test support. While answering is armed no box opens: each show() records
// the box and returns the next queued answer (Ok, or No for a question, when
// the queue is empty).
void setTestMode(bool on);
void setNextAnswer(Answer answer);
QList<Shown> takeShown();
int takeBeeps();

} // namespace Tavix::MessageBox
