// The toolkit services the window and its commands call: dialogs, program folder, error report.
#pragma once

#include <QString>

#include <exception>
#include <filesystem>

#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"

class QWidget;

namespace platform {

// The title of every message box for which the caller gives none, error reports included.
inline constexpr const char *ApplicationTitle = "Hillwright";

// Returns the report of an error: "Error <number>: <short description>" and, after a blank line,
// the reason the error carries, e.g. "Error 13: Type mismatch\n\nthe width text ...".
QString ErrorReportText(const std::exception &error);

// Returns path as the file system names it (the local 8-bit encoding of the text).
std::filesystem::path FileSystemPath(const QString &path);

// Every dialog of the program goes through here, so the window never builds one itself. The
// dialogs are modal, and each method returns when its dialog has closed.
class Toolkit final {
public:
    // programFolder is the folder the program's files are named from; tests point it elsewhere.
    explicit Toolkit(QString programFolder = ProgramFolder());

    // The folder that holds the program's files, without a trailing separator.
    const QString &programFolder() const noexcept { return m_programFolder; }

    // Shows dialog as a file-open dialog over parent, listing the files its filter matches and
    // starting from the file name it holds; a typed name that does not exist is accepted. On OK
    // the full path chosen becomes the dialog's file name and true is returned; Cancel leaves the
    // file name as it was and returns false.
    bool showOpen(OpenFileDialog &dialog, QWidget *parent);

    // Asks for a line of text with prompt and title in an input box with OK and Cancel, its field
    // empty at first. Returns the text exactly as typed, or an empty text and accepted == false
    // after Cancel.
    InputAnswer inputBox(const QString &prompt, const QString &title, QWidget *parent);

    // Shows text with one OK button and no icon, titled title or, when that is empty,
    // ApplicationTitle.
    void messageBox(const QString &text, QWidget *parent, const QString &title = QString());

    // Reports error in a message box titled ApplicationTitle, with ErrorReportText(error).
    void reportError(const std::exception &error, QWidget *parent);

private:
    QString m_programFolder;
};

} // namespace platform
