#include "diagnostics/ttracert.h"

#include "app/shared_state.h"
#include "app/tform1.h"
#include "diagnostics/textos_filas.h"

using platform::TICMPError;

void TTracert::Execute() {
  try {
    Recorre();
  } catch (...) {
    // An error escaping the echo client or a lookup ends the run like any
    // other end: the page must not be left in its running look.
  }
  try {
    Synchronize([] { Form1->FinTestTracert(); });
  } catch (...) {
  }
  ClientePing.reset();
}

void TTracert::Sonda(std::int32_t& tiempo, std::string& ip) {
  // The name is resolved anew at every probe, and probes go to the server
  // text, never to IPDestino, as the ping test does.
  ClientePing->Ping(ServidorTracert);
  tiempo = ClientePing->PingTime;
  ip = ClientePing->ReplyFrom;
}

void TTracert::Recorre() {
  ClientePing = std::make_unique<platform::EchoClient>();
  ClientePing->PacketSize = 32;
  ClientePing->Timeout = 2000;

  // The first echo goes out at the client's own TTL of 128, with no cancel
  // test before it; only an echo reply lets the trace begin.
  ClientePing->Ping(ServidorTracert);
  if (ClientePing->ReplyError != TICMPError::IE_NoError) {
    Synchronize([] { Form1->FalloDominioTracert(); });
    return;
  }
  IPDestino = ClientePing->ReplyFrom;

  SaltoActual = 1;
  for (std::int32_t salto = 1;; ++salto) {
    // A cancel drops the hop's probes not yet sent, and with them its row.
    if (!CancelaTracert.load()) {
      ClientePing->TTL = static_cast<std::uint8_t>(salto & 0xFF);
      Sonda(TiempoSalto1, IPSalto1);
    }
    if (!CancelaTracert.load()) Sonda(TiempoSalto2, IPSalto2);
    if (!CancelaTracert.load()) Sonda(TiempoSalto3, IPSalto3);

    // Each hop's address comes from its own answers only: a hop without a
    // usable answer shows no address rather than an earlier hop's.
    if (!CancelaTracert.load()) IPSalto = DireccionSalto(IPSalto1, IPSalto2, IPSalto3);
    if (ObtieneNombreTracert && !CancelaTracert.load())
      NombreSalto = IPSalto.empty() ? std::string() : ClientePing->Sock().ResolveIPToName(IPSalto);
    else
      NombreSalto = "---";

    ++SaltoActual;  // now one more than the hop just probed: its row
    if (!CancelaTracert.load()) Synchronize([] { Form1->MuestraTracert(); });

    if (DestinoAlcanzado(IPSalto, IPDestino)) break;
    if (salto >= SaltosMaximos) break;
    if (CancelaTracert.load()) break;
  }
}
