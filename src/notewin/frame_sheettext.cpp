/*
 * Moves a note between byte lines in code page 1252 and the memo's Unicode text, and records
 * edits. Init copies colours and font from the parent, SetLines fills the memo with m_filling
 * raised so that LogChange does not count the fill as an edit, and Lines turns the text back into
 * lines.
 */
#include "notewin/frame_sheettext.h"

#include "notewin/frame_sheettext_form.h"

#include "platform/core/codepage.h"
#include "platform/schemepanel.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace notewin {

QColor hostEditorBackground(const QWidget* host)
{
    if (const auto* panel = qobject_cast<const SchemeControl*>(host))
        return panel->colors().editorBackground;
    return Qt::black;
}

} // namespace notewin

TframeSheetText::TframeSheetText(QWidget* parent) : QFrame(parent), m_ui(std::make_unique<Ui::frameSheetText>())
{
    m_ui->setupUi(this);
    connect(m_ui->Log, &QPlainTextEdit::textChanged, this, &TframeSheetText::LogChange);
}

TframeSheetText::~TframeSheetText() = default;

QPlainTextEdit* TframeSheetText::log() const
{
    return m_ui->Log;
}

void TframeSheetText::Init()
{
    QWidget* host = parentWidget();
    QPalette palette = m_ui->Log->palette();
    palette.setColor(QPalette::Base, notewin::hostEditorBackground(host));
    // A parent that is no SchemeControl gives white text on the black that hostEditorBackground
    // falls back to.
    QColor text = Qt::white;
    if (const auto* panel = qobject_cast<const SchemeControl*>(host))
        text = panel->textColor();
    palette.setColor(QPalette::Text, text);
    m_ui->Log->setPalette(palette);
    if (host)
        m_ui->Log->setFont(host->font());
}

NoteBody TframeSheetText::Lines() const
{
    // The document's raw text: its plain-text form would turn no-break spaces into blanks. Only the
    // separators between its blocks (and of lines inside one) stand for line breaks.
    QString text = m_ui->Log->document()->toRawText();
    // Done before the conversion, as code page 1252 has neither separator.
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    }
    return SplitNoteText(cp1252::fromUnicode(text));
}

void TframeSheetText::SetLines(const NoteBody& lines)
{
    QByteArray text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Breaks go between lines only: "a" and "b" give "a\nb", since a trailing break would show
        // as an extra empty line.
        if (i > 0)
            text += '\n';
        text += lines.at(i);
    }
    // textChanged fires inside setPlainText, so the flag must cover the call.
    m_filling = true;
    m_ui->Log->setPlainText(cp1252::toUnicode(text));
    m_filling = false;
}

void TframeSheetText::LogChange()
{
    if (!m_filling)
        Modified = true;
    Q_EMIT modifiedSet();
}
