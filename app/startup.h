// What the program sets up once the application object exists, shared with
// the test main so that tests run the window as the program does.
#pragma once

class QApplication;

// Runs before the application object is built. The window scales itself by
// the screen's dpi / 144 (app/layout_scaling.h), rounding every place and
// size to whole device pixels; Qt's own scaling by the screen's pixel ratio
// would apply on top of that (1.25 at 120 dpi: frames and row lines drawn
// unevenly, the window a pixel short; 2 at 192 dpi). So Qt's dpi-derived
// scaling is switched off, unless the user set QT_ENABLE_HIGHDPI_SCALING
// himself. A scale the user asks for by QT_SCALE_FACTOR or
// QT_SCREEN_SCALE_FACTORS still applies.
void prepareScreenScaling();

// Loads Qt's own Spanish texts (standard buttons such as "Aceptar"), gives
// the layout's fonts their fallbacks, and puts the C library's numeric
// locale back to "C" (QApplication switched it to the user's). Takes back
// the variable that prepareScreenScaling set, so that the programs we start
// (the browser of the links) scale as the user's desktop has them.
void setUpApplication(QApplication& app);
