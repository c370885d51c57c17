#pragma once

#include "platform/colorscheme.h"

#include <QColor>
#include <QPoint>
#include <QWidget>

#include <functional>

// Base of the colour-scheme controls: a scheme, a tag for small items of window state, the text
// colour of the form's font, hover and press tracking, and the mouse events the windows bind to.
//
// Event order for a press: mouseDown (the window's handler) first, then the control's own reaction
// (toggling, stepping). A release emits mouseUp for every button released after a press on the
// control (wherever the pointer is, as the control holds the mouse), then clicked() when the left
// button was released over the control. A double click emits doubleClicked() and then mouseDown for
// its second press. Setting state from code never emits these signals.
class SchemeControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit SchemeControl(QWidget* parent = nullptr);

    ColorScheme scheme() const { return m_scheme; }
    void setScheme(ColorScheme scheme);
    const SchemePalette& colors() const { return schemePalette(m_scheme); }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // The text colour; an invalid colour (the default) means the scheme's text colour.
    QColor textColor() const;
    void setTextColor(const QColor& color);
    bool hasTextColor() const { return m_textColor.isValid(); }
    bool textShadow() const { return m_textShadow; }
    void setTextShadow(bool on);

    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }
    // Forgets hover and press and repaints: the control is drawn in its plain state.
    void drawPlain();

    // Where a control's text is drawn: the box it is clipped to and its ink as it lands there
    // (control coordinates). Tests look at it to find text cut off by its box or the control's
    // edges; null (the default) turns the report off.
    using TextDrawnReport =
        std::function<void(const SchemeControl* control, const QString& text, const QRect& box, const QRect& ink)>;
    static void setTextDrawnReport(TextDrawnReport report);
    // A text that fits its box is clipped to it (true, the default). Tests turn that off to see
    // whether the clip cuts any letter: the picture then changes.
    static void setTextClipping(bool on);

Q_SIGNALS:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void clicked();
    void doubleClicked();

protected:
    // The control's own reaction to a press, run after mouseDown's handlers.
    virtual void pressAction(Qt::MouseButton button, QPoint pos);
    // The control's own reaction to a left release over it, run before clicked().
    virtual void clickAction() {}

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Draws text with the control's colour (or `color`), shadow and the disabled look.
    void drawText(QPainter& painter, const QRect& rect, int alignment, const QString& text,
                  const QColor& color = QColor()) const;

private:
    void handlePress(QMouseEvent* event);

    ColorScheme m_scheme = ColorScheme::ccManuscript;
    int m_tag = 0;
    QColor m_textColor;
    bool m_textShadow = true;
    bool m_hovered = false;
    bool m_pressed = false;
};
