// What the program sets up once the application object exists, shared with
// the test main so that tests run the window as the program does.
#pragma once

class QApplication;

// Loads Qt's own Spanish texts (standard buttons such as "Aceptar"), gives
// the layout's fonts their fallbacks, and puts the C library's numeric
// locale back to "C" (QApplication switched it to the user's).
void setUpApplication(QApplication& app);
