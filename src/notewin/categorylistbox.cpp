/*
 * Forwards presses and double clicks to optional callbacks, checking each first because calling an
 * empty std::function throws.
 */
#include "notewin/categorylistbox.h"

namespace notewin {

void CategoryListBox::mousePressEvent(QMouseEvent* event)
{
    QListWidget::mousePressEvent(event);
    if (mouseDown)
        mouseDown();
}

void CategoryListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (doubleClicked)
        doubleClicked();
}

} // namespace notewin
