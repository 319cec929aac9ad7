#pragma once

class QWidget;

// Shows a top-level window with its frame (title bar and borders included)
// centred on the available desktop of its screen, as a form placed at the
// desktop's centre is when first shown. The frame is asked of the window
// manager before the window maps (frame_extents.h); where it cannot be known
// then, the window is moved once the window manager has framed it, at its
// first activation. Later shows and moves are the user's.
void centreOnDesktop(QWidget* window);
