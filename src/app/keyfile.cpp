/*
 * Parses sectioned key=value text into a list of raw lines and answers lookups by scanning that
 * list each time, with no index beside it. Both reads and writes locate a key through findKey, so
 * they agree on which line counts. The typed readers go through readString and parseInteger, and
 * the typed writers end in writeString, which edits a single line or appends. Changes stay in
 * memory until save writes the joined lines out.
 */
#include "app/keyfile.h"

#include "platform/core/ascii.h"
#include "platform/core/atomicfile.h"
#include "platform/core/regularfile.h"

#include <QFile>

#include <limits>

namespace {

// Files beyond this size are not settings files of ours: they are not read at all, since a part
// of one, written back, would cut its tail off.
constexpr qint64 kMaximumFileSize = 4 * 1024 * 1024;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Strips spaces and tabs only, so other control characters stay part of a name or value. For
// all-blank text the first loop moves begin up to end, the second stops at once, and the result is
// empty.
QByteArray trimBlanks(const QByteArray& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool equalIgnoringCase(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (ascii::toUpper(a[i]) != ascii::toUpper(b[i]))
            return false;
    }
    return true;
}

// The section name of a "[name]" line.
bool sectionOf(const QByteArray& line, QByteArray& name)
{
    // Blanks are dropped outside and inside the brackets, so " [ Main ] " gives "Main", and "[]"
    // gives an empty name.
    const QByteArray t = trimBlanks(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    name = trimBlanks(t.mid(1, t.size() - 2));
    return true;
}

// The key of a "key=value" line (not a comment).
bool keyOf(const QByteArray& line, QByteArray& key, QByteArray* value = nullptr)
{
    // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c". A line without '=',
    // or starting with it, is no key line.
    const qsizetype eq = line.indexOf('=');
    if (eq <= 0)
        return false;
    const QByteArray k = trimBlanks(line.left(eq));
    if (k.isEmpty() || k.front() == ';')
        return false;
    key = k;
    if (value)
        *value = trimBlanks(line.mid(eq + 1));
    return true;
}

} // namespace

KeyFile::KeyFile(const QByteArray& content)
{
    if (content.isEmpty())
        return;
    // The last line's terminator goes before the split, which would otherwise yield an extra empty
    // line, and each load and save would then lengthen the file by a blank line.
    QByteArray text = content;
    if (text.endsWith('\n'))
        text.chop(1);
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        m_lines.append(line);
    }
}

bool KeyFile::load(const QString& path, QString* errorText)
{
    m_lines.clear();
    QByteArray content;
    if (regularfile::read(path, kMaximumFileSize, &content, errorText) != regularfile::Status::Ok)
        return false;
    *this = KeyFile(content);
    return true;
}

QByteArray KeyFile::toBytes() const
{
    // Every line gets CR LF, so a file read with bare LF endings is converted when it is saved.
    QByteArray out;
    for (const QByteArray& line : m_lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

bool KeyFile::save(const QString& path, QString* errorText) const
{
    return atomicfile::write(path, toBytes(), errorText);
}

// Searches the first section of that name. sectionEnd is set only when the key is not found; on a
// hit it is left untouched.
qsizetype KeyFile::findKey(const QByteArray& section, const QByteArray& key, qsizetype* sectionEnd) const
{
    bool inSection = false;
    bool seenSection = false;
    qsizetype end = -1;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QByteArray& line = m_lines[i];
        QByteArray name;
        if (sectionOf(line, name)) {
            // A repeated section continues the first one only for lookups that found nothing yet.
            inSection = !seenSection && equalIgnoringCase(name, section);
            if (inSection) {
                seenSection = true;
                end = i + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        QByteArray k;
        if (keyOf(line, k) && equalIgnoringCase(k, key))
            return i;
        // Blank lines do not move end, so for "[A]", "x=1", "", "[B]" a new key of A goes to index
        // 2, ahead of the separating blank line.
        if (!trimBlanks(line).isEmpty())
            end = i + 1;
    }
    if (sectionEnd)
        *sectionEnd = end;
    return -1;
}

QByteArray KeyFile::readString(const QByteArray& section, const QByteArray& key, const QByteArray& fallback) const
{
    const qsizetype i = findKey(section, key, nullptr);
    if (i < 0)
        return fallback;
    QByteArray k;
    QByteArray value;
    // findKey has already matched this line with keyOf, so the result needs no check.
    keyOf(m_lines[i], k, &value);
    return value;
}

// On false, result is left unchanged. A sign may precede the hex prefix, and a sign or prefix
// without digits is refused.
bool KeyFile::parseInteger(const QByteArray& value, int& result)
{
    const QByteArray t = trimBlanks(value);
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        negative = t[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < t.size() && t[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i >= t.size())
        return false;
    // Hexadecimal covers the full 32 bits (0xFFFFFFFF is -1), decimal the signed range.
    const quint64 limit = hex ? 0xFFFFFFFFull : quint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    quint64 magnitude = 0;
    for (; i < t.size(); ++i) {
        const int digit = hex ? ascii::hexValue(t[i]) : ((t[i] >= '0' && t[i] <= '9') ? t[i] - '0' : -1);
        if (digit < 0)
            return false;
        magnitude = magnitude * (hex ? 16 : 10) + quint64(digit);
        // Checking after each digit keeps magnitude within 32 bits before the next multiplication,
        // so the 64-bit value cannot overflow however long the text is.
        if (magnitude > limit)
            return false;
    }
    const quint32 bits = quint32(magnitude);
    // Negating as unsigned avoids signed overflow: "-2147483648" has bits 0x80000000, which negate
    // to themselves and become the smallest int.
    result = negative ? int(0u - bits) : int(bits);
    return true;
}

int KeyFile::readInteger(const QByteArray& section, const QByteArray& key, int fallback) const
{
    int value = 0;
    // A missing key reads as empty text, which parseInteger refuses, so it takes the same path to
    // fallback as a malformed number.
    return parseInteger(readString(section, key, QByteArray()), value) ? value : fallback;
}

bool KeyFile::readBool(const QByteArray& section, const QByteArray& key, bool fallback) const
{
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void KeyFile::writeString(const QByteArray& section, const QByteArray& key, const QByteArray& value)
{
    // A line break in a value would end its line and smuggle in keys of its own.
    QByteArray clean = value;
    clean.replace('\r', ' ').replace('\n', ' ');
    QByteArray line = key + '=' + clean;
    qsizetype sectionEnd = -1;
    const qsizetype i = findKey(section, key, &sectionEnd);
    if (i >= 0) {
        // The whole line is replaced, so the key takes the caller's spelling and blanks around '='
        // are lost.
        m_lines[i] = line;
    } else if (sectionEnd >= 0) {
        m_lines.insert(sectionEnd, line);
    } else {
        // A blank line sets the new section off, unless the list is empty or already ends in one.
        if (!m_lines.isEmpty() && !trimBlanks(m_lines.back()).isEmpty())
            m_lines.append(QByteArray());
        m_lines.append('[' + section + ']');
        m_lines.append(line);
    }
}

void KeyFile::writeInteger(const QByteArray& section, const QByteArray& key, int value)
{
    writeString(section, key, QByteArray::number(value));
}

void KeyFile::writeBool(const QByteArray& section, const QByteArray& key, bool value)
{
    writeString(section, key, value ? "1" : "0");
}
