#include "app/icons.h"

#include <QString>

// The resources of a static library need registering by hand (outside any namespace).
static void initResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)done;
}

QList<QIcon> icons::imageList()
{
    initResources();
    QList<QIcon> images;
    for (int i = 0; i < 14; ++i)
        images.append(QIcon(QStringLiteral(":/icons/ilicon_%1.png").arg(i, 2, 10, QLatin1Char('0'))));
    return images;
}

QIcon icons::applicationIcon()
{
    initResources();
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/icons/app_%1.png").arg(size), QSize(size, size));
    return icon;
}
