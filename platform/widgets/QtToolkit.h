// The toolkit services as Qt gives them: Qt's own file dialog, input box and message box.
#pragma once

#include <QString>

#include "platform/ProgramFolder.h"
#include "platform/widgets/Toolkit.h"

namespace platform {

// The Toolkit of the running program. Its dialogs are Qt's own widgets on every desktop, never
// the platform's native ones, so that they behave alike everywhere.
class QtToolkit final : public Toolkit {
public:
    // programFolder is the folder the program's files are named from; tests point it elsewhere.
    // program is the one served, whose language the error reports speak.
    explicit QtToolkit(QString programFolder = ProgramFolder(), DesktopProgram program = DesktopProgram::Window);

    QString programFolder() const override { return m_programFolder; }
    bool showOpen(FileDialog &dialog, QWidget *parent) override;
    bool showSave(FileDialog &dialog, QWidget *parent) override;
    InputAnswer inputBox(
        const QString &prompt, const QString &title, QWidget *parent, const QString &startText = QString()) override;
    void showMessage(const QString &text, QWidget *parent) override;
    void showWarning(const QString &title, const QString &text, QWidget *parent) override;
    bool askYesNo(const QString &title, const QString &question, QWidget *parent) override;
    SaveChoice askSaveDiscardCancel(const QString &title, const QString &question, QWidget *parent) override;
    void reportError(const std::exception &error, QWidget *parent) noexcept override;

    // Shows text with one OK button and no icon, titled title or, when that is empty,
    // ApplicationTitle; returns when the box has closed.
    void messageBox(const QString &text, QWidget *parent, const QString &title = QString());

private:
    bool showFileDialog(FileDialog &dialog, bool save, QWidget *parent);

    QString m_programFolder;
};

} // namespace platform
