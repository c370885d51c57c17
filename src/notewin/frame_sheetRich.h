#pragma once
// The rich-text sheet of a note window: a formatting toolbar over a rich edit, and a context menu.

#include "platform/rtf/textattributes.h"
#include "store/misc.h"

#include <QFrame>

class QAction;
class QMenu;
class RichEdit;
class SchemeFlatButton;
class SchemePanel;

class TframeSheetRich final : public QFrame
{
    Q_OBJECT
public:
    explicit TframeSheetRich(QWidget* parent);

    // True while the toolbar is brought in line with the selection; the formatting handlers then
    // do nothing.
    bool Updating = false;
    // The text changed, or the toolbar was shown or hidden, since the window last took the content.
    bool Modified = false;
    // Set by the window before Init; read back at every save.
    bool ToolbarVisible = false;
    // A read-only note: the toolbar is never shown.
    bool Locked = false;

    SchemePanel* pToolbar = nullptr;
    SchemeFlatButton* bArrowShow = nullptr;
    SchemeFlatButton* bArrowHide = nullptr;
    SchemeFlatButton* bCut = nullptr;
    SchemeFlatButton* bCopy = nullptr;
    SchemeFlatButton* bPaste = nullptr;
    SchemeFlatButton* bUndo = nullptr;
    SchemeFlatButton* bBold = nullptr;
    SchemeFlatButton* bItalic = nullptr;
    SchemeFlatButton* bUnderline = nullptr;
    SchemeFlatButton* bFont = nullptr;
    SchemeFlatButton* bColor = nullptr;
    SchemeFlatButton* bLeft = nullptr;
    SchemeFlatButton* bCenter = nullptr;
    SchemeFlatButton* bRight = nullptr;
    SchemeFlatButton* bBullets = nullptr;
    RichEdit* Editor = nullptr;
    QMenu* pop = nullptr;
    QAction* miCut = nullptr;
    QAction* miCopy = nullptr;
    QAction* miPaste = nullptr;
    QAction* miSelect = nullptr;

    void Init();
    void ApplyColors();
    void ApplyToolbar();
    // The editor's content into lines: its plain text, or its RTF source.
    void GetContent(NoteBody& list, bool asPlainText) const;
    // The lines' text into the editor, as RTF when it is RTF, else as plain text.
    void SetContent(const NoteBody& list);
    // The attributes formatting commands change: the selection's when text is selected, else the
    // editor's default attributes.
    TextAttributes CurrentAttributes() const;
    void SetCurrentAttributes(const TextAttributes& attributes, TextAttributes::Fields fields);
    void ClearHover();

    void EditorSelectionChange();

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

Q_SIGNALS:
    // Modified was set: a save check is due.
    void modifiedSet();

private:
    void EditorChange();
    void EditorMouseDown(Qt::MouseButton button, const QPoint& globalPosition);
    SchemeFlatButton* addButton(const char* name, int left, int width, const QString& hint, const char* glyph,
                                bool toggle);
    void setStyle(TextAttributes::Field field, bool on);
    QList<SchemeFlatButton*> toolbarButtons() const;
};
