// The toolkit services the window, the viewer and their commands call: dialogs, program folder,
// error report.
#pragma once

#include <QString>

#include <exception>

#include "platform/DesktopIdentity.h"
#include "platform/Dialogs.h"
#include "platform/ErrorWording.h"
#include "platform/FileSystemPath.h"

class QWidget;

namespace platform {

// The title of every message box for which the caller gives none, error reports included.
inline constexpr const char *ApplicationTitle = "Hillwright";

// What the window and the viewer need of the toolkit under them. Every dialog of both programs
// goes through here, so neither builds one itself: QtToolkit shows Qt's own dialogs, and the tests
// answer the programs' questions from a script. Each dialog is modal, and each method returns when its
// dialog has closed. Only reportError's caller expects nothing to be thrown; the dialogs throw
// what the toolkit under them throws (std::bad_alloc at most).
class Toolkit {
public:
    virtual ~Toolkit() = default;

    // Returns the folder that holds the program's files, without a trailing separator.
    virtual QString programFolder() const = 0;

    // Open file: shows dialog as a file-open dialog over parent, listing the files its filter
    // matches and starting from the file name it holds; a typed name that does not exist is
    // accepted. On OK the full path chosen becomes the dialog's file name and true is returned;
    // Cancel leaves the file name as it was and returns false.
    virtual bool showOpen(FileDialog &dialog, QWidget *parent) = 0;

    // Save file: shows dialog as a file-save dialog over parent, as showOpen does. It asks
    // nothing about a file that exists: whether to replace it is the caller's question
    // (askYesNo), after checks of its own.
    virtual bool showSave(FileDialog &dialog, QWidget *parent) = 0;

    // Ask text: asks for a line of text with prompt and title in a box with OK and Cancel, wide
    // enough to show its title whole, its field holding startText at first (empty by default).
    // Returns the text exactly as typed, or an empty text and accepted == false after Cancel.
    virtual InputAnswer inputBox(
        const QString &prompt, const QString &title, QWidget *parent, const QString &startText = QString()) = 0;

    // Show message: shows text with one OK button and no icon, titled ApplicationTitle.
    virtual void showMessage(const QString &text, QWidget *parent) = 0;

    // Warn: shows text with a warning icon and one OK button, titled title: something the user
    // asked for could not be done, and the program goes on.
    virtual void showWarning(const QString &title, const QString &text, QWidget *parent) = 0;

    // Confirm: asks question with Yes and No, titled title, No the default. Returns true for Yes;
    // closing the box is No.
    virtual bool askYesNo(const QString &title, const QString &question, QWidget *parent) = 0;

    // What askSaveDiscardCancel's answer was.
    enum class SaveChoice { Save, Discard, Cancel };
    // Unsaved changes: asks question with Save, Discard and Cancel, titled title, Save the
    // default. Closing the box is Cancel.
    virtual SaveChoice askSaveDiscardCancel(const QString &title, const QString &question, QWidget *parent) = 0;

    // Report error: tells the user of error in a message box titled ApplicationTitle, with
    // ErrorReportText(program(), error), in the language of the program's texts. Throws nothing.
    virtual void reportError(const std::exception &error, QWidget *parent) noexcept = 0;

    // The program the toolkit serves, whose language its error reports speak.
    DesktopProgram program() const noexcept { return m_program; }

protected:
    explicit Toolkit(DesktopProgram program) noexcept : m_program(program) {}
    Toolkit(const Toolkit &) = default;
    Toolkit &operator=(const Toolkit &) = default;

private:
    DesktopProgram m_program;
};

} // namespace platform
