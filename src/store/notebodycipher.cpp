#include "notebodycipher.h"

#include <OrvikCrypt.h>

QByteArray EncryptedNoteBody(const QByteArray& text, const QByteArray& password)
{
    return EncryptNoteText(text, password);
}
