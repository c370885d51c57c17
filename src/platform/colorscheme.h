#pragma once

#include <QColor>

// The two colour schemes the windows are painted in.
enum class ColorScheme
{
    ccManuscript,
    ccBrushedSteel
};

// Every colour a scheme control paints with. Controls take what they need; the editors of a note
// take their background from their panel's scheme (editorBackground).
struct SchemePalette
{
    QColor panel;            // the face of panels and buttons
    QColor panelTop;         // top of the face gradient
    QColor panelBottom;      // bottom of the face gradient
    QColor light;            // lit edge of a raised bevel
    QColor dark;             // shaded edge of a raised bevel
    QColor shadow;           // outer dark line, text shadow
    QColor text;             // text where the form sets no colour
    QColor disabledText;     // text of a control drawn inactive
    QColor highlight;        // hovered faces
    QColor highlightText;    // text under the pointer where the form sets no colour
    QColor pressed;          // face of a pressed or toggled button
    QColor editorBackground; // background of the editors hosted by a panel of this scheme
    QColor editorText;
    QColor tabActive; // the selected tab of a tab set
};

const SchemePalette& schemePalette(ColorScheme scheme);
