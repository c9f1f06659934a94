// The toolkit services as Qt gives them: Qt's own dialogs over the window.
#include "platform/widgets/QtToolkit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

#include <utility>

namespace platform {

QtToolkit::QtToolkit(QString programFolder) : m_programFolder(std::move(programFolder)) {}

bool QtToolkit::showOpen(OpenFileDialog &dialog, QWidget *parent)
{
    QFileDialog fileDialog(parent);
    // Qt's own dialog everywhere: it behaves alike on every desktop, and tests can answer it.
    fileDialog.setOption(QFileDialog::DontUseNativeDialog);
    fileDialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name is taken as it is; whether it can be read is the caller's affair.
    fileDialog.setFileMode(QFileDialog::AnyFile);

    const QStringList filters = NameFilters(dialog.filter());
    if (!filters.isEmpty()) {
        fileDialog.setNameFilters(filters);
        const int index = dialog.filterIndex();
        fileDialog.selectNameFilter(filters.value(index >= 1 && index <= filters.size() ? index - 1 : 0));
    }

    if (!dialog.fileName().isEmpty()) {
        const QFileInfo held(dialog.fileName());
        fileDialog.setDirectory(held.absolutePath());
        fileDialog.selectFile(held.fileName());
    }

    if (fileDialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = fileDialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    dialog.setFileName(ChosenFilePath(chosen.first()));
    return true;
}

InputAnswer QtToolkit::inputBox(const QString &prompt, const QString &title, QWidget *parent)
{
    QInputDialog box(parent);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(QString());
    if (box.exec() != QDialog::Accepted)
        return {};
    return {box.textValue(), true};
}

void QtToolkit::messageBox(const QString &text, QWidget *parent, const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, title.isEmpty() ? QString::fromUtf8(ApplicationTitle) : title, text,
        QMessageBox::Ok, parent);
    box.exec();
}

void QtToolkit::showMessage(const QString &text, QWidget *parent)
{
    messageBox(text, parent);
}

void QtToolkit::reportError(const std::exception &error, QWidget *parent) noexcept
{
    try {
        messageBox(ErrorReportText(error), parent, QString::fromUtf8(ApplicationTitle));
    } catch (...) {
        // Out of memory even for the report: the window goes on without telling.
    }
}

} // namespace platform
