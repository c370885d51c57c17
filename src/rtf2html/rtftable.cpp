// RTF tables: rows and cells become an HTML table; after each row the text that follows decides
// whether the table goes on.

#include "rtf2html/conversion.h"

#include <array>

namespace rtf2html {

namespace {

constexpr size_t npos = std::string::npos;
// Groups nested deeper than this are still counted by depth, but their format is neither saved nor
// restored.
constexpr int kSavedFormats = 20;

// The destinations that a table passes over.
const char* const kTableSkippedGroups[] = {
    "bkmkstart", "bkmkend",      "filetbl",   "footer", "footerf",   "footnote", "header",
    "headerf",   "levelnumbers", "leveltext", "list",   "listlevel", "listname", "listoverridetable",
    "listtable", "pict",         "pntxtb",    "pntxta", "revtbl",    "sp",       "template",
};

// Digits and the minus sign belong to the word, so "\fs24" is read whole as "fs24" and its number
// reaches ApplyControlWord with it.
bool isWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

} // namespace

// TableState drives the output. In FirstCell the cell is already open on the page and text goes
// straight out; in NextCell and RowEnded it is held in cell until a word decides its fate. After a
// row, \pard starts a look-ahead that keeps all text read since: \intbl, \trowd, \cell or \row
// continue the table, while another \pard ends it and leaves the kept text to be read again.
void Conversion::ConvertTable()
{
    LineBuffer& lb = LineBuffer_;
    long long depth = 1;   // counts braces: as many as the input holds
    size_t groupStart = 0; // the last "{" read while looking ahead
    bool endOfInput = false;
    bool lookingAhead = false;
    ListItemPending = false;
    std::string cell;
    format F;
    ResetFormat(F, "all");
    emit("<BR><TABLE BORDER=2><TR><TD>");
    F.TableState = FirstCell;
    std::array<format, kSavedFormats> saved;

    // Held text may never be printed: \row discards what followed the last \cell, and the end of
    // the table discards what the look-ahead collected, since that is read a second time.
    auto putOut = [&](const std::string& text) {
        if (F.TableState == NextCell || F.TableState == RowEnded)
            cell += text;
        else
            emit(text);
    };
    auto resetAll = [&](TTableState state) {
        ResetFormat(F, "all");
        F.TableState = state;
    };
    // Skips the group that is open at position from. Returns where the scan goes on.
    auto skipGroup = [&](size_t from) -> size_t {
        // Outside a look-ahead the text passed can be thrown away. SkipGroup leaves the closing
        // brace in front, so the main loop reads it at 0 and lowers depth itself.
        if (!lookingAhead) {
            TakeRestOfLine(from, lb, input_);
            SkipGroup(lb, input_);
            return 0;
        }
        // Cut the group out of LineBuffer, braces and all, keeping what came before its "{".
        GroupSkip skip;
        const size_t close = skip.scan(lb.view(), from);
        const size_t kept = groupStart;
        // The closing brace is cut out with the group and the main loop will not see it, so depth
        // is lowered here.
        --depth;
        if (close != npos) {
            const bool endedLine = close + 1 == lb.size();
            lb.cutOut(kept, close + 1);
            if (endedLine)
                lb.append(input_.readLine());
            return kept;
        }
        // The group runs on past the buffer. Only the text before it and the text after its
        // closing brace are kept; the lines between are read into rest one at a time, with skip
        // carrying the nesting across them.
        std::string keptText(lb.substr(0, kept));
        LineBuffer rest;
        rest.assign(lb.substr(lb.size()));
        for (;;) {
            if (input_.atEnd()) {
                rest.clear();
                break;
            }
            rest.assign(input_.readLine());
            const size_t at = skip.scan(rest.view(), 0);
            if (at != npos) {
                const bool endedLine = at + 1 == rest.size();
                rest.dropFront(at + 1);
                if (endedLine)
                    rest.append(input_.readLine());
                break;
            }
        }
        lb.assign(keptText);
        lb.append(rest.view());
        return kept;
    };
    // Whether the buffer's first "\intbl" begins right after the word or its delimiting blank.
    auto intblFollows = [&](size_t wordEnd) {
        // An \intbl earlier in the buffer makes the answer false, even when another follows the
        // word. Bounding the search at the end of the candidate keeps it from running through the
        // rest of the text.
        const std::string_view intbl = "\\intbl";
        size_t at = npos;
        if (lb.startsWithAt(wordEnd, intbl))
            at = wordEnd;
        else if (wordEnd < lb.size() && lb[wordEnd] == ' ' && lb.startsWithAt(wordEnd + 1, intbl))
            at = wordEnd + 1;
        return at != npos && lb.firstIntbl(at + intbl.size()) == at;
    };

    size_t k = 0;
    while (!endOfInput) {
        // Without a look-ahead the buffer has been replaced by a new line; during one it has grown
        // at the end, and k stays valid.
        if (!lookingAhead)
            k = 0;
        // Set before the scan, so that the last line is still processed once.
        if (input_.atEnd())
            endOfInput = true;
        while (k < lb.size()) {
            const char c = lb[k];
            if (c == '{') {
                ++depth;
                if (lookingAhead)
                    groupStart = k;
                // The slot is the depth outside the group: the first "{" raises depth from 1 to 2
                // and saves into slot 1, and its "}" returns depth to 1 and restores from there.
                if (depth - 1 >= 0 && depth - 1 < kSavedFormats)
                    CopyFormat(saved[depth - 1], F);
                ++k;
                continue;
            }
            if (c == '}') {
                --depth;
                // A group deeper than the saved formats reach restores nothing; a brace that
                // closes the group the table began in restores the plain format.
                format plain;
                ResetFormat(plain, "all");
                const format* restore = depth >= 1 && depth < kSavedFormats ? &saved[depth]
                                        : depth < 1                         ? &plain
                                                                            : nullptr;
                // Comparing first avoids closing and reopening tags around groups that changed
                // nothing.
                if (restore && FormatsDiffer(F, *restore)) {
                    FormatChanged = true;
                    CopyFormat(F, *restore);
                }
                ++k;
                continue;
            }
            if (c != '\\') {
                putOut(RenderText(std::string_view(&c, 1), F));
                ++k;
                continue;
            }
            if (k + 1 >= lb.size()) {
                ++k;
                continue;
            }
            const char d = lb[k + 1];
            if (d == '\\' || d == '{' || d == '}') {
                if (!F.Hidden)
                    putOut(RenderText(std::string(1, d), F));
                k += 2;
                continue;
            }
            if (d == '~' || d == '_') {
                if (!F.Hidden)
                    putOut(RenderText(d == '~' ? "&nbsp;" : "-", F));
                k += 2;
                continue;
            }
            if (d == '\'') {
                const std::string h(lb.substr(k + 2, 2));
                // RenderText would take a single character as literal text, so a code cut short
                // goes to HexToInt for the error it throws. In hidden text it is passed over.
                if (h.size() < 2 && !F.Hidden)
                    HexToInt(h);
                putOut(RenderText(h, F));
                k += 2 + h.size();
                continue;
            }
            if (d == '*') {
                k = skipGroup(k + 1);
                continue;
            }
            if (d < 'a' || d > 'z') {
                k += 2;
                continue;
            }

            // Kept so that a look-ahead can cut the buffer back to begin with this word.
            const size_t wordStart = k;
            size_t j = k + 1;
            while (j < lb.size() && isWordChar(lb[j]))
                ++j;
            // A copy is needed because fetching the next line below may overwrite the buffer.
            const std::string word(lb.substr(k + 1, j - k - 1));
            size_t next;
            bool endedLine = false;
            if (j < lb.size()) {
                next = lb[j] == ' ' ? j + 1 : j;
            } else if (!endOfInput) {
                // The word ended its line, so the next one is fetched now. If it replaced the
                // buffer, j no longer refers to anything, which is why the branches below use 0
                // instead.
                endedLine = true;
                if (lookingAhead) {
                    lb.append(input_.readLine());
                    next = j;
                } else {
                    lb.assign(input_.readLine());
                    next = 0;
                }
            } else {
                next = lb.size();
            }

            if (isOneOf(word, kTableSkippedGroups)) {
                k = skipGroup(endedLine && !lookingAhead ? 0 : j);
                if (word == "pict")
                    putOut(RenderText("&pict;", F));
            } else if (word == "par" || word == "sect") {
                // Closing runs in the reverse of RenderText's order: format tags first, then the
                // alignment block around them. After a row has ended, the text built here is not
                // written.
                std::string text = CloseAllTags(TagStack);
                if (F.Right)
                    text += "</DIV>";
                if (F.Center)
                    text += "</CENTER>";
                text += "<BR>";
                if (F.TableState == NextCell)
                    cell += text;
                else if (F.TableState == FirstCell)
                    emit(text);
                k = next;
            } else if (word == "intbl") {
                // The table goes on, so the text looked at so far stays in cell as the start of
                // the next row's first cell.
                lookingAhead = false;
                k = next;
            } else if (word == "pard" || (word == "widctlpar" && !intblFollows(endedLine && !lookingAhead ? 0 : j))) {
                k = next;
                // With "\row\pard x\pard", the first \pard starts the look-ahead and the second
                // closes the table. The buffer then begins with the first \pard again, and "x" is
                // read as ordinary text after the table.
                if (F.TableState == RowEnded) {
                    if (lookingAhead) {
                        emit("</TABLE><BR>");
                        return; // the reader reads on from the word that began the look-ahead
                    }
                    lookingAhead = true;
                    groupStart = 0;
                    if (!endedLine) {
                        lb.dropFront(wordStart);
                        k = j - wordStart; // a delimiting blank is read as text
                    }
                }
                if (word == "pard")
                    putOut(ApplyControlWord("pard", F));
            } else if (word == "trowd") {
                lookingAhead = false;
                // The first row was opened together with the table, so a \trowd opens one only
                // after a row has ended.
                if (F.TableState == RowEnded) {
                    cell.clear();
                    emit("<TR><TD>");
                    resetAll(FirstCell);
                }
                k = next;
            } else if (word == "row") {
                resetAll(RowEnded);
                cell.clear();
                lookingAhead = false;
                // Only the row is closed; whether the table ends too depends on what follows.
                emit("</TR>");
                k = next;
            } else if (word == "cell") {
                lookingAhead = false;
                std::string text;
                // "a\cell b\cell\row" gives "a</TD>", "<TD>b</TD>" and "</TR>" in turn, the first
                // <TD> having been written with the table. A \cell after an ended row, with no
                // \trowd between, opens the new row itself.
                if (F.TableState == NextCell)
                    text = "<TD>" + cell + CloseAllTags(TagStack) + "</TD>";
                else if (F.TableState == RowEnded)
                    text = "<TR><TD>" + cell + CloseAllTags(TagStack) + "</TD>";
                else
                    text = CloseAllTags(TagStack) + "</TD>";
                emit(text);
                // The state changes only after the text was chosen by it; from here on text is
                // held for the next cell.
                resetAll(NextCell);
                cell.clear();
                k = next;
            } else {
                putOut(ApplyControlWord(word, F));
                k = next;
            }
        }
        if (!endOfInput) {
            // A look-ahead must keep everything since the word that began it, in case the table
            // proves to have ended there.
            if (lookingAhead)
                lb.append(input_.readLine());
            else
                lb.assign(input_.readLine());
        }
    }
    // The input ended inside the table: the reader goes on with the text after the row that began
    // the look-ahead; without a look-ahead everything has been read.
    if (!lookingAhead)
        lb.clear();
}

} // namespace rtf2html
