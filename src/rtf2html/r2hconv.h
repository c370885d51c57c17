#pragma once
// The RTF-to-HTML converter: one RTF file becomes one HTML page in a single call.

#include <stdexcept>
#include <string>
#include <vector>

namespace rtf2html {

// Errors that end a conversion. Once reading has begun the page is finished first (closing tags,
// pending text, tail) and both files are closed; then the error reaches the caller.
class ConvertError : public std::runtime_error
{
public:
    enum Kind
    {
        InOut,      // a file could not be opened, created, read or written
        Conversion, // an escape \' whose two characters are not hexadecimal digits
        ListIndex,  // a colour reference that the colour table cannot give
        Resources,  // memory ran out, or another failure of the run-time, while the input was read
    };
    ConvertError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// Converts RtfFileName into HtmlFileName (overwritten). Options, compared exactly: "noFonts",
// "optimize", "onlyDefiniteOpt"; others are ignored. Throws ConvertError and nothing else (memory
// that runs out is its error "Out of memory" too): an InOut error when the page may be incomplete
// (a failed write outranks the error that ended the reading), any other only once the whole page
// was written.
void ConvertRtfToHtml(const std::string& RtfFileName, const std::string& HtmlFileName,
                      const std::vector<std::string>& Options);
// The same conversion between files that the caller holds open: the descriptor RtfFile, read whole
// from its start, and HtmlFile, an empty file written from where it stands; both are left open, so
// that nothing put under their names after they were made is read or written instead.
// RtfFileName names the input in the page's title and in errors, HtmlFileName the page in errors.
void ConvertRtfToHtml(int RtfFile, const std::string& RtfFileName, int HtmlFile, const std::string& HtmlFileName,
                      const std::vector<std::string>& Options);

// The same conversion on bytes in memory: the page as ConvertRtfToHtml writes it, with title as
// the page title. When the conversion ends with an error, the finished page goes into *page (when
// given) before the error is thrown.
std::string convertRtfBytes(const std::string& rtf, const std::string& title, const std::vector<std::string>& options,
                            std::string* page = nullptr);

} // namespace rtf2html
