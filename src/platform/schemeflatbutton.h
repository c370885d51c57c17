#pragma once

#include "platform/schemecontrol.h"

#include <QImage>

// A flat glyph button, a toggle button or not. A toggle button changes its toggled state on a press
// of any mouse button but the right one, after the mouseDown handlers have run (they see the old
// state); clicked() follows on the release of the left button over it. The glyph is set by the
// window (the note window maps the tag to its glyph table); its bottom-left pixel's colour is drawn
// transparent, as the glyphs lie on a magenta ground.
class SchemeFlatButton : public SchemeControl
{
    Q_OBJECT
public:
    explicit SchemeFlatButton(QWidget* parent = nullptr);

    bool isToggleButton() const { return m_toggleButton; }
    void setToggleButton(bool on) { m_toggleButton = on; }
    bool isToggled() const { return m_toggled; }
    void setToggled(bool on); // no signal

    QImage glyph() const { return m_glyph; }
    void setGlyph(const QImage& glyph);

    QString text() const { return m_text; }
    void setText(const QString& text);

    // Scheme of the text while not hovered and while hovered (the flat and over text schemes);
    // text colours set with setTextColor / setHoverTextColor win over them.
    void setFlatTextScheme(ColorScheme scheme);
    void setHoverTextScheme(ColorScheme scheme);
    QColor hoverTextColor() const;
    void setHoverTextColor(const QColor& color);

    QSize sizeHint() const override;

protected:
    void pressAction(Qt::MouseButton button, QPoint pos) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_toggleButton = false;
    bool m_toggled = false;
    QImage m_glyph;
    QImage m_maskedGlyph;
    QString m_text;
    ColorScheme m_flatTextScheme = ColorScheme::ccManuscript;
    ColorScheme m_hoverTextScheme = ColorScheme::ccManuscript;
    QColor m_hoverTextColor;
};
