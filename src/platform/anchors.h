#pragma once

#include <QFlags>

class QWidget;

// Keeps a child's distance to its parent's right and/or bottom edge when the parent is resized.
// Anchored left and right, the child stretches with the parent's width; anchored right only, it
// moves. The distances are those at the time of the call: place parent and child first.
namespace anchors {

enum Edge
{
    Left = 0x1,
    Top = 0x2,
    Right = 0x4,
    Bottom = 0x8
};
Q_DECLARE_FLAGS(Edges, Edge)

void anchor(QWidget* child, Edges edges);

} // namespace anchors

Q_DECLARE_OPERATORS_FOR_FLAGS(anchors::Edges)
