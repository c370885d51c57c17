#pragma once
// The password dialog: entry only (one edit, to unlock a note) or confirm (the password typed twice,
// to lock a note with a new one).

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
struct dlgPassword;
}

class TdlgPassword final : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgPassword(QWidget* parent = nullptr);
    ~TdlgPassword() override;

    // Entry only (one edit) or confirm (the password typed twice); set before the dialog shows.
    void setEntryOnly(bool entryOnly);
    bool entryOnly() const { return EntryOnly; }
    // The password as typed into the first edit.
    QString password() const { return Password1; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void UpdateOKButton();
    void bOKClick();
    void bCancelClick();
    void lWarnClick();
    void ePass1Change(const QString& text);
    void ePass2Change(const QString& text);
    // True when the key was taken and must not reach the edit.
    bool ePass1KeyPress(int key);
    bool ePass2KeyPress(int key);
    void pCaptionMouseDown(Qt::MouseButton button, QPoint pos);
    void placeAnchored();

    std::unique_ptr<Ui::dlgPassword> m_ui;
    QString Password1;
    QString Password2;
    bool EntryOnly = true;
};

// Asks for a password; confirm asks for it twice. The password's bytes (passwordBytes), or empty
// when the user gave none.
QByteArray AskPassword(bool confirm);

namespace notewin {

// The bytes a password keys the cipher with: Windows-1252 when every character has a byte there,
// else UTF-8, so that passwords of characters outside the code page keep every character.
QByteArray passwordBytes(const QString& password);

} // namespace notewin
