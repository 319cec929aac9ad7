/*
 * Empty bodies for the form's speed-test click handler and display tick.
 */
#include "app/tform1.h"

void TForm1::TestVelocidad() {}
void TForm1::MuestraDatos() {}
