#pragma once
// Palettes shared by the widgets that look alike. The style keeps what it draws of a control (its
// arrows, grooves and handles) in the application's pixmap cache under the palette's cache key, and
// every widget given a palette of its own gets a palette with a key of its own, also when its colours
// are those of another: the drawing of a note window's scroll bars would then be cached anew for
// each window opened and kept long after it closed.

#include <QPalette>
#include <QScrollBar>

class QAbstractScrollArea;

namespace sharedpalette {

// The palette with p's colours that every caller with those colours gets: one object, so one cache
// key, per look. Only the last few looks asked for are kept.
QPalette shared(const QPalette& p);

// Gives the scroll area scroll bars that draw with the shared palette of their look.
void shareScrollBars(QAbstractScrollArea* area);

} // namespace sharedpalette

// A scroll bar drawn with the shared palette of its colours, whatever palette the widget holds.
class SharedPaletteScrollBar final : public QScrollBar
{
    Q_OBJECT
public:
    explicit SharedPaletteScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void initStyleOption(QStyleOptionSlider* option) const override;
};
