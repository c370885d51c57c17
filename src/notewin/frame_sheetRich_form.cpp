/*
 * Builds the rich sheet's widgets: a toolbar of fixed height with buttons at hand-set pixel
 * positions, the rich edit filling the space below it, and a popup menu. The widgets hang under
 * the form as parent, so the pointers kept in the struct do not own them. Button images come from
 * one cache shared by the whole process and filled on first use.
 */
#include "notewin/frame_sheetRich_form.h"

#include "platform/rtf/richedit.h"
#include "platform/schemeflatbutton.h"
#include "platform/schemepanel.h"
#include "platform/sharedpalette.h"

#include <QAction>
#include <QFrame>
#include <QHash>
#include <QMenu>
#include <QVBoxLayout>

// Stays outside the namespaces because Q_INIT_RESOURCE declares an external function, which inside
// a namespace would name a different symbol and fail to link.
static void initNotewinResources()
{
    Q_INIT_RESOURCE(notewin);
}

namespace {

constexpr int kToolbarHeight = Ui::frameSheetRich::kToolbarHeight;
constexpr int kHiddenToolbarHeight = Ui::frameSheetRich::kHiddenToolbarHeight;
constexpr int kButtonTop = 4;
constexpr int kButtonHeight = 21;

// Read once and shared by the toolbars of every window.
QImage toolbarGlyph(const char* name)
{
    static const bool loaded = (initNotewinResources(), true);
    Q_UNUSED(loaded);
    static QHash<QByteArray, QImage> glyphs;
    // operator[] adds a null image for a new name, so null means not read yet; a name that fails
    // to load stays null and is tried again next time.
    QImage& glyph = glyphs[QByteArray(name)];
    if (glyph.isNull())
        glyph =
            QImage(QStringLiteral(":/notewin/%1.xpm").arg(QLatin1String(name))).convertToFormat(QImage::Format_RGB888);
    return glyph;
}

SchemeFlatButton* addButton(SchemePanel* toolbar, const char* name, int left, int width, const QString& hint,
                            const char* glyph, bool toggle)
{
    auto* button = new SchemeFlatButton(toolbar);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(left, kButtonTop, width, kButtonHeight);
    button->setToolTip(hint);
    button->setToggleButton(toggle);
    button->setGlyph(toolbarGlyph(glyph));
    // A click leaves the keyboard focus in the editor, so typing goes on where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QAction* menuItem(QMenu* menu, const char* name, const QString& text)
{
    QAction* item = menu->addAction(text);
    item->setObjectName(QLatin1String(name));
    return item;
}

} // namespace

void Ui::frameSheetRich::setupUi(QFrame* form)
{
    form->setObjectName(QStringLiteral("frameSheetRich"));
    form->setFrameShape(QFrame::NoFrame);
    form->resize(320, 240);

    pToolbar = new SchemePanel(form);
    pToolbar->setObjectName(QStringLiteral("pToolbar"));
    pToolbar->setFixedHeight(kToolbarHeight);

    bArrowShow = addButton(pToolbar, "bArrowShow", 0, 21, QStringLiteral("Show Toolbar"), "arrow_show", false);
    // Replaces the geometry addButton just gave it (top 4, height 21): at top 0 and height 12 it
    // fits the hidden toolbar exactly.
    bArrowShow->setGeometry(0, 0, 21, kHiddenToolbarHeight);
    bArrowHide = addButton(pToolbar, "bArrowHide", 5, 12, QStringLiteral("Hide Toolbar"), "arrow_hide", false);
    // A left edge is the previous left plus width, with a small gap between groups: bPaste ends at
    // 62 + 21 = 83 and bUndo starts at 86. Widening a button means moving those to its right.
    bCut = addButton(pToolbar, "bCut", 20, 21, QStringLiteral("Cut"), "cut", false);
    bCopy = addButton(pToolbar, "bCopy", 41, 21, QStringLiteral("Copy"), "copy", false);
    bPaste = addButton(pToolbar, "bPaste", 62, 21, QStringLiteral("Paste"), "paste", false);
    bUndo = addButton(pToolbar, "bUndo", 86, 21, QStringLiteral("Undo"), "undo", false);
    bBold = addButton(pToolbar, "bBold", 109, 20, QStringLiteral("Bold"), "bold", true);
    bItalic = addButton(pToolbar, "bItalic", 129, 20, QStringLiteral("Italic"), "italic", true);
    bUnderline = addButton(pToolbar, "bUnderline", 149, 20, QStringLiteral("Underline"), "underline", true);
    bFont = addButton(pToolbar, "bFont", 172, 21, QStringLiteral("Font Settings"), "font", false);
    bColor = addButton(pToolbar, "bColor", 193, 20, QStringLiteral("Font Color"), "color", false);
    bLeft = addButton(pToolbar, "bLeft", 217, 20, QStringLiteral("Align Left"), "left", true);
    // The tag lets code that is handed only the button recover its alignment.
    bLeft->setTag(int(RichEdit::Alignment::Left));
    bLeft->setToggled(true);
    bCenter = addButton(pToolbar, "bCenter", 237, 20, QStringLiteral("Centered"), "center", true);
    bCenter->setTag(int(RichEdit::Alignment::Center));
    bRight = addButton(pToolbar, "bRight", 257, 20, QStringLiteral("Align Right"), "right", true);
    bRight->setTag(int(RichEdit::Alignment::Right));
    bBullets = addButton(pToolbar, "bBullets", 281, 20, QStringLiteral("Bullet List"), "bullets", true);

    Editor = new RichEdit(form);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setFrameShape(QFrame::NoFrame);
    // A bar that came and went would change the text width and rewrap the note.
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sharedpalette::shareScrollBars(Editor);
    // Keeps the edit from opening a menu of its own beside pop.
    Editor->setContextMenuPolicy(Qt::NoContextMenu);

    QWidget::setTabOrder(pToolbar, Editor);

    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pToolbar);
    layout->addWidget(Editor);

    pop = new QMenu(form);
    pop->setObjectName(QStringLiteral("pop"));
    miCut = menuItem(pop, "miCut", QStringLiteral("Cut"));
    miCopy = menuItem(pop, "miCopy", QStringLiteral("Copy"));
    miPaste = menuItem(pop, "miPaste", QStringLiteral("Paste"));
    pop->addSeparator();
    miSelect = menuItem(pop, "miSelect", QStringLiteral("Select All"));
}
