#include "noteunlock.h"

#include <stdexcept>

// Built while the cipher library is not part of the build: a locked note is refused rather than
// shown as if its password were wrong.
std::optional<QByteArray> DecryptNoteBody(const QByteArray&, const QByteArray&)
{
    throw std::runtime_error("Note decryption is not available");
}
