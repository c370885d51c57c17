#pragma once

#include "platform/schemecontrol.h"

// An up-down control. A press runs the mouseDown handlers first, then the control's own step: up by
// the increment when Y < height() / 2, else down. Every change of the value is clamped into the
// range. valueChanged is emitted for every change (also from code).
class SchemeUpDown : public SchemeControl
{
    Q_OBJECT
public:
    explicit SchemeUpDown(QWidget* parent = nullptr);

    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    void setRange(int minimum, int maximum);
    int value() const { return m_value; }
    void setValue(int value); // clamped
    int increment() const { return m_increment; }
    void setIncrement(int increment) { m_increment = increment; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void valueChanged(int value);

protected:
    void pressAction(Qt::MouseButton button, QPoint pos) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
    int m_increment = 1;
    int m_pressedHalf = 0; // +1 upper, -1 lower, 0 none
};
