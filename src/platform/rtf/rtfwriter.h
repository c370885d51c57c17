#pragma once
// Writes a QTextDocument as compact, standard RTF the way a rich-edit control does:
//   {\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl...}{\colortbl ;...}
//   \viewkind4\uc1\pard...text\par
//   ...}
// one \pard...\par per paragraph, \'hh for Windows-1252 bytes above 127, \uN ? for characters outside
// Windows-1252 (each UTF-16 unit; the blank is the word's delimiter, which pandoc needs), escaped \\ \{
// \}, \tab, \line for line breaks inside a paragraph and bullet paragraphs as
// {\pntext\f1\'b7\tab}{\*\pn\pnlvlblt...} groups, numbered ones as \pnlvlbody groups. Lines end in CR LF, at most one
// text line per paragraph, so the result stores well as the lines of a note.

#include <QByteArray>
#include <QColor>
#include <QString>

#include <chrono>
#include <memory>

class QTextDocument;

namespace rtf {

struct WriteOptions
{
    // The colour of text that has no colour of its own (the editor's text colour); invalid = "auto".
    QColor defaultColor;
    // The character set written for fonts that have none of their own (\fcharset).
    int defaultCharset = 0;
};

QByteArray write(const QTextDocument& document, const WriteOptions& options = {});

// What the writer takes of a document, copied out of it. A document belongs to its thread and goes on
// changing; a snapshot is taken there (one walk over its blocks and fragments, no RTF yet) and may
// then be written on any thread, as often as needed.
struct DocumentSnapshot;
std::shared_ptr<const DocumentSnapshot> snapshot(const QTextDocument& document, const WriteOptions& options = {});
// The same RTF as write(document) of the document the snapshot was taken of, at that time.
QByteArray write(const DocumentSnapshot& snapshot);

class Collector;

// A snapshot taken in steps, so that a large document need not hold its thread up: each step walks
// on until its deadline. Between steps the document must not change (a change means starting
// afresh); the snapshot is that of the document when the last step ends.
class SnapshotTaking
{
public:
    SnapshotTaking(const QTextDocument& document, const WriteOptions& options);
    ~SnapshotTaking();
    SnapshotTaking(const SnapshotTaking&) = delete;
    SnapshotTaking& operator=(const SnapshotTaking&) = delete;

    // True once the whole document is taken.
    bool takeUntil(std::chrono::steady_clock::time_point deadline);
    // Once taken, the snapshot; null before.
    std::shared_ptr<const DocumentSnapshot> snapshot() const;

private:
    std::unique_ptr<Collector> m_collector;
    bool m_done = false;
};

} // namespace rtf
