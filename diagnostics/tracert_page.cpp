#include "app/tform1.h"

void TForm1::TestTracert() {}
void TForm1::MuestraTracert() {}
void TForm1::FalloDominioTracert() {}
void TForm1::FinTestTracert() {}
