// The toolkit services: Qt's own dialogs, the program folder and the error report.
#include "platform/widgets/Toolkit.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

#include <new>
#include <stdexcept>
#include <utility>

#include "core/Errors.h"

namespace platform {

namespace {

// Errors that do not come from the core still get a number from the same table.
core::ErrorNumber Classify(const std::exception &error)
{
    if (const auto *coreError = dynamic_cast<const core::Error *>(&error))
        return coreError->number();
    if (dynamic_cast<const std::bad_alloc *>(&error) != nullptr)
        return core::ErrorNumber::OutOfMemory;
    if (dynamic_cast<const std::out_of_range *>(&error) != nullptr)
        return core::ErrorNumber::SubscriptOutOfRange;
    return core::ErrorNumber::Internal;
}

} // namespace

QString ErrorReportText(const std::exception &error)
{
    const core::ErrorNumber number = Classify(error);
    QString text = QStringLiteral("Error %1: %2")
                       .arg(static_cast<int>(number))
                       .arg(QString::fromUtf8(core::ErrorDescription(number)));
    const QString reason = QString::fromUtf8(error.what());
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    return text;
}

std::filesystem::path FileSystemPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

Toolkit::Toolkit(QString programFolder) : m_programFolder(std::move(programFolder)) {}

bool Toolkit::showOpen(OpenFileDialog &dialog, QWidget *parent)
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
    dialog.setFileName(QDir::toNativeSeparators(QFileInfo(chosen.first()).absoluteFilePath()));
    return true;
}

InputAnswer Toolkit::inputBox(const QString &prompt, const QString &title, QWidget *parent)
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

void Toolkit::messageBox(const QString &text, QWidget *parent, const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, title.isEmpty() ? QString::fromUtf8(ApplicationTitle) : title, text,
                    QMessageBox::Ok, parent);
    box.exec();
}

void Toolkit::reportError(const std::exception &error, QWidget *parent)
{
    messageBox(ErrorReportText(error), parent, QString::fromUtf8(ApplicationTitle));
}

} // namespace platform
