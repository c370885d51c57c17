#pragma once
// The sectioned key file of the settings: "[Section]" lines, then "Key=Value" lines, in
// Windows-1252. The file is kept as its lines, so that sections, keys, comments and blank lines
// the program does not use survive a rewrite; section and key names match ignoring the case of
// a to z, so that a file edited by hand as "[settings]" or "promptforname=" is still read.

#include <QByteArray>
#include <QList>
#include <QString>

class KeyFile final
{
public:
    KeyFile() = default;
    explicit KeyFile(const QByteArray& content);

    // Reads path whole; false (and an empty file, the reason in errorText) when it is missing,
    // cannot be read, is no regular file or is too large to be a settings file.
    bool load(const QString& path, QString* errorText = nullptr);
    QByteArray toBytes() const;
    // Replaces path atomically; false with the system's message in errorText.
    bool save(const QString& path, QString* errorText) const;

    // The value without surrounding blanks, or fallback when the key is missing.
    QByteArray readString(const QByteArray& section, const QByteArray& key, const QByteArray& fallback) const;
    // A decimal number, or hexadecimal after "0x" or "$"; anything else counts as missing.
    int readInteger(const QByteArray& section, const QByteArray& key, int fallback) const;
    // An integer; every value other than 0 is true.
    bool readBool(const QByteArray& section, const QByteArray& key, bool fallback) const;

    // Replaces the key's value, or adds the key at the end of its section (the section at the end).
    void writeString(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    void writeInteger(const QByteArray& section, const QByteArray& key, int value);
    void writeBool(const QByteArray& section, const QByteArray& key, bool value);

    // The integer rule of readInteger on one value; false when it is not a number.
    static bool parseInteger(const QByteArray& value, int& result);

private:
    // The index of the key's line, or -1; sectionEnd is set to the index after the section's last
    // non-blank line (-1 when there is no such section).
    qsizetype findKey(const QByteArray& section, const QByteArray& key, qsizetype* sectionEnd) const;

    QList<QByteArray> m_lines;
};
