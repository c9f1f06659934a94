// The scripted toolkit: answers from queues, messages kept for the test.
#include "ScriptedToolkit.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/ErrorWording.h"

namespace uitest {

// Each dialog method passes through here before it looks for its answer, so asked() holds every
// request in order, including those that end up unexpected.
void ScriptedToolkit::open(const Dialog &dialog)
{
    m_asked.push_back(dialog);
    // The exchange empties the member before the call, so the look runs once even if it leads to
    // another dialog, and it may set a new look for the one after.
    if (m_whileNextOpen)
        std::exchange(m_whileNextOpen, nullptr)(dialog);
}

bool ScriptedToolkit::showOpen(platform::FileDialog &dialog, QWidget *)
{
    return answerFile(dialog, Dialog::Kind::OpenFile);
}

bool ScriptedToolkit::showSave(platform::FileDialog &dialog, QWidget *)
{
    return answerFile(dialog, Dialog::Kind::SaveFile);
}

// Open and save dialogs draw on the one queue m_files, so scripted names are used in the order of
// asking, whichever kind comes.
bool ScriptedToolkit::answerFile(platform::FileDialog &dialog, Dialog::Kind kind)
{
    // The start name is copied now, since setFileName below replaces it.
    open({.kind = kind,
        .title = dialog.title(),
        .filter = dialog.filter(),
        .filterIndex = dialog.filterIndex(),
        .startName = dialog.fileName()});
    // Tested only after open(), so a look run there can still script this dialog's answer.
    if (m_files.empty()) {
        m_unexpected << QStringLiteral("file dialog");
        return false;
    }
    const std::optional<QString> chosen = m_files.front();
    m_files.pop_front();
    // A scripted Cancel leaves the dialog's name as it was and, unlike an empty queue, notes
    // nothing as unexpected.
    if (!chosen)
        return false;
    dialog.setFileName(*chosen);
    return true;
}

platform::InputAnswer ScriptedToolkit::inputBox(
    const QString &prompt, const QString &title, QWidget *, const QString &startText)
{
    open({.kind = Dialog::Kind::InputBox, .text = prompt, .title = title, .startName = startText});
    if (m_names.empty()) {
        m_unexpected << QStringLiteral("input box \"%1\"").arg(title);
        return {};
    }
    const std::optional<QString> typed = m_names.front();
    m_names.pop_front();
    if (!typed)
        return {};
    // The true marks OK, which keeps an empty text typed apart from a Cancel.
    return {*typed, true};
}

void ScriptedToolkit::showMessage(const QString &text, QWidget *)
{
    const Dialog message{.kind = Dialog::Kind::Message, .text = text};
    open(message);
    // Queued after open(), so a look cannot yet take this message with takeMessage().
    m_messages.push_back(message);
}

void ScriptedToolkit::showWarning(const QString &title, const QString &text, QWidget *)
{
    const Dialog warning{.kind = Dialog::Kind::Warning, .text = text, .title = title};
    open(warning);
    m_messages.push_back(warning);
}

bool ScriptedToolkit::askYesNo(const QString &title, const QString &question, QWidget *)
{
    open({.kind = Dialog::Kind::Question, .text = question, .title = title});
    if (m_answers.empty()) {
        m_unexpected << QStringLiteral("question \"%1\"").arg(question);
        // The caller sees the same false as for a scripted No; only m_unexpected tells them apart.
        return false;
    }
    const bool yes = m_answers.front();
    m_answers.pop_front();
    return yes;
}

platform::Toolkit::SaveChoice ScriptedToolkit::askSaveDiscardCancel(
    const QString &title, const QString &question, QWidget *)
{
    open({.kind = Dialog::Kind::SaveQuestion, .text = question, .title = title});
    if (m_choices.empty()) {
        m_unexpected << QStringLiteral("save question \"%1\"").arg(question);
        return SaveChoice::Cancel;
    }
    const SaveChoice choice = m_choices.front();
    m_choices.pop_front();
    return choice;
}

// Being noexcept, this ends the program if a look run by open() throws.
void ScriptedToolkit::reportError(const std::exception &error, QWidget *) noexcept
{
    const Dialog report{.kind = Dialog::Kind::ErrorReport, .text = platform::ErrorReportText(program(), error)};
    open(report);
    m_messages.push_back(report);
}

ScriptedToolkit::Dialog ScriptedToolkit::takeMessage()
{
    if (m_messages.empty()) {
        // The failure is not fatal: the test goes on with a default Dialog, of kind Message with
        // empty texts.
        ADD_FAILURE() << "no message was shown";
        return {};
    }
    Dialog oldest = m_messages.front();
    m_messages.pop_front();
    return oldest;
}

} // namespace uitest
