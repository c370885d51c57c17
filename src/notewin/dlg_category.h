#pragma once
// The change-category dialog: the user picks a note's category from the categories of the main
// window's tree (all but the received one). The caller sets the category, shows the dialog modally
// and reads the category back when the result is Accepted.

#include <QByteArray>
#include <QDialog>

#include <memory>

namespace Ui {
struct dlgCategory;
}

class TdlgCategory final : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgCategory(QWidget* parent = nullptr);
    ~TdlgCategory() override;

    // In: the note's category. Out, on Accepted: the chosen one.
    void setCategory(const QByteArray& category) { Category = category; }
    QByteArray category() const { return Category; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void UpdateButtons();
    void listaMouseDown();
    void listaDblClick();
    void bOKClick();
    void bCancelClick();
    void pCaptionMouseDown(Qt::MouseButton button, QPoint pos);

    std::unique_ptr<Ui::dlgCategory> m_ui;
    QByteArray Category;
    QByteArray CategoryAtShow;
    bool m_showing = false;
};
