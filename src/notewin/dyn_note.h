#pragma once
// The note window: a borderless sticky note with a caption bar (pin, name, lock, options, close), an
// options panel that can show under it, and a body that hosts the note's editor sheet.

#include "notewin/manager.h"

#include "platform/dialogs.h"
#include "store/misc.h"

#include <QSize>
#include <QWidget>

#include <functional>
#include <future>
#include <memory>
#include <optional>

class SchemeFlatButton;
class TframeSheetRich;
class TframeSheetText;

namespace Ui {
struct fNote;
}

namespace rtf {
struct DocumentSnapshot;
}

namespace notewin {
class BusyStretch;
class NoSaveStretch;
} // namespace notewin

class TfNote final : public QWidget
{
    Q_OBJECT
public:
    // A hidden window without owner, with a fresh note record made from DefaultNote.
    TfNote();
    ~TfNote() override;

    // This window's handle in OpenNotes.
    NoteHandle handle() const { return m_handle; }
    static TfNote* fromHandle(NoteHandle handle);

    // The note record the window shows and saves.
    const TNoteRecord& note() const { return Note; }

    // Opening: the note file read into the record, or a new note's category (empty: the default
    // one); then, for a locked note, its password. Store errors of the read propagate.
    void readNoteFile(const QString& path);
    void setNewNoteCategory(const QByteArray& category);
    // A new note locked by default asks for its password; without one it starts unlocked.
    void askNewNotePassword();
    // An existing locked note asks for its password and decrypts its text; false (after telling the
    // user when the password was wrong) when the window must not open.
    bool unlockNote();

    // The window's state as the commands left it (read only). The note's password while the window
    // is open; empty when it has none.
    const QByteArray& password() const { return Password; }
    // The name, category, format or whole text was changed by a command.
    bool modified() const { return Modified; }
    bool closedByUser() const { return ClosedByUser; }
    // The note belongs to a received category.
    bool readOnly() const { return ReadOnly; }
    bool resizeMode() const { return ResizeMode; }
    bool lastOnTop() const { return LastOnTop; }
    // The program's window that was active at the last tick, or null for another application's.
    QWidget* lastActiveWindow() const { return LastActiveWindow; }

    // Lays the window out from Note; an open options panel stays open only with keepOptions.
    void LoadFromNote(bool keepOptions);
    void lCaptionDblClick();

    // Takes the editor's content and the window's geometry into Note and writes the note file unless
    // its text is blank; rebuilds the notes tree when Modified is set. Store errors propagate.
    void SaveNote();
    // The 100 ms tick: a save check on every eleventh tick, then the on-top re-assertion. While a
    // save has failed, the save check tries again by itself every few seconds; its failure is told
    // once, and again only after a save has succeeded in between.
    void tCheckTimer();
    // Milliseconds the timer has added up since its last save check.
    int checkMilliseconds() const { return m_checkTag; }
    // At program end, before the queued writes are finished: a save check whose content is still
    // being taken in slices queues its write at once, and a write that fails from now on is left to
    // the final save check, which tries it again and tells its own failure.
    void prepareFinalSaveCheck();
    // The save check once more, at program end, before the window is freed: what changed since the
    // last check, or what a failed save could not write, is saved. Store errors propagate.
    void finalSaveCheck();

    // The commands. Store and conversion errors propagate to the caller (the button handlers pass
    // them to the error box).
    void bCloseClick();
    void bFormatClick();
    void bFontClick();
    void bCategoryClick();
    void bLoadClick();
    void bSaveClick();
    void bSendClick();

    // The editor of the current sheet, or null.
    QWidget* sheetEditor() const;

    // The window was closed: its record is freed and a waiting command must not go on.
    bool closed() const { return !Note.hasBody(); }

    // The screen area windows are laid out on: the primary screen's usable area, unless replaced
    // (tests).
    static void setScreenAreaSource(std::function<QRect()> source);

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Replaces the editor sheet by one made for Note.
    void RebuildSheet();
    // Applies the pin button's state as always-on-top.
    void ApplyOnTop();
    void RefreshGlyphs();

    // The designed layout.
    static constexpr int kDesignedWidth = 280;
    static constexpr int kDesignedHeight = 327;
    static constexpr int kCaptionHeight = 21;
    static constexpr int kOptionsHeight = 64;

    void createComponents();
    // Another window becoming active (of this program or another) may call for a pinned note's
    // on-top re-assertion: every window's timer ticks once to look.
    static void watchActivation();
    void FormCreate();
    void FormShow();
    void bPinMouseDown(Qt::MouseButton button);
    void bLockMouseDown(Qt::MouseButton button);
    void bLockMouseUp(Qt::MouseButton button, QPoint pos);
    void bLockClick();
    void bOptionsMouseDown(Qt::MouseButton button);
    void lCaptionMouseDown(Qt::MouseButton button, QPoint pos);
    void eNameChange(const QString& text);
    bool eNameKeyPress(int key);
    void connectCommands();
    // Runs a command of a button, its errors shown in the error box; while a new body is being put
    // in place, the command waits until that is done.
    void runCommand(void (TfNote::*handler)());
    void loadTextFile(const QByteArray& content);
    void loadNoteFile(const QString& path);
    bool sheetModified() const;
    // A save check may be due: the timer wakes.
    void saveCheckDue();
    // The note changed: the save check is due.
    void noteChanged();
    // What a save takes from the window: its change flags, and the lock the file had. A save whose
    // write fails gives them back, so that the note stays changed.
    struct SaveTaken
    {
        bool sheetModified = false;
        bool modified = false;
        bool fileEncrypted = false;
        QByteArray filePassword;
        bool fileOnTop = false;
    };
    // SaveNote, with the file written in the background when the save needs nothing after the write
    // (no tree to rebuild); a failure is then told when the write ends.
    void saveNote(bool inBackground);
    // With fromRichSheet, a background write takes the rich sheet's content in slices and makes the
    // body from it on the writing thread.
    void writeNote(const TNoteRecord& rec, const QByteArray& password, const SaveTaken& taken, bool inBackground,
                   bool fromRichSheet);
    void writeRichNoteLater(TNoteRecord header, const QByteArray& password,
                            std::shared_ptr<const rtf::DocumentSnapshot> content,
                            const std::function<void(const QString&)>& onFailure,
                            const std::function<void()>& onSuccess);
    // Note.Body takes the body of the last background save of the rich sheet, once it is made.
    void settleBody();
    // A save that takes the body itself, or a new body, makes a background one's body of no use.
    void dropPendingBody();
    // The note stays changed after a failed write: the flags the save took are set again (with the
    // changes made since), the next save writes the note even when no flag tells what changed, and
    // the save check is tried again a few seconds later.
    void saveFailed(const SaveTaken& taken);
    // A write of the note reached the disk: no more tries, and the next failure is told again.
    void saveSucceeded();
    // The outcome of the background write numbered write; that of a write older than the last one
    // settled is of no use, but for a failure after a later one failed too.
    void backgroundSaveFailed(const QString& message, const SaveTaken& taken, quint64 write);
    void backgroundSaveSucceeded(quint64 write);
    // A save check's failure, told unless one is told already (or the program is ending, whose
    // final save check tells its own).
    void saveCheckFailed(const QString& message);
    // A save check whose content is still being taken in slices queues its write at once.
    void queueSaveUnderWay();
    // What the save check writes: typed text, a command's change, a lock switched on or off or a new
    // password, a pin or unpin, and the window moved, resized or rolled since the record last took
    // its geometry.
    bool hasUnsavedChanges() const;
    bool lockDiffersFromFile() const;
    bool geometryDiffersFromNote() const;
    // The lock as the note file holds it now, and the record's pin, which it was written with.
    void noteStateOnDisk(bool encrypted);

    void applyOnTop(bool pinned);
    void rollUpOrDown();
    void enterReadOnly();
    void destroySheet();
    void focusEditor();
    void layoutPanels();
    void setHeight(int height);

    std::unique_ptr<Ui::fNote> m_ui;
    TNoteRecord Note;
    QByteArray Password;
    bool Modified = false;
    bool ClosedByUser = false;
    bool ReadOnly = false;
    bool LastOnTop = false;
    QWidget* LastActiveWindow = nullptr;
    TframeSheetText* TextSheet = nullptr;
    TframeSheetRich* RichSheet = nullptr;
    bool ResizeMode = false;
    // The open and font dialogs' state, kept between uses.
    FileDialogState dlgOpen;
    FontDialogState dlgFont;

    NoteHandle m_handle = 0;
    // The first show has set up the options panel and the roll-up from the note.
    bool m_shownOnce = false;
    // The window itself is filling the name edit: the change is not the user's.
    bool m_writingName = false;
    bool m_lockClickFollows = false;
    // The last write of the note failed; the retry timer runs until one succeeds.
    bool m_saveFailing = false;
    // A save's failure was told since the last write that succeeded: a save check's is not told again.
    bool m_failureTold = false;
    // A write of the note failed: the file lacks what the record took (the window's place, a plain
    // note's font), which no flag may tell; the next save writes it.
    bool m_fileBehind = false;
    // Writes of the note so far (in the background or not), and the newest whose outcome is known.
    quint64 m_writes = 0;
    quint64 m_settledWrite = 0;
    // Program end: a failed background write is told by the final save check.
    bool m_ending = false;
    int m_checkTag = 0;
    // The lock state, password and pin the note file was last written (or read) with.
    bool m_fileEncrypted = false;
    QByteArray m_filePassword;
    bool m_fileOnTop = false;
    // The body a background save of the rich sheet is making on the writing thread (nullopt when
    // that failed); Note.Body still holds the one before. Taken by settleBody before a command
    // reads Note.Body, dropped with the content still being taken by dropPendingBody.
    std::shared_future<std::optional<NoteBody>> m_pendingBody;
    // Above 0 while a command has put a new body into Note and the sheet is not yet rebuilt from it:
    // no save check may take the old editor's content then.
    int m_noSave = 0;
    // Above 0 while a command or the lock button runs; it may wait in a modal dialog, during which
    // the window can be closed from elsewhere. The window is then freed only once it returns.
    int m_busy = 0;
    bool m_freeWhenIdle = false;
    friend class notewin::NoSaveStretch;
    friend class notewin::BusyStretch;
};

namespace notewin {

// While one lives, a close of the window does not free it; the last one to end frees a closed window.
class BusyStretch final
{
public:
    explicit BusyStretch(TfNote& window) : m_window(window) { ++m_window.m_busy; }
    ~BusyStretch()
    {
        if (--m_window.m_busy == 0 && m_window.m_freeWhenIdle)
            m_window.deleteLater();
    }
    BusyStretch(const BusyStretch&) = delete;
    BusyStretch& operator=(const BusyStretch&) = delete;

private:
    TfNote& m_window;
};

} // namespace notewin

// A flat button's glyph from GlyphTable: its tag, plus one when it is a toggled toggle button.
void LoadButtonGlyph(SchemeFlatButton* button);
