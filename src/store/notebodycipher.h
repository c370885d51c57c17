#pragma once
// The one place where the store reaches the note cipher: the body of a locked note is written as
// the ciphertext of its text, and read back with its password.

#include <QByteArray>

#include <optional>

// The ciphertext of a note's body text under password, as the line of decimal digits (three per
// byte, no line break) that a locked note stores. password is never empty here.
QByteArray EncryptedNoteBody(const QByteArray& text, const QByteArray& password);

// What a stored body whose digits are damaged (a group that is no number) means to the caller.
enum class DamagedDigits
{
    // Told to the user like a wrong password: opening a locked note.
    AsWrongPassword,
    // The conversion error propagates (EConvertError): loading a note file into a window, where
    // its message names the damage.
    Raise
};

// The note's text from its stored body text (the digits line followed by CR LF); nothing when the
// password is wrong or the body is empty; damaged digits as damaged says.
std::optional<QByteArray> DecryptNoteBody(const QByteArray& storedBody, const QByteArray& password,
                                          DamagedDigits damaged);
