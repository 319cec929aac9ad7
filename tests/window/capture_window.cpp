// Writes a PNG of an X11 window's contents once its painting has settled.
//   capture_window WINDOW-ID OUT.png [--settle-ms N] [--changed-from PNG] [--timeout-s S] [--screen]
// A grab taken while the program flushes a repaint can hold part of the old
// picture and part of the new one (a label half redrawn). So grabs are taken
// N ms apart (50 by default) until two in a row are equal: a flush takes far
// less than that, so two equal grabs show a finished paint. With
// --changed-from the settled picture must also differ from that file's (the
// window has reacted to a key or click). With --screen the window's area is
// read from the screen, with whatever lies over it (a message box): a
// window's own contents are undefined where another window covers it.
// Exit 0 written, 1 not settled in time (10 s by default) or X failed, 2 usage.
// Qt before Xlib: Xlib's macros (Status, None, ...) break Qt's headers.
#include <QImage>
#include <QString>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

int xError = 0;

int recordError(Display*, XErrorEvent* event) {
  xError = event->error_code;
  return 0;
}

// The window's contents (or its area of the screen) as 32-bit RGB, or a null image.
QImage grab(Display* display, Window window, bool fromScreen) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0 ||
      attributes.map_state != IsViewable)
    return {};
  xError = 0;
  Window source = window;
  int x = 0, y = 0;
  if (fromScreen) {
    Window child = 0;
    source = attributes.root;
    if (XTranslateCoordinates(display, window, source, 0, 0, &x, &y, &child) == 0) return {};
  }
  XImage* image = XGetImage(display, source, x, y, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  XSync(display, False);
  if (image == nullptr || xError != 0) {
    if (image != nullptr) XDestroyImage(image);
    return {};
  }
  QImage result(image->width, image->height, QImage::Format_RGB32);
  const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 &&
                      image->green_mask == 0xff00 && image->blue_mask == 0xff &&
                      image->byte_order == LSBFirst;
  for (int y = 0; y < image->height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
    if (direct) {
      std::memcpy(row, image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line,
                  static_cast<std::size_t>(image->width) * 4);
      for (int x = 0; x < image->width; ++x) row[x] |= 0xff000000u;
    } else {
      // Any other visual: slow, but right.
      for (int x = 0; x < image->width; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        auto channel = [p](unsigned long mask) {
          if (mask == 0) return 0;
          int shift = 0;
          while (((mask >> shift) & 1u) == 0) ++shift;
          const unsigned long max = mask >> shift;
          return static_cast<int>(((p & mask) >> shift) * 255 / max);
        };
        row[x] = qRgb(channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask));
      }
    }
  }
  XDestroyImage(image);
  return result;
}

int usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s WINDOW-ID OUT.png [--settle-ms N] [--changed-from PNG] [--timeout-s S] [--screen]\n",
               program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage(argv[0]);
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const char* out = argv[2];
  int settleMs = 50;
  double timeoutS = 10;
  QImage before;
  bool fromScreen = false;
  for (int i = 3; i < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--screen") {
      fromScreen = true;
      --i;
      continue;
    }
    if (i + 1 >= argc) return usage(argv[0]);
    if (option == "--settle-ms") {
      settleMs = std::atoi(argv[i + 1]);
    } else if (option == "--timeout-s") {
      timeoutS = std::atof(argv[i + 1]);
    } else if (option == "--changed-from") {
      before = QImage(QString::fromLocal8Bit(argv[i + 1])).convertToFormat(QImage::Format_RGB32);
      if (before.isNull()) {
        std::fprintf(stderr, "capture_window: cannot read %s\n", argv[i + 1]);
        return 2;
      }
    } else {
      return usage(argv[0]);
    }
  }
  if (window == 0 || settleMs <= 0 || timeoutS <= 0) return usage(argv[0]);

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "capture_window: cannot open display\n");
    return 1;
  }
  XSetErrorHandler(recordError);

  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long>(timeoutS * 1000));
  QImage previous = grab(display, window, fromScreen);
  int grabs = 1;
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const QImage current = grab(display, window, fromScreen);
    ++grabs;
    const bool settled = !current.isNull() && current == previous;
    if (settled && (before.isNull() || current != before)) {
      XCloseDisplay(display);
      if (!current.save(QString::fromLocal8Bit(out), "PNG")) {
        std::fprintf(stderr, "capture_window: cannot write %s\n", out);
        return 1;
      }
      std::printf("capture_window: %s after %d grabs\n", out, grabs);
      return 0;
    }
    previous = current;
  }
  XCloseDisplay(display);
  std::fprintf(stderr, "capture_window: window 0x%lx did not settle%s within %.1f s (%d grabs)\n",
               window, before.isNull() ? "" : " on a changed picture", timeoutS, grabs);
  return 1;
}
