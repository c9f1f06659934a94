// The toolkit services as Qt gives them: Qt's own dialogs over the window.
#include "platform/widgets/QtToolkit.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QTreeView>

#include <utility>

#include "platform/ErrorWording.h"

namespace platform {

namespace {

// Pixels of a title bar besides its title: the window icon, three buttons and the margins.
constexpr int TitleBarAllowance = 160;

} // namespace

QtToolkit::QtToolkit(QString programFolder, DesktopProgram program)
    : Toolkit(program), m_programFolder(std::move(programFolder))
{
}

bool QtToolkit::showOpen(FileDialog &dialog, QWidget *parent)
{
    return showFileDialog(dialog, false, parent);
}

bool QtToolkit::showSave(FileDialog &dialog, QWidget *parent)
{
    return showFileDialog(dialog, true, parent);
}

bool QtToolkit::showFileDialog(FileDialog &dialog, bool save, QWidget *parent)
{
    QFileDialog fileDialog(parent);
    // Qt's own dialog everywhere: it behaves alike on every desktop, and tests can answer it.
    fileDialog.setOption(QFileDialog::DontUseNativeDialog);
    fileDialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A typed name is taken as it is; whether it can be read is the caller's affair.
    fileDialog.setFileMode(QFileDialog::AnyFile);
    // Replacing a file is the caller's question (Toolkit::showSave).
    fileDialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!dialog.title().isEmpty())
        fileDialog.setWindowTitle(dialog.title());
    // Qt gives the list's size, type and date columns the width of short English texts, which
    // cuts a Russian type ("Изображение BMP") or date: they take their contents' width instead.
    if (auto *list = fileDialog.findChild<QTreeView *>(QStringLiteral("treeView")))
        for (int column = 1; column < list->header()->count(); ++column)
            list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);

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

InputAnswer QtToolkit::inputBox(const QString &prompt, const QString &title, QWidget *parent, const QString &startText)
{
    QInputDialog box(parent);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(startText);
    // A title bar shows the title in the desktop's font, often bold, beside the window's icon and
    // buttons: leave room for all of it, so that the title is never cut.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    // The box's layout decides its smallest width, so the field is what is widened.
    if (auto *field = box.findChild<QLineEdit *>()) {
        const QMargins margins = box.layout() != nullptr ? box.layout()->contentsMargins() : QMargins();
        field->setMinimumWidth(
            QFontMetrics(titleFont).horizontalAdvance(title) + TitleBarAllowance - margins.left() - margins.right());
    }
    if (box.exec() != QDialog::Accepted)
        return {};
    return {box.textValue(), true};
}

void QtToolkit::messageBox(const QString &text, QWidget *parent, const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, title.isEmpty() ? QString::fromUtf8(ApplicationTitle) : title, text,
        QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText); // a file's name in the text is never markup
    box.exec();
}

void QtToolkit::showMessage(const QString &text, QWidget *parent)
{
    messageBox(text, parent);
}

void QtToolkit::showWarning(const QString &title, const QString &text, QWidget *parent)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtToolkit::askYesNo(const QString &title, const QString &question, QWidget *parent)
{
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

Toolkit::SaveChoice QtToolkit::askSaveDiscardCancel(const QString &title, const QString &question, QWidget *parent)
{
    QMessageBox box(
        QMessageBox::Warning, title, question, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    default:
        return SaveChoice::Cancel;
    }
}

void QtToolkit::reportError(const std::exception &error, QWidget *parent) noexcept
{
    try {
        messageBox(ErrorReportText(program(), error), parent, QString::fromUtf8(ApplicationTitle));
    } catch (...) {
        // Out of memory even for the report: the window goes on without telling.
    }
}

} // namespace platform
