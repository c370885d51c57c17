#include "notewin/frame_sheetRich.h"
#include "notewin/frame_sheettext.h"

#include "platform/rtf/richedit.h"
#include "platform/schemeflatbutton.h"
#include "platform/schemepanel.h"

#include "platform/scripteddialogs.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

namespace {

const QByteArray kStyledRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 plain \\b bold\\b0  \\i italic\\i0  "
                              "\\ul under\\ulnone  end\\par}";

// A sheet hosted like a note window hosts it: in a scheme panel, filling it.
struct HostedRich
{
    SchemePanel host;
    TframeSheetRich* sheet;

    explicit HostedRich(bool toolbar = true, bool locked = false)
    {
        host.resize(320, 240);
        sheet = new TframeSheetRich(&host);
        sheet->setGeometry(host.rect());
        sheet->ToolbarVisible = toolbar;
        sheet->Locked = locked;
        sheet->Init();
        host.show();
    }

    // Puts the caret at the middle of the first occurrence of word.
    void caretInto(const QString& word)
    {
        const int at = sheet->Editor->toPlainText().indexOf(word);
        QVERIFY(at >= 0);
        QTextCursor cursor = sheet->Editor->textCursor();
        cursor.setPosition(at + int(word.size()) / 2);
        sheet->Editor->setTextCursor(cursor);
    }

    void select(const QString& word)
    {
        const int at = sheet->Editor->toPlainText().indexOf(word);
        QVERIFY(at >= 0);
        QTextCursor cursor = sheet->Editor->textCursor();
        cursor.setPosition(at);
        cursor.setPosition(at + int(word.size()), QTextCursor::KeepAnchor);
        sheet->Editor->setTextCursor(cursor);
    }

    QList<bool> alignmentToggles() const
    {
        return {sheet->bLeft->isToggled(), sheet->bCenter->isToggled(), sheet->bRight->isToggled()};
    }
};

} // namespace

class TestSheets final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void toolbarFollowsCaret_data();
    void toolbarFollowsCaret();
    void cutAndCopyNeedASelection();
    void boldWithoutSelectionChangesDefaultAttributes();
    void boldWithSelectionChangesOnlyTheSelection();
    void alignmentButtons();
    void bulletButtonFollowsAndSetsParagraph();
    void lockedSheetHasNoToolbar();
    void hidingAndShowingToolbar();
    void plainLinesInThenRtfOut();
    void editsSetModifiedButFillingDoesNot();
    void rightPressOpensMenuWithCutAndCopyDisabled();
    void clipboardCommands();
    void fontAndColourDialogsChangeTheSelection();
    void textSheetTakesHostColoursAndKeepsLines();
};

void TestSheets::toolbarFollowsCaret_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::newRow("plain") << "plain" << false << false << false;
    QTest::newRow("bold") << "bold" << true << false << false;
    QTest::newRow("italic") << "italic" << false << true << false;
    QTest::newRow("underlined") << "under" << false << false << true;
}

void TestSheets::toolbarFollowsCaret()
{
    QFETCH(QString, word);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    HostedRich r;
    r.sheet->SetContent(SplitNoteText(kStyledRtf));
    NoteBody before;
    r.sheet->GetContent(before, false);
    r.caretInto(QStringLiteral("end"));
    r.caretInto(word);
    QCOMPARE(r.sheet->bBold->isToggled(), bold);
    QCOMPARE(r.sheet->bItalic->isToggled(), italic);
    QCOMPARE(r.sheet->bUnderline->isToggled(), underline);
    QCOMPARE(r.alignmentToggles(), (QList<bool>{true, false, false}));
    QVERIFY(!r.sheet->Updating);
    NoteBody after;
    r.sheet->GetContent(after, false);
    QCOMPARE(after, before);
    QVERIFY(!r.sheet->Modified);
}

void TestSheets::cutAndCopyNeedASelection()
{
    HostedRich r;
    r.sheet->SetContent(SplitNoteText(kStyledRtf));
    r.caretInto(QStringLiteral("bold"));
    QVERIFY(!r.sheet->bCut->isEnabled());
    QVERIFY(!r.sheet->bCopy->isEnabled());
    QVERIFY(r.sheet->bPaste->isEnabled());
    r.select(QStringLiteral("bold"));
    QVERIFY(r.sheet->bCut->isEnabled());
    QVERIFY(r.sheet->bCopy->isEnabled());
}

void TestSheets::boldWithoutSelectionChangesDefaultAttributes()
{
    HostedRich r;
    r.sheet->SetContent({QByteArray("hello world")});
    r.caretInto(QStringLiteral("hello"));
    QVERIFY(!r.sheet->Editor->defaultAttributes().bold);
    QTest::mouseClick(r.sheet->bBold, Qt::LeftButton);
    QVERIFY(r.sheet->bBold->isToggled());
    QVERIFY(r.sheet->Editor->defaultAttributes().bold);
    QVERIFY(r.sheet->CurrentAttributes().bold);
    // The word under the caret was not singled out.
    r.select(QStringLiteral("hello"));
    const bool helloBold = r.sheet->Editor->selectionAttributes().bold;
    r.select(QStringLiteral("world"));
    QCOMPARE(r.sheet->Editor->selectionAttributes().bold, helloBold);
}

void TestSheets::boldWithSelectionChangesOnlyTheSelection()
{
    HostedRich r;
    r.sheet->SetContent({QByteArray("hello world")});
    r.select(QStringLiteral("world"));
    QTest::mouseClick(r.sheet->bBold, Qt::LeftButton);
    QVERIFY(r.sheet->Editor->selectionAttributes().bold);
    QVERIFY(!r.sheet->Editor->defaultAttributes().bold);
    r.select(QStringLiteral("hello"));
    QVERIFY(!r.sheet->Editor->selectionAttributes().bold);
    QVERIFY(!r.sheet->bBold->isToggled());
}

void TestSheets::alignmentButtons()
{
    HostedRich r;
    r.sheet->SetContent({QByteArray("one"), QByteArray("two")});
    r.caretInto(QStringLiteral("one"));
    QCOMPARE(r.alignmentToggles(), (QList<bool>{true, false, false}));

    // The toggled button stays toggled when pressed again.
    QTest::mouseClick(r.sheet->bLeft, Qt::LeftButton);
    QCOMPARE(r.alignmentToggles(), (QList<bool>{true, false, false}));
    QCOMPARE(r.sheet->Editor->paragraphAlignment(), RichEdit::Alignment::Left);

    QTest::mouseClick(r.sheet->bCenter, Qt::LeftButton);
    QCOMPARE(r.alignmentToggles(), (QList<bool>{false, true, false}));
    QCOMPARE(r.sheet->Editor->paragraphAlignment(), RichEdit::Alignment::Center);
    QTest::mouseClick(r.sheet->bCenter, Qt::LeftButton);
    QCOMPARE(r.alignmentToggles(), (QList<bool>{false, true, false}));

    QTest::mouseClick(r.sheet->bRight, Qt::LeftButton);
    QCOMPARE(r.alignmentToggles(), (QList<bool>{false, false, true}));
    QCOMPARE(r.sheet->Editor->paragraphAlignment(), RichEdit::Alignment::Right);

    // Only the caret's paragraph changed; the buttons follow the caret into the other one.
    r.caretInto(QStringLiteral("two"));
    QCOMPARE(r.alignmentToggles(), (QList<bool>{true, false, false}));
    r.caretInto(QStringLiteral("one"));
    QCOMPARE(r.alignmentToggles(), (QList<bool>{false, false, true}));
}

void TestSheets::bulletButtonFollowsAndSetsParagraph()
{
    HostedRich r;
    r.sheet->SetContent({QByteArray("one"), QByteArray("two")});
    r.caretInto(QStringLiteral("two"));
    QTest::mouseClick(r.sheet->bBullets, Qt::LeftButton);
    QVERIFY(r.sheet->Editor->paragraphBulleted());
    r.caretInto(QStringLiteral("one"));
    QVERIFY(!r.sheet->bBullets->isToggled());
    r.caretInto(QStringLiteral("two"));
    QVERIFY(r.sheet->bBullets->isToggled());
}

void TestSheets::lockedSheetHasNoToolbar()
{
    HostedRich r(/*toolbar*/ true, /*locked*/ true);
    QVERIFY(!r.sheet->ToolbarVisible);
    QVERIFY(!r.sheet->pToolbar->isVisible());
    QVERIFY(!r.sheet->bArrowShow->isVisible());
    QVERIFY(!r.sheet->bArrowHide->isVisible());
    QCOMPARE(r.sheet->Editor->geometry().top(), 0);
}

void TestSheets::hidingAndShowingToolbar()
{
    HostedRich r(/*toolbar*/ true);
    QCOMPARE(r.sheet->pToolbar->height(), 29);
    QCOMPARE(r.sheet->pToolbar->bevelOuter(), BevelStyle::Raised);
    QVERIFY(r.sheet->bBold->isVisible());
    QVERIFY(r.sheet->bArrowHide->isVisible());
    QVERIFY(!r.sheet->bArrowShow->isVisible());

    QTest::mouseClick(r.sheet->bArrowHide, Qt::LeftButton);
    QVERIFY(!r.sheet->ToolbarVisible);
    QVERIFY(r.sheet->Modified);
    QCOMPARE(r.sheet->pToolbar->height(), 12);
    QCOMPARE(r.sheet->pToolbar->bevelOuter(), BevelStyle::None);
    QVERIFY(r.sheet->bArrowShow->isVisible());
    QCOMPARE(r.sheet->bArrowShow->geometry(), QRect(0, 0, 21, 12));
    for (SchemeFlatButton* b : r.sheet->pToolbar->findChildren<SchemeFlatButton*>()) {
        if (b != r.sheet->bArrowShow)
            QVERIFY2(!b->isVisible(), qPrintable(b->objectName()));
    }

    r.sheet->Modified = false;
    QTest::mouseClick(r.sheet->bArrowShow, Qt::LeftButton);
    QVERIFY(r.sheet->ToolbarVisible);
    QVERIFY(r.sheet->Modified);
    QCOMPARE(r.sheet->pToolbar->height(), 29);
    QVERIFY(!r.sheet->bArrowShow->isVisible());
}

void TestSheets::plainLinesInThenRtfOut()
{
    HostedRich r;
    r.sheet->SetContent({QByteArray("a"), QByteArray("b")});
    QCOMPARE(r.sheet->Editor->plainText(), QStringLiteral("a\nb"));
    NoteBody rtf;
    r.sheet->GetContent(rtf, false);
    QVERIFY(!rtf.isEmpty());
    QVERIFY(rtf.first().startsWith("{\\rtf"));
    NoteBody plain;
    r.sheet->GetContent(plain, true);
    QCOMPARE(plain, (NoteBody{"a", "b"}));

    // The RTF read back gives the same two lines.
    HostedRich again;
    again.sheet->SetContent(rtf);
    QCOMPARE(again.sheet->Editor->plainText(), QStringLiteral("a\nb"));
}

void TestSheets::editsSetModifiedButFillingDoesNot()
{
    HostedRich r;
    r.sheet->SetContent({QByteArray("text")});
    QVERIFY(!r.sheet->Modified);
    QTest::keyClicks(r.sheet->Editor, QStringLiteral("x"));
    QVERIFY(r.sheet->Modified);
    QCOMPARE(r.sheet->Editor->plainText(), QStringLiteral("xtext"));
    QTest::mouseClick(r.sheet->bUndo, Qt::LeftButton);
    QCOMPARE(r.sheet->Editor->plainText(), QStringLiteral("text"));
}

void TestSheets::rightPressOpensMenuWithCutAndCopyDisabled()
{
    HostedRich r;
    r.sheet->SetContent({QByteArray("text")});
    QTest::mousePress(r.sheet->Editor->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(r.sheet->pop->isVisible());
    QVERIFY(!r.sheet->miCut->isEnabled());
    QVERIFY(!r.sheet->miCopy->isEnabled());
    QVERIFY(r.sheet->miPaste->isEnabled());
    QCOMPARE(r.sheet->pop->actions().size(), 5);
    r.sheet->pop->hide();
    r.select(QStringLiteral("text"));
    QTest::mousePress(r.sheet->Editor->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(r.sheet->miCut->isEnabled());
    QVERIFY(r.sheet->miCopy->isEnabled());
    r.sheet->pop->hide();
}

void TestSheets::fontAndColourDialogsChangeTheSelection()
{
    ScriptedDialogs dialogs;
    HostedRich r;
    r.sheet->SetContent(SplitNoteText(kStyledRtf));
    r.select(QStringLiteral("plain"));
    const TextAttributes before = r.sheet->Editor->selectionAttributes();

    dialogs.cancelFont();
    QTest::mouseClick(r.sheet->bFont, Qt::LeftButton);
    dialogs.cancelColor();
    QTest::mouseClick(r.sheet->bColor, Qt::LeftButton);
    QCOMPARE(r.sheet->Editor->selectionAttributes(), before);

    FontDialogState chosen;
    chosen.font = QFont(QStringLiteral("Courier"));
    chosen.font.setPointSize(14);
    chosen.font.setItalic(true);
    chosen.font.setStrikeOut(true);
    chosen.color = QColor(0, 0, 255);
    dialogs.answerFont(chosen);
    QTest::mouseClick(r.sheet->bFont, Qt::LeftButton);
    TextAttributes after = r.sheet->Editor->selectionAttributes();
    QCOMPARE(after.fontName, QStringLiteral("Courier"));
    QCOMPARE(after.size, 14);
    QVERIFY(after.italic);
    QVERIFY(after.strikeOut);
    QVERIFY(r.sheet->Editor->rtfContent().contains("\\strike plain"));
    QVERIFY(!after.bold);
    QCOMPARE(after.color, std::uint32_t(0xFF0000));

    dialogs.answerColor(QColor(0, 128, 0));
    QTest::mouseClick(r.sheet->bColor, Qt::LeftButton);
    after = r.sheet->Editor->selectionAttributes();
    QCOMPARE(after.color, std::uint32_t(0x008000));
    QCOMPARE(after.fontName, QStringLiteral("Courier"));

    // The rest of the text kept its look.
    r.select(QStringLiteral("end"));
    QCOMPARE(r.sheet->Editor->selectionAttributes().fontName, before.fontName);
    QVERIFY(dialogs.allAnswered());
}

void TestSheets::clipboardCommands()
{
    HostedRich r;
    r.sheet->SetContent({QByteArray("hello world")});
    r.select(QStringLiteral("hello "));
    QTest::mouseClick(r.sheet->bCut, Qt::LeftButton);
    QCOMPARE(r.sheet->Editor->plainText(), QStringLiteral("world"));
    QVERIFY(r.sheet->Modified);
    r.caretInto(QStringLiteral("world"));
    QTest::mouseClick(r.sheet->bPaste, Qt::LeftButton);
    QCOMPARE(r.sheet->Editor->plainText(), QStringLiteral("wohello rld"));

    r.sheet->miSelect->trigger();
    QCOMPARE(r.sheet->Editor->textCursor().selectedText(), QStringLiteral("wohello rld"));
    r.sheet->miCopy->trigger();
    r.caretInto(QStringLiteral("rld"));
    r.sheet->miPaste->trigger();
    QVERIFY(r.sheet->Editor->plainText().contains(QStringLiteral("wohello rld")));
    QCOMPARE(r.sheet->Editor->plainText().size(), 2 * QStringLiteral("wohello rld").size());
}

void TestSheets::textSheetTakesHostColoursAndKeepsLines()
{
    SchemePanel host;
    host.setFont(QFont(QStringLiteral("Verdana"), 8));
    host.setTextColor(Qt::white);
    auto* sheet = new TframeSheetText(&host);
    sheet->Init();
    QCOMPARE(sheet->Log->palette().color(QPalette::Base), host.colors().editorBackground);
    QCOMPARE(sheet->Log->palette().color(QPalette::Text), QColor(Qt::white));
    QCOMPARE(sheet->Log->font().family(), QStringLiteral("Verdana"));
    sheet->SetLines({"first", "", "third \xE9"});
    QVERIFY(!sheet->Modified);
    QCOMPARE(sheet->Lines(), (NoteBody{"first", "", "third \xE9"}));
    host.show();
    QTest::keyClicks(sheet->Log, QStringLiteral("!"));
    QVERIFY(sheet->Modified);
}

QTEST_MAIN(TestSheets)
#include "test_sheets.moc"
