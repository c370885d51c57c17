#include "app/notesearch.h"

#include "platform/core/ascii.h"
#include "platform/core/codepage.h"
#include "platform/rtf/rtfplaintext.h"

#include <QElapsedTimer>

FindKey::FindKey(const FindOptions& options) : m_caseSensitive(options.caseSensitive)
{
    // What the code page can hold of the key: a character it has no byte for matches nothing
    // but a '?' in the stored texts, as it would be stored.
    m_keyBytes = cp1252::fromUnicode(options.text);
    if (!m_caseSensitive)
        m_keyBytes = ascii::toUpper(m_keyBytes);
    m_key = cp1252::toUnicode(m_keyBytes);
}

bool FindKey::inText(QString text) const
{
    if (!m_caseSensitive)
        text = ascii::toUpper(text);
    return text.contains(m_key);
}

bool FindKey::inBytes(QByteArray text) const
{
    // Decoding maps each byte to its own character, so searching the bytes is searching the text.
    if (!m_caseSensitive)
        text = ascii::toUpper(text);
    return text.contains(m_keyBytes);
}

bool NoteMatches(const FindKey& key, bool includeNames, const FindCandidate& note, const TNoteRecord& defaults)
{
    if (includeNames && key.inText(note.name))
        return true;
    TNoteRecord rec = defaults;
    rec.Body.reset();
    ReadNoteFile(rec, note.path);
    if (rec.Encrypted)
        return false;
    const QByteArray body = NoteBodyText(rec);
    return rec.RichText ? key.inText(rtf::plainText(body)) : key.inBytes(body);
}

NoteSearch::NoteSearch(const FindOptions& options, QList<FindCandidate> notes)
    : m_key(options), m_includeNames(options.includeNames), m_notes(std::move(notes)), m_defaults(DefaultNote)
{
    m_defaults.Body.reset();
}

bool NoteSearch::step(int milliseconds, QList<int>& found)
{
    QElapsedTimer clock;
    clock.start();
    while (m_next < m_notes.size()) {
        const qsizetype index = m_next;
        try {
            if (NoteMatches(m_key, m_includeNames, m_notes[index], m_defaults))
                found.append(int(index));
        } catch (...) {
            m_next = m_notes.size();
            throw;
        }
        ++m_next;
        if (clock.elapsed() >= milliseconds)
            break;
    }
    return !done();
}
