#pragma once
// File names as the system gives them, bytes that need not be UTF-8 (a name written under a
// Windows-1252 locale, "caf\xe9.note"), held in a QString without losing any of them: what is
// valid UTF-8 is decoded as such, every other byte becomes a lone surrogate U+DC80..U+DCFF, which
// encode turns back into that byte. Qt's own file names replace such bytes, so that the file they
// name can neither be opened nor written; the program's files go through these two instead.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace nativepath {

QString decode(QByteArrayView bytes);
// encode(decode(b)) == b for any bytes b; a text without lone surrogates comes out as UTF-8.
QByteArray encode(QStringView path);

} // namespace nativepath
