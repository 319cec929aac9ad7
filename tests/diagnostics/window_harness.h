// The real main window for the diagnostics tests: created once per test
// binary, message boxes recorded and closed by the test, waits that keep
// the event loop running so the workers' synchronised steps get served.
#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "app/tform1.h"

class QMessageBox;
class StringGrid;

namespace harness {

TForm1* Window();  // creates Form1 on first use

struct Box {
  QString text;
  QString caption;
  unsigned flags;
};

// Recorded boxes since the last ClearBoxes(). Every box is closed at once,
// after onBox (if set) has run inside the box's modal loop.
std::vector<Box> Boxes();
void ClearBoxes();
void OnBox(std::function<void(const Box&)> onBox);

// Runs the event loop until done() holds or ms have passed.
bool WaitUntil(const std::function<bool()>& done, int ms);
void Spin(int ms);  // runs the event loop for ms

bool PingIdle();
bool TracertIdle();
bool WaitPingIdle(int ms = 60000);
bool WaitTracertIdle(int ms = 120000);

// The data cells of a grid, rows 1.. and columns 1.. (index 0 unused).
std::vector<std::vector<QString>> Cells(const StringGrid* grid);
// Rows that hold any text.
int FilledRows(const StringGrid* grid);

// Called on the main thread, inside the synchronised step, each time a
// row's last cell is written (a row is complete). Set nullptr to stop.
void OnRow(StringGrid* grid, std::function<void(int row)> onRow);

void Click(QWidget* gradientButton);  // a user's click on a start button

}  // namespace harness
