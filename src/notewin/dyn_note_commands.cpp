#include "notewin/dyn_note.h"

#include "notewin/dyn_note_form.h"

#include "notewin/dlg_category.h"
#include "notewin/dlg_password.h"
#include "notewin/frame_sheetRich.h"
#include "notewin/frame_sheettext.h"
#include "notewin/noteexport.h"

#include "platform/core/ascii.h"
#include "platform/core/codepage.h"
#include "platform/core/demandtimer.h"
#include "platform/dialogs.h"
#include "platform/rtf/richedit.h"
#include "platform/rtf/rtfwriter.h"
#include "platform/schemebevellabel.h"
#include "platform/schemebutton.h"
#include "platform/schemeflatbutton.h"
#include "platform/schemepanel.h"
#include "platform/windowbehaviour.h"
#include "store/loadednote.h"
#include "store/notebodycipher.h"
#include "store/notefilecheck.h"
#include "store/notewrites.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <exception>
#include <future>

// Saving, the window's timer, closing and the commands of the options panel.

namespace notewin {

// While one lives, the window's timer runs no save check.
class NoSaveStretch final
{
public:
    // The body the command puts in place replaces one a background save is still making.
    explicit NoSaveStretch(TfNote& window) : m_window(window)
    {
        ++m_window.m_noSave;
        m_window.dropPendingBody();
    }
    ~NoSaveStretch() { --m_window.m_noSave; }
    NoSaveStretch(const NoSaveStretch&) = delete;
    NoSaveStretch& operator=(const NoSaveStretch&) = delete;

private:
    TfNote& m_window;
};

} // namespace notewin

using notewin::BusyStretch;
using notewin::NoSaveStretch;

namespace {

constexpr int kSaveCheckAfter = 1000;
constexpr int kNoteFilesFilter = 1;

const QString kOpenFilter = QStringLiteral("Notes (*.note)|*.note|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");

} // namespace

void TfNote::connectCommands()
{
    dlgOpen.filter = kOpenFilter;
    dlgOpen.filterIndex = kNoteFilesFilter;

    const auto command = [this](void (TfNote::*handler)()) { return [this, handler] { runCommand(handler); }; };
    connect(m_ui->tCheck, &DemandTimer::timeout, this, [this] { showingErrors([this] { tCheckTimer(); }); });
    connect(m_ui->tRetry, &QTimer::timeout, this, &TfNote::saveCheckDue);
    connect(m_ui->bClose, &SchemeControl::clicked, this, command(&TfNote::bCloseClick));
    connect(m_ui->bFormat, &SchemeControl::clicked, this, command(&TfNote::bFormatClick));
    connect(m_ui->bFont, &SchemeControl::clicked, this, command(&TfNote::bFontClick));
    connect(m_ui->bCategory, &SchemeControl::clicked, this, command(&TfNote::bCategoryClick));
    connect(m_ui->bLoad, &SchemeControl::clicked, this, command(&TfNote::bLoadClick));
    connect(m_ui->bSave, &SchemeControl::clicked, this, command(&TfNote::bSaveClick));
    connect(m_ui->bSend, &SchemeControl::clicked, this, command(&TfNote::bSendClick));
}

void TfNote::runCommand(void (TfNote::*handler)())
{
    if (m_noSave > 0) {
        QTimer::singleShot(0, this, [this, handler] { runCommand(handler); });
        return;
    }
    BusyStretch busy(*this);
    showingErrors([this, handler] { (this->*handler)(); });
    // A command may have changed the name, category, format, text or lock.
    saveCheckDue();
}

void TfNote::saveCheckDue()
{
    m_ui->tCheck->wake();
}

void TfNote::noteChanged()
{
    saveCheckDue();
}

bool TfNote::sheetModified() const
{
    return (RichSheet && RichSheet->modified()) || (TextSheet && TextSheet->modified());
}

void TfNote::noteStateOnDisk(bool encrypted)
{
    m_fileEncrypted = encrypted;
    m_filePassword = encrypted ? Password : QByteArray();
    m_fileOnTop = Note.OnTop;
}

bool TfNote::lockDiffersFromFile() const
{
    // A lock still waiting for its password is written unlocked, as the file already is.
    const bool locked = Note.Encrypted && !Password.isEmpty();
    return locked != m_fileEncrypted || (locked && Password != m_filePassword);
}

bool TfNote::geometryDiffersFromNote() const
{
    // The record's geometry as a save takes it: the height leaves an open options panel out and is
    // the unrolled one.
    const bool bodyShown = m_ui->pMain->isVisibleTo(this);
    const int body = bodyShown && m_ui->pMain->height() > 0 ? m_ui->pMain->height() : m_ui->pMain->tag();
    return Note.Left != x() || Note.Top != y() || Note.Width != width() ||
           Note.Height != m_ui->pCaption->height() + body || Note.RolledUp != !bodyShown;
}

bool TfNote::hasUnsavedChanges() const
{
    // Before its first sheet is built the window has nothing of its own to save.
    if (closed() || (!RichSheet && !TextSheet))
        return false;
    return sheetModified() || Modified || m_fileBehind || lockDiffersFromFile() || Note.OnTop != m_fileOnTop ||
           geometryDiffersFromNote();
}

void TfNote::prepareFinalSaveCheck()
{
    m_ending = true;
    queueSaveUnderWay();
}

void TfNote::finalSaveCheck()
{
    if (m_noSave == 0 && hasUnsavedChanges())
        SaveNote();
}

void TfNote::queueSaveUnderWay()
{
    if (RichSheet)
        RichSheet->editor()->finishRtfSnapshot();
}

void TfNote::SaveNote()
{
    try {
        saveNote(false);
    } catch (...) {
        // The caller tells it (the box of a command, of X or of the program's end): the save checks
        // that try again do not tell it once more.
        m_failureTold = true;
        throw;
    }
}

void TfNote::writeNote(const TNoteRecord& rec, const QByteArray& password, const SaveTaken& taken, bool inBackground,
                       bool fromRichSheet)
{
    const quint64 write = ++m_writes;
    if (!inBackground) {
        // The writes queued before this one end first; what they report later is of no use.
        m_settledWrite = write;
        WriteNoteFile(rec, rec.FileName, password);
        saveSucceeded();
        return;
    }
    auto onFailure = [this, taken, write](const QString& message) { backgroundSaveFailed(message, taken, write); };
    auto onSuccess = [this, write] { backgroundSaveSucceeded(write); };
    if (!fromRichSheet) {
        notewrites::writeLater(rec.FileName, EncodeNoteFile(rec, password), this, onFailure, onSuccess);
        return;
    }
    // Turning a large note into RTF takes longer than a keystroke may wait: the editor's content is
    // taken in slices between the events, then the writing thread makes the RTF (and encrypts it).
    TNoteRecord header = rec;
    header.Body.reset();
    RichSheet->editor()->takeRtfSnapshotInSlices([this, header = std::move(header), password, onFailure,
                                                  onSuccess](std::shared_ptr<const rtf::DocumentSnapshot> content) {
        writeRichNoteLater(header, password, std::move(content), onFailure, onSuccess);
    });
}

void TfNote::writeRichNoteLater(TNoteRecord header, const QByteArray& password,
                                std::shared_ptr<const rtf::DocumentSnapshot> content,
                                const std::function<void(const QString&)>& onFailure,
                                const std::function<void()>& onSuccess)
{
    auto body = std::make_shared<std::promise<std::optional<NoteBody>>>();
    m_pendingBody = body->get_future().share();
    const QString path = header.FileName;
    notewrites::writeLater(
        path,
        [header = std::move(header), password, content = std::move(content), body]() mutable {
            NoteBody lines;
            try {
                lines = SplitNoteText(rtf::write(*content));
            } catch (...) {
                body->set_value(std::nullopt);
                throw;
            }
            body->set_value(lines);
            header.Body = std::move(lines);
            return EncodeNoteFile(header, password);
        },
        this, onFailure, onSuccess);
}

void TfNote::settleBody()
{
    queueSaveUnderWay();
    if (!m_pendingBody.valid())
        return;
    const std::optional<NoteBody>& made = m_pendingBody.get();
    if (made && Note.hasBody())
        Note.Body = *made;
    m_pendingBody = {};
}

void TfNote::dropPendingBody()
{
    if (RichSheet)
        RichSheet->editor()->cancelRtfSnapshot();
    m_pendingBody = {};
}

void TfNote::saveFailed(const SaveTaken& taken)
{
    if (taken.sheetModified) {
        if (RichSheet)
            RichSheet->setModified(true);
        if (TextSheet)
            TextSheet->setModified(true);
    }
    Modified = Modified || taken.modified;
    m_fileBehind = true;
    // The file keeps the lock and the pin it had.
    m_fileEncrypted = taken.fileEncrypted;
    m_filePassword = taken.filePassword;
    m_fileOnTop = taken.fileOnTop;
    // Once the disk has room again, what the user typed reaches it without waiting for a change.
    m_saveFailing = true;
    m_ui->tRetry->start();
}

void TfNote::saveSucceeded()
{
    m_saveFailing = false;
    m_failureTold = false;
    m_ui->tRetry->stop();
}

void TfNote::backgroundSaveFailed(const QString& message, const SaveTaken& taken, quint64 write)
{
    if (closed())
        return;
    const bool stale = write < m_settledWrite;
    // A later write has put all this one held on disk.
    if (stale && !m_saveFailing)
        return;
    // After a later failure too, the file still lacks what this one held, and keeps the lock it had
    // before it.
    saveFailed(taken);
    if (stale)
        return;
    m_settledWrite = write;
    saveCheckFailed(message);
}

void TfNote::backgroundSaveSucceeded(quint64 write)
{
    if (closed() || write < m_settledWrite)
        return;
    m_settledWrite = write;
    saveSucceeded();
}

void TfNote::saveCheckFailed(const QString& message)
{
    // One box for as long as the disk stays full, however often the note changes and the check tries
    // again; at program end the final save check tells its own failure.
    if (m_ending || m_failureTold)
        return;
    m_failureTold = true;
    Dialogs::instance().error(message);
}

void TfNote::saveNote(bool inBackground)
{
    const SaveTaken taken{sheetModified(), Modified, m_fileEncrypted, m_filePassword, m_fileOnTop};
    if (RichSheet)
        RichSheet->setModified(false);
    if (TextSheet)
        TextSheet->setModified(false);

    // With the tree to rebuild, the file must be written first.
    const bool background = inBackground && !Modified;
    // In the background the rich sheet's content is taken in slices and its RTF made on the writing
    // thread; Note.Body takes it from there (settleBody).
    const bool fromRichSheet = RichSheet && background;
    if (!fromRichSheet) {
        dropPendingBody();
        if (RichSheet) {
            NoteBody body;
            RichSheet->GetContent(body, false);
            Note.Body = std::move(body);
        } else if (TextSheet) {
            Note.Body = TextSheet->Lines();
        }
        if (!Note.hasBody() || Note.Body->isEmpty())
            return;
    }

    Note.Left = x();
    Note.Top = y();
    Note.Width = width();
    if (m_ui->pMain->isVisibleTo(this) && m_ui->pMain->height() > 0)
        m_ui->pMain->setTag(m_ui->pMain->height());
    // Neither an open options panel nor a roll-up changes the stored height.
    Note.Height = m_ui->pCaption->height() + m_ui->pMain->tag();
    Note.RolledUp = !m_ui->pMain->isVisibleTo(this);
    if (RichSheet)
        Note.Toolbar = RichSheet->toolbarVisible();
    // The record now holds all there is to write; a failure of this write sets it again.
    m_fileBehind = false;

    // A blank plain note is not written: its file keeps the last text that was not. RTF is never
    // blank.
    if (RichSheet || !ascii::isBlank(NoteBodyText(Note))) {
        try {
            if (Note.Encrypted && Password.isEmpty()) {
                // A lock still waiting for its password (the save check runs during the dialog) holds
                // plain text: a file marked locked over plain text could never be opened again.
                TNoteRecord unlocked = Note;
                unlocked.Encrypted = false;
                writeNote(unlocked, QByteArray(), taken, background, fromRichSheet);
                noteStateOnDisk(false);
            } else {
                writeNote(Note, Password, taken, background, fromRichSheet);
                noteStateOnDisk(Note.Encrypted);
            }
        } catch (...) {
            saveFailed(taken);
            throw;
        }
    }

    if (Modified)
        RefreshNotesTree();
    Modified = false;
}

void TfNote::tCheckTimer()
{
    m_ui->tCheck->stop();
    m_checkTag += m_ui->tCheck->interval();
    bool checked = false;
    std::optional<QString> failure;
    if (m_checkTag > kSaveCheckAfter && m_noSave == 0) {
        m_checkTag = 0;
        checked = true;
        if (hasUnsavedChanges()) {
            try {
                saveNote(true);
            } catch (const std::exception& error) {
                // Told once the timer runs on: the box's own event loop lets the checks try again.
                failure = QString::fromUtf8(error.what());
            }
        }
    }

    // A pinned note is raised above the others again whenever another application's window has
    // become active; moving between the program's own windows leaves it alone.
    QWidget* active = windowbehaviour::activeProgramWindow();
    if (active != LastActiveWindow) {
        LastActiveWindow = active;
        if (!active)
            ApplyOnTop();
    }
    m_ui->tCheck->start();
    // Until something changes, or another window becomes active, nothing can be due. What a save
    // check has just left unwritten (the geometry of a note without text) waits for a change too.
    if (m_noSave == 0 && (checked || !hasUnsavedChanges()))
        m_ui->tCheck->sleep();
    if (failure)
        saveCheckFailed(*failure);
}

void TfNote::bCloseClick()
{
    ClosedByUser = true;
    try {
        SaveNote();
    } catch (...) {
        // The window stays open; a later close from elsewhere must not try to save again.
        ClosedByUser = false;
        throw;
    }
    close();
}

void TfNote::closeEvent(QCloseEvent* event)
{
    if (!Note.hasBody()) {
        event->accept();
        return;
    }
    // Not while a new body is being put in place: the window closes once that is done.
    if (m_noSave > 0) {
        event->ignore();
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    if (ClosedByUser) {
        try {
            SaveNote();
        } catch (const std::exception& error) {
            ClosedByUser = false;
            event->ignore();
            Dialogs::instance().error(QString::fromUtf8(error.what()));
            return;
        }
    }
    dropPendingBody();
    destroySheet();
    UnregisterOpenNote(Note.FileName, Modified);
    FreeNoteRecord(Note);
    if (m_busy > 0) {
        // Freed now, the window would vanish under the command still waiting in its dialog.
        setAttribute(Qt::WA_DeleteOnClose, false);
        m_freeWhenIdle = true;
    }
    event->accept();
}

void TfNote::eNameChange(const QString& text)
{
    if (m_writingName)
        return;
    Modified = true;
    Note.Name = CountedString(cp1252::fromUnicode(text));
    m_ui->lCaption->setText(cp1252::toUnicode(Note.Name));
    noteChanged();
}

void TfNote::bFormatClick()
{
    if (!RichSheet && !TextSheet)
        return;
    NoteBody body;
    if (RichSheet) {
        RichSheet->GetContent(body, true);
        if (!JoinNoteLines(body).isEmpty()) {
            const MessageAnswer answer = Dialogs::instance().message(
                MessageKind::Warning, QStringLiteral("Switching to Plain Text will discard all formatting. Continue?"),
                MessageButtons::YesNo, QString());
            if (answer != MessageAnswer::Yes || closed())
                return;
        }
    } else {
        body = TextSheet->Lines();
    }
    {
        NoSaveStretch stretch(*this);
        Note.Body = std::move(body);
        Modified = true;
        Note.RichText = !Note.RichText;
        RebuildSheet();
    }
    SaveNote();
}

void TfNote::bFontClick()
{
    if (!TextSheet)
        return;
    QFont font(cp1252::toUnicode(Note.FontName));
    if (Note.FontSize > 0)
        font.setPointSize(Note.FontSize);
    dlgFont.font = font;
    dlgFont.color = RichEdit::colorFromRgbValue(Note.FontColor);
    if (!Dialogs::instance().chooseFont(dlgFont) || closed())
        return;

    Note.FontName = CountedString(cp1252::fromUnicode(dlgFont.font.family()));
    Note.FontColor = RichEdit::colorToRgbValue(dlgFont.color);
    if (dlgFont.font.pointSize() > 0)
        Note.FontSize = dlgFont.font.pointSize();

    // Only name, size and colour are taken, not the styles.
    QFont memoFont = TextSheet->log()->font();
    memoFont.setFamily(cp1252::toUnicode(Note.FontName));
    if (Note.FontSize > 0)
        memoFont.setPointSize(Note.FontSize);
    TextSheet->log()->setFont(memoFont);
    QPalette palette = TextSheet->log()->palette();
    palette.setColor(QPalette::Text, RichEdit::colorFromRgbValue(Note.FontColor));
    TextSheet->log()->setPalette(palette);
    SaveNote();
}

void TfNote::bCategoryClick()
{
    TdlgCategory dialog;
    dialog.setCategory(Note.Category);
    if (dialog.exec() != QDialog::Accepted || closed())
        return;
    Note.Category = CountedString(dialog.category());
    m_ui->lCategory->setText(cp1252::toUnicode(Note.Category));
    // The tree built now still shows the old category; the next save check writes the file and
    // builds it again.
    RefreshNotesTree();
    Modified = true;
    noteChanged();
}

void TfNote::bLoadClick()
{
    settleBody();
    if (!ascii::isBlank(NoteBodyText(Note)) &&
        Dialogs::instance().confirm(
            QStringLiteral("Warning: Loading a note will discard the current note. Proceed?")) == MessageAnswer::No)
        return;
    if (closed() || !Dialogs::instance().openFile(dlgOpen) || closed())
        return;
    const QString path = dlgOpen.fileName;
    // Only a regular file no larger than a note file may be is read, whatever the filter: opening
    // a FIFO would hold the program up until someone wrote to it, and a device such as /dev/zero
    // would be read until memory ran out. The note stays as it is.
    const QByteArray content = ReadNoteFileBytes(path);
    // What the file is decides how it is read: a note file read as text would replace the note
    // with its header, and the filter is easily left at text from the last load. The filter
    // decides only for a file that cannot be a note.
    if (dlgOpen.filterIndex == kNoteFilesFilter || notefilecheck::canBeNoteFile(content))
        loadNoteFile(path);
    else
        loadTextFile(content);
}

void TfNote::loadTextFile(const QByteArray& content)
{
    // Text files here are UTF-8; the note keeps its own code page.
    const QByteArray text = cp1252::fromUnicode(cp1252::decodeTextFile(content));
    {
        NoSaveStretch stretch(*this);
        SetNoteBodyText(Note, text);
        Modified = true;
        RebuildSheet();
    }
    QApplication::processEvents();
    SaveNote();
    QApplication::processEvents();
}

void TfNote::loadNoteFile(const QString& path)
{
    // Any file would read as a note; one that cannot be is refused before the note changes.
    notefilecheck::readNoteFileFrom(path);
    Modified = true;
    LoadedNote scratch(path);

    QByteArray password;
    if (scratch.rec().Encrypted) {
        password = AskPassword(false);
        if (password.isEmpty() || closed())
            return;
        // Digits that are not numbers raise the conversion error; the window's note stays as it is.
        const std::optional<QByteArray> text =
            DecryptNoteBody(NoteBodyText(scratch.rec()), password, DamagedDigits::Raise);
        if (!text) {
            Dialogs::instance().error(QStringLiteral("Invalid Password"));
            return;
        }
        SetNoteBodyText(scratch.rec(), *text);
    }

    NoSaveStretch stretch(*this);
    // The loaded note goes into this window's own file.
    TNoteRecord loaded = scratch.rec();
    loaded.FileName = Note.FileName;
    CopyNoteRecord(loaded, Note);
    Password = password;
    try {
        WriteNoteFile(Note, Note.FileName, Password);
    } catch (...) {
        // The editor must show the loaded note all the same, or a later save would write the old
        // editor's text under the loaded note's header.
        LoadFromNote(false);
        throw;
    }
    LoadFromNote(false);
}

void TfNote::bSaveClick()
{
    // The copy waits for the queued writes: a save check under way is one of them.
    queueSaveUnderWay();
    ExportNoteFile(Note.FileName, noteexport::kNoteForm);
}

void TfNote::bSendClick()
{
    Dialogs::instance().error(QStringLiteral("Not Implemented Yet\r\n(check website listed on About tab)"));
}
