#pragma once
// The pictures of the main window's image list and the application's icon.

#include <QIcon>
#include <QList>

namespace icons {

// The 14 images of ilIcons, indexes 0 to 13 (see the image namespace of notestree.h).
QList<QIcon> imageList();
// The application's icon, also the tray icon.
QIcon applicationIcon();

} // namespace icons
