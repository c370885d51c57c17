/*
 * Converts between a note's lines and its flat text. Splitting and then joining turns every line
 * break into CR LF and adds one after an unfinished last line, so a text need not come back byte
 * for byte.
 */
#include "store/misc.h"

QByteArray CountedString(QByteArrayView text)
{
    return text.first(std::min<qsizetype>(text.size(), kCountedStringMax)).toByteArray();
}

QByteArray JoinNoteLines(const NoteBody& lines)
{
    QByteArray text;
    qsizetype size = 0;
    for (const QByteArray& line : lines)
        size += line.size() + 2;
    text.reserve(size);
    for (const QByteArray& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

QByteArray NoteBodyText(const TNoteRecord& rec)
{
    return rec.Body ? JoinNoteLines(*rec.Body) : QByteArray();
}

NoteBody SplitNoteText(QByteArrayView text)
{
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text = text.first(nul);
    NoteBody lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && text[end] != '\r' && text[end] != '\n')
            ++end;
        lines.append(text.sliced(start, end - start).toByteArray());
        // CR LF counts as one break: "a", CR LF, CR LF, "b" gives the lines "a", "" and "b";
        // without this step each LF would add another empty line.
        if (end < size && text[end] == '\r' && end + 1 < size && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

void SetNoteBodyText(TNoteRecord& rec, QByteArrayView text)
{
    rec.Body = SplitNoteText(text);
}
