#pragma once
// The rich-text sheet of a note window: a formatting toolbar over a rich edit, and a context menu.

#include "platform/rtf/textattributes.h"
#include "store/misc.h"

#include <QFrame>

#include <memory>

class RichEdit;
class SchemeFlatButton;

namespace Ui {
struct frameSheetRich;
}

class TframeSheetRich final : public QFrame
{
    Q_OBJECT
public:
    explicit TframeSheetRich(QWidget* parent);
    ~TframeSheetRich() override;

    // The text changed, or the toolbar was shown or hidden, since the window last took the content.
    bool modified() const { return Modified; }
    void setModified(bool modified) { Modified = modified; }
    // Set by the window before Init; read back at every save.
    bool toolbarVisible() const { return ToolbarVisible; }
    void setToolbarVisible(bool visible) { ToolbarVisible = visible; }
    // A read-only note: the toolbar is never shown. Set before Init.
    bool locked() const { return Locked; }
    void setLocked(bool locked) { Locked = locked; }
    // True while the toolbar is brought in line with the selection; the formatting handlers then
    // do nothing.
    bool updating() const { return Updating; }

    // The rich edit, for the window's default font, read-only state and focus, and for a save that
    // takes its content as RTF in slices (SplitNoteText(rtf::write(...)) are GetContent's lines).
    RichEdit* editor() const;

    void Init();
    // The editor's content into lines: its plain text, or its RTF source.
    void GetContent(NoteBody& list, bool asPlainText) const;
    // The lines' text into the editor, as RTF when it is RTF, else as plain text.
    void SetContent(const NoteBody& list);
    // The attributes formatting commands change: the selection's when text is selected, else those at
    // the caret, which the text typed next gets (in an empty note, the editor's default attributes).
    TextAttributes CurrentAttributes() const;

Q_SIGNALS:
    // Modified was set: a save check is due.
    void modifiedSet();

private:
    void ApplyColors();
    void ApplyToolbar();
    void SetCurrentAttributes(const TextAttributes& attributes, TextAttributes::Fields fields);
    void ClearHover();
    void EditorSelectionChange();
    void EditorChange();
    void EditorMouseDown(Qt::MouseButton button, const QPoint& globalPosition);

    void bArrowShowClick();
    void bCutClick();
    void bCopyClick();
    void bPasteClick();
    void bUndoClick();
    void bBoldClick();
    void bItalicClick();
    void bUnderlineClick();
    void bFontClick();
    void bColorClick();
    void bLeftClick(SchemeFlatButton* sender);
    void bBulletsClick();

    void setStyle(TextAttributes::Field field, bool on);
    QList<SchemeFlatButton*> toolbarButtons() const;

    std::unique_ptr<Ui::frameSheetRich> m_ui;
    bool Updating = false;
    bool Modified = false;
    bool ToolbarVisible = false;
    bool Locked = false;
};
