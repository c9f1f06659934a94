// Answers the real modal dialogs a command opens, from a timer inside their event loops.
#include "DialogAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace uitest {

DialogAnswers::DialogAnswers()
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &DialogAnswers::poll);
    m_timer.start();
}

void DialogAnswers::push(Answer answer)
{
    m_queue.push_back(std::move(answer));
}

void DialogAnswers::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal == m_current)
        return;
    m_current = modal;
    if (m_queue.empty()) {
        m_unexpected << modal->windowTitle();
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        return;
    }
    const Answer answer = std::move(m_queue.front());
    m_queue.pop_front();
    answer(*modal);
}

DialogAnswers::Answer OpenFile(const QString &path)
{
    return [path](QWidget &widget) {
        auto *dialog = qobject_cast<QFileDialog *>(&widget);
        if (dialog == nullptr)
            qFatal("the dialog is no file dialog");
        // As typing the path into the name field does: the file it started on is deselected, and
        // a name that does not exist is taken as typed.
        // A relative path is meant from the working folder, not from the dialog's own.
        dialog->selectFile(QFileInfo(path).absoluteFilePath());
        // Through QDialog, where accept() is public; QFileDialog's own override still runs.
        static_cast<QDialog *>(dialog)->accept();
    };
}

DialogAnswers::Answer Cancel()
{
    return [](QWidget &dialog) { qobject_cast<QDialog *>(&dialog)->reject(); };
}

DialogAnswers::Answer TypeName(const QString &text)
{
    return [text](QWidget &dialog) {
        auto *field = dialog.findChild<QLineEdit *>();
        if (field == nullptr)
            qFatal("the input box has no text field");
        QTest::keyClicks(field, text);
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        if (buttons == nullptr)
            qFatal("the input box has no buttons");
        buttons->button(QDialogButtonBox::Ok)->click();
    };
}

DialogAnswers::Answer CloseMessage(ShownMessage &shown)
{
    return [&shown](QWidget &dialog) {
        auto *box = qobject_cast<QMessageBox *>(&dialog);
        if (box == nullptr)
            qFatal("the dialog is no message box");
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.buttons = int(box->buttons().size());
        shown.hasIcon = box->icon() != QMessageBox::NoIcon;
        box->button(QMessageBox::Ok)->click();
    };
}

} // namespace uitest
