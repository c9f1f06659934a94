// The GUI programs' wording of a failure, in the language installed (platform/Languages): the
// error's number and its short description, the sentence of what failed with the file in the
// system's own spelling, and the reason, each rendered from the error's data (core::Error). The
// converter keeps the core's English (core::DescribeError), which scripts parse.
#pragma once

#include <QString>

#include <exception>

#include "platform/DesktopIdentity.h"

namespace platform {

// Returns the failure as one sentence in the language installed (English without a translation;
// both programs word alike), the file named with native separators and the reason translated:
// "Не удаётся открыть /x/hill.mtx для записи: отказано в доступе". A text the translation lacks
// stays English; a system reason of no row: the system's own text. Throws nothing but
// std::bad_alloc.
QString DescribeFailure(DesktopProgram program, const std::exception &error);

// Returns the report of an error for a message box: "Ошибка 70: Доступ запрещён", a blank line,
// and DescribeFailure (nothing more for running out of memory, which the first line says).
QString ErrorReportText(DesktopProgram program, const std::exception &error);

// Returns the report in one line, for a status bar: "Error 321: /x/temp.mtx holds 100 bytes, ...".
QString ErrorLineText(DesktopProgram program, const std::exception &error);

} // namespace platform
