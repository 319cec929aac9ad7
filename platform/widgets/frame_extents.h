#pragma once

#include <QMargins>

class QWindow;

// The frame (title bar and borders) that the window manager gives a top-level
// window, asked for before the window is first mapped, so that the window can
// be placed by its frame and need not move once it shows. On X11 this is the
// frame-extents request of the Extended Window Manager Hints; the answer is
// awaited for at most maxWaitMs. Null margins where that cannot be had: not on
// X11, no window manager, or one that does not take the request or answer it
// in time.
QMargins requestFrameExtents(QWindow* window, int maxWaitMs = 250);
