#include "notewin/frame_sheettext.h"

#include "platform/core/codepage.h"
#include "platform/schemepanel.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

QColor HostEditorBackground(const QWidget* host)
{
    if (const auto* panel = qobject_cast<const SchemeControl*>(host))
        return panel->colors().editorBackground;
    return Qt::black;
}

TframeSheetText::TframeSheetText(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("frameSheetText"));
    setFrameShape(QFrame::NoFrame);
    Log = new QPlainTextEdit(this);
    Log->setObjectName(QStringLiteral("Log"));
    Log->setFrameShape(QFrame::NoFrame);
    Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Log);
    connect(Log, &QPlainTextEdit::textChanged, this, &TframeSheetText::LogChange);
}

void TframeSheetText::Init()
{
    QWidget* host = parentWidget();
    QPalette palette = Log->palette();
    palette.setColor(QPalette::Base, HostEditorBackground(host));
    QColor text = Qt::white;
    if (const auto* panel = qobject_cast<const SchemeControl*>(host))
        text = panel->textColor();
    palette.setColor(QPalette::Text, text);
    Log->setPalette(palette);
    if (host)
        Log->setFont(host->font());
}

NoteBody TframeSheetText::Lines() const
{
    // The document's raw text: its plain-text form would turn no-break spaces into blanks. Only the
    // separators between its blocks (and of lines inside one) stand for line breaks.
    QString text = Log->document()->toRawText();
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
        if (i > 0)
            text += '\n';
        text += lines.at(i);
    }
    m_filling = true;
    Log->setPlainText(cp1252::toUnicode(text));
    m_filling = false;
}

void TframeSheetText::LogChange()
{
    if (!m_filling)
        Modified = true;
    Q_EMIT modifiedSet();
}
