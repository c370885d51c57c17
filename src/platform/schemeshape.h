#pragma once

#include "platform/schemecontrol.h"

// A filled rectangle with a thin frame (the colour swatch of the defaults page).
class SchemeShape : public SchemeControl
{
    Q_OBJECT
public:
    explicit SchemeShape(QWidget* parent = nullptr);

    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill = Qt::black;
};
