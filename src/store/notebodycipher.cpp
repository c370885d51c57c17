#include "notebodycipher.h"

#include <stdexcept>

QByteArray EncryptedNoteBody(const QByteArray& text, const QByteArray& password)
{
    (void)text;
    (void)password;
    // Until the cipher library is linked, refuse rather than write the text in the clear.
    throw std::runtime_error("Note encryption is not available");
}
