// What every toolkit shares: the error report's text.
#include "platform/widgets/Toolkit.h"

#include <new>
#include <stdexcept>

#include "core/Errors.h"

namespace platform {

namespace {

// Errors that do not come from the core still get a number from the same table.
core::ErrorNumber Classify(const std::exception &error)
{
    if (const auto *coreError = dynamic_cast<const core::Error *>(&error))
        return coreError->number();
    if (dynamic_cast<const std::bad_alloc *>(&error) != nullptr)
        return core::ErrorNumber::OutOfMemory;
    if (dynamic_cast<const std::out_of_range *>(&error) != nullptr)
        return core::ErrorNumber::SubscriptOutOfRange;
    return core::ErrorNumber::Internal;
}

} // namespace

QString ErrorReportText(const std::exception &error)
{
    const core::ErrorNumber number = Classify(error);
    QString text = QStringLiteral("Error %1: %2")
                       .arg(static_cast<int>(number))
                       .arg(QString::fromUtf8(core::ErrorDescription(number)));
    const QString reason = QString::fromUtf8(error.what());
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    return text;
}

} // namespace platform
