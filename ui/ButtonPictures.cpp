// The command buttons' pictures, built from the XPM sources beside this file.
#include "ui/ButtonPictures.h"

#include "ui/pictures/FloppyDisk.xpm"
#include "ui/pictures/Head.xpm"
#include "ui/pictures/OpenFolder.xpm"

namespace ui {

QPixmap OpenFolderPicture()
{
    return QPixmap(OpenFolderXpm);
}

QPixmap FloppyDiskPicture()
{
    return QPixmap(FloppyDiskXpm);
}

QPixmap HeadPicture()
{
    return QPixmap(HeadXpm);
}

} // namespace ui
