/*
 * Supplies the colours of the two schemes. Each builder fills one SchemePalette, and schemePalette
 * hands out a reference to the finished one, so controls share the same two objects instead of
 * building their own.
 */
#include "platform/colorscheme.h"

namespace {

SchemePalette manuscript()
{
    SchemePalette p;
    p.panel = QColor(176, 169, 151);
    p.panelTop = QColor(196, 190, 173);
    p.panelBottom = QColor(158, 150, 131);
    p.light = QColor(226, 221, 206);
    p.dark = QColor(118, 110, 92);
    p.shadow = QColor(72, 66, 53);
    p.text = QColor(255, 255, 255);
    p.disabledText = QColor(122, 115, 98);
    p.highlight = QColor(204, 197, 176);
    p.highlightText = QColor(255, 255, 0);
    p.pressed = QColor(142, 134, 115);
    // Copies the value set above, so panel must be assigned first; editors then match the panel's
    // face.
    p.editorBackground = p.panel;
    p.editorText = QColor(0, 0, 0);
    p.tabActive = p.panel;
    return p;
}

SchemePalette brushedSteel()
{
    SchemePalette p;
    p.panel = QColor(160, 167, 177);
    p.panelTop = QColor(190, 196, 205);
    p.panelBottom = QColor(138, 145, 156);
    p.light = QColor(226, 230, 236);
    p.dark = QColor(98, 105, 116);
    p.shadow = QColor(52, 57, 66);
    p.text = QColor(255, 255, 255);
    p.disabledText = QColor(108, 115, 126);
    p.highlight = QColor(186, 195, 208);
    p.highlightText = QColor(255, 255, 0);
    p.pressed = QColor(124, 131, 143);
    p.editorBackground = p.panel;
    p.editorText = QColor(0, 0, 0);
    p.tabActive = p.panel;
    return p;
}

} // namespace

const SchemePalette& schemePalette(ColorScheme scheme)
{
    // Both palettes are built on the first call and last until the program ends, so a returned
    // reference stays valid meanwhile.
    static const SchemePalette manuscriptPalette = manuscript();
    static const SchemePalette steelPalette = brushedSteel();
    // A value other than ccBrushedSteel gets the manuscript palette.
    return scheme == ColorScheme::ccBrushedSteel ? steelPalette : manuscriptPalette;
}
