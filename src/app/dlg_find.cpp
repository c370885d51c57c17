#include "app/dlg_find.h"

#include "app/dlg_find_form.h"
#include "app/noteoperations.h"
#include "app/notesearch.h"
#include "app/notestree.h"

#include "platform/dialogs.h"
#include "platform/schemebutton.h"
#include "platform/schemecheckbox.h"
#include "platform/schemepanel.h"
#include "platform/windowbehaviour.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>

TdlgFind* dlgFind = nullptr;

namespace {

// How long one step of a search may read notes before the window handles its events again.
constexpr int kStepMilliseconds = 15;
// A result's note file.
constexpr int kPathRole = Qt::UserRole;

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// The notes of the tree in its flat order: each category's notes after it.
QList<FindCandidate> notesOf(const QTreeWidget* tree)
{
    QList<FindCandidate> notes;
    for (int r = 0; r < tree->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* root = tree->topLevelItem(r);
        for (int n = 0; n < root->childCount(); ++n)
            notes.append({root->child(n)->text(0), NoteFilePathOfNode(root->child(n))});
    }
    return notes;
}

} // namespace

TdlgFind::TdlgFind(const QTreeWidget* tree, NoteOperations& notes, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::dlgFind>()), m_tree(tree), m_notes(notes)
{
    dlgFind = this;
    windowbehaviour::makeFrameless(this);
    m_ui->setupUi(this);
    m_steps = new QTimer(this);
    m_steps->setInterval(0);
    connect(m_steps, &QTimer::timeout, this, &TdlgFind::searchStep);

    connect(m_ui->pCaption, &SchemeControl::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) { pCaptionMouseDown(button, pos); });
    connect(m_ui->eString, &QLineEdit::textChanged, this, &TdlgFind::UpdateButtons);
    m_ui->eString->installEventFilter(this);
    connect(m_ui->bFind, &SchemeControl::clicked, this, &TdlgFind::bFindClick);
    connect(m_ui->lista, &QListWidget::itemDoubleClicked, this, &TdlgFind::listaDblClick);
    connect(m_ui->bClose, &SchemeControl::clicked, this, &TdlgFind::bCloseClick);
    FormCreate();
}

TdlgFind::~TdlgFind()
{
    if (dlgFind == this)
        dlgFind = nullptr;
}

void TdlgFind::FormCreate()
{
    windowbehaviour::centerOnPrimaryScreen(this);
    // The program has no taskbar button, for its dialogs neither.
    windowbehaviour::setSkipTaskbar(this, true);
    UpdateButtons();
}

void TdlgFind::showFind()
{
    show();
    raise();
    activateWindow();
}

bool TdlgFind::isSearching() const
{
    return m_steps->isActive();
}

void TdlgFind::UpdateButtons()
{
    m_ui->bFind->setEnabled(!isBlank(m_ui->eString->text()));
}

bool TdlgFind::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->eString && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !isBlank(m_ui->eString->text())) {
            bFindClick();
            return true; // the key is dropped
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TdlgFind::bFindClick()
{
    Search();
}

void TdlgFind::Search()
{
    FindOptions options;
    options.text = m_ui->eString->text();
    options.caseSensitive = m_ui->cbCase->isChecked();
    options.includeNames = m_ui->cbNames->isChecked();
    m_ui->lista->clear();
    // The notes as the tree holds them now; each result keeps its note's path, so it names that
    // note whatever later builds of the tree do.
    m_search = std::make_unique<NoteSearch>(options, notesOf(m_tree));
    // The notes are read in steps between which the window handles its events.
    m_steps->start();
}

void TdlgFind::searchStep()
{
    QList<int> found;
    bool more = false;
    QString failure;
    try {
        more = m_search->step(kStepMilliseconds, found);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    for (int index : found) {
        const FindCandidate& note = m_search->notes().at(index);
        auto* item = new QListWidgetItem(note.name, m_ui->lista);
        item->setData(kPathRole, note.path);
    }
    if (more)
        return;
    m_steps->stop();
    m_search.reset();
    // A note that cannot be read ends the search; what was found before it stays listed.
    if (!failure.isEmpty())
        Dialogs::instance().error(failure);
    Q_EMIT searchFinished();
}

void TdlgFind::listaDblClick()
{
    const QListWidgetItem* item = m_ui->lista->currentItem();
    if (!item)
        return;
    const QString path = item->data(kPathRole).toString();
    // A note deleted since the search says so in the store's error.
    showingErrors([this, &path] { m_notes.openNoteWindow(path); });
}

void TdlgFind::bCloseClick()
{
    hide();
}

void TdlgFind::pCaptionMouseDown(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::LeftButton)
        windowbehaviour::dragWindow(m_ui->pCaption, pos);
}
