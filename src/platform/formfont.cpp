#include "platform/formfont.h"

#include <QStringList>

namespace formfont {
namespace {

struct FaceNames
{
    const char* name;
    const char* standIn;
};

// Measured against the forms' fixed boxes: at the same pixel size each stand-in is no wider than
// the named font and its line no taller (DejaVu Sans at 11 px: 13 px, as Verdana's).
constexpr FaceNames kFaces[] = {
    {"Verdana", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans Condensed"},
    {"MS Sans Serif", "Liberation Sans"},
};

const FaceNames& namesOf(Face face)
{
    return kFaces[static_cast<int>(face)];
}

} // namespace

void registerSubstitutes()
{
    static const bool registered = [] {
        for (const FaceNames& face : kFaces)
            QFont::insertSubstitution(QString::fromLatin1(face.name), QString::fromLatin1(face.standIn));
        return true;
    }();
    (void)registered;
}

QFont font(Face face, Size size, bool bold)
{
    registerSubstitutes();
    const FaceNames& names = namesOf(face);
    QFont result;
    result.setFamilies({QString::fromLatin1(names.name), QString::fromLatin1(names.standIn)});
    result.setPixelSize(size.pixelSize());
    result.setBold(bold);
    return result;
}

} // namespace formfont
