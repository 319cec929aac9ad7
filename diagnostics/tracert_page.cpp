// The traceroute page's handlers: the start/cancel click and the three
// steps the traceroute worker runs on the main thread. The page's controls
// stay enabled during a run; what changes in them counts from the next start.
#include <QString>

#include "app/shared_state.h"
#include "app/tform1.h"
#include "diagnostics/textos_filas.h"
#include "diagnostics/ttracert.h"
#include "platform/widgets/message_box.h"

void TForm1::TestTracert() {
  if (TracertActivo) {
    CancelaTracert = true;
    return;
  }
  StringGrid2->clearAllCells();
  BCButton3->setImageIndex(5);
  BCButton3->setCaption(QStringLiteral("Cancelar test de tracert"));
  CancelaTracert = false;
  TracertActivo = true;

  TTracert* hilo = nullptr;
  try {
    hilo = new TTracert;
  } catch (...) {
    // No worker: back to idle through the end step. The cancel flag was
    // just cleared, so the end step shows no box.
    FinTestTracert();
    return;
  }
  HiloTracert = hilo;
  hilo->SetFreeOnTerminate(true);
  hilo->ServidorTracert = ComboBox2->currentText().toStdString();
  hilo->SaltosMaximos = SpinEdit2->value();
  hilo->ObtieneNombreTracert = CheckBox2->isChecked();
  if (!hilo->Start()) {
    // Never started, so it will not free itself and never calls back.
    HiloTracert = nullptr;
    delete hilo;
    FinTestTracert();
  }
}

void TForm1::MuestraTracert() {
  const std::int32_t fila = SaltoActual - 1;
  StringGrid2->setCell(1, fila, QString::fromStdString(NombreSalto));
  StringGrid2->setCell(2, fila, QString::fromStdString(IPSalto));
  StringGrid2->setCell(3, fila, QString::fromStdString(TextoTiempo(TiempoSalto1)));
  StringGrid2->setCell(4, fila, QString::fromStdString(TextoTiempo(TiempoSalto2)));
  StringGrid2->setCell(5, fila, QString::fromStdString(TextoTiempo(TiempoSalto3)));
}

void TForm1::FalloDominioTracert() {
  ShowMessageBox(QStringLiteral("Se ha producido un fallo al acceder al dominio\r"
                                "seleccionado en el test de tracert.\r"
                                "Es posible que sea un fallo temporal del dominio\r"
                                "en cuyo caso se podrá realizar el test más tarde\r"
                                "o bien el dominio no permite realizar test de\r"
                                "tracert con lo que no será posible realizar ningún\r"
                                "test de tracert hacia ese dominio."),
                 QStringLiteral("Fallo al acceder al dominio en test de tracert"), kMbIconError);
}

void TForm1::FinTestTracert() {
  BCButton3->setImageIndex(4);
  BCButton3->setCaption(QStringLiteral("Comenzar test de tracert"));
  if (CancelaTracert.load())
    ShowMessageBox(QStringLiteral("El test de tracert ha sido cancelado por el usuario."),
                   QStringLiteral("Test cancelado por el usuario"), kMbIconInformation);
  // Cleared only once the cancel box is closed; the cancel flag stays as
  // it is until the next start.
  TracertActivo = false;
}
