#pragma once
// Shared set-up of the note window tests: a temporary program folder with the store started in it,
// a 1024 x 768 screen, a stand-in for the main window and helpers to drive the password dialog.

#include "notewin/dlg_password.h"
#include "notewin/dyn_note.h"
#include "notewin/frame_sheetRich.h"
#include "notewin/frame_sheettext.h"
#include "notewin/manager.h"

#include "platform/rtf/richedit.h"

#include "store/misc.h"
#include "support/testfiles.h"
#include "support/writtennotes.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// The component of window named name; the run stops when there is none.
template <typename T> T* component(const QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no component %s", name);
    return found;
}

template <typename T> T* component(const QWidget& window, const char* name)
{
    return component<T>(&window, name);
}

template <typename T, typename W> T* component(const std::unique_ptr<W>& window, const char* name)
{
    return component<T>(window.get(), name);
}

// A note window's editor sheet and its editor, by name: the rich one or the plain one, null when
// the window shows the other kind.
inline TframeSheetRich* richSheet(const QWidget* window)
{
    return window->findChild<TframeSheetRich*>();
}
inline TframeSheetText* textSheet(const QWidget* window)
{
    return window->findChild<TframeSheetText*>();
}
inline RichEdit* richEditor(const QWidget* window)
{
    return component<RichEdit>(window, "Editor");
}
inline QPlainTextEdit* textLog(const QWidget* window)
{
    return component<QPlainTextEdit>(window, "Log");
}
template <typename W> TframeSheetRich* richSheet(const std::unique_ptr<W>& window)
{
    return richSheet(window.get());
}
template <typename W> TframeSheetText* textSheet(const std::unique_ptr<W>& window)
{
    return textSheet(window.get());
}
template <typename W> RichEdit* richEditor(const std::unique_ptr<W>& window)
{
    return richEditor(window.get());
}
template <typename W> QPlainTextEdit* textLog(const std::unique_ptr<W>& window)
{
    return textLog(window.get());
}

class FakeMainWindow final : public MainWindowServices
{
public:
    void rebuildNotesTree() override { ++rebuilds; }
    bool promptForName() const override { return prompt; }
    FileDialogState& saveDialogState() override { return saveDialog; }
    QList<QByteArray> categoryNames() const override { return categories; }

    int rebuilds = 0;
    bool prompt = false;
    FileDialogState saveDialog;
    QList<QByteArray> categories;
};

// Starts the store in a fresh temporary program folder for the lifetime of the object.
class NoteWindowEnvironment final
{
public:
    NoteWindowEnvironment()
    {
        QVERIFY(m_folder.isValid());
        MiscInitialization(ProgramFolder(m_folder.path() + QLatin1Char('/'), QStringLiteral("quillory")));
        InitNoteLists();
        SetMainWindowServices(&mainWindow);
        TfNote::setScreenAreaSource([] { return QRect(0, 0, 1024, 768); });
    }
    ~NoteWindowEnvironment()
    {
        for (TfNote* w : openWindows())
            delete w;
        SetMainWindowServices(nullptr);
        TfNote::setScreenAreaSource(nullptr);
        FinalizeNoteLists();
        MiscFinalization();
    }

    QString folder() const { return m_folder.path() + QLatin1Char('/'); }

    // Writes a note file in the notes folder and returns its path.
    QString writeNote(const QString& fileName, std::function<void(TNoteRecord&)> setUp,
                      const QByteArray& password = QByteArray())
    {
        TNoteRecord rec;
        InitNoteRecord(DefaultNote, rec);
        const QString path = NotesFolder() + fileName;
        rec.FileName = path;
        if (setUp)
            setUp(rec);
        WriteNoteFile(rec, path, password);
        FreeNoteRecord(rec);
        return path;
    }

    // The note windows that exist and have not been closed.
    static QList<TfNote*> openWindows()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<TfNote*> windows;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* note = qobject_cast<TfNote*>(w))
                windows.append(note);
        }
        return windows;
    }

    FakeMainWindow mainWindow;

private:
    QTemporaryDir m_folder;
    WrittenNotesCheck m_writtenNotes;
};

// Lays window out the way the note operations lay one out, from a record made from DefaultNote and
// given to setUp: the window reads it from its note file, which is removed again, so that the
// window starts as one whose note was never written.
inline void layOutFromRecord(TfNote& window, const std::function<void(TNoteRecord&)>& setUp, bool withOptions)
{
    const QString path = window.note().FileName;
    TNoteRecord rec;
    InitNoteRecord(DefaultNote, rec);
    rec.FileName = path;
    if (setUp)
        setUp(rec);
    WriteNoteFile(rec, path);
    FreeNoteRecord(rec);
    window.readNoteFile(path);
    QFile::remove(path);
    OpenWithOptions = withOptions;
    window.LoadFromNote(false);
}

// Answers the next password dialog: types the texts into its edits (an empty second text leaves the
// second edit alone) and presses Enter in the last one typed into, or Escape when cancel is set.
inline void answerPasswordDialog(const QString& first, const QString& second = QString(), bool cancel = false)
{
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<TdlgPassword*>(QApplication::activeModalWidget());
        QVERIFY2(dialog, "no password dialog showed");
        QLineEdit* last = component<QLineEdit>(dialog, "ePass1");
        QTest::keyClicks(last, first);
        if (!dialog->entryOnly()) {
            last = component<QLineEdit>(dialog, "ePass2");
            QTest::keyClicks(last, second);
        }
        QTest::keyClick(last, cancel ? Qt::Key_Escape : Qt::Key_Return);
    });
}

// Answers the next password dialog with texts put into its edits as they are (key clicks carry only
// Latin-1 characters), then Enter in the last edit.
inline void answerPasswordDialogWithText(const QString& first, const QString& second = QString())
{
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<TdlgPassword*>(QApplication::activeModalWidget());
        QVERIFY2(dialog, "no password dialog showed");
        QLineEdit* last = component<QLineEdit>(dialog, "ePass1");
        last->setText(first);
        if (!dialog->entryOnly()) {
            last = component<QLineEdit>(dialog, "ePass2");
            last->setText(second);
        }
        QTest::keyClick(last, Qt::Key_Return);
    });
}

inline void cancelPasswordDialog()
{
    answerPasswordDialog(QString(), QString(), true);
}
