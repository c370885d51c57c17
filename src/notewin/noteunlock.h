#pragma once
// Unlocking a locked note: its stored body (the line of decimal digits) decrypted with a password.

#include <QByteArray>

#include <optional>

// The note's text from its stored body text (the digits line followed by CR LF); nothing when the
// password is wrong, the body is empty or its digits are damaged.
std::optional<QByteArray> DecryptNoteBody(const QByteArray& storedBody, const QByteArray& password);
