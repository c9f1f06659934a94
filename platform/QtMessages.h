// Qt's own messages for programs that say everything that matters in their own words.
#pragma once

namespace platform {

// From now on, Qt's debug, info and warning messages (no runtime folder on a headless machine, a
// font or an image plugin it could not find, "QFile::at: Cannot set file position 0") are dropped:
// they say nothing a user can act on, as every failure that matters is reported by the program
// itself. Qt's critical and fatal messages go out as usual. Called once, early in main.
void KeepOnlySevereQtMessages();

} // namespace platform
