#pragma once
// The send-note dialog: a receiver box, a Send button and three status lines that step through
// connecting and sending. The sending is only simulated, with two pauses; nothing goes over any
// network. The program creates its one instance at start and no command shows it: a note window's
// send button only reports that sending is not available.

#include "store/misc.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
struct dlgTransfer;
}

class TdlgTransfer final : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgTransfer(QWidget* parent = nullptr);
    ~TdlgTransfer() override;

    // The note to send: a fresh record from DefaultNote until TransferNote gives a copy of one. The
    // dialog does not read it.
    const TNoteRecord& note() const { return Note; }
    void takeNote(const TNoteRecord& note);

    // How the dialog waits between two steps; the real one blocks the thread for that long.
    using Pause = std::function<void(int milliseconds)>;
    void setPause(Pause pause);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void ShowStep(int step);
    void UpdateState();
    void cbReceiversChange();
    void bDoSendClick();
    void bCloseClick();
    void bDoCloseClick();
    void pCaptionMouseDown(Qt::MouseButton button, QPoint pos);
    void enterStep(int step);

    std::unique_ptr<Ui::dlgTransfer> m_ui;
    TNoteRecord Note;
    Pause m_pause;
};

// The dialog's state: 0 waiting for a receiver, 1 connecting, 2 sending, 3 done.
extern unsigned char TransferStep;

// The one instance, made at start (after the main window and the find dialog) and kept to the end.
extern TdlgTransfer* dlgTransfer;
