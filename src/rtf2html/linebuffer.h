#pragma once
// The RTF input as text lines and the one buffer every reader scans.

#include <cstddef>
#include <string>
#include <string_view>

namespace rtf2html {

// The input file's bytes, read as text lines: a line ends at LF (a CR before it, or a CR alone, is
// dropped) and the byte 26 ends the input.
class RtfInput
{
public:
    explicit RtfInput(std::string bytes);
    bool atEnd() const { return pos_ >= end_; }
    // The next line without its line break; an empty line at the end of the input.
    std::string_view readLine();

private:
    std::string bytes_;
    std::string line_; // used only for lines holding a lone CR
    size_t pos_ = 0;
    size_t end_ = 0;
};

// The bytes of the file RtfFileName. A file that cannot be opened or read (a folder, say) throws
// the converter's input/output error "Cannot open file ..." with the system's reason.
std::string readRtfFile(const std::string& RtfFileName);
// The bytes of the file open as fd, from its start, with readRtfFile's errors for RtfFileName.
std::string readRtfDescriptor(int fd, const std::string& RtfFileName);

// The text being scanned: what is left of the current line, possibly joined with following lines,
// or a style's definition put in front of it. Kept as one string and a start offset, so cutting
// the front off costs nothing and a 10 MB line is never copied for it.
class LineBuffer
{
public:
    size_t size() const { return buf_.size() - start_; }
    bool empty() const { return size() == 0; }
    char operator[](size_t i) const { return buf_[start_ + i]; }
    std::string_view view() const { return std::string_view(buf_).substr(start_); }
    std::string_view substr(size_t from, size_t count = std::string_view::npos) const;
    size_t find(std::string_view what, size_t from = 0) const;
    size_t find(char what, size_t from = 0) const;
    bool startsWithAt(size_t at, std::string_view what) const { return substr(at, what.size()) == what; }

    void assign(std::string_view text);
    void clear() { assign({}); }
    void append(std::string_view text);
    void prepend(std::string_view text);
    // The text from position from on (nothing when from is past the end).
    void dropFront(size_t from);
    // Removes the stretch [from, to) by moving the text before it up to it.
    void cutOut(size_t from, size_t to);

    // How many characters at the front came from prepend() and have not been scanned past yet.
    size_t insertedFront() const { return inserted_; }
    // Changes with every edit, so that a reader may keep a search result until the text changes.
    unsigned version() const { return version_; }

    // The position of the buffer's first "\intbl" when it ends within [0, upTo), else npos. The
    // table converter asks for it at every \widctlpar; the edits keep what was found out about the
    // text they leave in place, so that no search goes over the same text twice.
    size_t firstIntbl(size_t upTo);

private:
    void forgetIntbl();

    std::string buf_;
    size_t start_ = 0;
    size_t inserted_ = 0;
    unsigned version_ = 0;
    size_t noIntblBefore_ = 0;                   // no "\intbl" lies wholly within [0, noIntblBefore_)
    size_t firstIntbl_ = std::string_view::npos; // where the first one is, once found
};

// The text of LineBuffer from position from on; when it is too short, further lines are appended
// first until it is long enough or the input is exhausted (empty when still too short).
void TakeRestOfLine(size_t from, LineBuffer& LineBuffer, RtfInput& input);

// Where the group that is open at position from of text ends: the offset of its closing brace, or
// npos when text ends first. Keeps the nesting and any raw \bin run over calls, one per line.
struct GroupSkip
{
    long long depth = 0;
    long long binLeft = 0; // raw characters of a \bin run still to pass over
    bool lineEndCounts = false;
    size_t scan(std::string_view text, size_t from);
};

// Skips the rest of the current group: LineBuffer then begins with its closing brace ("}" and the
// next line when that brace ended its line), or is empty when the input ended first.
void SkipGroup(LineBuffer& LineBuffer, RtfInput& input);

// The value of the first two characters as hexadecimal digits; throws the conversion error.
int HexToInt(std::string_view Text);

} // namespace rtf2html
