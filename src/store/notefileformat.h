#pragma once
// The byte form of a note file's header: fields from Name to Height in record order, packed,
// little-endian, each counted string as a length byte and 255 bytes.

#include "store/misc.h"

namespace notefileformat {

// Field offsets within the header.
constexpr int kName = 0;
constexpr int kCategory = 256;
constexpr int kReserved = 512;
constexpr int kCreated = 516;
constexpr int kCreated2 = 524;
constexpr int kFontName = 532;
constexpr int kFontSize = 788;
constexpr int kFontColor = 792;
constexpr int kRolledUp = 796;
constexpr int kOnTop = 797;
constexpr int kToolbar = 798;
constexpr int kRichText = 799;
constexpr int kEncrypted = 800;
constexpr int kLeft = 801;
constexpr int kTop = 805;
constexpr int kWidth = 809;
constexpr int kHeight = 813;

// The 817 header bytes of rec (counted strings cut to 255 bytes, padded with zero bytes).
QByteArray encodeHeader(const TNoteRecord& rec);

// Reads header fields from bytes into rec. bytes may be shorter than the header: the bytes it has
// overwrite the start of rec's own header image, so a field cut short keeps its later bytes and the
// fields past the end keep their values.
void decodeHeader(QByteArrayView bytes, TNoteRecord& rec);

} // namespace notefileformat
