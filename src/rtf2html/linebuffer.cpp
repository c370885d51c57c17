/*
 * Loads RTF bytes into memory, hands them out as lines and holds the stretch of text being
 * scanned. RtfInput walks its bytes once from front to back; its lines go into LineBuffer, where
 * scanners address text by offset from a movable start. An edit that moves the start must carry
 * inserted_ and the remembered \intbl position along, because they count from that start.
 * TakeRestOfLine and SkipGroup join the two classes by pulling further lines when the buffer runs
 * short; if either leaves the buffer empty, the input has ended.
 */
#include "rtf2html/linebuffer.h"

#include "rtf2html/r2hconv.h"

#include "platform/core/ascii.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace rtf2html {

namespace {

constexpr std::string_view kIntbl = "\\intbl";

} // namespace

RtfInput::RtfInput(std::string bytes) : bytes_(std::move(bytes))
{
    const void* eof = std::memchr(bytes_.data(), 26, bytes_.size());
    end_ = eof ? static_cast<const char*>(eof) - bytes_.data() : bytes_.size();
}

// The view points into bytes_, or into line_ when a CR had to be dropped, so it must be used or
// copied before the next call. For "ab\r\ncd" the first call returns "ab" from line_ and sets pos_
// to 4; the second returns "cd" directly.
std::string_view RtfInput::readLine()
{
    if (atEnd())
        return {};
    const char* data = bytes_.data();
    const void* lf = std::memchr(data + pos_, '\n', end_ - pos_);
    const size_t lineEnd = lf ? static_cast<const char*>(lf) - data : end_;
    std::string_view line(data + pos_, lineEnd - pos_);
    pos_ = lf ? lineEnd + 1 : end_;
    if (line.find('\r') == std::string_view::npos)
        return line;
    line_.clear();
    for (char c : line)
        if (c != '\r')
            line_.push_back(c);
    return line_;
}

std::string readRtfFile(const std::string& RtfFileName)
{
    auto failure = [&](int error) {
        return ConvertError(ConvertError::InOut,
                            "Cannot open file \"" + RtfFileName + "\". " + std::strerror(error != 0 ? error : EIO));
    };
    std::FILE* file = std::fopen(RtfFileName.c_str(), "rb");
    if (!file)
        throw failure(errno);
    std::string bytes;
    char chunk[65536];
    int error = 0;
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, file);
        bytes.append(chunk, n);
        if (n < sizeof chunk) {
            // The reason is saved here because fclose below may change errno before the error is
            // thrown.
            if (std::ferror(file))
                error = errno != 0 ? errno : EIO;
            break;
        }
    }
    std::fclose(file);
    if (error != 0)
        throw failure(error);
    return bytes;
}

// pread takes its own offset, so the descriptor's file position neither matters nor moves. A short
// read is no end: only a count of 0 is.
std::string readRtfDescriptor(int fd, const std::string& RtfFileName)
{
    std::string bytes;
    char chunk[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ConvertError(ConvertError::InOut,
                               "Cannot open file \"" + RtfFileName + "\". " + std::strerror(errno));
        if (n == 0)
            return bytes;
        bytes.append(chunk, size_t(n));
        at += n;
    }
}

std::string_view LineBuffer::substr(size_t from, size_t count) const
{
    std::string_view v = view();
    // string_view::substr throws for a start past the end; scanners that look ahead get an empty
    // view instead.
    return from >= v.size() ? std::string_view() : v.substr(from, count);
}

size_t LineBuffer::find(std::string_view what, size_t from) const
{
    return view().find(what, from);
}

size_t LineBuffer::find(char what, size_t from) const
{
    return view().find(what, from);
}

void LineBuffer::assign(std::string_view text)
{
    buf_.assign(text.data(), text.size());
    start_ = 0;
    inserted_ = 0;
    forgetIntbl();
    ++version_;
}

void LineBuffer::append(std::string_view text)
{
    // The dead front is dropped only when it is large and more than half of the string, so the
    // moving stays cheap over many appends. With start_ at 5000 of 9000 characters, 4000 are
    // moved. Offsets seen by callers do not change, and what is known about \intbl stays true.
    if (start_ > 4096 && start_ > buf_.size() / 2) {
        buf_.erase(0, start_);
        start_ = 0;
    }
    buf_.append(text.data(), text.size());
    ++version_;
}

void LineBuffer::prepend(std::string_view text)
{
    // The space left by text already dropped is reused when it is big enough. Otherwise the string
    // is rebuilt: a text of 100 characters gets 400 of room, enough for four more of that length.
    if (text.size() <= start_) {
        start_ -= text.size();
        std::copy(text.begin(), text.end(), buf_.begin() + start_);
    } else {
        // Leave room in front for further definitions, so that style after style costs no copy.
        const size_t room = std::max<size_t>(text.size() * 4, 256);
        std::string rebuilt(room, ' ');
        rebuilt.append(text.data(), text.size());
        rebuilt.append(view());
        buf_.swap(rebuilt);
        start_ = room;
    }
    inserted_ += text.size();
    forgetIntbl();
    ++version_;
}

void LineBuffer::dropFront(size_t from)
{
    from = std::min(from, size());
    start_ += from;
    // Dropping 10 characters when 30 were inserted leaves 20; dropping past them leaves none.
    inserted_ = inserted_ > from ? inserted_ - from : 0;
    if (firstIntbl_ != std::string_view::npos && firstIntbl_ >= from)
        firstIntbl_ -= from;
    else
        firstIntbl_ = std::string_view::npos; // what is left of it holds no backslash
    noIntblBefore_ = noIntblBefore_ > from ? noIntblBefore_ - from : 0;
    ++version_;
}

void LineBuffer::cutOut(size_t from, size_t to)
{
    to = std::min(to, size());
    if (from >= to)
        return;
    // The two ranges may overlap with the target to the right, hence the backward copy. Cutting
    // [2, 6) from "ab{xx}cd" moves "ab" next to "cd" and advances the start by 4.
    std::copy_backward(buf_.begin() + start_, buf_.begin() + start_ + from, buf_.begin() + start_ + to);
    start_ += to - from;
    inserted_ = inserted_ > to ? inserted_ - (to - from) : std::min(inserted_, from);
    // A find that ends before the cut stays valid. Otherwise the cut may have removed it, or the
    // seam may form a new one, so the search has to resume no later than the seam.
    if (firstIntbl_ == std::string_view::npos || firstIntbl_ + kIntbl.size() > from) {
        firstIntbl_ = std::string_view::npos;
        noIntblBefore_ = std::min(noIntblBefore_, from);
    }
    ++version_;
}

size_t LineBuffer::firstIntbl(size_t upTo)
{
    upTo = std::min(upTo, size());
    if (firstIntbl_ == std::string_view::npos && noIntblBefore_ < upTo) {
        // One that reaches into the stretch already searched begins within its last characters.
        const size_t from = noIntblBefore_ >= kIntbl.size() ? noIntblBefore_ - (kIntbl.size() - 1) : 0;
        firstIntbl_ = view().substr(0, upTo).find(kIntbl, from);
        // A find at 12 ends at 18, so 17 is the furthest bound for which no whole \intbl lies in
        // front. A later call with a smaller upTo then answers from these fields without
        // searching.
        noIntblBefore_ = firstIntbl_ == std::string_view::npos ? upTo : firstIntbl_ + kIntbl.size() - 1;
    }
    return firstIntbl_ != std::string_view::npos && firstIntbl_ + kIntbl.size() <= upTo ? firstIntbl_
                                                                                        : std::string_view::npos;
}

void LineBuffer::forgetIntbl()
{
    noIntblBefore_ = 0;
    firstIntbl_ = std::string_view::npos;
}

void TakeRestOfLine(size_t from, LineBuffer& LineBuffer, RtfInput& input)
{
    // The test is "<=" because a character must exist at from itself; a word that ends its line
    // thus pulls in the next one, and empty lines are passed over.
    while (!input.atEnd() && LineBuffer.size() <= from)
        LineBuffer.append(input.readLine());
    if (LineBuffer.size() <= from)
        LineBuffer.clear();
    else
        LineBuffer.dropFront(from);
}

size_t GroupSkip::scan(std::string_view text, size_t from)
{
    size_t i = from;
    // Lines arrive without their break, but a raw run counts it. After "\bin5 ab" three characters
    // are outstanding; the break takes one, and two come from the next line.
    if (lineEndCounts && binLeft > 0) {
        --binLeft; // the line break inside a raw run
        lineEndCounts = false;
    }
    while (i < text.size()) {
        if (binLeft > 0) {
            const size_t take = static_cast<size_t>(std::min<long long>(binLeft, text.size() - i));
            i += take;
            binLeft -= take;
            continue;
        }
        const char c = text[i];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            // The group's own opening brace was read before the scan, so depth starts at 0 and its
            // closing brace is the one that makes it negative.
            if (--depth < 0)
                return i;
        } else if (c == '\\' && text.substr(i + 1, 3) == "bin") {
            i += 4;
            long long n = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
                // The cap keeps a long row of digits from overflowing n.
                n = std::min<long long>(n * 10 + (text[i] - '0'), 1LL << 50);
                ++i;
            }
            if (i < text.size() && text[i] == ' ')
                ++i;
            binLeft = n;
            continue;
        }
        ++i;
    }
    lineEndCounts = binLeft > 0;
    return std::string_view::npos;
}

void SkipGroup(LineBuffer& LineBuffer, RtfInput& input)
{
    GroupSkip skip;
    for (;;) {
        const size_t at = skip.scan(LineBuffer.view(), 0);
        if (at != std::string_view::npos) {
            // This must be tested before dropFront changes the size that at is measured against.
            const bool endedLine = at + 1 == LineBuffer.size();
            LineBuffer.dropFront(at);
            if (endedLine)
                LineBuffer.append(input.readLine());
            return;
        }
        if (input.atEnd()) {
            LineBuffer.clear();
            return;
        }
        LineBuffer.assign(input.readLine());
    }
}

// Characters after the second are ignored. "e4" gives 14 * 16 + 4 = 228; "4g" is reported as 'g',
// a lone "4" as '4'.
int HexToInt(std::string_view Text)
{
    int result = 0;
    for (size_t i = 0; i < 2; ++i) {
        // A code cut short by the end of the input or of its line names what there is of it.
        const std::string_view offending = i < Text.size() ? Text.substr(i, 1) : Text.substr(0, 2);
        const int digit = i < Text.size() ? ascii::hexValue(Text[i]) : -1;
        if (digit < 0)
            throw ConvertError(ConvertError::Conversion,
                               "'" + std::string(offending) + "' is not a valid integer value");
        result = result * 16 + digit;
    }
    return result;
}

} // namespace rtf2html
