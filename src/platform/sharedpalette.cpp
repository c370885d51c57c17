#include "platform/sharedpalette.h"

#include <QAbstractScrollArea>
#include <QStyleOptionSlider>

#include <algorithm>
#include <vector>

namespace {

// Enough for the looks on screen at a time (two schemes, the colours of the notes open); a look asked
// for again after it was dropped comes back with the key of the widget asking, whose drawing the
// cache may still hold.
constexpr std::size_t kKeptLooks = 32;

} // namespace

QPalette sharedpalette::shared(const QPalette& p)
{
    // Most recently asked for first.
    static std::vector<QPalette> looks;
    for (auto it = looks.begin(); it != looks.end(); ++it) {
        if (it->isCopyOf(p) || *it == p) {
            std::rotate(looks.begin(), it, it + 1);
            return looks.front();
        }
    }
    if (looks.size() >= kKeptLooks)
        looks.pop_back();
    looks.insert(looks.begin(), p);
    return looks.front();
}

void sharedpalette::shareScrollBars(QAbstractScrollArea* area)
{
    area->setVerticalScrollBar(new SharedPaletteScrollBar(Qt::Vertical, area));
    area->setHorizontalScrollBar(new SharedPaletteScrollBar(Qt::Horizontal, area));
}

SharedPaletteScrollBar::SharedPaletteScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
}

void SharedPaletteScrollBar::initStyleOption(QStyleOptionSlider* option) const
{
    QScrollBar::initStyleOption(option);
    option->palette = sharedpalette::shared(option->palette);
}
