#pragma once

#include <QWidget>

// The window's layout is drawn at 144 pixels per inch and scaled to the screen at creation.
// Sizes that a control keeps of its own (corner radii, entry heights, picture sizes) follow
// the same factor so they stay in proportion with the scaled geometry.
inline qreal layoutScale(const QWidget* widget)
{
    const int dpi = widget ? widget->logicalDpiY() : 144;
    return dpi > 0 ? dpi / 144.0 : 1.0;
}
