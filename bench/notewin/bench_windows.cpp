// Private dirty memory of this process after rounds of opening a note window, typing a line into it,
// its periodic save and closing it, as the user does with one note again and again: prints, for
// each round count given, the count and the process's private dirty memory in KB after it.
// Usage: bench_windows plain|rich|locked [rounds...] (default 50 500)

#include "notewin/dyn_note.h"
#include "notewin/manager.h"

#include "platform/schemebutton.h"
#include "store/misc.h"
#include "store/notewrites.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class NoMainWindow final : public MainWindowServices
{
public:
    void rebuildNotesTree() override {}
    bool promptForName() const override { return false; }
    FileDialogState& saveDialogState() override { return m_save; }
    QList<QByteArray> categoryNames() const override { return {}; }

private:
    FileDialogState m_save;
};

const char kPassword[] = "Sesame";

long privateDirtyKb()
{
    QFile file(QStringLiteral("/proc/self/smaps_rollup"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("Private_Dirty:"))
            return line.mid(int(std::strlen("Private_Dirty:"))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

QString writeNote(const QString& kind)
{
    TNoteRecord rec;
    InitNoteRecord(DefaultNote, rec);
    const QString path = NotesFolder() + QStringLiteral("bench.note");
    rec.FileName = path;
    rec.Name = "Bench";
    rec.Left = 40;
    rec.Top = 40;
    rec.Width = 300;
    rec.Height = 260;
    rec.RichText = kind == QLatin1String("rich");
    rec.Toolbar = rec.RichText;
    rec.Encrypted = kind == QLatin1String("locked");
    rec.Body = rec.RichText ? NoteBody{"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Verdana;}}",
                                       "\\f0\\fs20 {\\b a} note\\par", "}"}
                            : NoteBody{"a note", "of two lines"};
    WriteNoteFile(rec, path, rec.Encrypted ? QByteArray(kPassword) : QByteArray());
    FreeNoteRecord(rec);
    return path;
}

void answerPassword()
{
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        // Shown and drawn, as the user sees it before typing.
        if (!dialog || !QTest::qWaitForWindowExposed(dialog))
            qFatal("no password dialog");
        QApplication::processEvents();
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("ePass1"));
        edit->setText(QLatin1String(kPassword));
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

void round(const QString& path, bool locked, int n)
{
    if (locked)
        answerPassword();
    OpenNoteWindow(path, QString(), true);
    NoteHandle handle = 0;
    if (!FindOpenNote(path, handle))
        qFatal("the note did not open");
    TfNote* window = NoteWindowFromHandle(handle);
    // Shown and drawn, as the user sees it before typing.
    if (!QTest::qWaitForWindowExposed(window))
        qFatal("the note window did not show");
    QApplication::processEvents();
    QWidget* editor = window->sheetEditor();
    // The last line typed anew, so that the note keeps its size from round to round.
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(editor, QStringLiteral("line %1").arg(n));
    QApplication::processEvents();
    // The periodic save: the eleventh tick after the change.
    for (int tick = 0; tick < 11; ++tick)
        window->tCheckTimer();
    notewrites::waitForAll();
    QApplication::processEvents();
    QTest::mouseClick(window->findChild<SchemeButton*>(QStringLiteral("bClose")), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    notewrites::waitForAll();
    // The window system's answers to the window's end (unmap, destroy, focus) come in.
    QTest::qWait(5);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString kind = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    if (kind != QLatin1String("plain") && kind != QLatin1String("rich") && kind != QLatin1String("locked")) {
        std::fprintf(stderr, "usage: bench_windows plain|rich|locked [rounds...]\n");
        return 2;
    }
    QList<int> marks;
    for (int i = 2; i < argc; ++i)
        marks.append(std::atoi(argv[i]));
    if (marks.isEmpty())
        marks = {50, 500};

    QTemporaryDir folder;
    MiscInitialization(ProgramFolder(folder.path() + QLatin1Char('/'), QStringLiteral("quillory")));
    InitNoteLists();
    NoMainWindow mainWindow;
    SetMainWindowServices(&mainWindow);
    const QString path = writeNote(kind);

    int done = 0;
    for (int mark : std::as_const(marks)) {
        while (done < mark)
            round(path, kind == QLatin1String("locked"), ++done);
        std::printf("%d %ld\n", done, privateDirtyKb());
        std::fflush(stdout);
    }

    notewrites::finish();
    SetMainWindowServices(nullptr);
    FinalizeNoteLists();
    MiscFinalization();
    return 0;
}
