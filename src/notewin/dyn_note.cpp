/*
 * Builds a note window, stacks its panels, fills it from a note record and answers the mouse and
 * keys on its caption bar and options panel. The constructor makes the components and a default
 * record; a file or category, and a password where needed, then go into that record before
 * LoadFromNote applies it and has RebuildSheet make the editor. The first show settles the options
 * panel and the roll-up. Handlers that change the record call noteChanged, which makes a save
 * check due. The body and options panels keep their heights in their tags, so that hiding or
 * showing one resizes the window by the right amount.
 */
#include "notewin/dyn_note.h"

#include "notewin/dyn_note_form.h"

#include "notewin/dlg_password.h"
#include "notewin/frame_sheetRich.h"
#include "notewin/frame_sheettext.h"

#include "platform/anchors.h"
#include "platform/core/codepage.h"
#include "platform/core/demandtimer.h"
#include "platform/editfocus.h"
#include "platform/formfont.h"
#include "platform/rtf/richedit.h"
#include "platform/schemebevellabel.h"
#include "platform/schemebutton.h"
#include "platform/schemeflatbutton.h"
#include "platform/schemepanel.h"
#include "platform/sizingframe.h"
#include "platform/windowbehaviour.h"
#include "store/notebodycipher.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int kMinimumWidth = 200;

// Pointers here are not owned: the constructor adds a window's entry and the destructor takes it
// out, so an entry lasts exactly as long as its window.
QHash<NoteHandle, TfNote*>& liveWindows()
{
    static QHash<NoteHandle, TfNote*> windows;
    return windows;
}

// Incremented before use, so the first window gets handle 1 and 0 can stand for "no window".
NoteHandle g_lastHandle = 0;

std::function<QRect()>& screenAreaSource()
{
    static std::function<QRect()> source;
    return source;
}

// Asked anew on each call, so a changed screen or a replaced source counts from the next layout
// on. An empty source means the primary screen.
QRect screenArea()
{
    return screenAreaSource() ? screenAreaSource()() : windowbehaviour::primaryScreenArea();
}

} // namespace

void LoadButtonGlyph(SchemeFlatButton* button)
{
    // The tag is the index of the untoggled glyph and the toggled one must follow it in
    // GlyphTable: tag 6 gives entry 6, or 7 while toggled. The index is not range-checked.
    const int index = button->tag() + (button->isToggleButton() && button->isToggled() ? 1 : 0);
    button->setGlyph(GlyphTable[std::size_t(index)]);
}

// Another window becoming active (of this program or another) may call for a pinned note's on-top
// re-assertion: every window's timer ticks once to look.
void TfNote::watchActivation()
{
    // One pair of connections serves every window. The flag stays unset when there is no
    // application object yet, so that a later window tries again.
    static bool watching = false;
    if (watching || !qGuiApp)
        return;
    watching = true;
    const auto wakeAll = [] {
        for (TfNote* window : std::as_const(liveWindows()))
            window->m_ui->tCheck->wake();
    };
    // The application is the context object, so the connections outlive the window that happened
    // to make them.
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, wakeAll);
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp, wakeAll);
}

void TfNote::setScreenAreaSource(std::function<QRect()> source)
{
    screenAreaSource() = std::move(source);
}

TfNote* TfNote::fromHandle(NoteHandle handle)
{
    return liveWindows().value(handle, nullptr);
}

// The components must exist before FormCreate, which loads glyphs into them. The explicit
// layoutPanels is needed because Qt holds back the resize event of a hidden window until it is
// shown. The timer starts last, when the record and the panels are in place.
TfNote::TfNote() : QWidget(nullptr), m_ui(std::make_unique<Ui::fNote>()), m_handle(++g_lastHandle)
{
    liveWindows().insert(m_handle, this);
    setObjectName(QStringLiteral("fNote"));
    setWindowTitle(QStringLiteral("fNote"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(formfont::verdana());
    setMinimumWidth(kMinimumWidth);
    // However it is sized (the sizing frame, a stored height), the caption bar stays whole: it is
    // what the window is moved, rolled and switched out of resize mode by.
    setMinimumHeight(kCaptionHeight);
    resize(kDesignedWidth, kDesignedHeight);

    createComponents();
    editfocus::selectAllOnCommandFocus();

    FormCreate();
    layoutPanels();
    watchActivation();
    m_ui->tCheck->start();
}

TfNote::~TfNote()
{
    // Taken out first, so that neither fromHandle nor an activation change can reach a window that
    // is half destroyed.
    liveWindows().remove(m_handle);
    // A window freed without being closed (at program end) must not leave its entry behind.
    NoteHandle listed = 0;
    // The handle is compared because the file name may be listed for another window, whose entry
    // has to stay.
    if (FindOpenNote(Note.FileName, listed) && listed == m_handle)
        UnregisterOpenNote(Note.FileName, false);
    // A closed window has already freed its record, which hasBody tells; only one that was never
    // closed frees it here.
    if (Note.hasBody())
        FreeNoteRecord(Note);
}

void TfNote::createComponents()
{
    m_ui->setupUi(this);
    // The mouse-down handlers run before the button flips its toggle, so they work out the coming
    // state as the opposite of isToggled. The lock uses three signals: the press changes the
    // record, the release may take that back, and the click asks for the password.
    connect(m_ui->bPin, &SchemeControl::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) { bPinMouseDown(button); });
    connect(m_ui->bLock, &SchemeControl::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) { bLockMouseDown(button); });
    connect(m_ui->bLock, &SchemeControl::mouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) { bLockMouseUp(button, pos); });
    connect(m_ui->bLock, &SchemeControl::clicked, this, &TfNote::bLockClick);
    connect(m_ui->bOptions, &SchemeControl::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) { bOptionsMouseDown(button); });
    connect(m_ui->lCaption, &SchemeControl::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) { lCaptionMouseDown(button, pos); });
    connect(m_ui->lCaption, &SchemeControl::doubleClicked, this, &TfNote::lCaptionDblClick);
    connect(m_ui->eName, &QLineEdit::textChanged, this, &TfNote::eNameChange);
    // The filter sees Return before the name edit does.
    m_ui->eName->installEventFilter(this);
    connectCommands();
}

void TfNote::readNoteFile(const QString& path)
{
    ReadNoteFile(Note, path);
}

void TfNote::setNewNoteCategory(const QByteArray& category)
{
    Note.Category = category.isEmpty() ? DefaultNote.Category : CountedString(category);
}

void TfNote::askNewNotePassword()
{
    if (!Note.Encrypted)
        return;
    // An empty answer means no password, and the lock is then dropped, so that a new note is never
    // marked encrypted without one.
    Password = AskPassword(true);
    if (Password.isEmpty())
        Note.Encrypted = false;
}

// An empty answer gives up silently, a wrong password with a message. Only on true does the record
// hold readable text; on false its body is still the encrypted one and must not be shown.
// Encrypted stays set after success, with Password held beside the decrypted text.
bool TfNote::unlockNote()
{
    const QByteArray password = AskPassword(false);
    if (password.isEmpty())
        return false;
    Password = password;
    const std::optional<QByteArray> text =
        DecryptNoteBody(NoteBodyText(Note), password, DamagedDigits::AsWrongPassword);
    if (!text) {
        Dialogs::instance().error(QStringLiteral("Invalid Password"));
        return false;
    }
    SetNoteBodyText(Note, *text);
    return true;
}

void TfNote::FormCreate()
{
    Modified = false;
    ClosedByUser = false;
    ReadOnly = false;
    windowbehaviour::makeFrameless(this);
    windowbehaviour::setSkipTaskbar(this, true);
    ResizeMode = false;
    // These four get their glyph once; the buttons whose toggle state changes are left to
    // RefreshGlyphs.
    for (SchemeFlatButton* button : {m_ui->bFont, m_ui->bLoad, m_ui->bSave, m_ui->bSend})
        LoadButtonGlyph(button);
    InitNoteRecord(DefaultNote, Note);
    RefreshGlyphs();
}

// Picks each glyph from the toggle state at the moment of the call, so call it after setToggled,
// not before.
void TfNote::RefreshGlyphs()
{
    for (SchemeFlatButton* button : {m_ui->bPin, m_ui->bLock, m_ui->bOptions})
        LoadButtonGlyph(button);
}

// The panels stack from the top: the caption bar, the options panel while it shows, and the body,
// which takes the rest.
void TfNote::layoutPanels()
{
    m_ui->pCaption->setGeometry(0, 0, width(), kCaptionHeight);
    int top = kCaptionHeight;
    // isVisibleTo gives the panel's own shown or hidden state even while the whole window is still
    // hidden; isVisible would be false then and leave the panels without a layout.
    if (m_ui->pOptions->isVisibleTo(this)) {
        m_ui->pOptions->setGeometry(0, top, width(), m_ui->pOptions->height());
        top += m_ui->pOptions->height();
    }
    // In a window 327 high with a 64 high options panel, the body starts at 85 and gets 242. A
    // hidden body keeps its old geometry, which rollUpOrDown relies on to find its height again.
    if (m_ui->pMain->isVisibleTo(this))
        m_ui->pMain->setGeometry(0, top, width(), std::max(0, height() - top));
}

void TfNote::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPanels();
    noteChanged();
}

void TfNote::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    noteChanged();
}

// Lays the panels out itself because a hidden window gets no resize event yet. The window's
// minimum height still applies, so a smaller value ends at the caption bar's height.
void TfNote::setHeight(int height)
{
    resize(width(), std::max(0, height));
    layoutPanels();
}

void TfNote::LoadFromNote(bool keepOptions)
{
    // The size comes before the position, since centring and the right and bottom limits use the
    // window's width and height. Unless both stored values are positive, the present size stays.
    if (Note.Width > 0 && Note.Height > 0)
        resize(Note.Width, Note.Height);

    // The screen's usable area, which need not begin at 0,0 (a screen right of another); a stored
    // position is in desktop coordinates.
    const QRect screen = screenArea();
    if (Note.Left < 0 || Note.Top < 0) {
        move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);
    } else {
        // On a screen 1920 wide starting at 0, a window 280 wide may start at 1640 at most, so a
        // stored left of 1800 becomes 1640.
        const int maxLeft = screen.x() + screen.width() - width();
        const int maxTop = screen.y() + screen.height() - height();
        move(Note.Left > maxLeft ? maxLeft : Note.Left, Note.Top > maxTop ? maxTop : Note.Top);
    }

    // Takes the button's state from before the new note sets it, so that ApplyOnTop below sees a
    // difference: going from a pinned note to an unpinned one gives true here and false there, and
    // the window stops staying on top.
    LastOnTop = m_ui->bPin->isToggled();
    m_ui->pOptions->setVisible(OpenWithOptions);
    layoutPanels();
    QApplication::processEvents();
    // Notes the body's full height, before FormShow may roll the window up.
    m_ui->pMain->setTag(m_ui->pMain->height());

    m_ui->lCaption->setText(cp1252::toUnicode(Note.Name));
    // setText emits textChanged before it returns, so the flag has to enclose exactly this call.
    m_writingName = true;
    m_ui->eName->setText(cp1252::toUnicode(Note.Name));
    m_writingName = false;

    m_ui->bPin->drawPlain();
    m_ui->bLock->drawPlain();
    m_ui->bOptions->drawPlain();
    m_ui->bPin->setToggled(Note.OnTop);
    m_ui->bLock->setToggled(Note.Encrypted);

    if (m_ui->bOptions->isToggled() && !keepOptions) {
        m_ui->pOptions->hide();
        setHeight(height() - m_ui->pOptions->tag());
        m_ui->bOptions->setToggled(false);
    }

    ApplyOnTop();
    RefreshGlyphs();
    update();
    QApplication::processEvents();

    m_ui->lCategory->setText(cp1252::toUnicode(Note.Category));
    if (IsReceivedCategory(Note.Category))
        enterReadOnly();
    RebuildSheet();
    // The creator (or a loaded note file) has just put the note's lock and password in place.
    noteStateOnDisk(Note.Encrypted);
}

// Leaves the editor sheet alone: RebuildSheet reads ReadOnly when it makes the sheet, so this has
// to run before it.
void TfNote::enterReadOnly()
{
    ReadOnly = true;
    m_ui->bCategory->setEnabled(false);
    m_ui->bFormat->setEnabled(false);
    m_ui->eName->setReadOnly(true);
    m_ui->bClose->setTextColor(Qt::red);
    m_ui->bLoad->hide();
}

void TfNote::destroySheet()
{
    // The sheet is deleted at once, not later, so this must not be reached from one of the sheet's
    // own signals. Clearing both pointers afterwards makes sheetEditor return null until a new
    // sheet is in place.
    for (QWidget* sheet : {static_cast<QWidget*>(RichSheet), static_cast<QWidget*>(TextSheet)}) {
        if (sheet) {
            sheet->hide();
            delete sheet;
        }
    }
    RichSheet = nullptr;
    TextSheet = nullptr;
}

void TfNote::RebuildSheet()
{
    // Whatever put the body in place has dropped a pending one first (NoSaveStretch), or it would
    // come in later.
    Q_ASSERT(!m_pendingBody.valid());
    destroySheet();
    const QString fontName = cp1252::toUnicode(Note.FontName);
    if (Note.RichText) {
        auto* sheet = new TframeSheetRich(m_ui->pMain);
        sheet->setGeometry(m_ui->pMain->rect());
        anchors::anchor(sheet, anchors::Left | anchors::Top | anchors::Right | anchors::Bottom);
        sheet->setToolbarVisible(Note.Toolbar);
        sheet->setLocked(ReadOnly);
        sheet->Init();
        // A record without a body gives an empty sheet.
        sheet->SetContent(Note.Body.value_or(NoteBody()));
        // Connected only after the content is in, so that filling the sheet does not count as a
        // change of the note. The plain sheet below keeps the same order.
        connect(sheet, &TframeSheetRich::modifiedSet, this, &TfNote::noteChanged);
        TextAttributes font = sheet->editor()->defaultAttributes();
        font.fontName = fontName;
        font.color = Note.FontColor;
        // A size of 0 or less keeps the sheet's own default size.
        if (Note.FontSize > 0)
            font.size = Note.FontSize;
        sheet->editor()->setDefaultAttributes(font);
        RichSheet = sheet;
        sheet->show();
        sheet->editor()->setReadOnly(ReadOnly);
        m_ui->lFormat->setText(QStringLiteral("Formatted Text"));
        // A rolled-up note does not move the focus into its hidden editor.
        if (m_ui->pMain->isVisibleTo(this))
            sheet->editor()->setFocus();
        m_ui->bFont->hide();
    } else {
        auto* sheet = new TframeSheetText(m_ui->pMain);
        sheet->setGeometry(m_ui->pMain->rect());
        anchors::anchor(sheet, anchors::Left | anchors::Top | anchors::Right | anchors::Bottom);
        sheet->Init();
        sheet->SetLines(Note.Body.value_or(NoteBody()));
        connect(sheet, &TframeSheetText::modifiedSet, this, &TfNote::noteChanged);
        QFont font = sheet->log()->font();
        font.setFamily(fontName);
        if (Note.FontSize > 0)
            font.setPointSize(Note.FontSize);
        sheet->log()->setFont(font);
        QPalette palette = sheet->log()->palette();
        palette.setColor(QPalette::Text, RichEdit::colorFromRgbValue(Note.FontColor));
        sheet->log()->setPalette(palette);
        sheet->log()->setReadOnly(ReadOnly);
        TextSheet = sheet;
        sheet->show();
        m_ui->lFormat->setText(QStringLiteral("Plain Text"));
        if (m_ui->pMain->isVisibleTo(this))
            sheet->log()->setFocus();
        m_ui->bFont->show();
    }
}

// At most one of the two sheets exists at a time; null means that none has been made yet, or that
// the old one was just destroyed.
QWidget* TfNote::sheetEditor() const
{
    if (RichSheet)
        return RichSheet->editor();
    if (TextSheet)
        return TextSheet->log();
    return nullptr;
}

void TfNote::focusEditor()
{
    if (QWidget* editor = sheetEditor())
        editor->setFocus();
}

void TfNote::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Later shows skip this, so a window that was hidden comes back with its panels as the user
    // left them.
    if (!m_shownOnce)
        FormShow();
}

void TfNote::FormShow()
{
    m_shownOnce = true;
    m_ui->bOptions->setToggled(OpenWithOptions);
    m_ui->pOptions->setVisible(OpenWithOptions);
    layoutPanels();
    if (OpenWithOptions)
        m_ui->eName->setFocus();
    RefreshGlyphs();
    // Rolling up hides the body before the height shrinks, so layoutPanels leaves the body's
    // geometry alone and a later roll-down can add the same height back.
    m_ui->pMain->setVisible(!Note.RolledUp);
    if (!m_ui->pMain->isVisibleTo(this))
        setHeight(m_ui->pCaption->height());
}

// Pinning is asserted again on every call, even when nothing changed, while unpinning acts only on
// a change. With LastOnTop false, a call with false therefore does nothing.
void TfNote::applyOnTop(bool pinned)
{
    if (pinned)
        windowbehaviour::setKeepAbove(this, true);
    if (pinned != LastOnTop) {
        if (!pinned)
            windowbehaviour::setKeepAbove(this, false);
        LastOnTop = pinned;
    }
}

void TfNote::ApplyOnTop()
{
    applyOnTop(m_ui->bPin->isToggled());
}

void TfNote::bPinMouseDown(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        return;
    // The button has not flipped yet, so ApplyOnTop, which reads its toggle, would apply the old
    // state. The glyph at the end is set by hand for the same reason.
    const bool pinned = !m_ui->bPin->isToggled();
    applyOnTop(pinned);
    Note.OnTop = pinned;
    // Written by the next save check, as a move is.
    noteChanged();
    m_ui->bPin->setGlyph(GlyphTable[std::size_t(m_ui->bPin->tag() + (pinned ? 1 : 0))]);
}

void TfNote::bLockMouseDown(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        return;
    // The record changes on the press already, while the password for a new lock is asked for only
    // in bLockClick.
    Note.Encrypted = !m_ui->bLock->isToggled();
    noteChanged();
    m_ui->bLock->setGlyph(GlyphTable[std::size_t(m_ui->bLock->tag() + (Note.Encrypted ? 1 : 0))]);
}

// A press that locked the note but is not completed by a click over the button (released outside
// it, or another button than the left) gets no password: without one held, the note stays unlocked.
void TfNote::bLockMouseUp(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::RightButton)
        return;
    // The same test decides whether bLockClick will run: a left release at a point inside the
    // button. Only without that click is the lock taken back here.
    const bool clickFollows = button == Qt::LeftButton && m_ui->bLock->rect().contains(pos);
    if (!clickFollows && Note.Encrypted && Password.isEmpty()) {
        Note.Encrypted = false;
        m_ui->bLock->setToggled(false);
        noteChanged();
        RefreshGlyphs();
    }
}

void TfNote::bLockClick()
{
    // The password dialog lets other events run, and one may close this window; the stretch keeps
    // the object alive until this method returns.
    notewin::BusyStretch busy(*this);
    if (Note.Encrypted) {
        Password = AskPassword(true);
        // Closed during the dialog: the record is already freed, so nothing of it may be touched.
        if (closed())
            return;
        if (Password.isEmpty())
            Note.Encrypted = false;
    }
    // The toggle follows the record and not the click, so giving no password leaves the button
    // unlocked as well.
    m_ui->bLock->setToggled(Note.Encrypted);
    noteChanged();
    RefreshGlyphs();
    update();
}

void TfNote::bOptionsMouseDown(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        return;
    // As with the pin, this is the state the button is about to take.
    const bool shown = !m_ui->bOptions->isToggled();
    m_ui->pOptions->setVisible(shown);
    // A panel with a height notes it in the tag; one squeezed to 0 gets it back from there. Either
    // way the tag is right for the resize below.
    if (m_ui->pOptions->height() != 0)
        m_ui->pOptions->setTag(m_ui->pOptions->height());
    else
        m_ui->pOptions->resize(m_ui->pOptions->width(), m_ui->pOptions->tag());
    // The window grows or shrinks by the panel, so the body keeps its size: with a 64 high panel,
    // 327 becomes 391 and the body stays at 306.
    setHeight(height() + (shown ? m_ui->pOptions->tag() : -m_ui->pOptions->tag()));
    m_ui->bOptions->setGlyph(GlyphTable[std::size_t(m_ui->bOptions->tag() + (shown ? 1 : 0))]);
    if (m_ui->pMain->isVisibleTo(this)) {
        if (shown)
            m_ui->eName->setFocus();
        else
            focusEditor();
    }
    update();
}

// Returning true for Return keeps the key from the name edit; other keys pass through to it.
bool TfNote::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->eName && event->type() == QEvent::KeyPress)
        return eNameKeyPress(static_cast<QKeyEvent*>(event)->key());
    return QWidget::eventFilter(watched, event);
}

bool TfNote::eNameKeyPress(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // Shrinks while the panel is still showing, which squeezes the body for a moment (391 to 327
    // leaves it 242). The second layoutPanels, after the hide, gives it the freed 64 and so 306
    // again.
    setHeight(height() - m_ui->pOptions->height());
    m_ui->pOptions->hide();
    layoutPanels();
    m_ui->bOptions->setToggled(false);
    m_ui->bOptions->drawPlain();
    if (m_ui->pMain->isVisibleTo(this))
        focusEditor();
    RefreshGlyphs();
    return true;
}

void TfNote::lCaptionMouseDown(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::LeftButton) {
        windowbehaviour::dragWindow(m_ui->lCaption, pos);
    } else if (button == Qt::RightButton) {
        // Resize mode is left before rolling. With ResizeMode set, lCaptionDblClick only switches
        // the sizing frame off and does not roll by itself, so the body is toggled once.
        if (ResizeMode)
            lCaptionDblClick();
        rollUpOrDown();
    }
}

// Toggles the body: a window 327 high with a 306 high body rolls up to 21, and adding the 306 from
// the tag brings it back to 327. Visibility changes before the height because layoutPanels places
// the body only while it shows; rolling up thus leaves its height intact for the next call.
void TfNote::rollUpOrDown()
{
    if (m_ui->pMain->height() != 0)
        m_ui->pMain->setTag(m_ui->pMain->height());
    else
        m_ui->pMain->resize(m_ui->pMain->width(), m_ui->pMain->tag());
    const bool show = !m_ui->pMain->isVisibleTo(this);
    m_ui->pMain->setVisible(show);
    setHeight(height() + (show ? m_ui->pMain->tag() : -m_ui->pMain->tag()));
    if (show) {
        QApplication::processEvents();
        focusEditor();
    }
}

void TfNote::lCaptionDblClick()
{
    if (!ResizeMode) {
        m_ui->sizingFrame->setActive(true);
        ResizeMode = true;
        // Resizing needs the body in view, so a rolled-up note is rolled down on entering the
        // mode. Leaving the mode does not roll it up again.
        if (!m_ui->pMain->isVisibleTo(this))
            rollUpOrDown();
    } else {
        m_ui->sizingFrame->setActive(false);
        ResizeMode = false;
    }
}
