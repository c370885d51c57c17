#pragma once
// The password dialog: entry only (one edit, to unlock a note) or confirm (the password typed twice,
// to lock a note with a new one).

#include <QByteArray>
#include <QDialog>
#include <QString>

class QLineEdit;
class SchemeBevelLabel;
class SchemeButton;
class SchemePanel;

class TdlgPassword final : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgPassword(QWidget* parent = nullptr);

    QString Password1;
    QString Password2;
    bool EntryOnly = true;

    SchemePanel* pCaption = nullptr;
    SchemePanel* pMain = nullptr;
    SchemeBevelLabel* lPass1 = nullptr;
    QLineEdit* ePass1 = nullptr;
    SchemeBevelLabel* lPass2 = nullptr;
    QLineEdit* ePass2 = nullptr;
    SchemeBevelLabel* lWarn = nullptr;
    SchemeButton* bCancel = nullptr;
    SchemeButton* bOK = nullptr;

    void UpdateOKButton();
    void bOKClick();
    void bCancelClick();
    void lWarnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void ePass1Change(const QString& text);
    void ePass2Change(const QString& text);
    // True when the key was taken and must not reach the edit.
    bool ePass1KeyPress(int key);
    bool ePass2KeyPress(int key);
    void pCaptionMouseDown(Qt::MouseButton button, QPoint pos);
    void placeAnchored();
};

// Asks for a password; confirm asks for it twice. The password's bytes (PasswordBytes), or empty
// when the user gave none.
QByteArray AskPassword(bool confirm);

// The bytes a password keys the cipher with: Windows-1252 when every character has a byte there,
// else UTF-8, so that passwords of characters outside the code page keep every character.
QByteArray PasswordBytes(const QString& password);
