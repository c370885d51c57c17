#pragma once
// Pieces the note window and its dialogs are built from.

#include <QFont>
#include <QString>

class QWidget;
class SchemePanel;

// The forms' font: Verdana (or what the system puts in its place).
QFont verdana(int pointSize = 8);

// A borderless dialog's caption panel: the caption in white Verdana 8 points. The dialog connects
// its mouse-down handler, which drags the window.
SchemePanel* makeDialogCaption(const QString& caption, QWidget* dialog);
