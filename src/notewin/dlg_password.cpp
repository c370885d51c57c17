/*
 * Asks for a password with one edit, or with two whose texts must agree, as setEntryOnly chose
 * before the showing. Each text change is copied to Password1 or Password2 and decides whether OK
 * is enabled, while Enter and Escape in the edits go through eventFilter to the key handlers.
 * FormShow picks the window height, and every resize runs placeAnchored to put the panel, the
 * warning and the buttons in place. AskPassword wraps one complete run and returns the password as
 * bytes.
 */
#include "notewin/dlg_password.h"

#include "notewin/dlg_password_form.h"

#include "platform/core/codepage.h"
#include "platform/dialogs.h"
#include "platform/editfocus.h"
#include "platform/schemebevellabel.h"
#include "platform/schemebutton.h"
#include "platform/schemepanel.h"
#include "platform/windowbehaviour.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

constexpr int kWidth = 320;
constexpr int kEntryOnlyHeight = 110;
constexpr int kConfirmHeight = 160;
constexpr int kCaptionHeight = 21;
// Distances of the anchored components from the main panel's bottom and right edges, as laid out in
// the designed window.
constexpr int kWarnBottomGap = 12;
constexpr int kButtonBottomGap = 13;
constexpr int kButtonRightGap = 12;

bool isEnter(int key)
{
    // Qt reports the main key as Key_Return and the one on the keypad as Key_Enter.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TdlgPassword::TdlgPassword(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::dlgPassword>())
{
    editfocus::selectAllOnCommandFocus();
    m_ui->setupUi(this);
    connect(m_ui->pCaption, &SchemeControl::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) { pCaptionMouseDown(button, pos); });
    connect(m_ui->lWarn, &SchemeControl::clicked, this, &TdlgPassword::lWarnClick);
    connect(m_ui->bCancel, &SchemeControl::clicked, this, &TdlgPassword::bCancelClick);
    connect(m_ui->bOK, &SchemeControl::clicked, this, &TdlgPassword::bOKClick);
    connect(m_ui->ePass1, &QLineEdit::textChanged, this, &TdlgPassword::ePass1Change);
    connect(m_ui->ePass2, &QLineEdit::textChanged, this, &TdlgPassword::ePass2Change);
    // As a filter the dialog sees key presses before the edits do, which lets Enter in the first
    // edit move on to the second.
    m_ui->ePass1->installEventFilter(this);
    m_ui->ePass2->installEventFilter(this);

    FormCreate();
}

TdlgPassword::~TdlgPassword() = default;

void TdlgPassword::setEntryOnly(bool entryOnly)
{
    EntryOnly = entryOnly;
}

void TdlgPassword::FormCreate()
{
    windowbehaviour::centerOnPrimaryScreen(this);
    Password1.clear();
    Password2.clear();
}

void TdlgPassword::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TdlgPassword::FormShow()
{
    m_ui->ePass1->setFocus();
    // Both branches set the visibility of the same three widgets, so one dialog can be shown again
    // in the other form.
    if (EntryOnly) {
        m_ui->lPass2->hide();
        m_ui->ePass2->hide();
        m_ui->lWarn->hide();
        resize(kWidth, kEntryOnlyHeight);
    } else {
        resize(kWidth, kConfirmHeight);
        m_ui->lPass2->show();
        m_ui->ePass2->show();
        m_ui->lWarn->show();
    }
    UpdateOKButton();
}

void TdlgPassword::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeAnchored();
}

void TdlgPassword::placeAnchored()
{
    m_ui->pCaption->setGeometry(0, 0, width(), kCaptionHeight);
    m_ui->pMain->setGeometry(0, kCaptionHeight, width(), height() - kCaptionHeight);
    // The panel must have its new size before it is measured. At window height 160 it is 139 high,
    // so the buttons' top is 139 - 13 - 23 = 103; at height 110 it is 53. With width 320, OK
    // starts at 225 and Cancel at 137.
    const int h = m_ui->pMain->height();
    const int w = m_ui->pMain->width();
    m_ui->lWarn->setGeometry(8, h - kWarnBottomGap - 20, 113, 20);
    m_ui->bOK->setGeometry(w - kButtonRightGap - 83, h - kButtonBottomGap - 23, 83, 23);
    // Cancel is placed from OK: 88 is its own width of 83 plus a gap of 5.
    m_ui->bCancel->setGeometry(m_ui->bOK->x() - 88, m_ui->bOK->y(), 83, 23);
}

void TdlgPassword::UpdateOKButton()
{
    // The second edit is hidden in the entry-only form and must not count. In the confirm form two
    // empty edits are equal, so the first is also tested for being empty.
    if (EntryOnly)
        m_ui->bOK->setEnabled(!m_ui->ePass1->text().isEmpty());
    else
        m_ui->bOK->setEnabled(!m_ui->ePass1->text().isEmpty() && m_ui->ePass1->text() == m_ui->ePass2->text());
}

void TdlgPassword::ePass1Change(const QString& text)
{
    Password1 = text;
    UpdateOKButton();
}

void TdlgPassword::ePass2Change(const QString& text)
{
    Password2 = text;
    UpdateOKButton();
}

bool TdlgPassword::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_ui->ePass1 || watched == m_ui->ePass2)) {
        // The cast relies on the type test above: a KeyPress event is a QKeyEvent.
        const int key = static_cast<QKeyEvent*>(event)->key();
        return watched == m_ui->ePass1 ? ePass1KeyPress(key) : ePass2KeyPress(key);
    }
    return QDialog::eventFilter(watched, event);
}

bool TdlgPassword::ePass1KeyPress(int key)
{
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (isEnter(key)) {
        if (EntryOnly)
            bOKClick();
        else
            m_ui->ePass2->setFocus();
        return true;
    }
    return false;
}

bool TdlgPassword::ePass2KeyPress(int key)
{
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (isEnter(key)) {
        bOKClick();
        return true;
    }
    return false;
}

void TdlgPassword::bOKClick()
{
    // Enter in an edit gets here even while OK is disabled, so the texts are compared again: "abc"
    // and "abd" bring up the error and leave the dialog open for a correction. Two empty texts are
    // equal and are accepted.
    if (EntryOnly || Password1 == Password2) {
        accept();
        return;
    }
    Dialogs::instance().error(QStringLiteral("Re-entered password does not match the first password"));
}

void TdlgPassword::bCancelClick()
{
    reject();
}

void TdlgPassword::lWarnClick()
{
    Dialogs::instance().warning(QStringLiteral("Password-protected notes are encrypted with\r\n"
                                               "the specified password. If you forget the\r\n"
                                               "password, the contents of the note cannot\r\n"
                                               "be recovered. (It's not simple XOR)"));
}

void TdlgPassword::pCaptionMouseDown(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::LeftButton)
        windowbehaviour::dragWindow(m_ui->pCaption, pos);
}

QByteArray AskPassword(bool confirm)
{
    TdlgPassword dialog;
    dialog.setEntryOnly(!confirm);
    // Cancel, Escape and an accepted empty password all end as an empty array, so the caller
    // cannot tell them apart.
    if (dialog.exec() != QDialog::Accepted)
        return QByteArray();
    return notewin::passwordBytes(dialog.password());
}

// The encoding is chosen for the password as a whole, never per character: "café" gives 4 bytes in
// the code page, while the Cyrillic "кафе" gives 8 bytes of UTF-8. Changing this choice would
// change the key of notes that are already locked.
QByteArray notewin::passwordBytes(const QString& password)
{
    // Stored notes were locked with the code page's bytes; a character it lacks would become '?'
    // and let in any other password of that length.
    return cp1252::canEncode(password) ? cp1252::fromUnicode(password) : password.toUtf8();
}
