#include "app/tform1.h"

void TForm1::TestPing() {}
void TForm1::CambiaNombreServidor() {}
void TForm1::MuestraPing() {}
void TForm1::FalloPing() {}
void TForm1::CancelaTestPing() {}
void TForm1::FinTestPing() {}
