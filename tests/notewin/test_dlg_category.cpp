#include "notewintestsupport.h"

#include "notewin/dlg_category.h"

#include "platform/schemebutton.h"
#include "platform/schemepanel.h"
#include "platform/windowbehaviour.h"

#include <QScreen>

#include <memory>

namespace {

QStringList listed(const TdlgCategory& dialog)
{
    QStringList names;
    for (int i = 0; i < dialog.lista->count(); ++i)
        names.append(dialog.lista->item(i)->text());
    return names;
}

QPoint itemCentre(const TdlgCategory& dialog, int row)
{
    return dialog.lista->visualItemRect(dialog.lista->item(row)).center();
}

} // namespace

class TestDlgCategory final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<NoteWindowEnvironment>();
        m_env->mainWindow.categories = {"Other", "Work", "[Received] ", "Home"};
    }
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
    std::unique_ptr<TdlgCategory> shownDialog(const QByteArray& category)
    {
        auto dialog = std::make_unique<TdlgCategory>();
        dialog->Category = category;
        dialog->show();
        return dialog;
    }

    std::unique_ptr<NoteWindowEnvironment> m_env;
};

void TestDlgCategory::listsTreeCategoriesButTheReceivedOne()
{
    auto dialog = shownDialog("Other");
    QCOMPARE(listed(*dialog), QStringList({QStringLiteral("Other"), QStringLiteral("Work"), QStringLiteral("Home")}));
    QCOMPARE(dialog->pCaption->height(), 21);
    // The list was filled at creation: a later tree does not change it.
    m_env->mainWindow.categories.append("Later");
    dialog->hide();
    dialog->show();
    QCOMPARE(dialog->lista->count(), 3);
}

void TestDlgCategory::preselection_data()
{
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
    const QList<QListWidgetItem*> selected = dialog->lista->selectedItems();
    QCOMPARE(selected.size(), row < 0 ? 0 : 1);
    if (row >= 0)
        QCOMPARE(dialog->lista->row(selected.first()), row);
    QCOMPARE(dialog->bOK->isEnabled(), row >= 0);
    QCOMPARE(dialog->CategoryAtShow, category);

    // OK at once gives back the category as it was set.
    if (row >= 0) {
        QTest::mouseClick(dialog->bOK, Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->Category, category);
    }
}

void TestDlgCategory::clickThenCancelRestoresCategory()
{
    auto dialog = shownDialog("[Received] ");
    QVERIFY(!dialog->bOK->isEnabled());
    QTest::mouseClick(dialog->lista->viewport(), Qt::LeftButton, {}, itemCentre(*dialog, 1));
    QCOMPARE(dialog->Category, QByteArray("Work"));
    QVERIFY(dialog->bOK->isEnabled());
    QTest::mouseClick(dialog->bCancel, Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(dialog->Category, QByteArray("[Received] "));
}

void TestDlgCategory::clickThenOkTakesEntry()
{
    auto dialog = shownDialog("Other");
    // Any mouse button takes the entry.
    QTest::mousePress(dialog->lista->viewport(), Qt::RightButton, {}, itemCentre(*dialog, 2));
    QTest::mouseRelease(dialog->lista->viewport(), Qt::RightButton, {}, itemCentre(*dialog, 2));
    QCOMPARE(dialog->Category, QByteArray("Home"));
    QTest::mouseClick(dialog->bOK, Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->Category, QByteArray("Home"));
}

void TestDlgCategory::doubleClickAccepts()
{
    TdlgCategory dialog;
    dialog.Category = "Other";
    QTimer::singleShot(0, &dialog, [&dialog] {
        QTest::mouseDClick(dialog.lista->viewport(), Qt::LeftButton, {}, itemCentre(dialog, 1));
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.Category, QByteArray("Work"));
}

void TestDlgCategory::okFollowsTheSelection()
{
    auto dialog = shownDialog("Work");
    QVERIFY(dialog->bOK->isEnabled());
    // A press on the empty part of the list takes the selection away, and OK with it.
    const QPoint below(10, dialog->lista->viewport()->height() - 3);
    QTest::mouseClick(dialog->lista->viewport(), Qt::LeftButton, {}, below);
    QCOMPARE(dialog->bOK->isEnabled(), !dialog->lista->selectedItems().isEmpty());
    QCOMPARE(dialog->Category, QByteArray("Work"));

    // An entry chosen with the keyboard is the category that OK gives back.
    QTest::keyClick(dialog->lista, Qt::Key_End);
    QCOMPARE(dialog->lista->selectedItems().size(), 1);
    QVERIFY(dialog->bOK->isEnabled());
    QCOMPARE(dialog->Category, QByteArray("Home"));
}

void TestDlgCategory::pressOnEmptyPartChangesNothing()
{
    auto dialog = shownDialog("Gone");
    const QPoint below(10, dialog->lista->viewport()->height() - 3);
    QVERIFY(!dialog->lista->itemAt(below));
    QTest::mouseClick(dialog->lista->viewport(), Qt::LeftButton, {}, below);
    QCOMPARE(dialog->Category, QByteArray("Gone"));
    QVERIFY(!dialog->bOK->isEnabled());
    QTest::mouseDClick(dialog->lista->viewport(), Qt::LeftButton, {}, below);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->bOK->isEnabled());
}

void TestDlgCategory::staysOnTopAndCentred()
{
    auto dialog = shownDialog("Other");
    QVERIFY(windowbehaviour::isKeptAbove(dialog.get()));
    QCOMPARE(dialog->size(), QSize(282, 229));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(dialog->pos(), QPoint((screen.width() - 282) / 2, (screen.height() - 229) / 2));
}

QTEST_MAIN(TestDlgCategory)
#include "test_dlg_category.moc"
