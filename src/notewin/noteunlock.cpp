#include "notewin/noteunlock.h"

#include "crypto/OrvikCrypt.h"

#include <exception>

std::optional<QByteArray> DecryptNoteBody(const QByteArray& storedBody, const QByteArray& password)
{
    QByteArray text;
    try {
        text = DecryptNoteText(storedBody, password);
    } catch (const std::exception&) {
        // Digits that are not numbers: a damaged body, told to the user like a wrong password.
        return std::nullopt;
    }
    if (text == NoteTextMarker)
        return std::nullopt;
    return text;
}
