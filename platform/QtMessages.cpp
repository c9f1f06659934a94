// Dropping Qt's own notes and warnings, keeping its critical and fatal messages.
#include "platform/QtMessages.h"

#include <QtGlobal>

namespace platform {

namespace {

QtMessageHandler qtDefaultHandler = nullptr;

void filterQtMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    if (qtDefaultHandler != nullptr)
        qtDefaultHandler(type, context, message);
}

} // namespace

void KeepOnlySevereQtMessages()
{
    qtDefaultHandler = qInstallMessageHandler(filterQtMessages);
}

} // namespace platform
