#pragma once
// The plain-text sheet of a note window: one memo filling the sheet.

#include "store/misc.h"

#include <QFrame>

#include <memory>

class QPlainTextEdit;

namespace Ui {
struct frameSheetText;
}

class TframeSheetText final : public QFrame
{
    Q_OBJECT
public:
    explicit TframeSheetText(QWidget* parent);
    ~TframeSheetText() override;

    // The text changed since the window last took it.
    bool modified() const { return Modified; }
    void setModified(bool modified) { Modified = modified; }

    // The memo, for the window's font, colours, read-only state and focus.
    QPlainTextEdit* log() const;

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

    std::unique_ptr<Ui::frameSheetText> m_ui;
    bool Modified = false;
    bool m_filling = false;
};

namespace notewin {

// The background the editors take from their host panel: its scheme's editor colour, black for a
// panel without a scheme.
QColor hostEditorBackground(const QWidget* host);

} // namespace notewin
