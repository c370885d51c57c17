#pragma once
// Pieces the dialogs of the main window are laid out with.

#include <QString>

class QLineEdit;
class QRect;
class QWidget;
class SchemeBevelLabel;

namespace formfields {

// A one-line edit in black with yellow Verdana 8 points.
QLineEdit* edit(QWidget* parent, const QString& name, const QRect& geometry);
// A greyed caption in front of a field, without a bevel.
SchemeBevelLabel* fieldLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);
// The black list colours with yellow Verdana 8 points, items 13 pixels high, for list and drop-down
// widgets (their Qt class name as `kind`).
QString blackListStyle(const char* kind);

} // namespace formfields
