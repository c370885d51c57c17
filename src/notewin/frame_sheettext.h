#pragma once
// The plain-text sheet of a note window: one memo filling the sheet.

#include "store/misc.h"

#include <QFrame>

class QPlainTextEdit;

class TframeSheetText final : public QFrame
{
    Q_OBJECT
public:
    explicit TframeSheetText(QWidget* parent);

    // The text changed since the window last took it.
    bool Modified = false;

    QPlainTextEdit* Log = nullptr;

    // Memo colours and font from the host panel.
    void Init();

    // The memo's lines; setting them is the window filling the sheet and leaves Modified alone.
    NoteBody Lines() const;
    void SetLines(const NoteBody& lines);

Q_SIGNALS:
    // Modified was set: a save check is due.
    void modifiedSet();

private:
    void LogChange();

    bool m_filling = false;
};

// The background the editors take from their host panel: its scheme's editor colour, black for a
// panel without a scheme.
QColor HostEditorBackground(const QWidget* host);
