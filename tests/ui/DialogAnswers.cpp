// Answers the real modal dialogs a command opens, from a timer inside their event loops.
#include "DialogAnswers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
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
    return [path](QWidget &dialog) {
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (name == nullptr)
            qFatal("the file dialog has no name field");
        // Typing into the focused field deselects the file the dialog started on; setting the
        // text from here does not, so clear the selection as the typing would.
        if (auto *list = dialog.findChild<QAbstractItemView *>(QStringLiteral("listView")))
            list->clearSelection();
        name->setText(path);
        // Through QDialog, where accept() is public; QFileDialog's own override still runs.
        static_cast<QDialog *>(qobject_cast<QFileDialog *>(&dialog))->accept();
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
