// Whether a window can be opened at all, asked before Qt would abort for want of a display.
#pragma once

namespace platform {

// Returns true when QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY is set to something: a platform
// that Qt can open windows on is named or at hand. Without one, creating a QApplication aborts
// with Qt's plugin trace, so the programs say so in one line instead.
bool DisplayAvailable();

} // namespace platform
