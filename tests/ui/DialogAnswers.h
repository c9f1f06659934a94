// Answers the real modal dialogs a command opens, one queued answer per dialog, in order.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

namespace uitest {

// Watches for modal dialogs from a timer, which keeps firing inside a dialog's own event loop.
// Each new dialog gets the next queued answer; a dialog that finds the queue empty is recorded
// as unexpected and rejected, so that a stray dialog fails a test instead of hanging it.
class DialogAnswers final : public QObject {
public:
    using Answer = std::function<void(QWidget &dialog)>;

    DialogAnswers();

    void push(Answer answer);
    bool allAnswered() const noexcept { return m_queue.empty(); }
    const QStringList &unexpected() const noexcept { return m_unexpected; }

private:
    void poll();

    QTimer m_timer;
    std::deque<Answer> m_queue;
    QPointer<QWidget> m_current;
    QStringList m_unexpected;
};

// What a message box showed when it was answered.
struct ShownMessage {
    QString title;
    QString text;
    int buttons = 0;
    bool hasIcon = false;
};

// Answers: choose path in the file dialog as if typed into its name field, and press Open.
DialogAnswers::Answer OpenFile(const QString &path);
// Answers: Cancel (any dialog).
DialogAnswers::Answer Cancel();
// Answers: type text into the input box and press OK.
DialogAnswers::Answer TypeName(const QString &text);
// Answers: note the message box in shown and press its OK button.
DialogAnswers::Answer CloseMessage(ShownMessage &shown);

} // namespace uitest
