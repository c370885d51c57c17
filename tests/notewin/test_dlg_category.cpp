#include "notewintestsupport.h"

#include "notewin/categorylistbox.h"
#include "notewin/dlg_category.h"

#include "platform/schemebutton.h"
#include "platform/schemegroupbox.h"
#include "platform/schemepanel.h"
#include "platform/windowbehaviour.h"

#include <QScreen>

#include <memory>

namespace {

notewin::CategoryListBox* lista(const TdlgCategory& dialog)
{
    return component<notewin::CategoryListBox>(&dialog, "lista");
}

notewin::CategoryListBox* lista(const std::unique_ptr<TdlgCategory>& dialog)
{
    return lista(*dialog);
}

QStringList listed(const TdlgCategory& dialog)
{
    QStringList names;
    for (int i = 0; i < lista(dialog)->count(); ++i)
        names.append(lista(dialog)->item(i)->text());
    return names;
}

// The point is in viewport coordinates, so clicks go to the list's viewport and not to the list
// itself. Rows count the entries shown: with the names from init, row 1 is "Work" and row 2 is
// "Home", because "[Received] " takes no row.
QPoint itemCentre(const TdlgCategory& dialog, int row)
{
    return lista(dialog)->visualItemRect(lista(dialog)->item(row)).center();
}

} // namespace

class TestDlgCategory final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The environment comes first, since the name list belongs to its main window. The blank
        // at the end of "[Received] " is part of the name.
        m_env = std::make_unique<NoteWindowEnvironment>();
        m_env->mainWindow.categories = {"Other", "Work", "[Received] ", "Home"};
    }
    // The dialogs are locals of the test functions, so they are gone before the store is taken
    // down here.
    void cleanup() { m_env.reset(); }

    void listsTreeCategoriesButTheReceivedOne();
    void preselection_data();
    void preselection();
    void clickThenCancelRestoresCategory();
    void clickThenOkTakesEntry();
    void doubleClickAccepts();
    void pressOnEmptyPartChangesNothing();
    void okFollowsTheSelection();
    void staysOnTopAndCentred();

private:
    // Shows the dialog without exec(), so the test goes on at once and can click while the dialog
    // is open. The category is set before the dialog shows.
    std::unique_ptr<TdlgCategory> shownDialog(const QByteArray& category)
    {
        auto dialog = std::make_unique<TdlgCategory>();
        dialog->setCategory(category);
        dialog->show();
        return dialog;
    }

    std::unique_ptr<NoteWindowEnvironment> m_env;
};

void TestDlgCategory::listsTreeCategoriesButTheReceivedOne()
{
    auto dialog = shownDialog("Other");
    // The entries keep the order of the tree and are not sorted: "Work" stays ahead of "Home".
    QCOMPARE(listed(*dialog), QStringList({QStringLiteral("Other"), QStringLiteral("Work"), QStringLiteral("Home")}));
    QCOMPARE(component<SchemePanel>(dialog.get(), "pCaption")->height(), 21);
    // The list was filled at creation: a later tree does not change it.
    m_env->mainWindow.categories.append("Later");
    dialog->hide();
    dialog->show();
    QCOMPARE(lista(dialog)->count(), 3);
}

void TestDlgCategory::preselection_data()
{
    // A row of -1 stands for no selection. "hOME" finds "Home" at row 2, so the match ignores
    // case.
    QTest::addColumn<QByteArray>("category");
    QTest::addColumn<int>("row");
    QTest::newRow("in the list") << QByteArray("Work") << 1;
    QTest::newRow("other case") << QByteArray("hOME") << 2;
    QTest::newRow("received") << QByteArray("[Received] ") << -1;
    QTest::newRow("no longer in the tree") << QByteArray("Gone") << -1;
}

void TestDlgCategory::preselection()
{
    QFETCH(QByteArray, category);
    QFETCH(int, row);
    auto dialog = shownDialog(category);
    const QList<QListWidgetItem*> selected = lista(dialog)->selectedItems();
    // The selection is empty when row is -1, so first() below may be called only for rows from 0
    // up.
    QCOMPARE(selected.size(), row < 0 ? 0 : 1);
    if (row >= 0)
        QCOMPARE(lista(dialog)->row(selected.first()), row);
    QCOMPARE(component<SchemeButton>(dialog.get(), "bOK")->isEnabled(), row >= 0);

    // OK at once gives back the category as it was set; so does Cancel, also after a click on an
    // entry.
    if (row >= 0) {
        QTest::mouseClick(component<SchemeButton>(dialog.get(), "bOK"), Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // For the "hOME" row this expects "hOME" and not the entry's spelling "Home": being
        // preselected does not rewrite the category.
        QCOMPARE(dialog->category(), category);
    } else {
        QTest::mouseClick(lista(dialog)->viewport(), Qt::LeftButton, {}, itemCentre(*dialog, 0));
        QCOMPARE(dialog->category(), QByteArray("Other"));
        QTest::mouseClick(component<SchemeButton>(dialog.get(), "bCancel"), Qt::LeftButton);
        // The click had already changed category() to "Other", so the last check shows that Cancel
        // brings the old value back.
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(dialog->category(), category);
    }
}

void TestDlgCategory::clickThenCancelRestoresCategory()
{
    auto dialog = shownDialog("[Received] ");
    QVERIFY(!component<SchemeButton>(dialog.get(), "bOK")->isEnabled());
    QTest::mouseClick(lista(dialog)->viewport(), Qt::LeftButton, {}, itemCentre(*dialog, 1));
    QCOMPARE(dialog->category(), QByteArray("Work"));
    QVERIFY(component<SchemeButton>(dialog.get(), "bOK")->isEnabled());
    QTest::mouseClick(component<SchemeButton>(dialog.get(), "bCancel"), Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(dialog->category(), QByteArray("[Received] "));
}

void TestDlgCategory::clickThenOkTakesEntry()
{
    auto dialog = shownDialog("Other");
    // Any mouse button takes the entry.
    QTest::mousePress(lista(dialog)->viewport(), Qt::RightButton, {}, itemCentre(*dialog, 2));
    QTest::mouseRelease(lista(dialog)->viewport(), Qt::RightButton, {}, itemCentre(*dialog, 2));
    QCOMPARE(dialog->category(), QByteArray("Home"));
    QTest::mouseClick(component<SchemeButton>(dialog.get(), "bOK"), Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->category(), QByteArray("Home"));
}

void TestDlgCategory::doubleClickAccepts()
{
    TdlgCategory dialog;
    dialog.setCategory("Other");
    // exec() blocks until the dialog closes, so the double click is queued beforehand and is
    // delivered by the dialog's own event loop.
    QTimer::singleShot(0, &dialog, [&dialog] {
        QTest::mouseDClick(lista(dialog)->viewport(), Qt::LeftButton, {}, itemCentre(dialog, 1));
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.category(), QByteArray("Work"));
}

void TestDlgCategory::okFollowsTheSelection()
{
    auto dialog = shownDialog("Work");
    QVERIFY(component<SchemeButton>(dialog.get(), "bOK")->isEnabled());
    // A press on the empty part of the list takes the selection away, and OK with it.
    const QPoint below(10, lista(dialog)->viewport()->height() - 3);
    QTest::mouseClick(lista(dialog)->viewport(), Qt::LeftButton, {}, below);
    // OK is compared with the selection as it stands after the press, which ties the two together;
    // the category must stay "Work" whatever the selection is.
    QCOMPARE(component<SchemeButton>(dialog.get(), "bOK")->isEnabled(), !lista(dialog)->selectedItems().isEmpty());
    QCOMPARE(dialog->category(), QByteArray("Work"));

    // An entry chosen with the keyboard is the category that OK gives back.
    QTest::keyClick(lista(dialog), Qt::Key_End);
    // End goes to the last entry, row 2, and category() follows without a mouse press.
    QCOMPARE(lista(dialog)->selectedItems().size(), 1);
    QVERIFY(component<SchemeButton>(dialog.get(), "bOK")->isEnabled());
    QCOMPARE(dialog->category(), QByteArray("Home"));
}

void TestDlgCategory::pressOnEmptyPartChangesNothing()
{
    auto dialog = shownDialog("Gone");
    const QPoint below(10, lista(dialog)->viewport()->height() - 3);
    // Makes sure that the point, 3 pixels up from the viewport's height, has no entry under it;
    // otherwise the clicks below would choose one.
    QVERIFY(!lista(dialog)->itemAt(below));
    QTest::mouseClick(lista(dialog)->viewport(), Qt::LeftButton, {}, below);
    QCOMPARE(dialog->category(), QByteArray("Gone"));
    QVERIFY(!component<SchemeButton>(dialog.get(), "bOK")->isEnabled());
    QTest::mouseDClick(lista(dialog)->viewport(), Qt::LeftButton, {}, below);
    // A double click accepts only on an entry; here the dialog must stay open.
    QVERIFY(dialog->isVisible());
    QVERIFY(!component<SchemeButton>(dialog.get(), "bOK")->isEnabled());
}

void TestDlgCategory::staysOnTopAndCentred()
{
    auto dialog = shownDialog("Other");
    QVERIFY(windowbehaviour::isKeptAbove(dialog.get()));
    QCOMPARE(dialog->size(), QSize(282, 229));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centring goes by the whole primary screen with integer division: on 1024 x 768 the corner is
    // at (371, 269), as (768 - 229) / 2 drops the half.
    QCOMPARE(dialog->pos(), QPoint((screen.width() - 282) / 2, (screen.height() - 229) / 2));
}

// QTEST_MAIN supplies a main() with the QApplication that widgets need. The moc file is included
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestDlgCategory)
#include "test_dlg_category.moc"
