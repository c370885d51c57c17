#pragma once
// A rich note as the editor stores it, of about the given size: paragraphs of mixed formatting,
// colours, bullets, accented and non-Latin text, in our writer's RTF.

#include <QByteArray>

QByteArray sampleRichNote(int approximateBytes);
