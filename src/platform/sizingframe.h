#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <array>

// A sizing frame for a frameless window, without a title bar: thin grips on the window's edges and
// corners (above its children) that resize the window when dragged. Off when made.
class SizingFrame final : public QObject
{
    Q_OBJECT
public:
    explicit SizingFrame(QWidget* window, int width = 4);
    ~SizingFrame() override;

    bool isActive() const { return m_active; }
    void setActive(bool on);
    int frameWidth() const { return m_width; }
    void setColor(const QColor& color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeGrips();

    QPointer<QWidget> m_window;
    int m_width;
    bool m_active = false;
    QColor m_color;
    std::array<QPointer<QWidget>, 8> m_grips;
};
