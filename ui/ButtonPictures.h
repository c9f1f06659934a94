// The pictures on the window's three command buttons, drawn as XPM sources in ui/pictures.
#pragma once

#include <QPixmap>

namespace ui {

// The open-map button's open folder with its curved arrow, 16 x 16.
QPixmap OpenFolderPicture();

// The save-matrix button's floppy disk, 16 x 16.
QPixmap FloppyDiskPicture();

// The preview button's head with two eyes on yellow, 25 x 25.
QPixmap HeadPicture();

} // namespace ui
