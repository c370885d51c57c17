/*
 * Hands note bodies to the cipher and turns both its exceptions and a result equal to
 * NoteTextMarker into an empty optional; under Raise an exception goes on to the caller unchanged.
 */
#include "store/notebodycipher.h"

#include "crypto/OrvikCrypt.h"

#include <exception>

QByteArray EncryptedNoteBody(const QByteArray& text, const QByteArray& password)
{
    return EncryptNoteText(text, password);
}

std::optional<QByteArray> DecryptNoteBody(const QByteArray& storedBody, const QByteArray& password,
                                          DamagedDigits damaged)
{
    QByteArray text;
    try {
        text = DecryptNoteText(storedBody, password);
    } catch (const std::exception&) {
        if (damaged == DamagedDigits::Raise)
            throw;
        return std::nullopt;
    }
    if (text == NoteTextMarker)
        return std::nullopt;
    return text;
}
