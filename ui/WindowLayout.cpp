// The window's control table and texts: a caption, a position or a Tab step changes here alone.
#include "ui/WindowLayout.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/MatrixBuilder.h"
#include "core/Version.h"
#include "platform/Dialogs.h"
#include "ui/ButtonPictures.h"

namespace ui {

namespace {

using enum ControlKind;

// Object names keep the window's established control names: tests and UI automation find controls by them.
// Three columns: the map surface, the labels with a text box right of each, the buttons. Tab
// leads from the surface down the lower three boxes, through the buttons, to the maximum box.
const ControlEntry Controls[] = {
    // role                 kind            name        caption                   geometry                 default text
    // tab  wraps  picture
    {Role::MapSurface, MapSurface, "P1", nullptr, QRect(8, 8, 71, 71), nullptr, 0},
    {Role::MaximumLabel, Label, "Label1", QT_TRANSLATE_NOOP("MapWindow", "Maximum height:"), QRect(88, 8, 73, 25),
        nullptr, NotOnTabChain, true},
    {Role::MaximumBox, TextBox, "Text4", nullptr, QRect(168, 8, 49, 19), core::DefaultMaximumText, 7},
    {Role::MinimumLabel, Label, "Label4", QT_TRANSLATE_NOOP("MapWindow", "Minimum height:"), QRect(88, 32, 73, 25),
        nullptr, NotOnTabChain, true},
    {Role::MinimumBox, TextBox, "Text1", nullptr, QRect(168, 32, 49, 19), core::DefaultMinimumText, 1},
    {Role::WidthLabel, Label, "Label2", QT_TRANSLATE_NOOP("MapWindow", "Width:"), QRect(88, 64, 73, 17), nullptr,
        NotOnTabChain},
    {Role::WidthBox, TextBox, "Text2", nullptr, QRect(168, 56, 49, 19), core::DefaultWidthText, 2},
    {Role::LengthLabel, Label, "Label3", QT_TRANSLATE_NOOP("MapWindow", "Length:"), QRect(88, 80, 73, 17), nullptr,
        NotOnTabChain},
    {Role::LengthBox, TextBox, "Text3", nullptr, QRect(168, 80, 49, 19), core::DefaultLengthText, 3},
    {Role::OpenButton, PictureButton, "Command1", nullptr, QRect(224, 8, 25, 25), nullptr, 4, false, OpenFolderPicture},
    {Role::SaveButton, PictureButton, "Command2", nullptr, QRect(224, 40, 25, 25), nullptr, 5, false,
        FloppyDiskPicture},
    {Role::PreviewButton, PictureButton, "Command3", nullptr, QRect(224, 72, 25, 25), nullptr, 6, false, HeadPicture},
};
static_assert(std::size(Controls) == RoleCount, "one control per role");

} // namespace

// Kept as the window's established name, as the controls' names are (see the table above).
const char *const WindowObjectName = "Form1";

std::span<const ControlEntry> WindowControls()
{
    return Controls;
}

const ControlEntry &ControlOf(Role role)
{
    const auto found = std::ranges::find(Controls, role, &ControlEntry::role);
    if (found == std::end(Controls))
        throw std::out_of_range("no control of role " + std::to_string(static_cast<int>(role)));
    return *found;
}

// Every text below and every caption above is written in Russian, the window's own language;
// translations/hillwright_en.ts holds their English. The title is a name and a version, the
// same in every language.
QString WindowTitle()
{
    return QStringLiteral("Hillwright v") + QString::fromLatin1(core::Version);
}
QString MapFilter()
{
    // The bitmaps first, as the open dialog has always listed them; then every picture the loader
    // reads, for a map kept in another format; then anything, for a name the filters would hide.
    const QString pictures = platform::PicturePatterns();
    return QCoreApplication::translate("MapWindow", "Black-and-white map picture (*.bmp)") + QStringLiteral("|*.bmp|") +
        QCoreApplication::translate("MapWindow", "All pictures (%1)")
            .arg(QString(pictures).replace(QLatin1Char(';'), QLatin1Char(' '))) +
        QLatin1Char('|') + pictures + QLatin1Char('|') + QCoreApplication::translate("MapWindow", "All files (*)") +
        QStringLiteral("|*");
}
QString NamePrompt()
{
    return QCoreApplication::translate("MapWindow", "Enter a name for the matrix");
}
QString NameTitle()
{
    return QCoreApplication::translate("MapWindow", "Saving the matrix to the program folder");
}
QString PreviewMessage()
{
    return QCoreApplication::translate("MapWindow", "Runtime error 111 / Start preview.exe yourself");
}

QString FolderLine(const QString &folder)
{
    return QStringLiteral("\u2192 ") + QDir::toNativeSeparators(folder);
}
QString OpenTip()
{
    return QCoreApplication::translate("MapWindow", "Open a map: the picture the height matrix is built from");
}
QString SaveTip(const QString &folder)
{
    return QCoreApplication::translate(
        "MapWindow", "Build the height matrix and save it under the name you type in the folder\n%1")
        .arg(QDir::toNativeSeparators(folder));
}
QString LastSavedTip(const QString &path)
{
    return QCoreApplication::translate("MapWindow", "Last file saved:\n%1").arg(QDir::toNativeSeparators(path));
}
QString PreviewTip(const QString &path)
{
    return QCoreApplication::translate("MapWindow", "Build the height matrix and write it for the viewer to\n%1")
        .arg(QDir::toNativeSeparators(path));
}
QString SavedTitle(const QString &fileName)
{
    return QCoreApplication::translate("MapWindow", "Saved: %1").arg(fileName);
}

} // namespace ui
