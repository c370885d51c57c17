// Test helper for the end-to-end tests: writes a locked note file through the store and the cipher
// library, and reads a locked note file's text back with its password.
//
//   e2e_locked_note write PATH PASSWORD NAME TEXT   a locked plain note, TEXT its body (\n breaks)
//   e2e_locked_note read PATH PASSWORD              prints the decrypted body text; exit 3 when the
//                                                   password is wrong

#include "crypto/OrvikCrypt.h"
#include "store/misc.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

int usage()
{
    std::fputs("usage: e2e_locked_note write PATH PASSWORD NAME TEXT | read PATH PASSWORD\n", stderr);
    return 2;
}

int writeNote(const QString& path, const QByteArray& password, const QByteArray& name, const QByteArray& text)
{
    TNoteRecord rec = InitialDefaultNote();
    rec.Name = CountedString(name);
    rec.Category = QByteArrayLiteral("Other");
    rec.Created = rec.Created2 = 45000.5;
    rec.Encrypted = true;
    rec.Left = 100;
    rec.Top = 80;
    SetNoteBodyText(rec, text);
    WriteNoteFile(rec, path, password);
    return 0;
}

int readNote(const QString& path, const QByteArray& password)
{
    TNoteRecord rec = InitialDefaultNote();
    ReadNoteFile(rec, path);
    const QByteArray digits = rec.Body && !rec.Body->isEmpty() ? rec.Body->first() : QByteArray();
    const QByteArray plain = DecryptNoteText(digits, password);
    if (plain == QByteArray(NoteTextMarker, int(kNoteTextMarkerSize)))
        return 3;
    std::fwrite(plain.constData(), 1, size_t(plain.size()), stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 6 && std::strcmp(argv[1], "write") == 0)
            return writeNote(QString::fromLocal8Bit(argv[2]), argv[3], argv[4], argv[5]);
        if (argc == 4 && std::strcmp(argv[1], "read") == 0)
            return readNote(QString::fromLocal8Bit(argv[2]), argv[3]);
        return usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "e2e_locked_note: %s\n", e.what());
        return 1;
    }
}
