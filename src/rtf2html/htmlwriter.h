#pragma once
// The HTML side of the converter: pending output, its optimiser, the linking of web addresses and
// the output file, written in lines that end in CR LF.

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rtf2html {

// Where the page's lines go: a file (buffered) or, for tests and the in-memory entry, a string.
class HtmlSink
{
public:
    explicit HtmlSink(std::FILE* file = nullptr) : file_(file) {}
    void writeLine(std::string_view line);
    void flush(); // throws the write error
    const std::string& text() const { return buffer_; }

private:
    std::FILE* file_;
    std::string buffer_;
};

struct WriterOptions
{
    bool optimize = false;
    bool onlyDefiniteOpt = false;
};

class HtmlWriter
{
public:
    HtmlWriter(HtmlSink& out, WriterOptions options) : out_(out), options_(options) {}

    // Appends Text to PendingHtml and writes what forms complete lines.
    void EmitHtml(std::string_view Text);
    std::string OptimizeHtml(std::string_view S) const;
    static void LinkUrls(std::string& S);

    void AddOptimizePattern(std::string Text);
    void AddFontSizePatterns();
    void AddColorPattern(const std::string& Color);
    void AddFontFacePatterns(const std::string& Name);
    // Newest first.
    std::vector<std::string> optimizePatterns() const;

    const std::string& PendingHtml() const { return pending_; }
    void writeLine(std::string_view line) { out_.writeLine(line); }

private:
    // Deletes the redundant pairs until nothing changes; returns the first position a deletion
    // touched (npos when none).
    size_t optimizeInPlace(std::string& w) const;
    void writeLinked(std::string_view line);

    // Deletes the registered patterns, newest first, from w: only those that occur in w are
    // looked at, so that a colour table of thousands of colours costs no more per emit than a few.
    void deletePatterns(std::string& w, const std::function<void(std::string_view)>& remove) const;

    HtmlSink& out_;
    WriterOptions options_;
    std::vector<std::string> patterns_; // oldest first
    // Where each pattern stands in patterns_ (the same text may be registered more than once), and
    // the lengths the patterns have.
    std::deque<std::string> patternTexts_; // the keys' text, which stays where it is
    std::unordered_map<std::string_view, std::vector<size_t>> patternIndex_;
    std::vector<size_t> patternLengths_;
    bool patternsBeginTags_ = true; // each pattern begins with "<", as the builders make them
    size_t longestPattern_ = 24;
    std::string pending_;
    // The front of pending_ that is known to be optimised and to hold no "<P>" or "<BR>": what the
    // next emit appends can only change the text near its end.
    size_t settled_ = 0;
    // The optimised form of pending_ while pending_ holds more than its settled front.
    std::string optimized_;
};

} // namespace rtf2html
