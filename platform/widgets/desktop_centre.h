#pragma once

class QWidget;

// Shows a top-level window with its frame (title bar and borders included)
// centred on the available desktop of its screen, as a form placed at the
// desktop's centre is when first shown. The frame is asked of the window
// manager before the window maps (frame_extents.h); at its first activation,
// once the window manager has framed and placed it, the frame is checked and
// the window moved if it is not centred (the frame was not known in advance,
// or the window manager placed it otherwise). Later shows and moves are the
// user's.
void centreOnDesktop(QWidget* window);
