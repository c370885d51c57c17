#include "rtf2html/conversion.h"

#include "rtf2html/r2hconv.h"
#include "rtf2html/styledefinitions.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <exception>
#include <new>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace rtf2html {

namespace {

// Digits and the minus sign belong to the word, so a control word is read together with its
// parameter, as in "fs24" or "fi-360". A capital letter ends it.
bool isWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool hasOption(const std::vector<std::string>& options, const char* name)
{
    return std::find(options.begin(), options.end(), name) != options.end();
}

// Destinations whose groups the reader passes over.
const char* const kSkippedGroups[] = {
    "bkmkstart",         "bkmkend",   "filetbl",      "footer",    "footerf", "footnote",  "header",
    "headerf",           "info",      "levelnumbers", "leveltext", "list",    "listlevel", "listname",
    "listoverridetable", "listtable", "pict",         "pntext",    "revtbl",  "sp",        "template",
};

// How deep style references may nest inside the definitions put in front by other references.
constexpr int kMaxStyleNesting = 32;

} // namespace

// Accepts an optional sign and then nothing but digits. On failure value is left untouched, so
// callers set their own default.
bool parseInteger(std::string_view text, int& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return false;
        v = v * 10 + (text[i] - '0');
        // Checked at each digit, so v cannot overflow. One more than INT_MAX is let through for
        // the sake of INT_MIN: "-2147483648" passes, while "2147483648" is refused by the range
        // test after the loop.
        if (v > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v > INT_MAX || v < INT_MIN)
        return false;
    value = static_cast<int>(v);
    return true;
}

Conversion::Conversion(std::string rtf, HtmlSink& out, const std::vector<std::string>& Options)
    : input_(std::move(rtf)),
      writer_(out, WriterOptions{hasOption(Options, "optimize"), hasOption(Options, "onlyDefiniteOpt")})
{
    noFonts_ = hasOption(Options, "noFonts");
    optimize_ = hasOption(Options, "optimize");
    // -1 stands for a level without a style. It matches no reference, since the number that
    // expandStyle looks up is never negative.
    TocStyles.fill(-1);
    HeadingStyles.fill(-1);
    // The thresholds are 0, one step, two steps and so on; margin() compares the paragraph's
    // indent with them.
    for (int i = 0; i < kMarginThresholds; ++i)
        MarginThresholds[i] = i * ListMarginStep;
    ResetFormat(format_, "all");
    if (optimize_)
        writer_.AddFontSizePatterns();
}

void Conversion::run()
{
    // ConvertGroup scans before it reads, so the first line must be in the buffer beforehand.
    LineBuffer_.assign(input_.readLine());
    ConvertGroup();
}

// Closes whatever is still open, in the order inline tags, alignment, lists, page. It is also
// called after run() has thrown, so it may not assume that the input was read to its end.
void Conversion::finish()
{
    std::string t = CloseAllTags(TagStack);
    if (format_.Right)
        t += "</DIV>";
    if (format_.Center)
        t += "</CENTER>";
    emit(t);
    CloseLists();
    // What the writer still holds goes out ahead of the page's closing tags.
    writer_.writeLine(writer_.PendingHtml());
    writer_.writeLine("</BODY>");
    writer_.writeLine("</HTML>");
}

void Conversion::closeTocLink()
{
    if (TocLinkOpen) {
        emit("</A>");
        TocLinkOpen = false;
    }
}

// When the group changed nothing, the tags stay open across its end, so neighbouring text with the
// same format is not closed and reopened.
void Conversion::endLevel(const format& saved)
{
    if (FormatsDiffer(format_, saved)) {
        emit(CloseAllTags(TagStack));
        FormatChanged = true;
        CopyFormat(format_, saved);
    }
}

// The levels of nested groups share one loop: openGroups_ holds, per open level, the format that
// its group's end restores.
void Conversion::ConvertGroup()
{
    // An alias of format_, not a copy: what readControlWord changes through F is what endLevel
    // later compares and restores.
    format& F = format_;
    for (;;) {
        // A level scans its buffer at least once, also when the input has ended.
        if (input_.atEnd())
            InputEnded = true;
        size_t i = 0;
        bool nestedLevel = false;
        while (i < LineBuffer_.size() && !nestedLevel) {
            const char ch = LineBuffer_[i];
            if (ch == '{') {
                TakeRestOfLine(i + 1, LineBuffer_, input_);
                closeTocLink();
                // Saves a copy of the format as it was before the group. The rest of the line is
                // now the whole buffer, so the outer loop starts again at 0 without reading a
                // line.
                openGroups_.push_back(F);
                nestedLevel = true;
            } else if (ch == '}') {
                TakeRestOfLine(i + 1, LineBuffer_, input_);
                closeTocLink();
                // The brace that closes the document's own group still finds an entry here. In
                // "{a}b}c" both a and b are converted, and the second closing brace stops before
                // c.
                if (openGroups_.empty())
                    return; // one closing brace too many ends the conversion
                // Moved out first, because pop_back destroys the entry that endLevel needs.
                const format saved = std::move(openGroups_.back());
                openGroups_.pop_back();
                endLevel(saved);
                i = 0;
            } else if (ch == '\\') {
                readControlWord(i, F);
            } else {
                // The bullet is opened by the first plain character of the item, not by the
                // paragraph end before it.
                if (ListItemPending) {
                    emit("<LI type=disc>");
                    ListItemPending = false;
                }
                // Prints the number that paragraphEnd prepared, once: clearing NumberText keeps
                // the following characters from printing it again.
                if (NumberedParagraph && ParagraphStart && !NumberText.empty()) {
                    emit(RenderText("&&" + NumberText, F));
                    NumberText.clear();
                }
                emit(RenderText(std::string_view(&ch, 1), F));
                ++i;
            }
        }
        if (nestedLevel)
            continue;
        // InputEnded was set before this scan, so the last line has been converted by the time the
        // loop gets here.
        if (InputEnded) {
            // Every open level ends with the input.
            while (!openGroups_.empty()) {
                const format saved = std::move(openGroups_.back());
                openGroups_.pop_back();
                endLevel(saved);
            }
            return;
        }
        LineBuffer_.assign(input_.readLine());
    }
}

// A control symbol, destination or control word at the backslash at position i; leaves i where
// the scan goes on.
void Conversion::readControlWord(size_t& i, format& F)
{
    LineBuffer& lb = LineBuffer_;
    const size_t n = lb.size();
    if (i + 1 >= n) {
        ++i; // a backslash that ends its line is dropped
        return;
    }
    const char d = lb[i + 1];
    switch (d) {
    case '\\':
    case '{':
    case '}':
        if (!F.Hidden)
            emit(RenderText(std::string(1, d), F));
        i += 2;
        return;
    case '~':
        if (!F.Hidden)
            emit(RenderText("&nbsp;", F));
        i += 2;
        return;
    case '_':
        if (!F.Hidden)
            emit(RenderText("-", F));
        i += 2;
        return;
    case '\'': {
        const std::string h(lb.substr(i + 2, 2));
        // Called for its exception alone; the value is not used.
        if (h.size() < 2 && !F.Hidden)
            HexToInt(h); // cut short by the line end: the conversion error
        emit(RenderText(h, F));
        // Moves on by what was really there: four characters for a full \'e9, fewer at the line
        // end.
        i += 2 + h.size();
        return;
    }
    case '*':
        // Position i + 5 is the character after "\*\pn". It must be a blank or a backslash, so
        // that longer words such as pntext are not taken for a numbering group.
        if (lb.startsWithAt(i + 2, "\\pn") && i + 5 < n && (lb[i + 5] == ' ' || lb[i + 5] == '\\')) {
            readNumberingGroup(i + 5);
        } else {
            // Several bookmarks in a row give one <P>; a paragraph end outside a bullet item
            // allows the next.
            if (lb.substr(i + 3, 4) == "bkmk" && !BookmarkDone) {
                emit("<P>");
                BookmarkDone = true;
            }
            lb.dropFront(i + 1);
            SkipGroup(lb, input_);
        }
        i = 0;
        return;
    default:
        break;
    }
    // Any other control symbol is dropped together with its character.
    if (d < 'a' || d > 'z') {
        i += 2;
        return;
    }

    size_t j = i + 1;
    while (j < n && isWordChar(lb[j]))
        ++j;
    // A copy, because the buffer may be replaced by the next line before the word is used.
    const std::string word(lb.substr(i + 1, j - i - 1));
    size_t after;
    if (j >= n) {
        // The line end delimits the word.
        if (!InputEnded) {
            lb.assign(input_.readLine());
            if (input_.atEnd())
                InputEnded = true;
        } else {
            lb.clear();
        }
        after = 0;
    } else {
        // One blank after the word belongs to it and is not text: in "\b Hi" the scan goes on at
        // H, in "\b\i" at the second backslash.
        after = lb[j] == ' ' ? j + 1 : j;
    }

    if (word == "fonttbl" || word == "colortbl" || word == "stylesheet") {
        // The position in after holds only for the buffer as it is now, so the version tells
        // whether it can still be used once the reader returns.
        const unsigned before = lb.version();
        if (word == "fonttbl")
            ReadFontTable();
        else if (word == "colortbl")
            ReadColorTable();
        else
            ReadStyleSheet();
        if (input_.atEnd())
            InputEnded = true;
        // A reader that found nothing to read leaves the buffer as it was: go on after the word
        // rather than meet it again.
        i = lb.version() == before ? after : 0;
        return;
    }
    // The digit separates a style reference such as "s12" from words like "strike" or "sub".
    if (word.size() > 1 && word[0] == 's' && isDigit(word[1])) {
        // True when the reference itself stands in text that expandStyle put in front. It is
        // worked out before TakeRestOfLine changes the buffer. A reference from the input sets the
        // nesting back to 0, so only chains of definitions reach the limit.
        const bool insideDefinition = j < n && i < lb.insertedFront();
        TakeRestOfLine(after, lb, input_);
        styleNesting_ = insideDefinition ? styleNesting_ + 1 : 0;
        expandStyle(word);
        i = 0;
        return;
    }
    if (word == "trowd") {
        // Tags and lists are closed before the table begins, so that they do not run on into its
        // cells.
        emit(CloseAllTags(TagStack));
        CloseLists();
        TakeRestOfLine(after, lb, input_);
        ConvertTable();
        i = 0;
        return;
    }
    if (isOneOf(word, kSkippedGroups)) {
        TakeRestOfLine(after, lb, input_);
        // The group's text is lost, but its closing level is still handled by ConvertGroup; a
        // picture leaves a placeholder in its place.
        SkipGroup(lb, input_);
        if (word == "pict")
            emit(RenderText("&pict;", F));
        i = 0;
        return;
    }
    if (TocLinkOpen)
        emit("</A>");
    emit(ApplyControlWord(word, F));
    TocLinkOpen = false;
    i = after;
}

// \sN: the style's control words are read in place of the reference.
void Conversion::expandStyle(const std::string& word)
{
    int N = 0;
    if (!parseInteger(std::string_view(word).substr(1), N))
        N = 0;
    for (int L = 1; L <= kLevels; ++L) {
        if (TocStyles[L - 1] == N) {
            if (HeadingStyles[L - 1] >= 0) {
                TocEntry = true;
                TocLinkPending = true;
                TocLevel = L;
            }
            break;
        }
        if (HeadingStyles[L - 1] == N) {
            HeadingPending = true;
            HeadingLevel = L;
        }
    }
    // A style number past the style sheet refers to nothing; so does a reference nested too deep
    // in definitions (a style that names itself).
    if (N < 0 || N > kMaxStyle || styleNesting_ > kMaxStyleNesting)
        return;
    // The definition ends in a control word: a blank delimits it, so that it does not run into the
    // letters that follow the reference.
    std::optional<std::string>& expansion = expansions_[N];
    if (!expansion)
        expansion = compactStyleDefinition(StyleTable[N].Definition);
    const std::string& definition = *expansion;
    if (!definition.empty() && isWordChar(definition.back()))
        LineBuffer_.prepend(" ");
    LineBuffer_.prepend(definition);
}

// The \*\pn group from position at (just after the letters pn); its closing brace is left at the
// front of LineBuffer for the normal scan.
void Conversion::readNumberingGroup(size_t at)
{
    LineBuffer& lb = LineBuffer_;
    TextAfterNumber.clear();
    TextBeforeNumber.clear();
    std::string startText;
    long long depth = 1; // counts braces: as many as the input holds
    size_t k = at;
    bool closed = false;
    while (!closed) {
        while (k < lb.size()) {
            const char c = lb[k];
            if (c == '{') {
                ++depth;
            } else if (c == '}') {
                if (--depth == 0) {
                    closed = true;
                    break;
                }
            } else if (c == '\\') {
                if (k + 1 >= lb.size() || lb[k + 1] < 'a' || lb[k + 1] > 'z') {
                    k += 2;
                    continue;
                }
                size_t j = k + 1;
                while (j < lb.size() && isWordChar(lb[j]))
                    ++j;
                const std::string word(lb.substr(k + 1, j - k - 1));
                if (word == "pnlvlblt" ||
                    (word.size() > 5 && word.compare(0, 5, "pnlvl") == 0 && word[5] >= '5' && word[5] <= '9')) {
                    NumberedParagraph = false;
                    BulletSeen = true;
                    InBulletItem = true;
                    ++OpenListLevels;
                    emit("<UL><LI type=disc>");
                } else if (word == "pnlvlcont" || word == "pnlvlbody" ||
                           (word.size() > 5 && word.compare(0, 5, "pnlvl") == 0 && word[5] >= '1' && word[5] <= '4')) {
                    NumberedParagraph = word == "pnlvlbody";
                    BulletSeen = false;
                    InBulletItem = false;
                } else if (word == "pndec" || word == "pncard" || word == "pnucltr" || word == "pnucrm" ||
                           word == "pnlcltr" || word == "pnlcrm" || word == "pnord" || word == "pnordt") {
                    NumberStyleSeen = true;
                } else if (word.find("pnstart") != std::string::npos) {
                    if (NumberStyleSeen && NumberedParagraph) {
                        startText = word.size() > 7 ? word.substr(7) : std::string();
                        int start = 1;
                        if (!parseInteger(startText, start))
                            start = 1;
                        ListCounter = start;
                    }
                } else if (word == "pntxta" || word == "pntxtb") {
                    if (NumberedParagraph) {
                        size_t from = j < lb.size() && lb[j] == ' ' ? j + 1 : j;
                        size_t to = lb.find('}', from);
                        if (to == std::string::npos)
                            to = lb.size();
                        (word == "pntxta" ? TextAfterNumber : TextBeforeNumber) =
                            std::string(lb.substr(from, to - from));
                    }
                }
                k = j;
                continue;
            }
            ++k;
        }
        if (closed)
            break;
        if (InputEnded) {
            lb.clear();
            break;
        }
        lb.assign(input_.readLine());
        if (input_.atEnd())
            InputEnded = true;
        k = 0;
    }
    if (closed) {
        const bool endedLine = k + 1 == lb.size();
        lb.dropFront(k);
        if (endedLine)
            lb.append(input_.readLine());
    }
    if (!BulletSeen && NumberedParagraph) {
        const std::string t = TextBeforeNumber + startText + TextAfterNumber;
        if (!t.empty())
            emit(RenderText("&&" + t, format_));
    }
}

namespace {

// Works character by character, so the ampersands it adds are not escaped again.
std::string escapeTitle(const std::string& title)
{
    std::string t;
    for (char c : title) {
        switch (c) {
        case '"':
            t += "&quot;";
            break;
        case '<':
            t += "&lt;";
            break;
        case '>':
            t += "&gt;";
            break;
        case '&':
            t += "&amp;";
            break;
        default:
            t += c;
        }
    }
    return t;
}

void writeHead(HtmlSink& sink, const std::string& title)
{
    sink.writeLine("<HTML>");
    sink.writeLine("<HEAD>");
    sink.writeLine("<TITLE>" + escapeTitle(title) + "</TITLE>");
    sink.writeLine("</HEAD>");
    sink.writeLine("<BODY TEXT=\"#000000\" BGCOLOR=\"#FFFFFF\" LINK=\"#3333FF\" VLINK=\"#999999\" ALINK=\"#FF0000\">");
}

// Whatever else than the converter's own error leaves a step of the conversion becomes that error:
// kind tells whether the page can still be finished. A note's body is any RTF at all, and memory
// that runs out for it must end its export, not the program.
template <typename Step> void asConvertError(ConvertError::Kind kind, Step&& step)
{
    try {
        step();
    } catch (const ConvertError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw ConvertError(kind, "Out of memory");
    } catch (const std::exception& e) {
        throw ConvertError(kind, e.what());
    } catch (...) {
        throw ConvertError(kind, "The conversion failed");
    }
}

// Runs the conversion and always writes the tail; the error that ended the reading goes on to the
// caller, unless the page could not be written out: then its write error does, since the page is
// not complete. A failure while the page is begun or finished leaves it incomplete, as a failed
// write does, and is reported as the same kind.
void convertInto(HtmlSink& sink, std::string rtf, const std::string& title, const std::vector<std::string>& options)
{
    std::optional<Conversion> conversion;
    asConvertError(ConvertError::InOut, [&] {
        conversion.emplace(std::move(rtf), sink, options);
        writeHead(sink, title);
    });
    std::exception_ptr error;
    try {
        asConvertError(ConvertError::Resources, [&] { conversion->run(); });
    } catch (...) {
        error = std::current_exception();
    }
    try {
        asConvertError(ConvertError::InOut, [&] { conversion->finish(); });
    } catch (...) {
        error = std::current_exception();
    }
    try {
        asConvertError(ConvertError::InOut, [&] { sink.flush(); });
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        std::rethrow_exception(error);
}

// Writes the page of the input rtf, titled RtfFileName, into file, which it closes; HtmlFileName
// names the page in errors.
void writePage(std::string rtf, const std::string& RtfFileName, std::FILE* file, const std::string& HtmlFileName,
               const std::vector<std::string>& Options)
{
    if (!file)
        throw ConvertError(ConvertError::InOut, "Cannot create file \"" + HtmlFileName + "\". " + std::strerror(errno));
    HtmlSink sink(file);
    std::exception_ptr error;
    try {
        convertInto(sink, std::move(rtf), RtfFileName, Options);
    } catch (...) {
        error = std::current_exception();
    }
    if (std::fclose(file) != 0)
        error = std::make_exception_ptr(ConvertError(ConvertError::InOut, "Stream write error"));
    if (error)
        std::rethrow_exception(error);
}

// A stream of its own on the caller's descriptor, so that closing it leaves the caller's open.
std::FILE* streamOnCopyOf(int fd)
{
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return nullptr;
    std::FILE* file = ::fdopen(copy, "wb");
    if (!file) {
        const int saved = errno;
        ::close(copy);
        errno = saved;
    }
    return file;
}

} // namespace

void ConvertRtfToHtml(const std::string& RtfFileName, const std::string& HtmlFileName,
                      const std::vector<std::string>& Options)
{
    std::string rtf;
    asConvertError(ConvertError::InOut, [&] { rtf = readRtfFile(RtfFileName); });
    writePage(std::move(rtf), RtfFileName, std::fopen(HtmlFileName.c_str(), "wb"), HtmlFileName, Options);
}

void ConvertRtfToHtml(int RtfFile, const std::string& RtfFileName, int HtmlFile, const std::string& HtmlFileName,
                      const std::vector<std::string>& Options)
{
    std::string rtf;
    asConvertError(ConvertError::InOut, [&] { rtf = readRtfDescriptor(RtfFile, RtfFileName); });
    writePage(std::move(rtf), RtfFileName, streamOnCopyOf(HtmlFile), HtmlFileName, Options);
}

std::string convertRtfBytes(const std::string& rtf, const std::string& title, const std::vector<std::string>& options,
                            std::string* page)
{
    HtmlSink sink;
    std::exception_ptr error;
    try {
        std::string copy;
        asConvertError(ConvertError::InOut, [&] { copy = rtf; });
        convertInto(sink, std::move(copy), title, options);
    } catch (...) {
        error = std::current_exception();
    }
    // A page that cannot be handed over whole is as incomplete as one that could not be written.
    std::string result;
    try {
        asConvertError(ConvertError::InOut, [&] {
            if (page)
                *page = sink.text();
            result = sink.text();
        });
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        std::rethrow_exception(error);
    return result;
}

} // namespace rtf2html
