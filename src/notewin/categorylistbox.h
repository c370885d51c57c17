#pragma once
// The change-category dialog's list of categories.

#include <QListWidget>

#include <functional>

namespace notewin {

// A list that reports mouse presses and double clicks once it has handled them itself, so that the
// dialog reads the selection the press has just made.
class CategoryListBox final : public QListWidget
{
public:
    using QListWidget::QListWidget;
    std::function<void()> mouseDown;
    std::function<void()> doubleClicked;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace notewin
