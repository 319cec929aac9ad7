#pragma once

#include <QChar>

// 5 x 7 dot-matrix font of the LCD line. Each glyph is seven rows, top first; bit 4 of a
// row is its leftmost dot.
struct LcdGlyph {
    char16_t code;
    unsigned char rows[7];
};

// Null when the character has no glyph.
const LcdGlyph* findLcdGlyph(QChar c);
