#pragma once
// Finding notes by a text in their names and in the texts of the notes that are not encrypted.
// A search runs in steps, so that the window that runs it stays responsive; its results come in
// the order of the notes it was given.

#include "store/misc.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct FindOptions
{
    QString text; // the key exactly as typed, blanks included
    bool caseSensitive = false;
    bool includeNames = true;
};

// One note to test: its name (as the notes tree shows it) and the full path of its file.
struct FindCandidate
{
    QString name;
    QString path;
};

// The key of a search, in both forms the texts come in. Without case sensitivity both key and
// texts are upper-cased, folding only the letters a to z.
class FindKey final
{
public:
    explicit FindKey(const FindOptions& options);

    bool inText(QString text) const;
    // A note's stored text in Windows-1252 (every byte stands for one character).
    bool inBytes(QByteArray text) const;

private:
    bool m_caseSensitive;
    QString m_key;
    QByteArray m_keyBytes;
};

// Whether one note holds the key: its name when names are included, else (or when the name does
// not) the text of its file, read into a record made from defaults; an encrypted note's text is
// never searched, a rich note's is its plain text. Throws the store's error when the file cannot
// be read.
bool NoteMatches(const FindKey& key, bool includeNames, const FindCandidate& note, const TNoteRecord& defaults);

class NoteSearch final
{
public:
    NoteSearch(const FindOptions& options, QList<FindCandidate> notes);

    // Tests notes until every one is tested or about `milliseconds` have passed (at least one note is
    // tested); the indexes of the notes found are appended to found, in order. False once all are
    // tested. A file that cannot be read throws; the search stops there (done() is true).
    bool step(int milliseconds, QList<int>& found);
    bool done() const { return m_next >= m_notes.size(); }
    const QList<FindCandidate>& notes() const { return m_notes; }

private:
    FindKey m_key;
    bool m_includeNames;
    QList<FindCandidate> m_notes;
    qsizetype m_next = 0;
    // What a short note file leaves unread, as when a note is loaded.
    TNoteRecord m_defaults;
};
