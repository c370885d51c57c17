/*
 * Checks the transfer dialog by taking snapshots of its step, status lines and buttons and
 * comparing them whole. The step goes from 0 (waiting for a receiver) through 1 and 2 (the two
 * paused stages) to 3 (finished, Close shown). A recording function replaces the pause, so the
 * walk runs without waiting and each stage is caught as it happens. The dialog is made while the
 * note window environment is running and is destroyed before it.
 */
#include "notewintestsupport.h"

#include "notewin/dlg_Transfer.h"

#include "platform/schemebutton.h"
#include "platform/schemecheckbox.h"

#include <QComboBox>
#include <QDir>
#include <QSignalSpy>

#include <memory>

namespace {

// What the dialog shows at one moment.
struct State
{
    // The steps checked here run from 0 to 3, so -1 marks a snapshot not yet filled in.
    int step = -1;
    QString marked; // the marked status line's name, or empty
    // The order counts in comparisons; stateOf adds the names as rbSend, rbConnect, rbDone.
    QStringList enabledLines;
    bool receiverEnabled = false;
    bool sendEnabled = false;
    bool closeShown = false;

    bool operator==(const State& o) const
    {
        return step == o.step && marked == o.marked && enabledLines == o.enabledLines &&
               receiverEnabled == o.receiverEnabled && sendEnabled == o.sendEnabled && closeShown == o.closeShown;
    }
};

// QCOMPARE calls this to print a State when a comparison fails, and frees the text with delete[],
// which is why it comes from qstrdup. The two strings go into one arg() call, so a percent sign in
// the first is not taken for a place marker.
char* toString(const State& s)
{
    return qstrdup(QStringLiteral("step %1, marked '%2', enabled [%3], receiver %4, send %5, close %6")
                       .arg(s.step)
                       .arg(s.marked, s.enabledLines.join(QLatin1Char(',')))
                       .arg(s.receiverEnabled)
                       .arg(s.sendEnabled)
                       .arg(s.closeShown)
                       .toUtf8()
                       .constData());
}

State stateOf(QWidget* d)
{
    State s;
    // The step is read from TransferStep and not from d, so a snapshot fits only the dialog that
    // last set it.
    s.step = TransferStep;
    for (const char* name : {"rbSend", "rbConnect", "rbDone"}) {
        auto* line = component<SchemeRadioButton>(d, name);
        if (line->isChecked())
            s.marked = QString::fromLatin1(name);
        if (line->isEnabled())
            s.enabledLines.append(QString::fromLatin1(name));
    }
    s.receiverEnabled = component<QComboBox>(d, "cbReceivers")->isEnabled();
    s.sendEnabled = component<SchemeButton>(d, "bDoSend")->isEnabled();
    // isVisibleTo(d) tells whether the button would show if d did, so the answer also holds while
    // the dialog itself is hidden.
    s.closeShown = component<SchemeButton>(d, "bDoClose")->isVisibleTo(d);
    return s;
}

// The state at step 0: only the first line is marked and enabled, and a receiver can be entered.
// Send depends on the receiver, so it is the one value passed in.
State waiting(bool sendEnabled)
{
    return {0, QStringLiteral("rbSend"), {QStringLiteral("rbSend")}, true, sendEnabled, false};
}

} // namespace

class TestDlgTransfer final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env = std::make_unique<NoteWindowEnvironment>(); }
    void cleanup()
    {
        // The dialog goes first, while the store it was made with is still running.
        m_dialog.reset();
        m_env.reset();
    }

    void createdHiddenWithAFreshNote()
    {
        // Set before makeDialog, because the dialog makes its note from DefaultNote when it is
        // created.
        DefaultNote.Category = "Work";
        makeDialog();
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_dialog->size(), QSize(266, 190));
        QCOMPARE(m_dialog->note().Category, QByteArray("Work"));
        QVERIFY(m_dialog->note().hasBody());
        QVERIFY(m_dialog->note().FileName.startsWith(NotesFolder()));
        QCOMPARE(component<SchemeButton>(m_dialog.get(), "bClose")->text(), QStringLiteral("X"));
    }

    void sendNeedsAReceiver_data()
    {
        QTest::addColumn<QString>("receiver");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks") << QStringLiteral("   ") << false;
        // Neither character is a space, yet both count as blank, so this text leaves Send
        // disabled.
        QTest::newRow("a tab and a control character") << QStringLiteral("\t\x01") << false;
        QTest::newRow("a name") << QStringLiteral("bob") << true;
        // Blanks around a name do not matter, as long as something else is there.
        QTest::newRow("a name in blanks") << QStringLiteral("  10.0.0.7 ") << true;
    }
    void sendNeedsAReceiver()
    {
        QFETCH(QString, receiver);
        QFETCH(bool, enabled);
        makeDialog();
        m_dialog->show();
        QCOMPARE(stateOf(m_dialog.get()), waiting(false));
        receiverBox()->setEditText(receiver);
        QCOMPARE(stateOf(m_dialog.get()), waiting(enabled));
        receiverBox()->lineEdit()->clear();
        QCOMPARE(stateOf(m_dialog.get()), waiting(false));
    }

    // Send walks through connecting and sending, a pause of two seconds after each, and ends with
    // Close shown; a second showing starts over.
    void sendStepsThrough()
    {
        makeDialog();
        QList<State> atPauses;
        QList<int> pauses;
        // Stands in for the wait: it notes the length asked for and takes a snapshot at that
        // moment, then returns at once. It refers to locals of this test, so the dialog must not
        // pause after the test has ended.
        m_dialog->setPause([&](int ms) {
            pauses.append(ms);
            atPauses.append(stateOf(m_dialog.get()));
        });
        m_dialog->show();
        QTest::keyClicks(receiverBox()->lineEdit(), QStringLiteral("bob"));
        savePicture(QStringLiteral("transfer-waiting"));
        // With pauses that return at once, the whole walk is over when this click returns.
        QTest::mouseClick(component<SchemeButton>(m_dialog.get(), "bDoSend"), Qt::LeftButton);

        QCOMPARE(pauses, (QList<int>{2000, 2000}));
        QCOMPARE(atPauses.size(), 2);
        QCOMPARE(atPauses[0],
                 (State{1, QStringLiteral("rbConnect"), {QStringLiteral("rbConnect")}, false, false, false}));
        QCOMPARE(atPauses[1], (State{2, QStringLiteral("rbDone"), {QStringLiteral("rbDone")}, false, false, false}));
        // At the end no line is marked or enabled and Close is the only thing offered.
        QCOMPARE(stateOf(m_dialog.get()), (State{3, QString(), {}, false, false, true}));
        savePicture(QStringLiteral("transfer-done"));

        // The spy has to be in place before the click, or the signal would be missed.
        QSignalSpy finished(m_dialog.get(), &QDialog::finished);
        QTest::mouseClick(component<SchemeButton>(m_dialog.get(), "bDoClose"), Qt::LeftButton);
        QCOMPARE(finished.size(), 1);
        // Closing gives Rejected even after a completed walk, so the result does not tell whether
        // the note was sent.
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
        QVERIFY(!m_dialog->isVisible());

        // A changed caption shows that the next showing sets the texts anew, not merely the step
        // and the buttons.
        component<SchemeRadioButton>(m_dialog.get(), "rbConnect")->setText(QStringLiteral("changed"));
        m_dialog->show();
        QCOMPARE(stateOf(m_dialog.get()), waiting(true)); // the receiver is still there
        QCOMPARE(component<SchemeRadioButton>(m_dialog.get(), "rbConnect")->text(), QStringLiteral("Connect..."));
        QCOMPARE(component<SchemeRadioButton>(m_dialog.get(), "rbDone")->text(), QStringLiteral("Send Note..."));
    }

    // TransferNote shows the one dialog modally for a copy of the note; X ends it.
    void transferNoteShowsTheDialogModally()
    {
        makeDialog();
        // TransferNote works on the dialog that this global points to, so it is set before the
        // call.
        dlgTransfer = m_dialog.get();
        TNoteRecord note;
        InitNoteRecord(DefaultNote, note);
        note.Name = "Shopping";
        SetNoteBodyText(note, "milk\r\neggs");
        bool wasShown = false;
        // Queued before TransferNote, which blocks until the dialog closes. What was seen is kept
        // in wasShown and checked afterwards.
        QTimer::singleShot(0, m_dialog.get(), [&] {
            wasShown = m_dialog->isVisible() && m_dialog->isModal();
            QTest::mouseClick(component<SchemeButton>(m_dialog.get(), "bClose"), Qt::LeftButton);
        });
        QCOMPARE(TransferNote(note), int(QDialog::Rejected));
        QVERIFY(wasShown);
        QCOMPARE(m_dialog->note().Name, QByteArray("Shopping"));
        // The text was set without a final line break and reads back with one: each body line, the
        // last included, ends in \r\n.
        QCOMPARE(NoteBodyText(m_dialog->note()), QByteArray("milk\r\neggs\r\n"));
        FreeNoteRecord(note);
        m_dialog.reset();
        // Destroying the dialog clears the global pointer, so it is not left dangling.
        QVERIFY(dlgTransfer == nullptr);
    }

private:
    // A picture beside the tests (notewin-screenshots/), to check the look by eye.
    void savePicture(const QString& name)
    {
        // Lets pending layout and paint events run before the picture is taken.
        QApplication::processEvents();
        const QImage picture = m_dialog->grab().toImage();
        // The size is in picture pixels, so this expects a screen scale of 1.
        QCOMPARE(picture.size(), QSize(266, 190));
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/notewin-screenshots");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
    void makeDialog() { m_dialog = std::make_unique<TdlgTransfer>(); }
    QComboBox* receiverBox() { return component<QComboBox>(m_dialog.get(), "cbReceivers"); }

    std::unique_ptr<NoteWindowEnvironment> m_env;
    // Declared after m_env so that it is destroyed first if cleanup has not run: members go in
    // reverse order.
    std::unique_ptr<TdlgTransfer> m_dialog;
};

QTEST_MAIN(TestDlgTransfer)
#include "test_dlg_transfer.moc"
