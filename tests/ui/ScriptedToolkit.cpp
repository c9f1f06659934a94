// The scripted toolkit: answers from queues, messages kept for the test.
#include "ScriptedToolkit.h"

#include <gtest/gtest.h>

#include <utility>

namespace uitest {

void ScriptedToolkit::open(const Dialog &dialog)
{
    m_asked.push_back(dialog);
    if (m_whileNextOpen)
        std::exchange(m_whileNextOpen, nullptr)(dialog);
}

bool ScriptedToolkit::showOpen(platform::OpenFileDialog &dialog, QWidget *)
{
    open({.kind = Dialog::Kind::OpenFile,
        .filter = dialog.filter(),
        .filterIndex = dialog.filterIndex(),
        .startName = dialog.fileName()});
    if (m_files.empty()) {
        m_unexpected << QStringLiteral("file dialog");
        return false;
    }
    const std::optional<QString> chosen = m_files.front();
    m_files.pop_front();
    if (!chosen)
        return false;
    dialog.setFileName(*chosen);
    return true;
}

platform::InputAnswer ScriptedToolkit::inputBox(const QString &prompt, const QString &title, QWidget *)
{
    open({.kind = Dialog::Kind::InputBox, .text = prompt, .title = title});
    if (m_names.empty()) {
        m_unexpected << QStringLiteral("input box \"%1\"").arg(title);
        return {};
    }
    const std::optional<QString> typed = m_names.front();
    m_names.pop_front();
    if (!typed)
        return {};
    return {*typed, true};
}

void ScriptedToolkit::showMessage(const QString &text, QWidget *)
{
    const Dialog message{.kind = Dialog::Kind::Message, .text = text};
    open(message);
    m_messages.push_back(message);
}

void ScriptedToolkit::reportError(const std::exception &error, QWidget *) noexcept
{
    const Dialog report{.kind = Dialog::Kind::ErrorReport, .text = platform::ErrorReportText(error)};
    open(report);
    m_messages.push_back(report);
}

ScriptedToolkit::Dialog ScriptedToolkit::takeMessage()
{
    if (m_messages.empty()) {
        ADD_FAILURE() << "no message was shown";
        return {};
    }
    Dialog oldest = m_messages.front();
    m_messages.pop_front();
    return oldest;
}

} // namespace uitest
