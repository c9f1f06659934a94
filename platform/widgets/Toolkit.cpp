// What every toolkit shares: the error report's text.
#include "platform/widgets/Toolkit.h"

#include "core/Errors.h"

namespace platform {

// Builds the report in two parts: a headline with the error's number and that number's
// description, then, after a blank line, the error's own reason, left out when it is empty.
QString ErrorReportText(const std::exception &error)
{
    const core::ErrorNumber number = core::ErrorNumberOf(error);
    QString text = QStringLiteral("Error %1: %2")
                       .arg(static_cast<int>(number))
                       .arg(QString::fromUtf8(core::ErrorDescription(number)));
    const QString reason = QString::fromUtf8(core::DescribeError(error));
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    return text;
}

} // namespace platform
