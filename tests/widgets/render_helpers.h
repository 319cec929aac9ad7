#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>

#include <functional>

// Draws a widget into an image filled with a ground colour first, so what the widget itself
// paints can be told apart from what lies behind it.
inline QImage renderWidget(QWidget* widget, QColor ground = QColor(128, 128, 128))
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(ground);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Number of pixels for which the test holds, and their centre.
struct PixelCount {
    int count = 0;
    QPointF centre;
};

inline PixelCount countPixels(const QImage& image, const std::function<bool(QColor)>& test)
{
    PixelCount result;
    double sx = 0, sy = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixelColor(x, y))) {
                ++result.count;
                sx += x;
                sy += y;
            }
    if (result.count)
        result.centre = QPointF(sx / result.count, sy / result.count);
    return result;
}

inline bool isStrongRed(QColor c)
{
    return c.red() > 170 && c.green() < 80 && c.blue() < 80;
}
