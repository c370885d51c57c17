/*
 * Translates the names of RTF control words into Word values, and symbol words into the characters
 * they stand for. Two constant lists, one pairing names with words and one naming destinations to
 * skip, are merged into a single hash table on the first lookup. After that the table is only
 * read, and a name found in neither list comes back as Word::Unknown. Turning a word into its
 * character is a separate step that works on the Word alone and needs no table.
 */
#include "platform/rtf/rtfwords.h"

#include <iterator>
#include <unordered_map>

namespace rtf::detail {

namespace {

// Both members are literal types, which lets the whole list be constexpr.
struct WordEntry
{
    // Spelled without the backslash and without the number that may follow, so \fs24 is found as
    // "fs".
    std::string_view name;
    Word word;
};

// Destinations whose content is never text of the document.
constexpr std::string_view kSkippedDestinations[] = {
    "annotation",
    "atnauthor",
    "atndate",
    "atnid",
    "atnref",
    "atrfend",
    "atrfstart",
    "author",
    "bkmkend",
    "bkmkstart",
    "buptim",
    "category",
    "colorschememapping",
    "comment",
    "company",
    "creatim",
    "datastore",
    "defchp",
    "defpap",
    "doccomm",
    "docvar",
    "falt",
    "fchars",
    "filetbl",
    "fldinst",
    "footer",
    "footerf",
    "footerl",
    "footerr",
    "footnote",
    "ftncn",
    "ftnsep",
    "ftnsepc",
    "generator",
    "header",
    "headerf",
    "headerl",
    "headerr",
    "hlinkbase",
    "info",
    "keywords",
    "latentstyles",
    "lchars",
    "listpicture",
    "listtext",
    "mmathPr",
    "nonshppict",
    "objdata",
    "operator",
    "panose",
    "passwordhash",
    "pgdsctbl",
    "pict",
    "pntext",
    "pntxta",
    "pntxtb",
    "printim",
    "private",
    "protusertbl",
    "revtbl",
    "revtim",
    "rsidtbl",
    "subject",
    "tc",
    "tcn",
    "template",
    "themedata",
    "title",
    "txe",
    "userprops",
    "wgrffmtfilter",
    "windowcaption",
    "writereservation",
    "writereservhash",
    "xe",
    "xmlnstbl",
    "xmlopen",
    "fontemb",
    "fontfile",
    "leveltext",
    "levelnumbers",
    "listname",
    "pgp",
    "shpinst",
    "sp",
    "sn",
    "sv",
};

// Several names may share one Word where the difference is not kept: the underline styles all
// become Ul, "qd" becomes Qj, and "lin" is treated as "li". Code that receives the Word can no
// longer tell such names apart. A new formatting word also needs the right place in the enum,
// because StyleSheet::add selects by the range from Plain to Intbl. The order of the rows here has
// no effect as long as names are unique.
constexpr WordEntry kWords[] = {
    {"fonttbl", Word::Fonttbl},
    {"colortbl", Word::Colortbl},
    {"stylesheet", Word::Stylesheet},
    {"listtable", Word::Listtable},
    {"listoverridetable", Word::Listoverridetable},
    {"pn", Word::Pn},
    {"upr", Word::Upr},
    {"ud", Word::Ud},
    {"object", Word::Object},
    {"result", Word::Result},
    {"fldrslt", Word::Fldrslt},
    {"par", Word::Par},
    {"line", Word::Line},
    {"tab", Word::Tab},
    {"cell", Word::Cell},
    {"row", Word::Row},
    {"nestcell", Word::NestCell},
    {"nestrow", Word::NestRow},
    {"sect", Word::Sect},
    {"page", Word::Page},
    {"lquote", Word::Lquote},
    {"rquote", Word::Rquote},
    {"ldblquote", Word::Ldblquote},
    {"rdblquote", Word::Rdblquote},
    {"bullet", Word::Bullet},
    {"emdash", Word::Emdash},
    {"endash", Word::Endash},
    {"emspace", Word::Emspace},
    {"enspace", Word::Enspace},
    {"qmspace", Word::Qmspace},
    {"zwj", Word::Zwj},
    {"zwnj", Word::Zwnj},
    {"ltrmark", Word::Ltrmark},
    {"rtlmark", Word::Rtlmark},
    {"u", Word::U},
    {"uc", Word::Uc},
    {"bin", Word::Bin},
    {"ansicpg", Word::Ansicpg},
    {"ansi", Word::Ansi},
    {"mac", Word::Mac},
    {"pc", Word::Pc},
    {"pca", Word::Pca},
    {"deff", Word::Deff},
    {"f", Word::F},
    {"fcharset", Word::Fcharset},
    {"cpg", Word::Cpg},
    {"v", Word::V},
    {"plain", Word::Plain},
    {"b", Word::B},
    {"i", Word::I},
    {"ul", Word::Ul},
    {"uld", Word::Ul},
    {"uldash", Word::Ul},
    {"uldashd", Word::Ul},
    {"uldashdd", Word::Ul},
    {"uldb", Word::Ul},
    {"ulhwave", Word::Ul},
    {"ulldash", Word::Ul},
    {"ulth", Word::Ul},
    {"ulthd", Word::Ul},
    {"ulthdash", Word::Ul},
    {"ulthdashd", Word::Ul},
    {"ulthdashdd", Word::Ul},
    {"ulthldash", Word::Ul},
    {"ululdbwave", Word::Ul},
    {"ulw", Word::Ul},
    {"ulwave", Word::Ul},
    {"ulnone", Word::Ulnone},
    {"strike", Word::Strike},
    {"striked", Word::Strike},
    {"super", Word::Super},
    {"sub", Word::Sub},
    {"nosupersub", Word::Nosupersub},
    {"caps", Word::Caps},
    {"scaps", Word::Scaps},
    {"fs", Word::Fs},
    {"cf", Word::Cf},
    {"cb", Word::Cb},
    {"highlight", Word::Highlight},
    {"chcbpat", Word::Cb},
    {"pard", Word::Pard},
    {"ql", Word::Ql},
    {"qc", Word::Qc},
    {"qr", Word::Qr},
    {"qj", Word::Qj},
    {"qd", Word::Qj},
    {"li", Word::Li},
    {"lin", Word::Li},
    {"ri", Word::Ri},
    {"rin", Word::Ri},
    {"fi", Word::Fi},
    {"s", Word::S},
    {"cs", Word::Cs},
    {"ls", Word::Ls},
    {"ilvl", Word::Ilvl},
    {"intbl", Word::Intbl},
    {"red", Word::Red},
    {"green", Word::Green},
    {"blue", Word::Blue},
    {"list", Word::List},
    {"listid", Word::Listid},
    {"levelnfc", Word::Levelnfc},
    {"levelnfcn", Word::Levelnfc},
    {"pnlvlblt", Word::Pnlvlblt},
    {"pnlvlbody", Word::Pnlvlbody},
    {"pnlvlcont", Word::Pnlvlcont},
    {"pnlvl", Word::Pnlvl},
    {"pndec", Word::Pndec},
    {"pnucltr", Word::Pnucltr},
    {"pnlcltr", Word::Pnlcltr},
    {"pnucrm", Word::Pnucrm},
    {"pnlcrm", Word::Pnlcrm},
};

// The keys are views into string literals, which live as long as the program, so the table owns no
// text. A key made from a temporary string would dangle.
const std::unordered_map<std::string_view, Word>& wordTable()
{
    // Built on the first call and just once, even when threads arrive together, as the language
    // guarantees for a local static. This also makes it usable during the initialisation of other
    // globals.
    static const std::unordered_map<std::string_view, Word> table = [] {
        std::unordered_map<std::string_view, Word> t;
        // Room for both lists up front, so filling the table causes no rehash.
        t.reserve(std::size(kWords) + std::size(kSkippedDestinations));
        for (const WordEntry& e : kWords)
            t.emplace(e.name, e.word);
        // emplace does not replace an existing key, so a name present in both lists would keep its
        // meaning from kWords and not be skipped.
        for (std::string_view name : kSkippedDestinations)
            t.emplace(name, Word::SkipDestination);
        return t;
    }();
    return table;
}

} // namespace

// The match is exact and case-sensitive: "par" gives Word::Par, "PAR" gives Word::Unknown. The
// name is only read during the call, so it may point into a buffer that is reused afterwards.
Word lookupWord(std::string_view name)
{
    const auto& table = wordTable();
    const auto it = table.find(name);
    return it == table.end() ? Word::Unknown : it->second;
}

// Each result is a single UTF-16 unit, so no surrogate pairs arise and one append is enough. No
// symbol maps to 0, which leaves 0 free to mean that the word is not a symbol.
char16_t symbolOf(Word word)
{
    switch (word) {
    case Word::Lquote:
        return u'\u2018';
    case Word::Rquote:
        return u'\u2019';
    case Word::Ldblquote:
        return u'\u201C';
    case Word::Rdblquote:
        return u'\u201D';
    case Word::Bullet:
        return u'\u2022';
    case Word::Emdash:
        return u'\u2014';
    case Word::Endash:
        return u'\u2013';
    case Word::Emspace:
        return u'\u2003';
    case Word::Enspace:
        return u'\u2002';
    // A quarter of an em, hence the four-per-em space.
    case Word::Qmspace:
        return u'\u2005';
    // The joiners and direction marks have no width but are returned like the visible symbols,
    // since they affect how neighbouring characters are shaped or ordered.
    case Word::Zwj:
        return u'\u200D';
    case Word::Zwnj:
        return u'\u200C';
    case Word::Ltrmark:
        return u'\u200E';
    case Word::Rtlmark:
        return u'\u200F';
    // Par, Line and Tab end up here as well, so a caller has to handle them itself.
    default:
        return 0;
    }
}

} // namespace rtf::detail
