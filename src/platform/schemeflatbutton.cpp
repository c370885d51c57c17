/*
 * Paints a flat button and its two looks, down and hot, from the toggled state kept here and the
 * hover and press state of the base class. setGlyph masks the glyph once and keeps the result, so
 * painting only reads a finished image. The masked images sit in a static table shared by the
 * buttons, without a lock, so glyphs are set on the GUI thread only.
 */
#include "platform/schemeflatbutton.h"

#include "platform/schemepaint.h"

#include <QHash>
#include <QPainter>

SchemeFlatButton::SchemeFlatButton(QWidget* parent) : SchemeControl(parent) {}

void SchemeFlatButton::setToggled(bool on)
{
    m_toggled = on;
    update();
}

namespace {

// The glyphs lie on a ground of one colour (magenta), that of their bottom-left pixel.
QImage maskedGlyph(const QImage& glyph)
{
    // The conversion gives one QRgb per pixel to write through and leaves the caller's image as it
    // was. The glyph must not be null, as its bottom row is read next.
    QImage image = glyph.convertToFormat(QImage::Format_ARGB32);
    const QRgb ground = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (ground & 0xFFFFFF))
                line[x] = 0;
    }
    return image;
}

// The buttons of every window show the same few glyphs, again at each toggle: each is masked once.
// A glyph is known by its image's cache key, which its copies share.
QImage sharedMaskedGlyph(const QImage& glyph)
{
    constexpr qsizetype kKeptGlyphs = 64;
    static QHash<qint64, QImage> masked;
    const auto found = masked.constFind(glyph.cacheKey());
    if (found != masked.constEnd())
        return *found;
    // A 65th glyph empties the whole table. Buttons hold their own QImage, so this costs only a
    // new masking when a dropped glyph is set again.
    if (masked.size() >= kKeptGlyphs)
        masked.clear();
    return *masked.insert(glyph.cacheKey(), maskedGlyph(glyph));
}

} // namespace

void SchemeFlatButton::setGlyph(const QImage& glyph)
{
    m_glyph = glyph;
    m_maskedGlyph = glyph.isNull() ? QImage() : sharedMaskedGlyph(glyph);
    update();
}

void SchemeFlatButton::setText(const QString& text)
{
    m_text = text;
    update();
}

void SchemeFlatButton::setFlatTextScheme(ColorScheme scheme)
{
    m_flatTextScheme = scheme;
    update();
}

void SchemeFlatButton::setHoverTextScheme(ColorScheme scheme)
{
    m_hoverTextScheme = scheme;
    update();
}

QColor SchemeFlatButton::hoverTextColor() const
{
    return m_hoverTextColor.isValid() ? m_hoverTextColor : schemePalette(m_hoverTextScheme).highlightText;
}

void SchemeFlatButton::setHoverTextColor(const QColor& color)
{
    m_hoverTextColor = color;
    update();
}

QSize SchemeFlatButton::sizeHint() const
{
    return QSize(21, 19);
}

void SchemeFlatButton::pressAction(Qt::MouseButton button, QPoint)
{
    if (m_toggleButton && button != Qt::RightButton) {
        m_toggled = !m_toggled;
        update();
    }
}

void SchemeFlatButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A held button pops up again while the pointer is off it; a toggled one stays down
    // regardless.
    const bool down = (isPressed() && isHovered()) || m_toggled;
    const bool hot = isHovered() && isEnabled();
    const QRect r = rect();
    if (down || hot) {
        schemepaint::fillFace(painter, r, colors(), hot && !down, down);
        schemepaint::drawBevel(painter, r, down ? BevelStyle::Lowered : BevelStyle::Raised, colors());
    } else {
        schemepaint::fillFace(painter, r, colors());
    }
    const QPoint shift = down ? QPoint(1, 1) : QPoint();
    QRect content = r.adjusted(2, 2, -2, -2).translated(shift);
    if (!m_maskedGlyph.isNull()) {
        QImage image = m_maskedGlyph;
        if (!isEnabled()) {
            // Writing through scanLine detaches this copy, so m_maskedGlyph keeps its colours for
            // when the button is enabled again.
            image = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(line[x]))
                        line[x] = qRgba(qGray(line[x]), qGray(line[x]), qGray(line[x]), 110);
            }
        }
        const QSize size = image.size();
        QRect target(QPoint(0, 0), size);
        if (m_text.isEmpty())
            target.moveCenter(content.center());
        else
            target.moveTopLeft(QPoint(content.left() + 1, content.top() + (content.height() - size.height()) / 2));
        painter.drawImage(target, image);
        // right() is the last column inside the glyph: one 16 wide at x 3 ends at 18, so the text
        // box starts at 21, after two blank columns.
        content.setLeft(target.right() + 3);
    }
    // A colour set with setTextColor wins over the flat scheme. When disabled, drawText uses its
    // own colours instead of this one.
    const QColor text = hot ? hoverTextColor() : (hasTextColor() ? textColor() : schemePalette(m_flatTextScheme).text);
    drawText(painter, content, Qt::AlignCenter | Qt::TextSingleLine, m_text, text);
}
