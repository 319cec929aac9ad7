// Scales a window built from a layout drawn at 144 pixels per inch to the
// screen: places, sizes and fonts, and the few sizes the layout keeps in
// dynamic properties.
#pragma once

class QWidget;

// Layout properties read here (set in the .ui file, 144-dpi pixels):
//   fontPixelSize    font size of the widget and of everything inside it
//                    that sets none of its own
//   autoSize         true: the label fits itself to its text
//   columnWidths     grids: widths of the data columns, "376,376,376"
//   fixedColumnWidth grids: width of the row-number column
//   rowHeight        grids: height of every row
// Places and sizes of the window's own controls (the children of the window
// and of its pages) are scaled; Qt lays out the parts inside each control. A
// check box or link whose caption needs more width than it was laid out with
// grows to the right to show it whole.
void scaleLayout(QWidget* window, double factor);
