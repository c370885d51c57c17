#pragma once
// The tables at the head of an RTF document, each read by a small reader that the scanner feeds with
// the control words and characters of its destination: fonts (number, name, character set and so code
// page), colours, styles (the formatting words each style stands for) and lists (whether a list
// reference, \ls, numbers or bullets), and the \pn group of a paragraph's numbering.

#include "platform/rtf/rtfwords.h"

#include <QColor>
#include <QString>

#include <unordered_map>
#include <vector>

namespace rtf::detail {

struct FontEntry
{
    int number = -1;
    QString name;
    int charset = -1; // -1: the entry names none
};

class FontTable
{
public:
    void start() { m_entry.number = -1; } // \fonttbl
    // \f in the table: ends the entry being read and begins the one of that number.
    void beginEntry(int number);
    void setCharset(int charset) { m_entry.charset = charset; }
    void setCodePage(int codePage) { m_entryCodePage = codePage; }
    bool inEntry() const { return m_entry.number >= 0; }
    void append(char16_t unit) { m_entry.name.append(QChar(unit)); }
    // The code page of the entry being read, whose name is written in it; 0 for the document's.
    int entryCodePage() const;
    // Ends the entry being read (at its ';' or its group's end): the entry, its name trimmed, or null
    // when none was open. Valid until the next call.
    const FontEntry* commit();

    // The code page of text in a font; 0 for the document's.
    int codePageOf(int font) const;
    // Changes whenever a font's code page may have changed.
    int version() const { return m_version; }

private:
    FontEntry m_entry;
    int m_entryCodePage = 0;
    FontEntry m_committed;
    std::unordered_map<int, int> m_codePages; // font number -> code page
    int m_version = 0;
};

class ColorTable
{
public:
    void start(); // \colortbl
    // \red, \green or \blue; false for any other word.
    bool component(Word word, int param);
    void endEntry(); // ';'
    const std::vector<QColor>& colors() const { return m_colors; }

private:
    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_set = false;
};

struct StyleWord
{
    Word word;
    bool hasParam;
    int param;
};

class StyleSheet
{
public:
    static constexpr int kMaxWords = 48;

    void start();                                   // \stylesheet
    void select(int number, bool isCharacterStyle); // \s or \cs in the table
    // A formatting word of the entry being read; words that are no formatting of text are left out.
    void add(const StyleWord& word);
    // Ends the entry being read; keep: remember its words.
    void commit(bool keep);
    // The words of a paragraph (\s) or character (\cs) style; null when there is no such style.
    const std::vector<StyleWord>* find(int number, bool isCharacterStyle) const;

private:
    std::unordered_map<int, std::vector<StyleWord>> m_paragraphStyles, m_characterStyles;
    std::vector<StyleWord> m_words;
    int m_number = -1;
    bool m_isCharacterStyle = false;
};

class ListTable
{
public:
    // A word of \listtable; the lists' kinds are those of their first levels.
    void listWord(Word word, int param);
    // A word of \listoverridetable: \listid, then the \ls that refers to it.
    void overrideWord(Word word, int param);
    // The kind of a list reference (\ls); one that no override defines is taken for bullets.
    ListKind kindOf(int reference) const;

private:
    std::unordered_map<int, ListKind> m_listKinds;     // \listid -> kind of its first level
    std::unordered_map<int, ListKind> m_overrideKinds; // \ls -> kind
    ListKind m_currentKind = ListKind::None;
    bool m_currentHasLevel = false;
    int m_overrideListId = 0;
};

// The numbering a \pn group gives its paragraph.
class ParagraphNumbering
{
public:
    void start() { m_kind = ListKind::None; }
    // A word of the group; false for one that is no numbering word.
    bool word(Word word, int param);
    ListKind kind() const { return m_kind; }

private:
    ListKind m_kind = ListKind::None;
};

} // namespace rtf::detail
