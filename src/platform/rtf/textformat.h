#pragma once
// What the RTF layer keeps in a QTextCharFormat beyond Qt's own properties, shared by the reader, the
// writer and the rich edit.

#include <QString>
#include <QStringList>
#include <QTextFormat>

namespace rtf {

// The font's character set (RTF's \fcharset), an int; absent when the font names none.
constexpr int kCharsetProperty = QTextFormat::UserProperty + 1;

// The font family once more, as a plain string. Qt 6.4 hashes a format's family list by its type alone,
// so without it every format of a new font is compared with every earlier one as the document takes
// it in, and a file of many fonts loads in time that grows with their square.
constexpr int kFamilyKeyProperty = QTextFormat::UserProperty + 2;

inline void setFontFamily(QTextCharFormat& format, const QString& family)
{
    format.setFontFamilies(QStringList{family});
    format.setProperty(kFamilyKeyProperty, family);
}

} // namespace rtf
