#include "platform/rtf/rtfwriter.h"

#include "platform/core/ascii.h"
#include "platform/core/codepage.h"
#include "platform/rtf/rtfcodepage.h"
#include "platform/rtf/textformat.h"

#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

#include <charconv>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rtf {

namespace {

constexpr double kTwipsPerPixel = 15.0;
constexpr int kSymbolCharset = 2;

struct FontKey
{
    QString name;
    int charset;
};

// What one run of text is written with.
struct RunFormat
{
    int font = -1;
    int halfPoints = -1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int vertical = 0;
    int capitals = 0;
    int color = 0;
    int highlight = 0;
    bool hexBytes = true; // the font is a Windows-1252 one: its bytes above 127 may go out as \'hh
};

// A fragment of one block: its character format and where its text lies in the document's text.
struct Piece
{
    int formatIndex;
    int start;
    int length;
};

// What a block format makes of a paragraph; blocks share formats, so each is worked out once.
struct ParagraphLook
{
    char alignment = 0; // 'c', 'r', 'j', or 0 for left
    bool inList = false;
    QTextListFormat::Style listStyle = QTextListFormat::ListStyleUndefined;
    int listIndent = 1;
    int firstIndent = 0; // twips; these two only outside a list
    int leftIndent = 0;
    int rightIndent = 0;
};

// A block: its look, its number in its list, and its pieces, in pieces[first, end).
struct Paragraph
{
    int look;
    int itemNumber;      // from 1; in a list only
    QByteArray itemText; // Windows-1252; numbered lists only
    size_t first;
    size_t end;
};

} // namespace

// Everything the body and the tables are written from: plain data that owns or shares (read-only)
// all it holds, so it may be written out on any thread.
struct DocumentSnapshot
{
    QString text; // the document's text; pieces index into it
    std::vector<Piece> pieces;
    std::vector<ParagraphLook> looks;
    std::vector<Paragraph> paragraphs;
    std::vector<FontKey> fonts;
    std::vector<QRgb> colors;
    std::vector<std::optional<RunFormat>> runs; // by character format index
    bool hasNestedBullets = false;
    int symbolFont = 0;
};

namespace {

bool isNumberedStyle(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        return true;
    default:
        return false;
    }
}

constexpr int kListLevels = 9;

bool isWindows1252Charset(int charset)
{
    const int codePage = detail::CodePage::ofCharset(charset);
    return codePage == 0 || codePage == 1252;
}

} // namespace

// One walk over the document's blocks and fragments, on the document's thread: the tables (fonts and
// colours in the order of first use), each block's look and its fragments with their text. It may be
// walked in steps while the document stays as it is.
class Collector
{
public:
    Collector(const QTextDocument& document, const WriteOptions& options)
        : m_doc(document), m_options(options), m_defaultFont(document.defaultFont()),
          m_s(std::make_shared<DocumentSnapshot>()), m_block(document.begin())
    {
    }

    // Walks on until the end of the document (true) or, checked every few blocks and fragments, the deadline.
    bool collect(std::chrono::steady_clock::time_point deadline)
    {
        // blocks and fragments alike, a few at a time between looks at the clock
        int sinceCheck = 0;
        const auto timeIsUp = [&] {
            if (++sinceCheck < kStepsPerClockCheck)
                return false;
            sinceCheck = 0;
            return std::chrono::steady_clock::now() >= deadline;
        };
        while (m_block.isValid()) {
            if (!m_inBlock) {
                if (timeIsUp())
                    return false;
                startParagraph();
            }
            for (; !m_fragment.atEnd(); ++m_fragment) {
                if (timeIsUp())
                    return false;
                const QTextFragment fragment = m_fragment.fragment();
                if (!fragment.isValid())
                    continue;
                const int formatIndex = fragment.charFormatIndex();
                runFormatOf(formatIndex, fragment);
                const int start = static_cast<int>(m_s->text.size());
                m_s->text += fragment.text();
                m_s->pieces.push_back(Piece{formatIndex, start, static_cast<int>(m_s->text.size()) - start});
            }
            m_paragraph.end = m_s->pieces.size();
            m_s->paragraphs.push_back(std::move(m_paragraph));
            m_inBlock = false;
            m_block = m_block.next();
        }
        if (m_s->fonts.empty())
            fontIndex(fontKeyOf(QTextCharFormat()));
        if (m_hasBullets)
            m_s->symbolFont = fontIndex(FontKey{QStringLiteral("Symbol"), kSymbolCharset});
        return true;
    }

    std::shared_ptr<const DocumentSnapshot> snapshot() const { return m_s; }

private:
    static constexpr int kStepsPerClockCheck = 32;

    void startParagraph()
    {
        const int lookIndex = lookOf(m_block);
        const ParagraphLook& look = m_s->looks[static_cast<size_t>(lookIndex)];
        m_paragraph = Paragraph{lookIndex, 0, QByteArray(), m_s->pieces.size(), 0};
        if (look.inList) {
            m_hasBullets = true;
            if (!isNumberedStyle(look.listStyle) && look.listIndent > 1)
                m_s->hasNestedBullets = true;
            const QTextList* list = m_listOfFormat[static_cast<size_t>(m_block.blockFormatIndex())];
            // QTextList::itemNumber searches the list's blocks: counted here in document order instead
            m_paragraph.itemNumber = ++m_itemsSoFar[list];
            if (isNumberedStyle(look.listStyle))
                m_paragraph.itemText = cp1252::fromUnicode(list->itemText(m_block));
        }
        m_fragment = m_block.begin();
        m_inBlock = true;
    }

    int lookOf(const QTextBlock& block)
    {
        const auto formatIndex = static_cast<size_t>(block.blockFormatIndex());
        if (formatIndex >= m_lookOfFormat.size()) {
            m_lookOfFormat.resize(formatIndex + 1, -1);
            m_listOfFormat.resize(formatIndex + 1, nullptr);
        }
        int& index = m_lookOfFormat[formatIndex];
        if (index >= 0)
            return index;
        const QTextBlockFormat bf = block.blockFormat();
        ParagraphLook look;
        const Qt::Alignment align = bf.alignment() & Qt::AlignHorizontal_Mask;
        look.alignment = (align & Qt::AlignHCenter)   ? 'c'
                         : (align & Qt::AlignRight)   ? 'r'
                         : (align & Qt::AlignJustify) ? 'j'
                                                      : 0;
        // the list a block belongs to is named by its format
        if (const QTextList* list = qobject_cast<const QTextList*>(m_doc.objectForFormat(bf))) {
            look.inList = true;
            look.listStyle = list->format().style();
            look.listIndent = std::max(1, list->format().indent());
            m_listOfFormat[formatIndex] = list;
        } else {
            look.firstIndent = static_cast<int>(std::lround(bf.textIndent() * kTwipsPerPixel));
            look.leftIndent = static_cast<int>(std::lround(bf.leftMargin() * kTwipsPerPixel));
        }
        look.rightIndent = static_cast<int>(std::lround(bf.rightMargin() * kTwipsPerPixel));
        index = static_cast<int>(m_s->looks.size());
        m_s->looks.push_back(look);
        return index;
    }

    FontKey fontKeyOf(const QTextCharFormat& f) const
    {
        QString name = f.fontFamilies().toStringList().value(0);
        if (name.isEmpty())
            name = m_defaultFont.family();
        const QVariant charset = f.property(kCharsetProperty);
        return FontKey{name, charset.isValid() ? charset.toInt() : m_options.defaultCharset};
    }

    int fontIndex(const FontKey& key)
    {
        const auto k = qMakePair(key.name, key.charset);
        const auto it = m_fontIndex.constFind(k);
        if (it != m_fontIndex.constEnd())
            return it.value();
        m_fontIndex.insert(k, static_cast<int>(m_s->fonts.size()));
        m_s->fonts.push_back(key);
        return static_cast<int>(m_s->fonts.size()) - 1;
    }

    int colorIndex(const QColor& color)
    {
        if (!color.isValid())
            return 0;
        const QRgb rgb = color.rgb() & 0xFFFFFF;
        const auto it = m_colorIndex.constFind(rgb);
        if (it != m_colorIndex.constEnd())
            return it.value();
        m_s->colors.push_back(rgb);
        m_colorIndex.insert(rgb, static_cast<int>(m_s->colors.size()));
        return static_cast<int>(m_s->colors.size());
    }

    QColor foregroundOf(const QTextCharFormat& f) const
    {
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            return f.foreground().color();
        return m_options.defaultColor;
    }

    QColor backgroundOf(const QTextCharFormat& f) const
    {
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            return f.background().color();
        return QColor();
    }

    RunFormat runFormatOf(const QTextCharFormat& f)
    {
        RunFormat r;
        r.font = fontIndex(fontKeyOf(f));
        r.hexBytes = isWindows1252Charset(m_s->fonts[static_cast<size_t>(r.font)].charset);
        double points = f.fontPointSize();
        if (points <= 0)
            points = m_defaultFont.pointSizeF();
        if (points <= 0)
            points = 12;
        r.halfPoints = static_cast<int>(std::lround(points * 2));
        // what a format leaves unset comes from the document's default font, as the editor shows it
        const QFont& defaults = m_defaultFont;
        r.bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold
                                                        : defaults.weight() >= QFont::DemiBold;
        r.italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : defaults.italic();
        r.underline = f.hasProperty(QTextFormat::FontUnderline) || f.hasProperty(QTextFormat::TextUnderlineStyle)
                          ? f.fontUnderline()
                          : defaults.underline();
        r.strike = f.hasProperty(QTextFormat::FontStrikeOut) ? f.fontStrikeOut() : defaults.strikeOut();
        r.vertical = f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1
                     : f.verticalAlignment() == QTextCharFormat::AlignSubScript ? -1
                                                                                : 0;
        r.capitals = f.fontCapitalization() == QFont::AllUppercase ? 1
                     : f.fontCapitalization() == QFont::SmallCaps  ? 2
                                                                   : 0;
        r.color = colorIndex(foregroundOf(f));
        r.highlight = colorIndex(backgroundOf(f));
        return r;
    }

    // Formats are shared by many fragments: each is worked out once.
    void runFormatOf(int index, const QTextFragment& fragment)
    {
        if (index >= static_cast<int>(m_s->runs.size()))
            m_s->runs.resize(static_cast<size_t>(index) + 1);
        auto& cached = m_s->runs[static_cast<size_t>(index)];
        if (!cached)
            cached = runFormatOf(fragment.charFormat());
    }

    const QTextDocument& m_doc;
    const WriteOptions m_options;
    const QFont m_defaultFont;
    std::shared_ptr<DocumentSnapshot> m_s;
    QTextBlock m_block; // the next block to walk, or the one being walked
    bool m_inBlock = false;
    QTextBlock::iterator m_fragment;
    Paragraph m_paragraph{0, 0, QByteArray(), 0, 0};
    bool m_hasBullets = false;
    QHash<QPair<QString, int>, int> m_fontIndex;
    QHash<QRgb, int> m_colorIndex;
    std::vector<int> m_lookOfFormat;              // by block format index
    std::vector<const QTextList*> m_listOfFormat; // by block format index
    QHash<const QTextList*, int> m_itemsSoFar;
};

namespace {

// Writes the RTF of a snapshot; touches no document.
class Writer
{
public:
    explicit Writer(const DocumentSnapshot& snapshot) : m_s(snapshot)
    {
        m_out.reserve(static_cast<size_t>(snapshot.text.size()) * 5 / 4 + 512);
    }

    QByteArray write()
    {
        writeHeader();
        for (const Paragraph& paragraph : m_s.paragraphs)
            writeParagraph(paragraph);
        m_out += "}\r\n";
        return QByteArray(m_out.data(), static_cast<qsizetype>(m_out.size()));
    }

private:
    void word(std::string_view w)
    {
        m_out += w;
        m_needSpace = true;
    }
    void word(std::string_view w, int n)
    {
        m_out += w;
        number(n);
        m_needSpace = true;
    }
    void number(int n)
    {
        char digits[12];
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, n);
        m_out.append(digits, static_cast<size_t>(end - digits));
    }

    void escapedBytes(const QByteArray& bytes)
    {
        for (char ch : bytes) {
            const auto b = static_cast<unsigned char>(ch);
            if (b == '\\' || b == '{' || b == '}') {
                m_out += '\\';
                m_out += ch;
            } else if (b >= 0x80 || b < 0x20) {
                hexByte(b);
            } else {
                m_out += ch;
            }
        }
    }

    void hexByte(unsigned char b)
    {
        const char escape[4] = {'\\', '\'', ascii::lowerHexDigit(b >> 4), ascii::lowerHexDigit(b)};
        m_out.append(escape, 4);
    }

    void writeHeader()
    {
        m_out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl";
        for (size_t i = 0; i < m_s.fonts.size(); ++i) {
            m_out += "{\\f";
            number(static_cast<int>(i));
            m_out += "\\fnil\\fcharset";
            number(m_s.fonts[i].charset);
            m_out += ' ';
            m_hexBytes = isWindows1252Charset(m_s.fonts[i].charset);
            m_needSpace = false;
            // A control character in a font name would come out as a control word (\tab) that the font
            // table does not read back as part of the name; no real font name holds one.
            QString name = m_s.fonts[i].name;
            name.removeIf([](QChar c) { return c.unicode() < 0x20; });
            writeText(name);
            m_out += ";}";
        }
        m_out += "}\r\n";
        if (!m_s.colors.empty()) {
            m_out += "{\\colortbl ;";
            for (QRgb rgb : m_s.colors) {
                m_out += "\\red";
                number(qRed(rgb));
                m_out += "\\green";
                number(qGreen(rgb));
                m_out += "\\blue";
                number(qBlue(rgb));
                m_out += ';';
            }
            m_out += "}\r\n";
        }
        if (m_s.hasNestedBullets)
            writeBulletListTable();
        m_out += "\\viewkind4\\uc1";
        m_needSpace = true;
    }

    // A nested bullet needs a list of the list table (\ls) besides its level (\ilvl): other readers take a
    // level of no list for numbering. One list of bullets at every level serves every bullet paragraph
    // of a document that has nested ones; the \pn groups stay for readers that know no list table.
    void writeBulletListTable()
    {
        m_out += "{\\*\\listtable{\\list\\listtemplateid1\\listhybrid\r\n";
        for (int level = 0; level < kListLevels; ++level) {
            m_out += "{\\listlevel\\levelnfc23\\levelnfcn23\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1"
                     "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}\\fi-360\\li";
            number(720 * (level + 1));
            m_out += "\\lin";
            number(720 * (level + 1));
            m_out += "}\r\n";
        }
        m_out += "{\\listname "
                 ";}\\listid1}}\r\n{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\r\n";
    }

    void writeListHead(const Paragraph& paragraph, const ParagraphLook& look)
    {
        const int indent = look.listIndent;
        const auto numbered = [&](const char* kind, const char* after) {
            m_out += "{\\pntext ";
            escapedBytes(paragraph.itemText);
            m_out += "\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart";
            number(paragraph.itemNumber);
            m_out += kind;
            m_out += "{\\pntxta ";
            m_out += after;
            m_out += "}}";
        };
        switch (look.listStyle) {
        case QTextListFormat::ListDecimal:
            numbered("\\pndec", ".");
            break;
        case QTextListFormat::ListLowerAlpha:
            numbered("\\pnlcltr", ".");
            break;
        case QTextListFormat::ListUpperAlpha:
            numbered("\\pnucltr", ".");
            break;
        case QTextListFormat::ListLowerRoman:
            numbered("\\pnlcrm", ".");
            break;
        case QTextListFormat::ListUpperRoman:
            numbered("\\pnucrm", ".");
            break;
        default:
            if (m_s.hasNestedBullets) {
                // before the \pn groups, or pandoc does not see the list at that level
                word("\\ls", 1);
                if (indent > 1)
                    word("\\ilvl", indent - 1);
            }
            m_out += "{\\pntext\\f";
            number(m_s.symbolFont);
            m_out += "\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf";
            number(m_s.symbolFont);
            m_out += "\\pnindent0{\\pntxtb\\'b7}}";
            break;
        }
        m_needSpace = false;
        if (indent > 1)
            word("\\ilvl", indent - 1); // after the \pn groups as well, or LibreOffice takes the level from them
        word("\\fi", -360);
        word("\\li", 720 * indent);
    }

    void writeParagraph(const Paragraph& paragraph)
    {
        const ParagraphLook& look = m_s.looks[static_cast<size_t>(paragraph.look)];
        word("\\pard");
        if (look.alignment == 'c')
            word("\\qc");
        else if (look.alignment == 'r')
            word("\\qr");
        else if (look.alignment == 'j')
            word("\\qj");
        if (look.inList) {
            writeListHead(paragraph, look);
        } else {
            if (look.firstIndent)
                word("\\fi", look.firstIndent);
            if (look.leftIndent)
                word("\\li", look.leftIndent);
        }
        if (look.rightIndent)
            word("\\ri", look.rightIndent);
        for (size_t i = paragraph.first; i < paragraph.end; ++i) {
            const Piece& piece = m_s.pieces[i];
            const RunFormat& format = *m_s.runs[static_cast<size_t>(piece.formatIndex)];
            writeFormat(format);
            // \'hh means a byte of the font's code page: only a Windows-1252 font may have them
            m_hexBytes = format.hexBytes;
            writeText(QStringView(m_s.text).sliced(piece.start, piece.length));
        }
        m_out += "\\par\r\n";
        m_needSpace = false;
    }

    void writeFormat(const RunFormat& r)
    {
        RunFormat& w = m_written;
        if (r.font != w.font)
            word("\\f", r.font);
        if (r.halfPoints != w.halfPoints)
            word("\\fs", r.halfPoints);
        if (r.color != w.color)
            word("\\cf", r.color);
        if (r.highlight != w.highlight)
            word("\\highlight", r.highlight);
        if (r.bold != w.bold)
            word(r.bold ? "\\b" : "\\b0");
        if (r.italic != w.italic)
            word(r.italic ? "\\i" : "\\i0");
        if (r.underline != w.underline)
            word(r.underline ? "\\ul" : "\\ulnone");
        if (r.strike != w.strike)
            word(r.strike ? "\\strike" : "\\strike0");
        if (r.capitals != w.capitals)
            word(r.capitals == 1 ? "\\caps" : r.capitals == 2 ? "\\scaps" : w.capitals == 1 ? "\\caps0" : "\\scaps0");
        if (r.vertical != w.vertical)
            word(r.vertical > 0 ? "\\super" : r.vertical < 0 ? "\\sub" : "\\nosupersub");
        w = r;
    }

    void writeText(QStringView text)
    {
        const char16_t* p = text.utf16();
        const char16_t* const end = p + text.size();
        while (p < end) {
            // the common case, a run of plain ASCII, goes out in one piece
            if (*p >= 0x20 && *p < 0x80 && *p != u'\\' && *p != u'{' && *p != u'}') {
                if (m_needSpace) {
                    m_out += ' ';
                    m_needSpace = false;
                }
                const char16_t* runEnd = p + 1;
                while (runEnd < end && *runEnd >= 0x20 && *runEnd < 0x80 && *runEnd != u'\\' && *runEnd != u'{' &&
                       *runEnd != u'}')
                    ++runEnd;
                const size_t at = m_out.size();
                m_out.resize(at + static_cast<size_t>(runEnd - p));
                char* out = m_out.data() + at;
                for (; p < runEnd; ++p)
                    *out++ = static_cast<char>(*p);
                continue;
            }
            const char16_t c = *p++;
            switch (c) {
            case u'\\':
            case u'{':
            case u'}':
                m_out += '\\';
                m_out += static_cast<char>(c);
                m_needSpace = false;
                continue;
            case u'\t':
                word("\\tab");
                continue;
            case u'\u2028':
            case u'\n':
            case u'\r':
                word("\\line");
                continue;
            case u'\uFFFC': // an object (image) of the editor: not written
                continue;
            default:
                break;
            }
            if (c < 0x20)
                continue;
            if (c < 0x80) {
                if (m_needSpace) {
                    m_out += ' ';
                    m_needSpace = false;
                }
                m_out += static_cast<char>(c);
                continue;
            }
            unsigned char b = 0;
            if (m_hexBytes && !QChar::isSurrogate(c) && cp1252::fromChar(c, b) && b >= 0x80) {
                hexByte(b);
                m_needSpace = false;
                continue;
            }
            // "\uN ?" rather than "\uN?": the same to RTF, and pandoc 2.17 drops the character after "?"
            m_out += "\\u";
            number(c > 32767 ? static_cast<int>(c) - 65536 : static_cast<int>(c));
            m_out += " ?";
            m_needSpace = false;
        }
    }

    const DocumentSnapshot& m_s;
    std::string m_out;
    RunFormat m_written;
    bool m_needSpace = false;
    bool m_hexBytes = true;
};

} // namespace

std::shared_ptr<const DocumentSnapshot> snapshot(const QTextDocument& document, const WriteOptions& options)
{
    Collector collector(document, options);
    collector.collect(std::chrono::steady_clock::time_point::max());
    return collector.snapshot();
}

SnapshotTaking::SnapshotTaking(const QTextDocument& document, const WriteOptions& options)
    : m_collector(std::make_unique<Collector>(document, options))
{
}

SnapshotTaking::~SnapshotTaking() = default;

bool SnapshotTaking::takeUntil(std::chrono::steady_clock::time_point deadline)
{
    if (!m_done)
        m_done = m_collector->collect(deadline);
    return m_done;
}

std::shared_ptr<const DocumentSnapshot> SnapshotTaking::snapshot() const
{
    return m_done ? m_collector->snapshot() : nullptr;
}

QByteArray write(const DocumentSnapshot& snapshot)
{
    return Writer(snapshot).write();
}

QByteArray write(const QTextDocument& document, const WriteOptions& options)
{
    return write(*snapshot(document, options));
}

} // namespace rtf
