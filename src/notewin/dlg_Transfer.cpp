/*
 * Drives the send-note dialog as a small state machine around the global TransferStep. UpdateState
 * turns that step and the receiver text into the state of the controls, so a new step shows only
 * once UpdateState has run. Showing the dialog goes back to step 0, typing a receiver enables
 * Send, and a click on Send walks through steps 1 to 3.
 */
#include "notewin/dlg_Transfer.h"

#include "notewin/dlg_transfer_form.h"

#include "platform/schemebutton.h"
#include "platform/schemecheckbox.h"
#include "platform/schemepanel.h"
#include "platform/windowbehaviour.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QThread>

#include <algorithm>

unsigned char TransferStep = 0;
TdlgTransfer* dlgTransfer = nullptr;

namespace {

constexpr int kCaptionHeight = 21;
constexpr int kStepPauseMs = 2000;

} // namespace

TdlgTransfer::TdlgTransfer(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::dlgTransfer>())
{
    m_ui->setupUi(this);
    m_pause = [](int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); };
    connect(m_ui->pCaption, &SchemeControl::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) { pCaptionMouseDown(button, pos); });
    connect(m_ui->bClose, &SchemeControl::clicked, this, &TdlgTransfer::bCloseClick);
    connect(m_ui->bDoClose, &SchemeControl::clicked, this, &TdlgTransfer::bDoCloseClick);
    connect(m_ui->bDoSend, &SchemeControl::clicked, this, &TdlgTransfer::bDoSendClick);
    connect(m_ui->cbReceivers, &QComboBox::editTextChanged, this, &TdlgTransfer::cbReceiversChange);
    FormCreate();
}

TdlgTransfer::~TdlgTransfer()
{
    FreeNoteRecord(Note);
    // The global is cleared only while it still points here, so destroying another instance leaves
    // it alone.
    if (dlgTransfer == this)
        dlgTransfer = nullptr;
}

void TdlgTransfer::takeNote(const TNoteRecord& note)
{
    CopyNoteRecord(note, Note);
}

void TdlgTransfer::setPause(Pause pause)
{
    m_pause = std::move(pause);
}

void TdlgTransfer::FormCreate()
{
    windowbehaviour::centerOnPrimaryScreen(this);
    InitNoteRecord(DefaultNote, Note);
}

void TdlgTransfer::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_ui->pCaption->setGeometry(0, 0, width(), kCaptionHeight);
    // A window lower than the caption gives the panel height 0: at 15 pixels the difference would
    // be -6.
    m_ui->pMain->setGeometry(0, kCaptionHeight, width(), std::max(0, height() - kCaptionHeight));
}

void TdlgTransfer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TdlgTransfer::FormShow()
{
    // Every showing starts over, but the receiver text is kept, so Send can be enabled at once.
    TransferStep = 0;
    m_ui->rbConnect->setText(QStringLiteral("Connect..."));
    m_ui->rbDone->setText(QStringLiteral("Send Note..."));
    UpdateState();
    m_ui->cbReceivers->setFocus();
}

void TdlgTransfer::ShowStep(int step)
{
    SchemeRadioButton* const lines[] = {m_ui->rbSend, m_ui->rbConnect, m_ui->rbDone};
    // The loop sets all three lines each time: step 2 checks and enables rbConnect and clears the
    // other two, and step 4 clears all.
    for (int i = 1; i <= 3; ++i) {
        SchemeRadioButton* line = lines[i - 1];
        line->setChecked(i == step);
        line->setEnabled(i == step);
    }
    m_ui->cbReceivers->setEnabled(step == 1);
}

void TdlgTransfer::UpdateState()
{
    // Step n of the state marks status line n + 1; the last step marks none.
    ShowStep(TransferStep + 1);
    const bool waiting = TransferStep == 0;
    const QString receiver = m_ui->cbReceivers->currentText();
    // Only a character above the space counts as a name: an empty text, blanks or tabs leave Send
    // disabled, while " a" enables it.
    const bool named = std::any_of(receiver.begin(), receiver.end(), [](QChar c) { return c.unicode() > ' '; });
    m_ui->bDoSend->setEnabled(waiting && named);
    m_ui->bDoClose->setVisible(TransferStep == 3);
}

void TdlgTransfer::cbReceiversChange()
{
    UpdateState();
}

void TdlgTransfer::enterStep(int step)
{
    TransferStep = static_cast<unsigned char>(step);
    UpdateState();
}

void TdlgTransfer::bDoSendClick()
{
    // The sending is only simulated: two pauses, each step painted before it.
    QCoreApplication::processEvents();
    enterStep(1);
    // The pause may block this thread, so the repaint has to be handled first or the window would
    // show the old step during the wait. Clicks handled here find Send disabled, because
    // UpdateState enables it in step 0 only.
    QCoreApplication::processEvents();
    m_pause(kStepPauseMs);
    enterStep(2);
    QCoreApplication::processEvents();
    m_pause(kStepPauseMs);
    // The last step has no pause; it reveals bDoClose, and the dialog stays open until the user
    // closes it.
    enterStep(3);
}

void TdlgTransfer::bCloseClick()
{
    reject();
}

void TdlgTransfer::bDoCloseClick()
{
    reject();
}

void TdlgTransfer::pCaptionMouseDown(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::LeftButton)
        windowbehaviour::dragWindow(m_ui->pCaption, pos);
}
