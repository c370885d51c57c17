#include "store/notebodycipher.h"

#include "crypto/OrvikCrypt.h"

QByteArray EncryptedNoteBody(const QByteArray& text, const QByteArray& password)
{
    return EncryptNoteText(text, password);
}
