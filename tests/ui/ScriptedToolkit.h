// A toolkit whose dialogs answer from a script instead of opening, for the commands' tests of the
// window and the viewer.
#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/widgets/Toolkit.h"

namespace uitest {

// No dialog opens and no event loop runs: each file dialog and input box takes the next answer
// scripted for its kind (setNextFileName, setNextName, ...), and each message and error report is
// kept for the test to take. A dialog with no answer scripted is noted as unexpected and answered
// with Cancel, so that a stray dialog fails a test instead of passing unseen.
class ScriptedToolkit final : public platform::Toolkit {
public:
    // A dialog the window asked for, as it would have shown.
    struct Dialog {
        enum class Kind { OpenFile, SaveFile, InputBox, Message, Warning, Question, SaveQuestion, ErrorReport };
        Kind kind = Kind::Message;
        QString text{};      // the prompt, the message, the warning, the question or the error report's text
        QString title{};     // the file dialog's, the input box's or the warning's title
        QString filter{};    // the file dialog's filter, its filter index and the name it
        int filterIndex = 0; // starts from (the input box: its starting text)
        QString startName{};
    };

    // program is the one whose language the error reports speak, as the real toolkit's do.
    explicit ScriptedToolkit(QString programFolder, platform::DesktopProgram program = platform::DesktopProgram::Window)
        : Toolkit(program), m_programFolder(std::move(programFolder))
    {
    }

    // The next file dialog (open or save): path is chosen and OK pressed; or Cancel is pressed.
    void setNextFileName(const QString &path) { m_files.push_back(path); }
    void setNextOpenCancel() { m_files.push_back(std::nullopt); }
    // The next input box: text is typed and OK pressed; or Cancel is pressed.
    void setNextName(const QString &text) { m_names.push_back(text); }
    void setNextNameCancel() { m_names.push_back(std::nullopt); }
    // The next yes/no question: Yes or No is pressed.
    void setNextAnswer(bool yes) { m_answers.push_back(yes); }
    // The next Save / Discard / Cancel question: that button is pressed.
    void setNextChoice(SaveChoice choice) { m_choices.push_back(choice); }
    // Runs with the next dialog while it is open, before it is answered: a test looks at the
    // window or the files as they stand then. Used once.
    void setWhileNextOpen(std::function<void(const Dialog &)> look) { m_whileNextOpen = std::move(look); }

    // Every dialog asked for, oldest first.
    const std::vector<Dialog> &asked() const noexcept { return m_asked; }
    // Removes and returns the oldest message or error report not yet taken; a failure when there
    // is none.
    Dialog takeMessage();
    bool messagesTaken() const noexcept { return m_messages.empty(); }
    // Every scripted answer has been used.
    bool allAnswered() const noexcept
    {
        return m_files.empty() && m_names.empty() && m_answers.empty() && m_choices.empty();
    }
    // The dialogs that came with no answer scripted.
    const QStringList &unexpected() const noexcept { return m_unexpected; }

    QString programFolder() const override { return m_programFolder; }
    bool showOpen(platform::FileDialog &dialog, QWidget *parent) override;
    bool showSave(platform::FileDialog &dialog, QWidget *parent) override;
    platform::InputAnswer inputBox(
        const QString &prompt, const QString &title, QWidget *parent, const QString &startText = QString()) override;
    void showMessage(const QString &text, QWidget *parent) override;
    void showWarning(const QString &title, const QString &text, QWidget *parent) override;
    bool askYesNo(const QString &title, const QString &question, QWidget *parent) override;
    SaveChoice askSaveDiscardCancel(const QString &title, const QString &question, QWidget *parent) override;
    void reportError(const std::exception &error, QWidget *parent) noexcept override;

private:
    void open(const Dialog &dialog);
    bool answerFile(platform::FileDialog &dialog, Dialog::Kind kind);

    QString m_programFolder;
    std::deque<std::optional<QString>> m_files;
    std::deque<std::optional<QString>> m_names;
    std::deque<bool> m_answers;
    std::deque<SaveChoice> m_choices;
    std::function<void(const Dialog &)> m_whileNextOpen;
    std::vector<Dialog> m_asked;
    std::deque<Dialog> m_messages;
    QStringList m_unexpected;
};

} // namespace uitest
