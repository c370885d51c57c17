#pragma once
// The one place where the store reaches the note cipher: the body of a locked note is written as
// the ciphertext of its text.

#include <QByteArray>

// The ciphertext of a note's body text under password, as the line of decimal digits (three per
// byte, no line break) that a locked note stores. password is never empty here.
QByteArray EncryptedNoteBody(const QByteArray& text, const QByteArray& password);
