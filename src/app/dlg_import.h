#pragma once
// The import dialog: asks for the file to import as a new note and the category to give it. The
// caller sets Category, shows the dialog modally and, when it is accepted, reads fileName() and
// chosenCategory(); the dialog itself copies and writes nothing. It stays on top of other windows.

#include <QByteArray>
#include <QDialog>

#include <memory>
#include <optional>

class QTreeWidget;

namespace Ui {
struct dlgImport;
}

class TdlgImport final : public QDialog
{
    Q_OBJECT
public:
    // tree: the main window's notes tree; its categories but the received one are offered.
    explicit TdlgImport(const QTreeWidget* tree, QWidget* parent = nullptr);
    ~TdlgImport() override;

    // The category to preselect when the dialog shows (found ignoring case).
    QByteArray Category;

    // The file named in the file name edit.
    QString fileName() const;
    // The category chosen in the category box; none when nothing is selected.
    std::optional<QByteArray> chosenCategory() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate(const QTreeWidget* tree);
    void FormShow();
    void UpdateButtons();
    void SmoothButton1Click();
    void bOKClick();
    void bCancelClick();
    void pCaptionMouseDown(Qt::MouseButton button, QPoint pos);

    std::unique_ptr<Ui::dlgImport> m_ui;
};
