#pragma once
// The HTML side of the converter: pending output, its optimiser, the linking of web addresses and
// the output file, written in lines that end in CR LF.

#include <cstdio>
#include <string>
#include <string_view>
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

    HtmlSink& out_;
    WriterOptions options_;
    std::vector<std::string> patterns_; // oldest first
    size_t longestPattern_ = 24;
    std::string pending_;
    // The front of pending_ that is known to be optimised and to hold no "<P>" or "<BR>": what the
    // next emit appends can only change the text near its end.
    size_t settled_ = 0;
    // The optimised form of pending_ while pending_ holds more than its settled front.
    std::string optimized_;
};

} // namespace rtf2html
