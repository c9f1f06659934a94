// The former home of the owned descriptor and the positioned read, kept for code not yet moved
// to core/FileAccess.h (prefer core::OpenRegularFileForReading there).
#pragma once

#include "core/FileAccess.h"

namespace core::detail {

using core::FileDescriptor;
using core::readAtMost;

} // namespace core::detail
