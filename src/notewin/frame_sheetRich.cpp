/*
 * Runs the rich text editor of a note together with its toolbar and popup menu. Commands flow from
 * a button or menu item to the editor, and the editor's selection signal flows back to set the
 * buttons to the format at the caret; the Updating flag keeps the second path from triggering the
 * first. Character formatting goes through SetCurrentAttributes with a mask of the fields to
 * change. Edits and toolbar folding set Modified and emit modifiedSet, while GetContent and
 * SetContent exchange the text as note lines. Init reads colours and font from the parent widget,
 * so the frame needs its parent by then.
 */
#include "notewin/frame_sheetRich.h"

#include "notewin/frame_sheetRich_form.h"

#include "notewin/frame_sheettext.h"

#include "platform/core/codepage.h"
#include "platform/dialogs.h"
#include "platform/rtf/richedit.h"
#include "platform/schemeflatbutton.h"
#include "platform/schemepanel.h"

#include <QAction>
#include <QMenu>

#include <utility>

namespace {

constexpr int kToolbarHeight = Ui::frameSheetRich::kToolbarHeight;
constexpr int kHiddenToolbarHeight = Ui::frameSheetRich::kHiddenToolbarHeight;

// The editor's attributes that the font dialog's changed fields stand for.
TextAttributes::Fields changedAttributes(FontDialogState::Fields changed)
{
    // A changed field without a row here is dropped silently, so a new dialog field needs its
    // pair. Family and Bold changed, for example, give FontName | Bold.
    static const std::pair<FontDialogState::Field, TextAttributes::Field> kAttributeOf[] = {
        {FontDialogState::Family, TextAttributes::FontName},
        {FontDialogState::Size, TextAttributes::Size},
        {FontDialogState::Bold, TextAttributes::Bold},
        {FontDialogState::Italic, TextAttributes::Italic},
        {FontDialogState::Underline, TextAttributes::Underline},
        {FontDialogState::StrikeOut, TextAttributes::StrikeOut},
        {FontDialogState::Color, TextAttributes::Color},
    };
    TextAttributes::Fields fields;
    for (const auto& [field, attribute] : kAttributeOf) {
        if (changed & field)
            fields |= attribute;
    }
    return fields;
}

} // namespace

// Toolbar buttons and menu items for cut, copy and paste share their slots, so both ways behave
// alike. setupUi comes first because every connection below uses a pointer it fills in.
TframeSheetRich::TframeSheetRich(QWidget* parent) : QFrame(parent), m_ui(std::make_unique<Ui::frameSheetRich>())
{
    m_ui->setupUi(this);
    // Both arrows lead to one slot that flips the state; ApplyToolbar shows only one of them at a
    // time.
    connect(m_ui->bArrowShow, &SchemeControl::clicked, this, &TframeSheetRich::bArrowShowClick);
    connect(m_ui->bArrowHide, &SchemeControl::clicked, this, &TframeSheetRich::bArrowShowClick);
    connect(m_ui->bCut, &SchemeControl::clicked, this, &TframeSheetRich::bCutClick);
    connect(m_ui->bCopy, &SchemeControl::clicked, this, &TframeSheetRich::bCopyClick);
    connect(m_ui->bPaste, &SchemeControl::clicked, this, &TframeSheetRich::bPasteClick);
    connect(m_ui->bUndo, &SchemeControl::clicked, this, &TframeSheetRich::bUndoClick);
    connect(m_ui->bBold, &SchemeControl::clicked, this, &TframeSheetRich::bBoldClick);
    connect(m_ui->bItalic, &SchemeControl::clicked, this, &TframeSheetRich::bItalicClick);
    connect(m_ui->bUnderline, &SchemeControl::clicked, this, &TframeSheetRich::bUnderlineClick);
    connect(m_ui->bFont, &SchemeControl::clicked, this, &TframeSheetRich::bFontClick);
    connect(m_ui->bColor, &SchemeControl::clicked, this, &TframeSheetRich::bColorClick);
    // The three alignment buttons share a handler, which learns from the captured pointer which
    // one was clicked.
    for (SchemeFlatButton* button : {m_ui->bLeft, m_ui->bCenter, m_ui->bRight})
        connect(button, &SchemeControl::clicked, this, [this, button] { bLeftClick(button); });
    connect(m_ui->bBullets, &SchemeControl::clicked, this, &TframeSheetRich::bBulletsClick);
    connect(m_ui->Editor, &RichEdit::contentChanged, this, &TframeSheetRich::EditorChange);
    connect(m_ui->Editor, &RichEdit::selectionOrCaretChanged, this, &TframeSheetRich::EditorSelectionChange);
    connect(m_ui->Editor, &RichEdit::mousePressed, this, &TframeSheetRich::EditorMouseDown);
    connect(m_ui->miCut, &QAction::triggered, this, &TframeSheetRich::bCutClick);
    connect(m_ui->miCopy, &QAction::triggered, this, &TframeSheetRich::bCopyClick);
    connect(m_ui->miPaste, &QAction::triggered, this, &TframeSheetRich::bPasteClick);
    connect(m_ui->miSelect, &QAction::triggered, m_ui->Editor, &RichEdit::selectAll);
}

// Defined here, where the form's type is complete, because unique_ptr needs the full type to
// delete it.
TframeSheetRich::~TframeSheetRich() = default;

// The window works on the editor directly for the RTF snapshots of its background saves.
RichEdit* TframeSheetRich::editor() const
{
    return m_ui->Editor;
}

// Looks the buttons up on each call, so one added directly to the toolbar is shown and hidden with
// the rest without a list to maintain.
QList<SchemeFlatButton*> TframeSheetRich::toolbarButtons() const
{
    return m_ui->pToolbar->findChildren<SchemeFlatButton*>(Qt::FindDirectChildrenOnly);
}

void TframeSheetRich::Init()
{
    ApplyColors();
    ApplyToolbar();
}

// Takes the look from the host. Font name and colour go through SetCurrentAttributes, so in an
// empty note they become the defaults too, while in a note with text they reach only the caret or
// selection. Without a host the current font name stays, and without a SchemeControl as host the
// current colour does.
void TframeSheetRich::ApplyColors()
{
    QWidget* host = parentWidget();
    // Works on a copy of the editor's palette so that the other colour roles, such as the
    // selection's, are kept.
    QPalette palette = m_ui->Editor->palette();
    palette.setColor(QPalette::Base, notewin::hostEditorBackground(host));
    m_ui->Editor->setPalette(palette);

    TextAttributes attributes = CurrentAttributes();
    if (host)
        attributes.fontName = host->font().family();
    if (const auto* panel = qobject_cast<const SchemeControl*>(host))
        attributes.color = RichEdit::colorToRgbValue(panel->textColor());
    SetCurrentAttributes(attributes, TextAttributes::FontName | TextAttributes::Color);
}

// Brings the toolbar into one of three states: gone for a locked sheet, full, or folded to a low
// strip that holds the arrow for opening it again. Call it after each change of Locked or
// ToolbarVisible.
void TframeSheetRich::ApplyToolbar()
{
    if (Locked) {
        // The flag is cleared as well, so a call after the lock has ended shows the folded strip
        // unless the flag has been set again.
        ToolbarVisible = false;
        m_ui->pToolbar->hide();
        return;
    }
    for (SchemeFlatButton* button : toolbarButtons())
        button->setVisible(ToolbarVisible);
    // Set after the loop, which gives every button it finds the same visibility; the arrows need
    // opposite ones.
    m_ui->bArrowHide->setVisible(ToolbarVisible);
    m_ui->bArrowShow->setVisible(!ToolbarVisible);
    m_ui->pToolbar->setBevelOuter(ToolbarVisible ? BevelStyle::Raised : BevelStyle::None);
    m_ui->pToolbar->setFixedHeight(ToolbarVisible ? kToolbarHeight : kHiddenToolbarHeight);
    m_ui->pToolbar->show();
}

// Saving asks for RTF; switching the note to plain text asks for the bare text, which is converted
// to code page 1252 and loses its formatting. Neither changes the editor or Modified.
void TframeSheetRich::GetContent(NoteBody& list, bool asPlainText) const
{
    if (asPlainText)
        list = SplitNoteText(cp1252::fromUnicode(m_ui->Editor->plainText()));
    else
        list = SplitNoteText(m_ui->Editor->rtfContent());
}

// Does not reset Modified; that is left to the caller.
void TframeSheetRich::SetContent(const NoteBody& list)
{
    m_ui->Editor->loadContent(JoinNoteLines(list));
}

TextAttributes TframeSheetRich::CurrentAttributes() const
{
    return m_ui->Editor->selectionAttributes();
}

// Applies only the fields named in the mask, so callers may pass a full set read from
// CurrentAttributes. One set cannot describe a mixed selection: for text of sizes 8 and 12, making
// it bold passes a single size, but with only Bold in the mask both sizes stay.
void TframeSheetRich::SetCurrentAttributes(const TextAttributes& attributes, TextAttributes::Fields fields)
{
    RichEdit* editor = m_ui->Editor;
    // With nothing selected a command formats the caret, that is the text typed next, and leaves the
    // rest of the note as it looks. Only in an empty note is the caret's format that of the whole note:
    // there the default attributes take it too, which the note's RTF writes for text without its own.
    if (!editor->hasSelectedText() && editor->document()->isEmpty()) {
        // Starts from the present defaults so that fields outside the mask survive. Each field is
        // copied on its own bit; a new attribute needs its own test here, or an empty note's
        // defaults would miss it.
        TextAttributes defaults = editor->defaultAttributes();
        if (fields & TextAttributes::Bold)
            defaults.bold = attributes.bold;
        if (fields & TextAttributes::Italic)
            defaults.italic = attributes.italic;
        if (fields & TextAttributes::Underline)
            defaults.underline = attributes.underline;
        if (fields & TextAttributes::StrikeOut)
            defaults.strikeOut = attributes.strikeOut;
        if (fields & TextAttributes::FontName)
            defaults.fontName = attributes.fontName;
        if (fields & TextAttributes::Size)
            defaults.size = attributes.size;
        if (fields & TextAttributes::Color)
            defaults.color = attributes.color;
        if (fields & TextAttributes::Charset)
            defaults.charset = attributes.charset;
        editor->setDefaultAttributes(defaults);
    }
    // Needed in the empty note too: the defaults describe the note, this call sets the format at
    // the caret.
    editor->setSelectionAttributes(attributes, fields);
}

void TframeSheetRich::ClearHover()
{
    for (SchemeFlatButton* button : {m_ui->bBold, m_ui->bItalic, m_ui->bUnderline, m_ui->bRight, m_ui->bLeft,
                                     m_ui->bCenter, m_ui->bBullets, m_ui->bCut, m_ui->bPaste, m_ui->bCopy})
        button->drawPlain();
}

void TframeSheetRich::EditorChange()
{
    // Set before the signal goes out, so a receiver that asks for the state already finds the
    // sheet modified. The signal is emitted for every change, not just the first, so receivers
    // should be quick.
    Modified = true;
    Q_EMIT modifiedSet();
}

// Copies the format at the caret or selection to the toolbar. While Updating is set, setStyle,
// bBulletsClick and bLeftClick return at once, so a button changed here cannot format the text in
// turn.
void TframeSheetRich::EditorSelectionChange()
{
    Updating = true;
    // All three are released first; the switch below then presses the one that applies, so no
    // earlier alignment stays down.
    m_ui->bLeft->setToggled(false);
    m_ui->bCenter->setToggled(false);
    m_ui->bRight->setToggled(false);
    ClearHover();

    const bool selected = m_ui->Editor->hasSelectedText();
    m_ui->bCopy->setEnabled(selected);
    m_ui->bCut->setEnabled(selected);
    // Paste does not depend on the selection, unlike cut and copy.
    m_ui->bPaste->setEnabled(true);

    const TextAttributes attributes = m_ui->Editor->selectionAttributes();
    m_ui->bBold->setToggled(attributes.bold);
    m_ui->bItalic->setToggled(attributes.italic);
    m_ui->bUnderline->setToggled(attributes.underline);
    m_ui->bBullets->setToggled(m_ui->Editor->paragraphBulleted());

    switch (m_ui->Editor->paragraphAlignment()) {
    case RichEdit::Alignment::Left:
        m_ui->bLeft->setToggled(true);
        break;
    case RichEdit::Alignment::Right:
        m_ui->bRight->setToggled(true);
        break;
    case RichEdit::Alignment::Center:
        m_ui->bCenter->setToggled(true);
        break;
    }
    // Must be reached on every path: an early return above would leave the style, bullet and
    // alignment buttons without effect.
    Updating = false;
}

// Accepts Bold, Italic or Underline only; any other field would end in the last branch and set the
// underline value under the wrong mask.
void TframeSheetRich::setStyle(TextAttributes::Field field, bool on)
{
    if (Updating)
        return;
    TextAttributes attributes = CurrentAttributes();
    if (field == TextAttributes::Bold)
        attributes.bold = on;
    else if (field == TextAttributes::Italic)
        attributes.italic = on;
    else
        attributes.underline = on;
    SetCurrentAttributes(attributes, field);
}

void TframeSheetRich::bBoldClick()
{
    // The button's state after the click is the wanted style: on bold text the button is down, the
    // click releases it, and false is passed on.
    setStyle(TextAttributes::Bold, m_ui->bBold->isToggled());
}

void TframeSheetRich::bItalicClick()
{
    setStyle(TextAttributes::Italic, m_ui->bItalic->isToggled());
}

void TframeSheetRich::bUnderlineClick()
{
    setStyle(TextAttributes::Underline, m_ui->bUnderline->isToggled());
}

void TframeSheetRich::bBulletsClick()
{
    if (Updating)
        return;
    // Bullets belong to the paragraph, not to the characters, so they bypass SetCurrentAttributes
    // and its mask.
    m_ui->Editor->setParagraphBulleted(m_ui->bBullets->isToggled());
}

// Serves the left, centre and right buttons alike. The sender's tag is cast to the alignment
// unchecked, so the tags given in the form must match the enumerators' values.
void TframeSheetRich::bLeftClick(SchemeFlatButton* sender)
{
    if (Updating)
        return;
    m_ui->Editor->setParagraphAlignment(RichEdit::Alignment(sender->tag()));
    // Clicking the button that is already down would release it although the alignment stays the
    // same; reading the state back leaves exactly the right one pressed.
    EditorSelectionChange();
}

void TframeSheetRich::bFontClick()
{
    // The dialog opens with the selection's format, and the same copy later supplies what the
    // dialog does not cover, such as the charset.
    const TextAttributes current = m_ui->Editor->selectionAttributes();
    FontDialogState state;
    state.font = QFont(current.fontName);
    state.font.setPointSize(current.size);
    state.font.setBold(current.bold);
    state.font.setItalic(current.italic);
    state.font.setUnderline(current.underline);
    state.font.setStrikeOut(current.strikeOut);
    state.color = RichEdit::colorFromRgbValue(current.color);
    if (Dialogs::instance().chooseFont(state)) {
        TextAttributes chosen = current;
        chosen.fontName = state.font.family();
        // QFont returns -1 when its size was set in pixels. The old size is then kept, and Size is
        // taken out of the mask below even if the dialog reports it as changed.
        if (state.font.pointSize() > 0)
            chosen.size = state.font.pointSize();
        chosen.bold = state.font.bold();
        chosen.italic = state.font.italic();
        chosen.underline = state.font.underline();
        chosen.strikeOut = state.font.strikeOut();
        chosen.color = RichEdit::colorToRgbValue(state.color);
        // Only what the user changed: a selection of several sizes or styles keeps the others as
        // they are, and a font that is not installed keeps its name.
        TextAttributes::Fields fields = changedAttributes(state.changed);
        if (state.font.pointSize() <= 0)
            fields &= ~TextAttributes::Fields(TextAttributes::Size);
        // Accepting the dialog without a change leaves the text untouched.
        if (fields)
            SetCurrentAttributes(chosen, fields);
    }
    // Runs after a cancelled dialog as well, so typing can go on at once.
    m_ui->Editor->setFocus();
}

void TframeSheetRich::bColorClick()
{
    QColor color = RichEdit::colorFromRgbValue(m_ui->Editor->selectionAttributes().color);
    // The chosen colour comes back in the same variable. Only Color is in the mask, so other
    // formats within the selection are kept.
    if (Dialogs::instance().chooseColor(color)) {
        TextAttributes attributes = CurrentAttributes();
        attributes.color = RichEdit::colorToRgbValue(color);
        SetCurrentAttributes(attributes, TextAttributes::Color);
    }
    m_ui->Editor->setFocus();
}

void TframeSheetRich::bUndoClick()
{
    m_ui->Editor->undo();
}

void TframeSheetRich::bCutClick()
{
    m_ui->Editor->cut();
}

void TframeSheetRich::bCopyClick()
{
    m_ui->Editor->copy();
}

void TframeSheetRich::bPasteClick()
{
    m_ui->Editor->paste();
}

void TframeSheetRich::bArrowShowClick()
{
    ToolbarVisible = !ToolbarVisible;
    ApplyToolbar();
    // The toolbar's state is stored in the note's record, so folding it counts as a change to save
    // even though the text is the same.
    Modified = true;
    Q_EMIT modifiedSet();
}

void TframeSheetRich::EditorMouseDown(Qt::MouseButton button, const QPoint& globalPosition)
{
    if (button != Qt::RightButton)
        return;
    // The menu items are brought up to date only here, just before they are seen; the selection
    // handler looks after the toolbar's buttons alone.
    const bool selected = m_ui->Editor->hasSelectedText();
    m_ui->miCopy->setEnabled(selected);
    m_ui->miCut->setEnabled(selected);
    // popup returns at once instead of waiting for a choice, which arrives later through the
    // actions' triggered signals. It expects screen coordinates.
    m_ui->pop->popup(globalPosition);
}
