#include "rtf2html/htmlwriter.h"

#include "rtf2html/mdfuncs.h"
#include "rtf2html/r2hconv.h"

#include <algorithm>

namespace rtf2html {

namespace {

const char* const kTagPairs[] = {
    "<B></B>",
    "<I></I>",
    "<U></U>",
    "</B><B>",
    "</I><I>",
    "</U><U>",
    "<SUP></SUP>",
    "<SUB></SUB>",
    "<S></S>",
    "</SUP><SUP>",
    "</SUB><SUB>",
    "</S><S>",
    "<CENTER></CENTER>",
    "</CENTER><CENTER>",
    "<DIV ALIGN=right></DIV>",
    "</DIV><DIV ALIGN=right>",
};

constexpr size_t npos = std::string::npos;

// Where the next line ends: after the first "<P>", or when there is none, after the first "<BR>".
size_t findCut(std::string_view w, size_t from, bool& noParagraphLeft)
{
    if (!noParagraphLeft) {
        const size_t p = w.find("<P>", from);
        if (p != npos)
            return p + 3;
        noParagraphLeft = true;
    }
    const size_t br = w.find("<BR>", from);
    return br == npos ? npos : br + 4;
}

bool startsCharacterReference(std::string_view s, size_t amp)
{
    size_t i = amp + 1;
    if (i < s.size() && s[i] == '#')
        ++i;
    const size_t nameStart = i;
    while (i < s.size() && i - nameStart < 32 &&
           ((s[i] >= 'a' && s[i] <= 'z') || (s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= '0' && s[i] <= '9')))
        ++i;
    return i > nameStart && i < s.size() && s[i] == ';';
}

// An address as an attribute value: quotes and angle brackets become entities, and so does an
// ampersand that does not already begin one (the address stands in the page as HTML text, where
// the ampersands of the note's text are written as &amp; already).
std::string attributeValue(std::string_view address)
{
    std::string v;
    v.reserve(address.size());
    for (size_t i = 0; i < address.size(); ++i) {
        const char c = address[i];
        if (c == '"')
            v += "&quot;";
        else if (c == '<')
            v += "&lt;";
        else if (c == '>')
            v += "&gt;";
        else if (c == '&' && !startsCharacterReference(address, i))
            v += "&amp;";
        else
            v += c;
    }
    return v;
}

} // namespace

void HtmlSink::writeLine(std::string_view line)
{
    buffer_.append(line.data(), line.size());
    buffer_ += "\r\n";
    if (file_ && buffer_.size() >= (1 << 16))
        flush();
}

void HtmlSink::flush()
{
    if (!file_ || buffer_.empty())
        return;
    const size_t size = buffer_.size();
    const size_t written = std::fwrite(buffer_.data(), 1, size, file_);
    buffer_.clear();
    if (written != size)
        throw ConvertError(ConvertError::InOut, "Stream write error");
}

void HtmlWriter::EmitHtml(std::string_view Text)
{
    if (Text.empty())
        return;
    if (Text.find('>') == std::string_view::npos) {
        // Every pattern and every cut ends in ">": text without one is never part of a deletion or
        // a cut, and the optimised pending text just grows by it.
        const bool wasSettled = settled_ == pending_.size();
        pending_.append(Text.data(), Text.size());
        if (wasSettled) {
            settled_ = pending_.size();
            return;
        }
        optimized_.append(Text.data(), Text.size());
        if (optimized_.size() > 100) {
            pending_.swap(optimized_);
            settled_ = pending_.size();
        }
        return;
    }
    pending_.append(Text.data(), Text.size());

    // Optimise only the end of the pending text: the settled front cannot change, as long as no
    // deletion reaches back to within one pattern's length of where the look began.
    const size_t margin = longestPattern_ + 4;
    size_t from = settled_ > margin ? settled_ - margin : 0;
    std::string tail;
    for (;;) {
        tail.assign(pending_, from, npos);
        const size_t touched = optimizeInPlace(tail);
        if (from == 0 || touched == npos || touched >= margin)
            break;
        const size_t back = 2 * (settled_ - from) + margin;
        from = from > back ? from - back : 0;
    }

    bool noParagraphLeft = false;
    size_t cut = findCut(tail, 0, noParagraphLeft);
    if (cut == npos && from + tail.size() <= 100) {
        // Stays pending, unoptimised; its optimised form is kept for the text that follows.
        optimized_.assign(pending_, 0, from);
        optimized_ += tail;
        return;
    }
    pending_.resize(from);
    pending_ += tail;
    if (cut != npos)
        cut += from;
    size_t lineStart = 0;
    while (cut != npos) {
        writeLinked(std::string_view(pending_).substr(lineStart, cut - lineStart));
        lineStart = cut;
        cut = findCut(pending_, lineStart, noParagraphLeft);
    }
    pending_.erase(0, lineStart);
    settled_ = pending_.size();

    const size_t n = pending_.size();
    if (n > 100 && pending_[n - 1] == '>' && pending_[n - 2] != 'L' && pending_[n - 2] != 'A') {
        writeLinked(pending_);
        pending_.clear();
        settled_ = 0;
    }
}

void HtmlWriter::writeLinked(std::string_view line)
{
    std::string s(line);
    LinkUrls(s);
    out_.writeLine(s);
}

size_t HtmlWriter::optimizeInPlace(std::string& w) const
{
    size_t touched = npos;
    bool changed = true;
    auto remove = [&](std::string_view pattern) {
        const size_t at = deleteAll(w, pattern);
        if (at != npos) {
            changed = true;
            touched = std::min(touched, at);
        }
    };
    while (changed) {
        changed = false;
        if (options_.optimize)
            for (const char* pair : kTagPairs)
                remove(pair);
        remove("<UL></UL>");
        remove("</UL><UL>");
        if (options_.optimize)
            deletePatterns(w, remove);
    }
    return touched;
}

void HtmlWriter::deletePatterns(std::string& w, const std::function<void(std::string_view)>& remove) const
{
    // The same as deleting every pattern in turn, newest first: a pattern that does not occur in
    // the text at its turn deletes nothing. So go from each deletion straight to the next pattern,
    // in that order, that occurs in the text as it now is.
    if (!patternsBeginTags_) {
        for (auto it = patterns_.rbegin(); it != patterns_.rend(); ++it)
            remove(*it);
        return;
    }
    size_t next = patterns_.size(); // patterns_[0, next) are still to come
    while (next > 0) {
        const std::string_view text(w); // w changes with each deletion
        size_t found = 0;
        bool any = false;
        for (size_t at = w.find('<'); at != npos; at = w.find('<', at + 1)) {
            for (const size_t length : patternLengths_) {
                if (at + length > w.size())
                    continue;
                const auto entry = patternIndex_.find(text.substr(at, length));
                if (entry == patternIndex_.end())
                    continue;
                // The newest registration of this text that is still to come.
                const std::vector<size_t>& where = entry->second;
                const auto after = std::lower_bound(where.begin(), where.end(), next);
                if (after == where.begin())
                    continue;
                const size_t index = *(after - 1);
                if (!any || index > found) {
                    found = index;
                    any = true;
                }
            }
        }
        if (!any)
            return;
        remove(patterns_[found]);
        next = found;
    }
}

std::string HtmlWriter::OptimizeHtml(std::string_view S) const
{
    std::string w(S);
    optimizeInPlace(w);
    return w;
}

void HtmlWriter::LinkUrls(std::string& S)
{
    if (S.find("http://") == npos)
        return;
    std::string r;
    std::string_view rest(S);
    for (size_t p = rest.find("http://"); p != npos; p = rest.find("http://")) {
        size_t e = rest.find_first_of(" ,<", p + 7);
        if (e == npos)
            e = rest.size();
        const std::string_view address = rest.substr(p, e - p);
        r.append(rest.substr(0, p));
        r += "<A HREF=\"";
        r += attributeValue(address);
        r += "\">";
        r.append(address);
        r += "</A>";
        rest = rest.substr(e);
    }
    r.append(rest);
    S.swap(r);
}

void HtmlWriter::AddOptimizePattern(std::string Text)
{
    longestPattern_ = std::max(longestPattern_, Text.size());
    // An empty pattern deletes nothing; one that does not begin a tag is never found by the scan
    // for tags, so it is looked for on its own.
    if (!Text.empty()) {
        if (Text[0] != '<')
            patternsBeginTags_ = false;
        if (std::find(patternLengths_.begin(), patternLengths_.end(), Text.size()) == patternLengths_.end())
            patternLengths_.push_back(Text.size());
        auto entry = patternIndex_.find(Text);
        if (entry == patternIndex_.end()) {
            patternTexts_.push_back(Text);
            entry = patternIndex_.emplace(patternTexts_.back(), std::vector<size_t>()).first;
        }
        entry->second.push_back(patterns_.size());
    }
    patterns_.push_back(std::move(Text));
}

void HtmlWriter::AddFontSizePatterns()
{
    patterns_.clear();
    patternIndex_.clear();
    patternTexts_.clear();
    patternLengths_.clear();
    patternsBeginTags_ = true;
    for (const char* step : {"-2", "-1", "+0", "+1", "+2", "+3", "+4"})
        AddOptimizePattern(std::string("<FONT SIZE=") + step + "></FONT>");
}

void HtmlWriter::AddColorPattern(const std::string& Color)
{
    AddOptimizePattern("<FONT COLOR=\"" + Color + "\"></FONT>");
}

void HtmlWriter::AddFontFacePatterns(const std::string& Name)
{
    AddOptimizePattern("<FONT FACE=\"" + Name + "\"></FONT>");
    if (!options_.onlyDefiniteOpt)
        AddOptimizePattern("</FONT><FONT FACE=\"" + Name + "\">");
}

std::vector<std::string> HtmlWriter::optimizePatterns() const
{
    return std::vector<std::string>(patterns_.rbegin(), patterns_.rend());
}

} // namespace rtf2html
