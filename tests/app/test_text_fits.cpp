// Every window and page of the program as it first shows, rendered with the fonts the install script
// brings: no text may run past the control it is drawn in (the ink of its letters, descenders too).
// The pictures go to "text-fits/" beside the test executable, to look at.

#include "app/dlg_find.h"
#include "app/dlg_import.h"
#include "app/main_unit.h"
#include "apptestsupport.h"
#include "store/misc.h"

#include "notewin/dlg_Transfer.h"
#include "notewin/dlg_category.h"
#include "notewin/dlg_password.h"
#include "notewin/dyn_note.h"
#include "notewin/manager.h"
#include "platform/schemecontrol.h"
#include "platform/scripteddialogs.h"
#include "platform/trayicon.h"

#include "support/testprogramfolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Walks from the widget up to its window and puts each parent in front, so the path reads from the
// outside in: an unnamed QLabel in a window named "dlg" gives "/dlg/QLabel". A null widget gives
// an empty path.
QString describe(const QWidget* widget)
{
    QString path;
    for (const QWidget* w = widget; w; w = w->parentWidget())
        path.prepend(QLatin1Char('/') +
                     (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName()));
    return path;
}

} // namespace

class TestTextFits final : public QObject, private MainWindowFixture
{
    Q_OBJECT

private:
    QStringList m_overflows;
    QStringList m_drawnBy; // the names of the controls that drew a text in the window checked

    // Paints the window as it shows and collects every text that does not fit. The controls named
    // in drawnTexts must have drawn a text, so that they were looked at.
    void check(QWidget* window, const QString& name, const QStringList& drawnTexts = {})
    {
        m_drawnBy.clear();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/text-fits/");
        QDir().mkpath(folder);
        const QImage shown = window->grab().toImage();
        shown.save(folder + name + QStringLiteral(".png"));

        // Scheme controls: the box a text is clipped to cuts none of its letters, so the picture
        // stays the same without the clip (whatever the ink the control reckoned with).
        SchemeControl::setTextClipping(false);
        const QImage unclipped = window->grab().toImage();
        SchemeControl::setTextClipping(true);
        QSet<const SchemeControl*> cut;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixel(x, y) == unclipped.pixel(x, y))
                    continue;
                // Only a scheme control's own pixels: an edit's caret may blink between the pictures.
                if (const auto* at =
                        qobject_cast<const SchemeControl*>(window->childAt(QPoint(x, y) / shown.devicePixelRatio())))
                    cut.insert(at);
            }
        }
        for (const SchemeControl* control : std::as_const(cut))
            m_overflows << QStringLiteral("%1 (%2): its box cuts letters of its text").arg(name, describe(control));
        for (const QString& control : drawnTexts) {
            if (!m_drawnBy.contains(control))
                m_overflows << QStringLiteral("%1: %2 drew no text").arg(name, control);
        }

        // Edits: a line of their font fits their height.
        for (const QLineEdit* edit : window->findChildren<QLineEdit*>()) {
            if (edit->isVisibleTo(window) && QFontMetrics(edit->font()).height() > edit->height())
                m_overflows << QStringLiteral("%1 (%2): a line of %3 px in %4 px")
                                   .arg(name, describe(edit))
                                   .arg(QFontMetrics(edit->font()).height())
                                   .arg(edit->height());
        }
        // Plain labels: their text fits their box.
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(window) || label->text().isEmpty() || label->wordWrap())
                continue;
            const QSize needed = label->sizeHint();
            if (needed.width() > label->width() || needed.height() > label->height())
                m_overflows << QStringLiteral("%1 (%2): \"%3\" needs %4 x %5 in %6 x %7")
                                   .arg(name, describe(label), label->text())
                                   .arg(needed.width())
                                   .arg(needed.height())
                                   .arg(label->width())
                                   .arg(label->height());
        }
        window->hide();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The scheme controls report where their text lands as they paint.
        SchemeControl::setTextDrawnReport(
            [this](const SchemeControl* control, const QString& text, const QRect& box, const QRect& ink) {
                m_drawnBy << control->objectName();
                // The text is clipped to its box and to the control.
                const QRect shown = box & control->rect();
                if (!shown.contains(ink))
                    m_overflows << QStringLiteral("%1: \"%2\" at %3,%4 %5 x %6 outside %7,%8 %9 x %10")
                                       .arg(describe(control), text)
                                       .arg(ink.x())
                                       .arg(ink.y())
                                       .arg(ink.width())
                                       .arg(ink.height())
                                       .arg(shown.x())
                                       .arg(shown.y())
                                       .arg(shown.width())
                                       .arg(shown.height());
            });
    }

    // The report holds a pointer to this test object, so it is taken back before the object goes.
    void cleanupTestCase() { SchemeControl::setTextDrawnReport(nullptr); }

    void init()
    {
        freshFolder();
        InitNoteLists();
        m_overflows.clear();
    }

    void cleanup() { FinalizeNoteLists(); }

    void everyWindowAndPage()
    {
        ScriptedDialogs dialogs;
        const std::unique_ptr<TfMain> mainWindow = newMainWindow();
        TfMain& main = *mainWindow;
        const char* pages[] = {"notes", "defaults", "settings", "about"};
        for (int page = 0; page < 4; ++page) {
            component<QStackedWidget>(main, "pcTabs")->setCurrentIndex(page);
            check(&main, QStringLiteral("main-%1").arg(QString::fromLatin1(pages[page])));
        }

        struct NoteCase
        {
            const char* name;
            bool rich;
            bool options;
            QByteArray category;
        };
        for (const NoteCase& c :
             {NoteCase{"note-plain-options", false, true, "Other"}, NoteCase{"note-rich-options", true, true, "Work"},
              NoteCase{"note-received", true, true, "[Received] "}}) {
            auto* note = new TfNote;
            // The window reads its note the way the note operations open one.
            TNoteRecord rec;
            InitNoteRecord(DefaultNote, rec);
            rec.Name = "Groceries for the weekend";
            rec.Category = c.category;
            rec.RichText = c.rich;
            rec.Toolbar = true;
            rec.Body = NoteBody{"Milk", "Eggs"};
            const QString path = note->note().FileName;
            WriteNoteFile(rec, path);
            FreeNoteRecord(rec);
            note->readNoteFile(path);
            QFile::remove(path);
            OpenWithOptions = c.options;
            note->LoadFromNote(false);
            // The caption bar and the options panel, every text of them.
            const QStringList texts{
                QStringLiteral("lCaption"),    QStringLiteral("bClose"),    QStringLiteral("tmpName"),
                QStringLiteral("tmpFormat"),   QStringLiteral("lFormat"),   QStringLiteral("bFormat"),
                QStringLiteral("tmpCategory"), QStringLiteral("lCategory"), QStringLiteral("bCategory")};
            check(note, QString::fromLatin1(c.name), texts);
            delete note;
        }

        for (bool confirm : {false, true}) {
            TdlgPassword password;
            password.setEntryOnly(!confirm);
            check(&password, confirm ? QStringLiteral("password-confirm") : QStringLiteral("password-entry"));
        }

        TdlgCategory category;
        category.setCategory("Other");
        check(&category, QStringLiteral("category"));

        TdlgFind find(component<QTreeWidget>(main, "tree"), m_notes);
        check(&find, QStringLiteral("find"));

        TdlgImport import(component<QTreeWidget>(main, "tree"));
        check(&import, QStringLiteral("import"));

        TdlgTransfer transfer;
        check(&transfer, QStringLiteral("transfer"));

        m_overflows.removeDuplicates();
        for (const QString& overflow : std::as_const(m_overflows))
            qWarning("%s", qPrintable(overflow));
        QVERIFY2(m_overflows.isEmpty(), "text runs past its box (above)");
    }
};

QTEST_MAIN(TestTextFits)
#include "test_text_fits.moc"
