#include "notewin/dlg_password.h"

#include "platform/schemebevellabel.h"
#include "platform/schemebutton.h"
#include "platform/scripteddialogs.h"
#include "platform/windowbehaviour.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs action on the password dialog once AskPassword has shown it.
void whenDialogShows(std::function<void(TdlgPassword*)> action)
{
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<TdlgPassword*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        action(dialog);
    });
}

} // namespace

class TestDlgPassword final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void modeSetsHeightAndEdits_data();
    void modeSetsHeightAndEdits();
    void confirmOkNeedsEqualNonEmptyTexts();
    void enterInSecondEditWithMismatchShowsMessageAndStays();
    void enterInFirstEditOfConfirmMovesOn();
    void escapeCancels_data();
    void escapeCancels();
    void enterInEntryOnlyReturnsPassword();
    void enterInEntryOnlyWithEmptyEditGivesNoPassword();
    void enterInSecondEditWithBothEmptyEndsWithOk();
    void confirmedPasswordIsReturnedAsCodePageBytes();
    void warningShowsAndDialogStays();
};

void TestDlgPassword::modeSetsHeightAndEdits_data()
{
    QTest::addColumn<bool>("entryOnly");
    QTest::addColumn<int>("height");
    QTest::newRow("entry only") << true << 110;
    QTest::newRow("confirm") << false << 160;
}

void TestDlgPassword::modeSetsHeightAndEdits()
{
    QFETCH(bool, entryOnly);
    QFETCH(int, height);
    TdlgPassword dialog;
    QCOMPARE(dialog.size(), QSize(320, 133));
    dialog.EntryOnly = entryOnly;
    dialog.show();
    QCOMPARE(dialog.height(), height);
    QCOMPARE(dialog.width(), 320);
    QCOMPARE(dialog.ePass1->isVisible(), true);
    QCOMPARE(dialog.ePass2->isVisible(), !entryOnly);
    QCOMPARE(dialog.lPass2->isVisible(), !entryOnly);
    QCOMPARE(dialog.lWarn->isVisible(), !entryOnly);
    QCOMPARE(dialog.pCaption->caption(), QStringLiteral("Password..."));
    // A pinned note must not hide it.
    QVERIFY(windowbehaviour::isKeptAbove(&dialog));
    // The buttons keep their distance from the bottom edge whatever the height.
    QCOMPARE(dialog.bOK->geometry().bottom(), dialog.pMain->height() - 13 - 1);
    QVERIFY(!dialog.bOK->isEnabled());
    // Every character shows as "*".
    QCOMPARE(dialog.ePass1->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.ePass1->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, dialog.ePass1),
             int('*'));
}

void TestDlgPassword::confirmOkNeedsEqualNonEmptyTexts()
{
    TdlgPassword dialog;
    dialog.EntryOnly = false;
    dialog.show();
    QTest::keyClicks(dialog.ePass1, QStringLiteral("secret"));
    QVERIFY(!dialog.bOK->isEnabled());
    QTest::keyClicks(dialog.ePass2, QStringLiteral("secreT"));
    QVERIFY(!dialog.bOK->isEnabled());
    QCOMPARE(dialog.Password1, QStringLiteral("secret"));
    QCOMPARE(dialog.Password2, QStringLiteral("secreT"));
    QTest::keyClick(dialog.ePass2, Qt::Key_Backspace);
    QTest::keyClicks(dialog.ePass2, QStringLiteral("t"));
    QVERIFY(dialog.bOK->isEnabled());
    dialog.ePass1->clear();
    dialog.ePass2->clear();
    QVERIFY(!dialog.bOK->isEnabled());
}

void TestDlgPassword::enterInSecondEditWithMismatchShowsMessageAndStays()
{
    ScriptedDialogs boxes;
    boxes.answer(MessageAnswer::Ok);
    TdlgPassword dialog;
    dialog.EntryOnly = false;
    dialog.show();
    QTest::keyClicks(dialog.ePass1, QStringLiteral("abc"));
    QTest::keyClicks(dialog.ePass2, QStringLiteral("abd"));
    QTest::keyClick(dialog.ePass2, Qt::Key_Return);
    QCOMPARE(boxes.messageTexts(),
             QStringList{QStringLiteral("Re-entered password does not match the first password")});
    QVERIFY(boxes.shown().at(0).messageKind == MessageKind::Error);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.ePass1->text(), QStringLiteral("abc"));
    QCOMPARE(dialog.ePass2->text(), QStringLiteral("abd"));
}

void TestDlgPassword::enterInFirstEditOfConfirmMovesOn()
{
    TdlgPassword dialog;
    dialog.EntryOnly = false;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QTest::keyClicks(dialog.ePass1, QStringLiteral("abc"));
    QTest::keyClick(dialog.ePass1, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.ePass2->hasFocus());
}

void TestDlgPassword::escapeCancels_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("inSecondEdit");
    QTest::newRow("entry only") << false << false;
    QTest::newRow("confirm, first edit") << true << false;
    QTest::newRow("confirm, second edit") << true << true;
}

void TestDlgPassword::escapeCancels()
{
    QFETCH(bool, confirm);
    QFETCH(bool, inSecondEdit);
    whenDialogShows([inSecondEdit](TdlgPassword* dialog) {
        QTest::keyClicks(dialog->ePass1, QStringLiteral("same"));
        QTest::keyClicks(dialog->ePass2, QStringLiteral("same"));
        QTest::keyClick(inSecondEdit ? dialog->ePass2 : dialog->ePass1, Qt::Key_Escape);
    });
    QCOMPARE(AskPassword(confirm), QByteArray());
}

void TestDlgPassword::enterInEntryOnlyReturnsPassword()
{
    whenDialogShows([](TdlgPassword* dialog) {
        QVERIFY(dialog->EntryOnly);
        QTest::keyClicks(dialog->ePass1, QStringLiteral("open sesame"));
        QTest::keyClick(dialog->ePass1, Qt::Key_Enter);
    });
    QCOMPARE(AskPassword(false), QByteArray("open sesame"));
}

void TestDlgPassword::enterInEntryOnlyWithEmptyEditGivesNoPassword()
{
    whenDialogShows([](TdlgPassword* dialog) {
        QVERIFY(!dialog->bOK->isEnabled());
        QTest::keyClick(dialog->ePass1, Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    });
    QCOMPARE(AskPassword(false), QByteArray());
}

void TestDlgPassword::enterInSecondEditWithBothEmptyEndsWithOk()
{
    whenDialogShows([](TdlgPassword* dialog) {
        QVERIFY(!dialog->EntryOnly);
        QVERIFY(!dialog->bOK->isEnabled());
        QTest::keyClick(dialog->ePass2, Qt::Key_Return);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    });
    QCOMPARE(AskPassword(true), QByteArray());
}

void TestDlgPassword::confirmedPasswordIsReturnedAsCodePageBytes()
{
    whenDialogShows([](TdlgPassword* dialog) {
        QVERIFY(!dialog->EntryOnly);
        dialog->ePass1->insert(QStringLiteral("gr\u00FC\u00DF"));
        QTest::keyClick(dialog->ePass1, Qt::Key_Return);
        dialog->ePass2->insert(QStringLiteral("gr\u00FC\u00DF"));
        QVERIFY(dialog->bOK->isEnabled());
        QTest::mouseClick(dialog->bOK, Qt::LeftButton);
    });
    QCOMPARE(AskPassword(true), QByteArray("gr\xFC\xDF"));
}

void TestDlgPassword::warningShowsAndDialogStays()
{
    ScriptedDialogs boxes;
    boxes.answer(MessageAnswer::Ok);
    TdlgPassword dialog;
    dialog.EntryOnly = false;
    dialog.show();
    QTest::mouseClick(dialog.lWarn, Qt::LeftButton);
    QCOMPARE(boxes.messageTexts(), QStringList{QStringLiteral("Password-protected notes are encrypted with\r\n"
                                                              "the specified password. If you forget the\r\n"
                                                              "password, the contents of the note cannot\r\n"
                                                              "be recovered. (It's not simple XOR)")});
    QVERIFY(boxes.shown().at(0).messageKind == MessageKind::Warning);
    QVERIFY(dialog.isVisible());
}

QTEST_MAIN(TestDlgPassword)
#include "test_dlg_password.moc"
