/*
 * Turns the head tables of an RTF document into lookups by number. A reader gathers the current
 * entry in its members as words arrive and stores it when the entry ends: fonts, styles and lists
 * under their number, colours at the next index. Lists take two stages, since an override copies
 * the kind of a list that must already be stored. ParagraphNumbering keeps no table, just one kind
 * that successive words adjust.
 */
#include "platform/rtf/rtftables.h"

#include "platform/rtf/rtfcodepage.h"

namespace rtf::detail {

// The name is not cleared here but in commit, so an open entry must be committed first or its
// characters run on into this one.
void FontTable::beginEntry(int number)
{
    m_entry.number = number;
    m_entry.charset = -1;
    m_entryCodePage = 0;
}

int FontTable::entryCodePage() const
{
    // An explicit code page wins over the character set: after setCodePage(1252) the charset is
    // not consulted. With neither given the result is 0.
    return m_entryCodePage > 0 ? m_entryCodePage : m_entry.charset < 0 ? 0 : CodePage::ofCharset(m_entry.charset);
}

// Closing sets the number to -1, so a second commit for the same entry, say at the group's end
// after its ';', returns null and leaves the version unchanged.
const FontEntry* FontTable::commit()
{
    if (m_entry.number < 0)
        return nullptr;
    // A font number defined again takes the later code page.
    m_codePages[m_entry.number] = entryCodePage();
    m_committed.number = m_entry.number;
    m_committed.name = m_entry.name.trimmed();
    m_committed.charset = m_entry.charset;
    // the character set and code page words hold until the next entry begins
    m_entry.number = -1;
    m_entry.name.clear();
    ++m_version;
    return &m_committed;
}

int FontTable::codePageOf(int font) const
{
    const auto it = m_codePages.find(font);
    return it != m_codePages.end() ? it->second : 0;
}

void ColorTable::start()
{
    m_colors.clear();
    m_set = false;
    m_red = m_green = m_blue = 0;
}

bool ColorTable::component(Word word, int param)
{
    // Clamped to the range QColor accepts: 300 becomes 255 and -5 becomes 0.
    const int v = param < 0 ? 0 : (param > 255 ? 255 : param);
    switch (word) {
    case Word::Red:
        m_red = v;
        break;
    case Word::Green:
        m_green = v;
        break;
    case Word::Blue:
        m_blue = v;
        break;
    default:
        return false;
    }
    m_set = true;
    return true;
}

void ColorTable::endEntry()
{
    // An entry without components still adds an invalid colour, so the indexes of later ones hold.
    // With \red0 alone m_set is true and the entry is a valid black.
    m_colors.push_back(m_set ? QColor(m_red, m_green, m_blue) : QColor());
    m_red = m_green = m_blue = 0;
    m_set = false;
}

// Drops only the entry being gathered; styles already committed stay.
void StyleSheet::start()
{
    m_number = -1;
    m_isCharacterStyle = false;
    m_words.clear();
}

void StyleSheet::select(int number, bool isCharacterStyle)
{
    m_number = number;
    m_isCharacterStyle = isCharacterStyle;
}

void StyleSheet::add(const StyleWord& w)
{
    // Words past the first kMaxWords that were kept are dropped silently, which bounds the size of
    // a style.
    if (static_cast<int>(m_words.size()) >= kMaxWords)
        return;
    // the character and paragraph formatting words (the enum lists them from \plain to \intbl), and
    // the font; a list reference or \pard in a style is not replayed
    if ((w.word > Word::Plain && w.word <= Word::Intbl && w.word != Word::Ls && w.word != Word::Pard) ||
        w.word == Word::F)
        m_words.push_back(w);
}

void StyleSheet::commit(bool keep)
{
    if (m_number < 0 && m_words.empty())
        return;
    if (keep) {
        auto& styles = m_isCharacterStyle ? m_characterStyles : m_paragraphStyles;
        // An entry with words but no number is stored as style 0. One with a number but no words
        // is stored too, so find returns an empty list for it, not null.
        styles[m_number < 0 ? 0 : m_number] = m_words;
    }
    m_words.clear();
    m_number = -1;
    m_isCharacterStyle = false;
}

// The pointer survives the adding of other styles, as unordered_map does not move its elements,
// but committing the same number and type again replaces the words behind it.
const std::vector<StyleWord>* StyleSheet::find(int number, bool isCharacterStyle) const
{
    const auto& styles = isCharacterStyle ? m_characterStyles : m_paragraphStyles;
    const auto it = styles.find(number);
    return it == styles.end() ? nullptr : &it->second;
}

namespace {

ListKind kindOfLevelFormat(int nfc)
{
    switch (nfc) {
    case 0:
        return ListKind::Decimal;
    case 1:
        return ListKind::UpperRoman;
    case 2:
        return ListKind::LowerRoman;
    case 3:
        return ListKind::UpperAlpha;
    case 4:
        return ListKind::LowerAlpha;
    case 255:
        return ListKind::None;
    // A format not listed above, 5 for instance, falls back to bullets.
    default:
        return ListKind::Bullet;
    }
}

} // namespace

void ListTable::listWord(Word word, int param)
{
    switch (word) {
    case Word::List:
        m_currentKind = ListKind::Bullet;
        m_currentHasLevel = false;
        return;
    case Word::Levelnfc:
        // Only the first level format after \list counts: \levelnfc0, \levelnfc4, \listid7 stores
        // Decimal for list 7.
        if (!m_currentHasLevel) {
            m_currentKind = kindOfLevelFormat(param);
            m_currentHasLevel = true;
        }
        return;
    case Word::Listid:
        // The kind is stored as it stands now, so the level formats have to come before \listid.
        m_listKinds[param] = m_currentKind;
        return;
    default:
        return;
    }
}

void ListTable::overrideWord(Word word, int param)
{
    if (word == Word::Listid) {
        m_overrideListId = param;
    } else if (word == Word::Ls) {
        // The kind is copied at this point; a list defined afterwards does not change the
        // override.
        const auto it = m_listKinds.find(m_overrideListId);
        m_overrideKinds[param] = it == m_listKinds.end() ? ListKind::Bullet : it->second;
    }
}

ListKind ListTable::kindOf(int reference) const
{
    const auto it = m_overrideKinds.find(reference);
    if (it != m_overrideKinds.end())
        return it->second;
    // Without an override, 0 and negative references mean no list.
    return reference > 0 ? ListKind::Bullet : ListKind::None;
}

bool ParagraphNumbering::word(Word word, int param)
{
    // a bullet stays a bullet whatever number format follows
    const auto numbered = [this](ListKind kind) {
        // After \pnlvlblt a \pndec changes nothing, while after \pnlvlbody a \pnucrm turns Decimal
        // into UpperRoman.
        if (m_kind != ListKind::Bullet)
            m_kind = kind;
    };
    switch (word) {
    case Word::Pnlvlblt:
        m_kind = ListKind::Bullet;
        return true;
    case Word::Pnlvlbody:
        // Decimal is just the default here; a format read earlier, such as \pnlcltr, is kept.
        if (m_kind == ListKind::None)
            m_kind = ListKind::Decimal;
        return true;
    case Word::Pnlvl:
        // Unlike \pnlvlbody this overwrites a format read earlier, so \pnucltr followed by \pnlvl1
        // ends as Decimal.
        m_kind = param >= 10 ? ListKind::Bullet : ListKind::Decimal;
        return true;
    case Word::Pnlvlcont:
        m_kind = ListKind::None;
        return true;
    case Word::Pndec:
        numbered(ListKind::Decimal);
        return true;
    case Word::Pnucltr:
        numbered(ListKind::UpperAlpha);
        return true;
    case Word::Pnlcltr:
        numbered(ListKind::LowerAlpha);
        return true;
    case Word::Pnucrm:
        numbered(ListKind::UpperRoman);
        return true;
    case Word::Pnlcrm:
        numbered(ListKind::LowerRoman);
        return true;
    default:
        return false;
    }
}

} // namespace rtf::detail
