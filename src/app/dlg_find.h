#pragma once
// The find dialog: searches the notes of the main window's tree for a text, in their names and in
// the texts of the notes that are not encrypted, and lists the notes found in tree order; a double
// click opens one. One instance lives from the program's start to its end; it is shown modeless
// and keeps its text, options and results from one showing to the next.

#include <QDialog>

#include <memory>

class NoteOperations;
class NoteSearch;
class QTimer;
class QTreeWidget;

namespace Ui {
struct dlgFind;
}

class TdlgFind final : public QDialog
{
    Q_OBJECT
public:
    // tree: the main window's notes tree, searched as it is when a search starts; notes opens the
    // notes found.
    TdlgFind(const QTreeWidget* tree, NoteOperations& notes, QWidget* parent = nullptr);
    ~TdlgFind() override;

    // Shows the dialog (or brings it to the front).
    void showFind();
    // True while a search is still reading notes.
    bool isSearching() const;

Q_SIGNALS:
    // A search has tested every note, or stopped at a note it could not read.
    void searchFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void UpdateButtons();
    void bFindClick();
    void Search();
    void searchStep();
    void listaDblClick();
    void bCloseClick();
    void pCaptionMouseDown(Qt::MouseButton button, QPoint pos);

    std::unique_ptr<Ui::dlgFind> m_ui;
    const QTreeWidget* m_tree;
    NoteOperations& m_notes;
    std::unique_ptr<NoteSearch> m_search;
    QTimer* m_steps = nullptr;
};

// The one find dialog, while it exists.
extern TdlgFind* dlgFind;
