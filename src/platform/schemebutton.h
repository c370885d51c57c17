#pragma once

#include "platform/schemecontrol.h"

// A scheme push button with a text: flat text colour normally (textColor), another face and text
// colour under the pointer. clicked() on the release of the left button over it.
class SchemeButton : public SchemeControl
{
    Q_OBJECT
public:
    explicit SchemeButton(QWidget* parent = nullptr);
    explicit SchemeButton(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // Invalid colours (the default) mean the scheme's highlight face and highlight text.
    QColor hoverColor() const { return m_hoverColor; }
    void setHoverColor(const QColor& color);
    QColor hoverTextColor() const { return m_hoverTextColor; }
    void setHoverTextColor(const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_hoverColor;
    QColor m_hoverTextColor;
};
