#include "notewin/frame_sheetRich.h"

#include "notewin/frame_sheettext.h"

#include "platform/core/codepage.h"
#include "platform/dialogs.h"
#include "platform/rtf/richedit.h"
#include "platform/schemeflatbutton.h"
#include "platform/schemepanel.h"

#include <QMenu>
#include <QVBoxLayout>

static void initNotewinResources()
{
    Q_INIT_RESOURCE(notewin);
}

namespace {

constexpr int kToolbarHeight = 29;
constexpr int kHiddenToolbarHeight = 12;
constexpr int kButtonTop = 4;
constexpr int kButtonHeight = 21;

QImage toolbarGlyph(const char* name)
{
    static const bool loaded = (initNotewinResources(), true);
    Q_UNUSED(loaded);
    return QImage(QStringLiteral(":/notewin/%1.xpm").arg(QLatin1String(name))).convertToFormat(QImage::Format_RGB888);
}

} // namespace

TframeSheetRich::TframeSheetRich(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("frameSheetRich"));
    setFrameShape(QFrame::NoFrame);
    resize(320, 240);

    pToolbar = new SchemePanel(this);
    pToolbar->setObjectName(QStringLiteral("pToolbar"));
    pToolbar->setFixedHeight(kToolbarHeight);

    bArrowShow = addButton("bArrowShow", 0, 21, QStringLiteral("Show Toolbar"), "arrow_show", false);
    bArrowShow->setGeometry(0, 0, 21, kHiddenToolbarHeight);
    bArrowHide = addButton("bArrowHide", 5, 12, QStringLiteral("Hide Toolbar"), "arrow_hide", false);
    bCut = addButton("bCut", 20, 21, QStringLiteral("Cut"), "cut", false);
    bCopy = addButton("bCopy", 41, 21, QStringLiteral("Copy"), "copy", false);
    bPaste = addButton("bPaste", 62, 21, QStringLiteral("Paste"), "paste", false);
    bUndo = addButton("bUndo", 86, 21, QStringLiteral("Undo"), "undo", false);
    bBold = addButton("bBold", 109, 20, QStringLiteral("Bold"), "bold", true);
    bItalic = addButton("bItalic", 129, 20, QStringLiteral("Italic"), "italic", true);
    bUnderline = addButton("bUnderline", 149, 20, QStringLiteral("Underline"), "underline", true);
    bFont = addButton("bFont", 172, 21, QStringLiteral("Font Settings"), "font", false);
    bColor = addButton("bColor", 193, 20, QStringLiteral("Font Color"), "color", false);
    bLeft = addButton("bLeft", 217, 20, QStringLiteral("Align Left"), "left", true);
    bLeft->setTag(int(RichEdit::Alignment::Left));
    bLeft->setToggled(true);
    bCenter = addButton("bCenter", 237, 20, QStringLiteral("Centered"), "center", true);
    bCenter->setTag(int(RichEdit::Alignment::Center));
    bRight = addButton("bRight", 257, 20, QStringLiteral("Align Right"), "right", true);
    bRight->setTag(int(RichEdit::Alignment::Right));
    bBullets = addButton("bBullets", 281, 20, QStringLiteral("Bullet List"), "bullets", true);

    connect(bArrowShow, &SchemeControl::clicked, this, &TframeSheetRich::bArrowShowClick);
    connect(bArrowHide, &SchemeControl::clicked, this, &TframeSheetRich::bArrowShowClick);
    connect(bCut, &SchemeControl::clicked, this, &TframeSheetRich::bCutClick);
    connect(bCopy, &SchemeControl::clicked, this, &TframeSheetRich::bCopyClick);
    connect(bPaste, &SchemeControl::clicked, this, &TframeSheetRich::bPasteClick);
    connect(bUndo, &SchemeControl::clicked, this, &TframeSheetRich::bUndoClick);
    connect(bBold, &SchemeControl::clicked, this, &TframeSheetRich::bBoldClick);
    connect(bItalic, &SchemeControl::clicked, this, &TframeSheetRich::bItalicClick);
    connect(bUnderline, &SchemeControl::clicked, this, &TframeSheetRich::bUnderlineClick);
    connect(bFont, &SchemeControl::clicked, this, &TframeSheetRich::bFontClick);
    connect(bColor, &SchemeControl::clicked, this, &TframeSheetRich::bColorClick);
    for (SchemeFlatButton* button : {bLeft, bCenter, bRight})
        connect(button, &SchemeControl::clicked, this, [this, button] { bLeftClick(button); });
    connect(bBullets, &SchemeControl::clicked, this, &TframeSheetRich::bBulletsClick);

    Editor = new RichEdit(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setFrameShape(QFrame::NoFrame);
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setContextMenuPolicy(Qt::NoContextMenu);
    connect(Editor, &RichEdit::contentChanged, this, &TframeSheetRich::EditorChange);
    connect(Editor, &RichEdit::selectionOrCaretChanged, this, &TframeSheetRich::EditorSelectionChange);
    connect(Editor, &RichEdit::mousePressed, this, &TframeSheetRich::EditorMouseDown);

    setTabOrder(pToolbar, Editor);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pToolbar);
    layout->addWidget(Editor);

    pop = new QMenu(this);
    miCut = pop->addAction(QStringLiteral("Cut"), this, &TframeSheetRich::bCutClick);
    miCopy = pop->addAction(QStringLiteral("Copy"), this, &TframeSheetRich::bCopyClick);
    miPaste = pop->addAction(QStringLiteral("Paste"), this, &TframeSheetRich::bPasteClick);
    pop->addSeparator();
    miSelect = pop->addAction(QStringLiteral("Select All"), Editor, &RichEdit::selectAll);
}

SchemeFlatButton* TframeSheetRich::addButton(const char* name, int left, int width, const QString& hint,
                                             const char* glyph, bool toggle)
{
    auto* button = new SchemeFlatButton(pToolbar);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(left, kButtonTop, width, kButtonHeight);
    button->setToolTip(hint);
    button->setToggleButton(toggle);
    button->setGlyph(toolbarGlyph(glyph));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QList<SchemeFlatButton*> TframeSheetRich::toolbarButtons() const
{
    return pToolbar->findChildren<SchemeFlatButton*>(Qt::FindDirectChildrenOnly);
}

void TframeSheetRich::Init()
{
    ApplyColors();
    ApplyToolbar();
}

void TframeSheetRich::ApplyColors()
{
    QWidget* host = parentWidget();
    QPalette palette = Editor->palette();
    palette.setColor(QPalette::Base, HostEditorBackground(host));
    Editor->setPalette(palette);

    TextAttributes attributes = CurrentAttributes();
    if (host)
        attributes.fontName = host->font().family();
    if (const auto* panel = qobject_cast<const SchemeControl*>(host))
        attributes.color = RichEdit::colorToRgbValue(panel->textColor());
    SetCurrentAttributes(attributes, TextAttributes::FontName | TextAttributes::Color);
}

void TframeSheetRich::ApplyToolbar()
{
    if (Locked) {
        ToolbarVisible = false;
        pToolbar->hide();
        return;
    }
    for (SchemeFlatButton* button : toolbarButtons())
        button->setVisible(ToolbarVisible);
    bArrowHide->setVisible(ToolbarVisible);
    bArrowShow->setVisible(!ToolbarVisible);
    pToolbar->setBevelOuter(ToolbarVisible ? BevelStyle::Raised : BevelStyle::None);
    pToolbar->setFixedHeight(ToolbarVisible ? kToolbarHeight : kHiddenToolbarHeight);
    pToolbar->show();
}

void TframeSheetRich::GetContent(NoteBody& list, bool asPlainText) const
{
    if (asPlainText)
        list = SplitNoteText(cp1252::fromUnicode(Editor->plainText()));
    else
        list = SplitNoteText(Editor->rtfContent());
}

void TframeSheetRich::SetContent(const NoteBody& list)
{
    Editor->loadContent(JoinNoteLines(list));
}

TextAttributes TframeSheetRich::CurrentAttributes() const
{
    return Editor->hasSelectedText() ? Editor->selectionAttributes() : Editor->defaultAttributes();
}

void TframeSheetRich::SetCurrentAttributes(const TextAttributes& attributes, TextAttributes::Fields fields)
{
    if (Editor->hasSelectedText()) {
        Editor->setSelectionAttributes(attributes, fields);
        return;
    }
    TextAttributes defaults = Editor->defaultAttributes();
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
    Editor->setDefaultAttributes(defaults);
}

void TframeSheetRich::ClearHover()
{
    for (SchemeFlatButton* button : {bBold, bItalic, bUnderline, bRight, bLeft, bCenter, bBullets, bCut, bPaste, bCopy})
        button->drawPlain();
}

void TframeSheetRich::EditorChange()
{
    Modified = true;
    Q_EMIT modifiedSet();
}

void TframeSheetRich::EditorSelectionChange()
{
    Updating = true;
    bLeft->setToggled(false);
    bCenter->setToggled(false);
    bRight->setToggled(false);
    ClearHover();

    const bool selected = Editor->hasSelectedText();
    bCopy->setEnabled(selected);
    bCut->setEnabled(selected);
    bPaste->setEnabled(true);

    const TextAttributes attributes = Editor->selectionAttributes();
    bBold->setToggled(attributes.bold);
    bItalic->setToggled(attributes.italic);
    bUnderline->setToggled(attributes.underline);
    bBullets->setToggled(Editor->paragraphBulleted());

    switch (Editor->paragraphAlignment()) {
    case RichEdit::Alignment::Left:
        bLeft->setToggled(true);
        break;
    case RichEdit::Alignment::Right:
        bRight->setToggled(true);
        break;
    case RichEdit::Alignment::Center:
        bCenter->setToggled(true);
        break;
    }
    Updating = false;
}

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
    setStyle(TextAttributes::Bold, bBold->isToggled());
}

void TframeSheetRich::bItalicClick()
{
    setStyle(TextAttributes::Italic, bItalic->isToggled());
}

void TframeSheetRich::bUnderlineClick()
{
    setStyle(TextAttributes::Underline, bUnderline->isToggled());
}

void TframeSheetRich::bBulletsClick()
{
    if (Updating)
        return;
    Editor->setParagraphBulleted(bBullets->isToggled());
}

void TframeSheetRich::bLeftClick(SchemeFlatButton* sender)
{
    if (Updating)
        return;
    Editor->setParagraphAlignment(RichEdit::Alignment(sender->tag()));
    EditorSelectionChange();
}

void TframeSheetRich::bFontClick()
{
    const TextAttributes current = Editor->selectionAttributes();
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
        if (state.font.pointSize() > 0)
            chosen.size = state.font.pointSize();
        chosen.bold = state.font.bold();
        chosen.italic = state.font.italic();
        chosen.underline = state.font.underline();
        chosen.strikeOut = state.font.strikeOut();
        chosen.color = RichEdit::colorToRgbValue(state.color);
        SetCurrentAttributes(chosen, TextAttributes::All);
    }
    Editor->setFocus();
}

void TframeSheetRich::bColorClick()
{
    QColor color = RichEdit::colorFromRgbValue(Editor->selectionAttributes().color);
    if (Dialogs::instance().chooseColor(color)) {
        TextAttributes attributes = CurrentAttributes();
        attributes.color = RichEdit::colorToRgbValue(color);
        SetCurrentAttributes(attributes, TextAttributes::Color);
    }
    Editor->setFocus();
}

void TframeSheetRich::bUndoClick()
{
    Editor->undo();
}

void TframeSheetRich::bCutClick()
{
    Editor->cut();
}

void TframeSheetRich::bCopyClick()
{
    Editor->copy();
}

void TframeSheetRich::bPasteClick()
{
    Editor->paste();
}

void TframeSheetRich::bArrowShowClick()
{
    ToolbarVisible = !ToolbarVisible;
    ApplyToolbar();
    Modified = true;
    Q_EMIT modifiedSet();
}

void TframeSheetRich::EditorMouseDown(Qt::MouseButton button, const QPoint& globalPosition)
{
    if (button != Qt::RightButton)
        return;
    const bool selected = Editor->hasSelectedText();
    miCopy->setEnabled(selected);
    miCut->setEnabled(selected);
    pop->popup(globalPosition);
}
