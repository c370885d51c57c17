#include "platform/rtf/richedit.h"

#include "platform/rtf/rtfplaintext.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "platform/rtf/textformat.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <memory>

namespace {

const QString kRtfMime = QStringLiteral("text/rtf");

// A word this long is wider than any line of any screen.
constexpr int kLongWordLength = 2000;

// Whether text holds a run of kLongWordLength characters without a blank.
bool holdsLongWord(QStringView text)
{
    int run = 0;
    for (QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run >= kLongWordLength)
            return true;
    }
    return false;
}

bool isBulletStyle(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

// Inserts fragment at the cursor, as one step of undo. Qt gives the target's first paragraph the format of
// the source's first paragraph (sourceFirst) when the source starts at its document's start and goes in
// at the target's start, except when that paragraph is empty: then it is given here.
void insertFragment(QTextCursor& cursor, const QTextDocumentFragment& fragment, const QTextBlock& sourceFirst,
                    bool fromSourceStart)
{
    const bool intoStart = cursor.selectionStart() == 0;
    cursor.beginEditBlock();
    cursor.insertFragment(fragment);
    if (fromSourceStart && intoStart && sourceFirst.isValid() && sourceFirst.length() == 1) {
        QTextCursor first(cursor.document());
        QTextBlockFormat format = sourceFirst.blockFormat();
        format.clearProperty(QTextFormat::ObjectIndex); // the list is the source document's
        first.setBlockFormat(format);
        first.setBlockCharFormat(sourceFirst.charFormat());
        if (const QTextList* list = sourceFirst.textList())
            first.createList(list->format());
    }
    cursor.endEditBlock();
}

// How long one slice of a snapshot taken in slices walks the document, and how often it may start
// again before the rest is taken in one go.
constexpr auto kSnapshotSlice = std::chrono::microseconds(700);
constexpr int kSnapshotStartsInSlices = 4;

} // namespace

RichEdit::RichEdit(QWidget* parent) : QTextEdit(parent), m_defaultColor(Qt::black)
{
    setAcceptRichText(true);
    // The note sheet opens its own menu on the right button (mousePressed); the editor shows none.
    setContextMenuPolicy(Qt::PreventContextMenu);
    connect(this, &QTextEdit::textChanged, this, &RichEdit::documentContentsChanged);
    connect(this, &QTextEdit::cursorPositionChanged, this, &RichEdit::selectionOrCaretChanged);
    connect(this, &QTextEdit::selectionChanged, this, &RichEdit::selectionOrCaretChanged);
    // a format given to the caret (what is typed next gets) moves nothing, but the toolbar shows it
    connect(this, &QTextEdit::currentCharFormatChanged, this, &RichEdit::selectionOrCaretChanged);
}

RichEdit::~RichEdit() = default;

void RichEdit::documentContentsChanged()
{
    if (!m_loading)
        Q_EMIT contentChanged();
}

bool RichEdit::loadContent(QByteArrayView bytes)
{
    // A fresh document is filled while no layout watches it; handed over whole, the editor lays it out
    // lazily, screen by screen, instead of all of it at once.
    cancelRtfSnapshot();
    m_loading = true;
    auto* fresh = new QTextDocument(this);
    const QPointer<QTextDocument> old = document(); // the editor deletes the one it made itself
    fresh->setDefaultFont(old->defaultFont());
    fresh->setDocumentMargin(old->documentMargin());
    fresh->setDefaultTextOption(old->defaultTextOption());
    const bool asRtf = rtf::read(bytes, *fresh);
    if (!asRtf)
        fresh->setPlainText(rtf::textOfPlainBytes(bytes));
    fresh->setModified(false);
    m_wrapsLongWords = !holdsLongWord(fresh->toRawText());
    const QTextOption::WrapMode wrapMode = wrapModeFor(m_wrapsLongWords);
    if (wordWrapMode() != wrapMode) {
        // The editor gives its wrap mode to every document it is handed; the old one, about to go, is
        // emptied first so that the change does not lay it out again.
        if (old && old->parent() == this)
            old->clear();
        setWordWrapMode(wrapMode);
    }
    setDocument(fresh);
    connect(fresh, &QTextDocument::contentsChange, this, &RichEdit::documentContentsChange);
    if (old && old->parent() == this)
        delete old.data();
    setTextCursor(QTextCursor(fresh));
    setCurrentCharFormat(textCursor().charFormat());
    m_loading = false;
    return asRtf;
}

QTextOption::WrapMode RichEdit::wrapModeFor(bool wrapsLongWords)
{
    // Qt breaks a word that is wider than the line anywhere only after measuring the whole rest of the
    // word for each line it makes, so a paragraph of one very long word (a pasted base64 block) takes
    // time that grows with the word's square. A document that holds such a word wraps at blanks only:
    // ordinary text wraps the same, and the long word runs on in one line.
    return wrapsLongWords ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap;
}

void RichEdit::documentContentsChange(int position, int, int charsAdded)
{
    if (!m_wrapsLongWords || charsAdded <= 0)
        return;
    // only the words the change touched can have become long
    QTextCursor around(document());
    around.setPosition(std::max(0, position - kLongWordLength));
    around.setPosition(std::min(document()->characterCount() - 1, position + charsAdded + kLongWordLength),
                       QTextCursor::KeepAnchor);
    if (holdsLongWord(around.selectedText())) {
        m_wrapsLongWords = false;
        setWordWrapMode(wrapModeFor(false));
    }
}

QByteArray RichEdit::rtfContent() const
{
    return rtf::write(*document(), writeOptions());
}

rtf::WriteOptions RichEdit::writeOptions() const
{
    rtf::WriteOptions options;
    options.defaultColor = m_defaultColor;
    options.defaultCharset = m_defaultCharset;
    return options;
}

struct RichEdit::SnapshotInSlices
{
    std::function<void(std::shared_ptr<const rtf::DocumentSnapshot>)> done;
    std::unique_ptr<rtf::SnapshotTaking> taking; // none: to be started (again) by the next slice
    int starts = 0;
    bool allAtOnce = false;
    QTimer nextSlice;
    QMetaObject::Connection watch;

    ~SnapshotInSlices() { QObject::disconnect(watch); }
};

void RichEdit::takeRtfSnapshotInSlices(std::function<void(std::shared_ptr<const rtf::DocumentSnapshot>)> done)
{
    auto slices = std::make_unique<SnapshotInSlices>();
    slices->done = std::move(done);
    slices->nextSlice.setSingleShot(true);
    slices->nextSlice.setInterval(0);
    connect(&slices->nextSlice, &QTimer::timeout, this, &RichEdit::takeSnapshotSlice);
    // the walk is only good while the document stays as it was
    slices->watch = connect(document(), &QTextDocument::contentsChange, this, [this] {
        if (m_snapshotInSlices)
            m_snapshotInSlices->taking.reset();
    });
    m_snapshotInSlices = std::move(slices);
    takeSnapshotSlice();
}

void RichEdit::takeSnapshotSlice()
{
    SnapshotInSlices& slices = *m_snapshotInSlices;
    if (!slices.taking) {
        slices.taking = std::make_unique<rtf::SnapshotTaking>(*document(), writeOptions());
        // typed into faster than a walk takes: the rest goes in one, once
        if (++slices.starts > kSnapshotStartsInSlices)
            slices.allAtOnce = true;
    }
    const auto deadline = slices.allAtOnce ? std::chrono::steady_clock::time_point::max()
                                           : std::chrono::steady_clock::now() + kSnapshotSlice;
    if (!slices.taking->takeUntil(deadline)) {
        slices.nextSlice.start();
        return;
    }
    std::shared_ptr<const rtf::DocumentSnapshot> snapshot = slices.taking->snapshot();
    const auto done = std::move(slices.done);
    m_snapshotInSlices.reset();
    done(std::move(snapshot));
}

void RichEdit::cancelRtfSnapshot()
{
    m_snapshotInSlices.reset();
}

bool RichEdit::finishRtfSnapshot()
{
    if (!m_snapshotInSlices)
        return false;
    m_snapshotInSlices->allAtOnce = true;
    takeSnapshotSlice();
    return true;
}

QString RichEdit::plainText() const
{
    QString text = document()->toRawText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

TextAttributes RichEdit::selectionAttributes() const
{
    QTextCharFormat format;
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        QTextCursor first(document());
        first.setPosition(cursor.selectionStart() + 1);
        format = first.charFormat();
    } else {
        format = currentCharFormat();
    }
    TextAttributes a = defaultAttributes();
    a.bold = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() >= QFont::DemiBold : a.bold;
    a.italic = format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : a.italic;
    a.underline = format.hasProperty(QTextFormat::FontUnderline) || format.hasProperty(QTextFormat::TextUnderlineStyle)
                      ? format.fontUnderline()
                      : a.underline;
    a.strikeOut = format.hasProperty(QTextFormat::FontStrikeOut) ? format.fontStrikeOut() : a.strikeOut;
    const QString family = format.fontFamilies().toStringList().value(0);
    if (!family.isEmpty())
        a.fontName = family;
    if (format.fontPointSize() > 0)
        a.size = static_cast<int>(std::lround(format.fontPointSize()));
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        a.color = colorToRgbValue(format.foreground().color());
    if (format.hasProperty(rtf::kCharsetProperty))
        a.charset = format.intProperty(rtf::kCharsetProperty);
    return a;
}

void RichEdit::setSelectionAttributes(const TextAttributes& a, TextAttributes::Fields fields)
{
    QTextCharFormat format;
    if (fields & TextAttributes::Bold)
        format.setFontWeight(a.bold ? QFont::Bold : QFont::Normal);
    if (fields & TextAttributes::Italic)
        format.setFontItalic(a.italic);
    if (fields & TextAttributes::Underline)
        format.setFontUnderline(a.underline);
    if (fields & TextAttributes::StrikeOut)
        format.setFontStrikeOut(a.strikeOut);
    if ((fields & TextAttributes::FontName) && !a.fontName.isEmpty())
        rtf::setFontFamily(format, a.fontName);
    if ((fields & TextAttributes::Size) && a.size > 0)
        format.setFontPointSize(a.size);
    if (fields & TextAttributes::Color)
        format.setForeground(colorFromRgbValue(a.color));
    if (fields & TextAttributes::Charset)
        format.setProperty(rtf::kCharsetProperty, a.charset);
    mergeCurrentCharFormat(format);
}

TextAttributes RichEdit::defaultAttributes() const
{
    const QFont font = document()->defaultFont();
    TextAttributes a;
    a.bold = font.bold();
    a.italic = font.italic();
    a.underline = font.underline();
    a.strikeOut = font.strikeOut();
    a.fontName = font.family();
    a.size = font.pointSize() > 0 ? font.pointSize() : 12;
    a.color = colorToRgbValue(m_defaultColor);
    a.charset = m_defaultCharset;
    return a;
}

void RichEdit::setDefaultAttributes(const TextAttributes& a)
{
    QFont font = document()->defaultFont();
    if (!a.fontName.isEmpty())
        font.setFamilies(QStringList{a.fontName});
    if (a.size > 0)
        font.setPointSize(a.size);
    font.setBold(a.bold);
    font.setItalic(a.italic);
    font.setUnderline(a.underline);
    font.setStrikeOut(a.strikeOut);
    setFont(font);
    document()->setDefaultFont(font);
    m_defaultColor = colorFromRgbValue(a.color);
    m_defaultCharset = a.charset;
    if (m_snapshotInSlices)
        m_snapshotInSlices->taking.reset();
    QPalette p = palette();
    p.setColor(QPalette::Text, m_defaultColor);
    setPalette(p);
}

RichEdit::Alignment RichEdit::paragraphAlignment() const
{
    const Qt::Alignment align = textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        return Alignment::Center;
    if (align & Qt::AlignRight)
        return Alignment::Right;
    return Alignment::Left;
}

void RichEdit::setParagraphAlignment(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Left:
        setAlignment(Qt::AlignLeft);
        break;
    case Alignment::Right:
        setAlignment(Qt::AlignRight);
        break;
    case Alignment::Center:
        setAlignment(Qt::AlignHCenter);
        break;
    }
}

bool RichEdit::paragraphBulleted() const
{
    const QTextList* list = textCursor().currentList();
    return list && isBulletStyle(list->format().style());
}

void RichEdit::setParagraphBulleted(bool bulleted)
{
    QTextCursor cursor = textCursor();
    const QTextBlock first = document()->findBlock(cursor.selectionStart());
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    cursor.beginEditBlock();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (QTextList* list = block.textList()) {
            if (!bulleted || !isBulletStyle(list->format().style())) {
                list->remove(block);
                QTextCursor c(block);
                QTextBlockFormat format = block.blockFormat();
                format.setIndent(0);
                c.setBlockFormat(format);
            }
        }
        if (block == last)
            break;
    }
    if (bulleted && !paragraphBulleted()) {
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListDisc);
        format.setIndent(1);
        cursor.createList(format);
    }
    cursor.endEditBlock();
}

bool RichEdit::hasSelectedText() const
{
    return textCursor().hasSelection();
}

bool RichEdit::isModified() const
{
    return document()->isModified();
}

void RichEdit::setModified(bool modified)
{
    document()->setModified(modified);
}

std::uint32_t RichEdit::colorToRgbValue(const QColor& color)
{
    const QRgb rgb = color.rgb();
    return static_cast<std::uint32_t>(qRed(rgb)) | (static_cast<std::uint32_t>(qGreen(rgb)) << 8) |
           (static_cast<std::uint32_t>(qBlue(rgb)) << 16);
}

QColor RichEdit::colorFromRgbValue(std::uint32_t value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

void RichEdit::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT mousePressed(event->button(), event->globalPosition().toPoint());
    QTextEdit::mousePressEvent(event);
}

void RichEdit::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly() && event->modifiers() == Qt::ControlModifier) {
        TextAttributes attributes = selectionAttributes();
        TextAttributes::Field field;
        switch (event->key()) {
        case Qt::Key_B:
            field = TextAttributes::Bold;
            attributes.bold = !attributes.bold;
            break;
        case Qt::Key_I:
            field = TextAttributes::Italic;
            attributes.italic = !attributes.italic;
            break;
        case Qt::Key_U:
            field = TextAttributes::Underline;
            attributes.underline = !attributes.underline;
            break;
        default:
            QTextEdit::keyPressEvent(event);
            return;
        }
        setSelectionAttributes(attributes, field);
        // The format at the caret need not change (a selection made backwards ends at its start): the
        // toolbar still has to show the new state.
        Q_EMIT selectionOrCaretChanged();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

QMimeData* RichEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    std::unique_ptr<QMimeData> base(QTextEdit::createMimeDataFromSelection());
    if (!base || !cursor.hasSelection())
        return base.release();
    // Qt's own mime data lists a fixed set of formats; a plain copy of it can carry RTF as well.
    auto* data = new QMimeData;
    for (const QString& format : base->formats())
        data->setData(format, base->data(format));
    QTextDocument fragment;
    fragment.setDefaultFont(document()->defaultFont());
    QTextCursor into(&fragment);
    insertFragment(into, cursor.selection(), document()->findBlock(cursor.selectionStart()),
                   cursor.selectionStart() == 0);
    data->setData(kRtfMime, rtf::write(fragment, writeOptions()));
    return data;
}

bool RichEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasFormat(kRtfMime) || QTextEdit::canInsertFromMimeData(source);
}

void RichEdit::insertFromMimeData(const QMimeData* source)
{
    if (source->hasFormat(kRtfMime)) {
        QTextDocument pasted;
        if (rtf::read(source->data(kRtfMime), pasted)) {
            QTextCursor cursor = textCursor();
            insertFragment(cursor, QTextDocumentFragment(&pasted), pasted.firstBlock(), true);
            ensureCursorVisible();
            return;
        }
    }
    QTextEdit::insertFromMimeData(source);
}
