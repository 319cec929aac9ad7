// The ping page's handlers: the start/cancel click, the four steps the ping
// worker runs on the main thread, and the name check box.
#include <QString>

#include "app/shared_state.h"
#include "app/tform1.h"
#include "diagnostics/teco.h"
#include "diagnostics/textos_filas.h"
#include "platform/widgets/message_box.h"

void TForm1::TestPing() {
  if (PingActivo) {
    // The worker looks at the flag before its next probe.
    CancelaPing = true;
    return;
  }
  CancelaPing = false;
  PingActivo = true;
  BCButton2->setImageIndex(5);
  BCButton2->setCaption(QStringLiteral("Cancelar test de ping"));
  ComboBox1->setEnabled(false);
  SpinEdit1->setEnabled(false);
  CheckBox1->setEnabled(false);
  StringGrid1->clearAllCells();

  TEco* hilo = nullptr;
  try {
    hilo = new TEco;
  } catch (...) {
    // No worker: the page goes back to idle the way every run ends.
    FinTestPing();
    return;
  }
  HiloEco = hilo;
  hilo->SetFreeOnTerminate(true);
  hilo->ServidorEco = ComboBox1->currentText().toStdString();
  hilo->NumeroTests = SpinEdit1->value();
  if (!hilo->Start()) {
    // Never started, so it will not free itself and never calls back.
    HiloEco = nullptr;
    delete hilo;
    FinTestPing();
  }
  // Once started, the worker may already be gone: it is not touched again.
}

void TForm1::MuestraPing() {
  const bool conNombre = ObtieneNombre.load();
  StringGrid1->setCell(1, FilaPing, QString::fromStdString(TextoNombrePing(conNombre, NombreServidor)));
  StringGrid1->setCell(2, FilaPing, QString::fromStdString(IPPing));
  StringGrid1->setCell(3, FilaPing, QString::fromStdString(TextoTiempo(TiempoPing)));
}

void TForm1::FalloPing() {
  ShowMessageBox(QStringLiteral("Se ha producido un fallo al intentar medir el ping\r"
                                "del servidor. Compruebe que el dominio está bien\r"
                                "escrito y que el dominio existe, está activo y no está\r"
                                "filtrado contra ataques de paquetes ICMP."),
                 QStringLiteral("Error en test de ping"), kMbIconError);
}

void TForm1::CancelaTestPing() {
  ShowMessageBox(QStringLiteral("Test de ping cancelado por el usuario."),
                 QStringLiteral("Test de ping cancelado"), kMbIconError);
}

void TForm1::FinTestPing() {
  BCButton2->setImageIndex(3);
  BCButton2->setCaption(QStringLiteral("Comenzar test de ping"));
  ComboBox1->setEnabled(true);
  SpinEdit1->setEnabled(true);
  CheckBox1->setEnabled(true);
  PingActivo = false;
  CancelaPing = false;
}

void TForm1::CambiaNombreServidor() {
  // Both pages' boxes come here; only the ping page's box counts. The
  // traceroute takes its own box's state when it starts.
  ObtieneNombre = CheckBox1->isChecked();
}
