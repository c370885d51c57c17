#pragma once
// Pieces the note window and its dialogs are built from.

#include <QFont>
#include <QString>

class QWidget;
class SchemeButton;
class SchemePanel;

namespace notewin {

// A borderless dialog's caption panel: the caption in white Verdana 8 points. The dialog connects
// its mouse-down handler, which drags the window.
SchemePanel* makeDialogCaption(const QString& caption, QWidget* dialog);

// A dialog's button: MS Sans Serif 8 points bold, white, yellow under the pointer.
SchemeButton* makeDialogButton(const QString& text, QWidget* parent);

} // namespace notewin
