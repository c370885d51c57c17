/*
 * Checks the password dialog in its two modes: entry only, with one edit, and confirm, with a
 * second edit that must match the first. Some tests hold a dialog directly and look at its state
 * between key presses. The others go through AskPassword, which blocks, so their input is queued
 * with whenDialogShows before the call and the returned bytes are checked after it. Message boxes
 * are answered by a script set up before the input that raises them.
 */
#include "notewintestsupport.h"

#include "notewin/dlg_password.h"

#include "platform/schemebevellabel.h"
#include "platform/schemebutton.h"
#include "platform/schemepanel.h"
#include "platform/scripteddialogs.h"
#include "platform/windowbehaviour.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The dialog's components, of a dialog or a pointer to one.
template <typename D> QLineEdit* ePass1(const D& dialog)
{
    return component<QLineEdit>(dialog, "ePass1");
}
template <typename D> QLineEdit* ePass2(const D& dialog)
{
    return component<QLineEdit>(dialog, "ePass2");
}
template <typename D> SchemeBevelLabel* lPass2(const D& dialog)
{
    return component<SchemeBevelLabel>(dialog, "lPass2");
}
template <typename D> SchemeBevelLabel* lWarn(const D& dialog)
{
    return component<SchemeBevelLabel>(dialog, "lWarn");
}
template <typename D> SchemePanel* pCaption(const D& dialog)
{
    return component<SchemePanel>(dialog, "pCaption");
}
template <typename D> SchemePanel* pMain(const D& dialog)
{
    return component<SchemePanel>(dialog, "pMain");
}
template <typename D> SchemeButton* bOK(const D& dialog)
{
    return component<SchemeButton>(dialog, "bOK");
}

// Runs action on the password dialog once AskPassword has shown it.
void whenDialogShows(std::function<void(TdlgPassword*)> action)
{
    // Must be called before AskPassword: the timer fires in the event loop of the modal dialog.
    // The lambda holds its own copy of action, since this function has returned by then. A failed
    // QVERIFY leaves the lambda only, not the test function.
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<TdlgPassword*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        action(dialog);
    });
}

} // namespace

// No note window environment is started here; each test makes its own dialog or lets AskPassword
// make one.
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
    // This is the size before a mode is chosen; setEntryOnly then brings the height to 110 or 160
    // and leaves the width alone.
    QCOMPARE(dialog.size(), QSize(320, 133));
    dialog.setEntryOnly(entryOnly);
    dialog.show();
    QCOMPARE(dialog.height(), height);
    QCOMPARE(dialog.width(), 320);
    QCOMPARE(ePass1(dialog)->isVisible(), true);
    QCOMPARE(ePass2(dialog)->isVisible(), !entryOnly);
    QCOMPARE(lPass2(dialog)->isVisible(), !entryOnly);
    QCOMPARE(lWarn(dialog)->isVisible(), !entryOnly);
    QCOMPARE(pCaption(dialog)->caption(), QStringLiteral("Password..."));
    // A pinned note must not hide it.
    QVERIFY(windowbehaviour::isKeptAbove(&dialog));
    // The buttons keep their distance from the bottom edge whatever the height.
    QCOMPARE(bOK(dialog)->geometry().bottom(), pMain(dialog)->height() - 13 - 1);
    // Both edits are still empty, which keeps OK off in either mode.
    QVERIFY(!bOK(dialog)->isEnabled());
    // Every character shows as "*".
    QCOMPARE(ePass1(dialog)->echoMode(), QLineEdit::Password);
    // The echo mode only turns masking on; the character drawn comes from the style, which is
    // asked with the edit itself because a style may answer differently for each widget.
    QCOMPARE(ePass1(dialog)->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, ePass1(dialog)),
             int('*'));
}

void TestDlgPassword::confirmOkNeedsEqualNonEmptyTexts()
{
    TdlgPassword dialog;
    dialog.setEntryOnly(false);
    dialog.show();
    QTest::keyClicks(ePass1(dialog), QStringLiteral("secret"));
    QVERIFY(!bOK(dialog)->isEnabled());
    // "secreT" differs from "secret" only in case, so the comparison must be case-sensitive.
    QTest::keyClicks(ePass2(dialog), QStringLiteral("secreT"));
    QVERIFY(!bOK(dialog)->isEnabled());
    // password() gives the first edit's text even while the two differ.
    QCOMPARE(dialog.password(), QStringLiteral("secret"));
    // Taking off the "T" and typing "t" makes the texts equal, and OK comes on with that change.
    QTest::keyClick(ePass2(dialog), Qt::Key_Backspace);
    QTest::keyClicks(ePass2(dialog), QStringLiteral("t"));
    QVERIFY(bOK(dialog)->isEnabled());
    // Two empty texts are equal too, but OK needs them to be non-empty as well.
    ePass1(dialog)->clear();
    ePass2(dialog)->clear();
    QVERIFY(!bOK(dialog)->isEnabled());
}

void TestDlgPassword::enterInSecondEditWithMismatchShowsMessageAndStays()
{
    ScriptedDialogs boxes;
    // The answer has to be ready before Enter is pressed, because the message comes up while that
    // key press is still being handled.
    boxes.answer(MessageAnswer::Ok);
    TdlgPassword dialog;
    dialog.setEntryOnly(false);
    dialog.show();
    QTest::keyClicks(ePass1(dialog), QStringLiteral("abc"));
    QTest::keyClicks(ePass2(dialog), QStringLiteral("abd"));
    QTest::keyClick(ePass2(dialog), Qt::Key_Return);
    QCOMPARE(boxes.messageTexts(),
             QStringList{QStringLiteral("Re-entered password does not match the first password")});
    QVERIFY(boxes.shown().at(0).messageKind == MessageKind::Error);
    QVERIFY(dialog.isVisible());
    // Rejected is also the result of a dialog that has not finished, so it is the visibility check
    // above that shows the dialog stayed open.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(ePass1(dialog)->text(), QStringLiteral("abc"));
    QCOMPARE(ePass2(dialog)->text(), QStringLiteral("abd"));
}

void TestDlgPassword::enterInFirstEditOfConfirmMovesOn()
{
    TdlgPassword dialog;
    dialog.setEntryOnly(false);
    dialog.show();
    // A widget has focus only in the active window, so the dialog is made active before hasFocus()
    // is checked.
    QApplication::setActiveWindow(&dialog);
    QTest::keyClicks(ePass1(dialog), QStringLiteral("abc"));
    QTest::keyClick(ePass1(dialog), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    // The second edit is still empty here, so Enter in the first one moves on and does not compare
    // the texts.
    QVERIFY(ePass2(dialog)->hasFocus());
}

void TestDlgPassword::escapeCancels_data()
{
    // The confirm column is the argument of AskPassword, the opposite of entryOnly() on the
    // dialog.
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
        // Equal, non-empty texts would be accepted, so the empty result below can come only from
        // Escape. In entry-only mode the second edit is hidden, but it is still a child of the
        // dialog and is found by name.
        QTest::keyClicks(ePass1(dialog), QStringLiteral("same"));
        QTest::keyClicks(ePass2(dialog), QStringLiteral("same"));
        QTest::keyClick(inSecondEdit ? ePass2(dialog) : ePass1(dialog), Qt::Key_Escape);
    });
    QCOMPARE(AskPassword(confirm), QByteArray());
}

void TestDlgPassword::enterInEntryOnlyReturnsPassword()
{
    whenDialogShows([](TdlgPassword* dialog) {
        QVERIFY(dialog->entryOnly());
        QTest::keyClicks(ePass1(dialog), QStringLiteral("open sesame"));
        // Key_Enter is the key of the numeric keypad; other tests press Key_Return, so both are
        // covered.
        QTest::keyClick(ePass1(dialog), Qt::Key_Enter);
    });
    QCOMPARE(AskPassword(false), QByteArray("open sesame"));
}

void TestDlgPassword::enterInEntryOnlyWithEmptyEditGivesNoPassword()
{
    whenDialogShows([](TdlgPassword* dialog) {
        QVERIFY(!bOK(dialog)->isEnabled());
        // Enter ends the dialog as accepted although OK is disabled, so it does not depend on the
        // button.
        QTest::keyClick(ePass1(dialog), Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    });
    // The result is empty as after Escape: a caller of AskPassword cannot tell an accepted empty
    // password from a cancelled dialog.
    QCOMPARE(AskPassword(false), QByteArray());
}

void TestDlgPassword::enterInSecondEditWithBothEmptyEndsWithOk()
{
    whenDialogShows([](TdlgPassword* dialog) {
        QVERIFY(!dialog->entryOnly());
        QVERIFY(!bOK(dialog)->isEnabled());
        // Two empty texts match, so there is no mismatch message and the dialog ends as accepted,
        // with no password.
        QTest::keyClick(ePass2(dialog), Qt::Key_Return);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    });
    QCOMPARE(AskPassword(true), QByteArray());
}

void TestDlgPassword::confirmedPasswordIsReturnedAsCodePageBytes()
{
    whenDialogShows([](TdlgPassword* dialog) {
        QVERIFY(!dialog->entryOnly());
        ePass1(dialog)->insert(QStringLiteral("gr\u00FC\u00DF"));
        // In confirm mode Enter here only moves to the second edit; the dialog stays open for the
        // text that follows.
        QTest::keyClick(ePass1(dialog), Qt::Key_Return);
        ePass2(dialog)->insert(QStringLiteral("gr\u00FC\u00DF"));
        QVERIFY(bOK(dialog)->isEnabled());
        QTest::mouseClick(bOK(dialog), Qt::LeftButton);
    });
    // The result has one byte for each character, four in all; the same text in UTF-8 would take
    // six.
    QCOMPARE(AskPassword(true), QByteArray("gr\xFC\xDF"));
}

void TestDlgPassword::warningShowsAndDialogStays()
{
    ScriptedDialogs boxes;
    boxes.answer(MessageAnswer::Ok);
    TdlgPassword dialog;
    dialog.setEntryOnly(false);
    dialog.show();
    // Confirm mode is needed for this click, since the warning label is hidden in entry-only mode.
    QTest::mouseClick(lWarn(dialog), Qt::LeftButton);
    QCOMPARE(boxes.messageTexts(), QStringList{QStringLiteral("Password-protected notes are encrypted with\r\n"
                                                              "the specified password. If you forget the\r\n"
                                                              "password, the contents of the note cannot\r\n"
                                                              "be recovered. (It's not simple XOR)")});
    QVERIFY(boxes.shown().at(0).messageKind == MessageKind::Warning);
    QVERIFY(dialog.isVisible());
}

QTEST_MAIN(TestDlgPassword)
#include "test_dlg_password.moc"
