#pragma once
// The change-category dialog: the user picks a note's category from the categories of the main
// window's tree (all but the received one). The caller sets Category, shows the dialog modally and
// reads Category back when the result is Accepted.

#include <QByteArray>
#include <QDialog>
#include <QListWidget>

#include <functional>

class SchemeButton;
class SchemeGroupBox;
class SchemePanel;

// The category list; it reports mouse presses and double clicks once it has handled them itself.
class CategoryListBox final : public QListWidget
{
public:
    using QListWidget::QListWidget;
    std::function<void()> mouseDown;
    std::function<void()> doubleClicked;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class TdlgCategory final : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgCategory(QWidget* parent = nullptr);

    // In: the note's category. Out, on Accepted: the chosen one.
    QByteArray Category;
    QByteArray CategoryAtShow;

    SchemePanel* pCaption = nullptr;
    SchemePanel* pMain = nullptr;
    SchemeGroupBox* SmoothGroupBox1 = nullptr;
    CategoryListBox* lista = nullptr;
    SchemeButton* bCancel = nullptr;
    SchemeButton* bOK = nullptr;

    void UpdateButtons();
    void listaMouseDown();
    void listaDblClick();
    void bOKClick();
    void bCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void pCaptionMouseDown(Qt::MouseButton button, QPoint pos);

    bool m_showing = false;
};
