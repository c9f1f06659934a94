// The window's controls, declared once by role, and the texts its commands show.
#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>

#include <span>

namespace ui {

// What each control of the window is for. The window and its tests refer to controls by role;
// the controls' object names, which users' tools and the tests meet, live only in the table.
enum class Role {
    MapSurface,
    MaximumLabel,
    MaximumBox,
    MinimumLabel,
    MinimumBox,
    WidthLabel,
    WidthBox,
    LengthLabel,
    LengthBox,
    OpenButton,
    SaveButton,
    PreviewButton,
};
inline constexpr int RoleCount = static_cast<int>(Role::PreviewButton) + 1;

enum class ControlKind { MapSurface, Label, TextBox, PictureButton };

// A control takes no part in the Tab chain when its tab position is this.
inline constexpr int NotOnTabChain = -1;

// One control of the window, as it is created.
struct ControlEntry {
    Role role;
    ControlKind kind;
    const char *objectName;         // the control's object name, e.g. "Text4"
    const char *caption;            // a label's caption in UTF-8, untranslated (context "MapWindow"), else nullptr
    QRect geometry;                 // in the window, in pixels of a 96 dpi screen
    const char *defaultText;        // a text box's starting text in UTF-8, else nullptr
    int tabPosition;                // 0 for the first control Tab reaches, or NotOnTabChain
    bool wraps = false;             // a label whose caption wraps onto a second line
    QPixmap (*picture)() = nullptr; // a button's picture
};

// The window's own object name.
extern const char *const WindowObjectName;

// Returns the window's controls, one entry per role, in the order of their rows on the window.
std::span<const ControlEntry> WindowControls();

// Returns the entry of role; throws std::out_of_range when the table has none.
const ControlEntry &ControlOf(Role role);

// The texts the window shows besides its controls' captions, in the language installed.
QString WindowTitle();    // the window's caption
QString MapFilter();      // the open dialog's filter, "description|pattern|...": bitmaps, pictures, all files
QString NamePrompt();     // the save command's prompt
QString NameTitle();      // the title of that prompt
QString PreviewMessage(); // what the preview command tells once temp.mtx is written
// The line under the prompt naming the folder the matrix goes to: "→ /home/...".
QString FolderLine(const QString &folder);
// The buttons' tooltips: what each does, with the folder or the file it writes to.
QString OpenTip();
QString SaveTip(const QString &folder);
QString LastSavedTip(const QString &path); // added under the save tooltip once a save succeeded
QString PreviewTip(const QString &path);
// The window's title for a few seconds after a save: the file's name.
QString SavedTitle(const QString &fileName);

} // namespace ui
