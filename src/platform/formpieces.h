#pragma once
// Pieces the borderless dialogs are laid out with: their caption panel, buttons, fields and lists.

#include <QString>

class QDialog;
class QLineEdit;
class QRect;
class QWidget;
class SchemeBevelLabel;
class SchemeButton;
class SchemePanel;

namespace formpieces {

// A borderless dialog's caption panel: the caption in white Verdana 8 points. The dialog connects
// its mouse-down handler, which drags the window.
SchemePanel* makeDialogCaption(const QString& caption, QWidget* dialog);

// A dialog's button: MS Sans Serif 8 points bold, white, yellow under the pointer.
SchemeButton* makeDialogButton(const QString& text, QWidget* parent);

// A borderless dialog of the given size in Verdana 8 points, named `name` and titled `caption` for
// the window manager: its caption panel (21 high) and the main panel filling the rest.
void dialogFrame(QDialog* form, const QString& name, const QString& caption, int width, int height,
                 SchemePanel*& pCaption, SchemePanel*& pMain);
// A dialog's button (see makeDialogButton), named and placed.
SchemeButton* button(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);

// A one-line edit in black with yellow Verdana 8 points.
QLineEdit* edit(QWidget* parent, const QString& name, const QRect& geometry);
// A greyed caption in front of a field, without a bevel.
SchemeBevelLabel* fieldLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);
// The black list colours with yellow Verdana 8 points, items 13 pixels high, for list and drop-down
// widgets (their Qt class name as `kind`).
QString blackListStyle(const char* kind);

} // namespace formpieces
