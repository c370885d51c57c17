#pragma once
// Palettes shared by the widgets that look alike. The style keeps pieces of what it draws of a scroll
// bar in the application's pixmap cache, under keys made with the palette's cache key; and a widget
// given a palette of its own (or inheriting one from a parent that was) holds a palette with a key
// of its own, also when its colours are those of another widget: passing one shared QPalette to
// setPalette does not help, the widget resolves it into a new one. The scroll bars of every note
// window would then be cached anew, and kept in the cache long after the window closed.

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
