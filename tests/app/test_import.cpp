/*
 * Checks the import dialog: when OK is enabled, how the browse button fills the file field, which
 * categories are offered and preselected, and what result each button leaves. Each test creates
 * its own dialog over a tree that init() builds from a small categories file, and file choosers
 * are answered by a script queued before the click that opens them.
 */
#include "app/dlg_import.h"

#include "apptestsupport.h"

#include "app/notestree.h"

#include "platform/schemebutton.h"
#include "platform/scripteddialogs.h"
#include "platform/windowbehaviour.h"
#include "support/testprogramfolder.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

class TestImport final : public QObject
{
    Q_OBJECT

private:
    // Declared before m_folder, so the directory is still there when the program folder object is
    // destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<ProgramFolder> m_folder;
    QTreeWidget m_tree;

    template <typename T> static T* part(const TdlgImport& dialog, const char* name)
    {
        return component<T>(dialog, name);
    }

    // The name is appended directly, so folder() has to end in a separator. A failure aborts
    // through qFatal(), since QVERIFY returns without a value and cannot be used in a function
    // that returns one.
    QString existingFile(const QString& name) const
    {
        const QString path = m_folder->folder() + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        f.write("x");
        return path;
    }

private Q_SLOTS:
    void init()
    {
        m_folder = freshProgramFolder(m_dir);
        QFile categories(m_folder->categoriesFile());
        QVERIFY(categories.open(QIODevice::WriteOnly));
        categories.write("Work\r\nHome\r\nOld] \r\n");
        // Closed before the tree is built, so that the buffered lines are on disk when the file is
        // read.
        categories.close();
        BuildNotesTree(*m_folder, &m_tree, nullptr, nullptr, {});
    }

    void okOnlyForAnExistingFile()
    {
        TdlgImport dialog(&m_tree);
        auto* edit = part<QLineEdit>(dialog, "eFile");
        auto* ok = part<SchemeButton>(dialog, "bOK");
        QVERIFY(!ok->isEnabled());
        edit->setText(m_folder->folder() + QStringLiteral("missing.note"));
        QVERIFY(!ok->isEnabled());
        // The folder is created first, so OK stays disabled because the path is a folder and not
        // because it is missing.
        QDir().mkpath(m_folder->notesFolder());
        edit->setText(m_folder->notesFolder());
        QVERIFY(!ok->isEnabled()); // a folder
        const QString file = existingFile(QStringLiteral("letter.txt"));
        edit->clear();
        QTest::keyClicks(edit, file);
        QVERIFY(ok->isEnabled()); // whatever its extension
        QCOMPARE(dialog.fileName(), file);
    }

    void browse()
    {
        ScriptedDialogs dialogs;
        TdlgImport dialog(&m_tree);
        auto* edit = part<QLineEdit>(dialog, "eFile");
        edit->setText(QStringLiteral("draft.note"));
        // Cancelling must leave the field as it was. The name in the field is also handed to the
        // chooser as its starting text, even though no such file exists.
        dialogs.cancelFile();
        QTest::mouseClick(part<SchemeButton>(dialog, "SmoothButton1"), Qt::LeftButton);
        QCOMPARE(edit->text(), QStringLiteral("draft.note"));
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown()[0].kind, ScriptedDialogs::Kind::Open);
        QCOMPARE(dialogs.shown()[0].filter, QStringLiteral("Notes (*.note)|*.note|All Files (*.*)|*.*"));
        QCOMPARE(dialogs.shown()[0].text, QStringLiteral("draft.note"));

        const QString file = existingFile(QStringLiteral("picked.note"));
        dialogs.answerFile(file);
        QTest::mouseClick(part<SchemeButton>(dialog, "SmoothButton1"), Qt::LeftButton);
        QCOMPARE(edit->text(), file);
        QVERIFY(part<SchemeButton>(dialog, "bOK")->isEnabled());
    }

    void categories_data()
    {
        QTest::addColumn<QByteArray>("preset");
        QTest::addColumn<QString>("selected"); // empty: none
        QTest::newRow("another letter case") << QByteArray("hOME") << "Home";
        QTest::newRow("the received category") << QByteArray("[Received] ") << "";
        QTest::newRow("a listed received category") << QByteArray("Old] ") << "";
        QTest::newRow("empty") << QByteArray() << "";
    }

    void categories()
    {
        QFETCH(QByteArray, preset);
        QFETCH(QString, selected);
        TdlgImport dialog(&m_tree);
        // The preset only picks an entry: hOME selects the listed Home, and chosenCategory() then
        // returns the list's spelling. A preset that matches no offered entry leaves the box
        // without a selection and chosenCategory() without a value.
        dialog.Category = preset;
        dialog.show();
        auto* box = part<QComboBox>(dialog, "cbCategory");
        // Received categories are never offered.
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QStringLiteral("Work"));
        QCOMPARE(box->itemText(1), QStringLiteral("Home"));
        QCOMPARE(box->currentText(), selected);
        QCOMPARE(dialog.chosenCategory().has_value(), !selected.isEmpty());
        if (!selected.isEmpty())
            QCOMPARE(*dialog.chosenCategory(), selected.toLatin1());
        QVERIFY(windowbehaviour::isKeptAbove(&dialog));
    }

    void okAndCancelSetTheResult()
    {
        for (const char* name : {"bOK", "bCancel"}) {
            TdlgImport dialog(&m_tree);
            part<QLineEdit>(dialog, "eFile")->setText(existingFile(QStringLiteral("a.note")));
            dialog.show();
            QTest::mouseClick(part<SchemeButton>(dialog, name), Qt::LeftButton);
            // QDialog starts out with the result Rejected, so for Cancel this comparison alone
            // would pass without any click; the visibility check below shows that the button
            // acted.
            QCOMPARE(dialog.result(), qstrcmp(name, "bOK") == 0 ? int(QDialog::Accepted) : int(QDialog::Rejected));
            QVERIFY(!dialog.isVisible());
        }
    }
};

QTEST_MAIN(TestImport)
#include "test_import.moc"
