// Runs the window tests inside one QApplication, offscreen unless told otherwise.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include "platform/Languages.h"

namespace {

QtMessageHandler standardHandler = nullptr;

// The offscreen platform warns about every fixed-size window; the warning says nothing here.
void QuietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")))
        standardHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    standardHandler = qInstallMessageHandler(QuietHandler);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Qt's file dialog keeps its history and column layout in the user's QtProject settings:
    // these tests keep theirs in a folder of their own, so that no run sees what another (or
    // another program) left there, and the user's own settings stay untouched.
    const QTemporaryDir settings;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings.path());
#ifdef HILLWRIGHT_TESTS_IN_WINDOW_LANGUAGE
    // The window's language where none is chosen and the system's is none Hillwright ships, as
    // the window starts under LANG=C; a test may install another for a while.
    const platform::Translations windowLanguage(
        platform::DesktopProgram::Window, platform::ChooseLanguage(std::nullopt, QString(), QLocale::c()));
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
