// How the programs present themselves to the desktop: their icon and their desktop entries' ids.
#pragma once

#include <QIcon>
#include <QString>

namespace platform {

// The programs that have a desktop entry of their own.
enum class DesktopProgram { Window, Viewer };

// Returns the id of program's desktop entry (the entry's file name without ".desktop"), the
// application id of the reverse-DNS form that the installed files are named by. Throws nothing.
QString DesktopId(DesktopProgram program);

// Returns the class the desktop knows program's windows by on X11 (WM_CLASS, which Qt takes from
// the application name), the StartupWMClass of its desktop entry: "Hillwright" for the window,
// "Hillwright-view" for the viewer. Throws nothing.
QString WindowClass(DesktopProgram program);

// Returns the application icon, drawn at 48, 128 and 256 pixels, from the program's own
// resources, so that it shows in a build tree as well as installed. Throws nothing.
QIcon ApplicationIcon();

// Gives every window of the running application the application icon and tells the desktop which
// entry the application belongs to: the desktop entry's id, which a Wayland compositor matches
// its icon and name by, and the application name, which X11 sees as the windows' class.
// Needs a QGuiApplication. Throws nothing.
void SetDesktopIdentity(DesktopProgram program);

} // namespace platform
