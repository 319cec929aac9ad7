// Shared helpers of the window tests: the window's scale at this screen and
// the geometry a 144-dpi layout rectangle gets there.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <cmath>

#include "app/tform1.h"
#include "tests/support/qt_printers.h"

namespace window_test {

inline double scaleOf(const QWidget* w) { return w->logicalDpiY() / 144.0; }

inline int scaled(int v, double s) { return static_cast<int>(std::lround(v * s)); }

inline QRect scaledRect(int x, int y, int w, int h, double s) {
  return QRect(scaled(x, s), scaled(y, s), scaled(w, s), scaled(h, s));
}

template <typename T>
T* control(TForm1& form, const char* name) {
  return form.findChild<T*>(QString::fromLatin1(name));
}

}  // namespace window_test
