// The application icon from the resources, and the desktop entry ids the build names the files by.
#include "platform/DesktopIdentity.h"

#include <QGuiApplication>

namespace platform {

QString DesktopId(DesktopProgram program)
{
    const QString id = QStringLiteral(HILLWRIGHT_APP_ID);
    return program == DesktopProgram::Viewer ? id + QStringLiteral(".Viewer") : id;
}

QString WindowClass(DesktopProgram program)
{
    return program == DesktopProgram::Viewer ? QStringLiteral(HILLWRIGHT_VIEWER_CLASS)
                                             : QStringLiteral(HILLWRIGHT_WINDOW_CLASS);
}

QIcon ApplicationIcon()
{
    QIcon icon;
    for (const int side : {48, 128, 256})
        icon.addFile(QStringLiteral(":/hillwright/icons/%1.png").arg(side), QSize(side, side));
    return icon;
}

void SetDesktopIdentity(DesktopProgram program)
{
    QGuiApplication::setWindowIcon(ApplicationIcon());
    QGuiApplication::setDesktopFileName(DesktopId(program));
    QGuiApplication::setApplicationName(WindowClass(program));
}

} // namespace platform
