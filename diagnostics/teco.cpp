#include "diagnostics/teco.h"

#include "app/shared_state.h"
#include "app/tform1.h"

using platform::TICMPError;

void TEco::Execute() {
  try {
    Sondea();
  } catch (...) {
    // An error escaping the echo client or a lookup ends the run like any
    // other end: the page must not be left in its running look.
  }
  try {
    Synchronize([] { Form1->FinTestPing(); });
  } catch (...) {
  }
  // After the end step nothing shared is touched any more.
  ClientePing.reset();
}

void TEco::Sondea() {
  ClientePing = std::make_unique<platform::EchoClient>();
  ClientePing->Timeout = 2000;
  ClientePing->PacketSize = 32;  // the TTL keeps the client's 128
  FilaPing = 1;
  for (std::int32_t prueba = 1; prueba <= NumeroTests; ++prueba) {
    if (CancelaPing.load()) {
      Synchronize([] { Form1->CancelaTestPing(); });
      return;
    }
    ClientePing->Ping(ServidorEco);
    // An answer that is not an echo reply is a failure; no answer at all is
    // not (it gives a row of its own).
    if (ClientePing->ReplyError != TICMPError::IE_NoError && ClientePing->PingTime != -1) {
      Synchronize([] { Form1->FalloPing(); });
      return;
    }
    IPPing = ClientePing->ReplyFrom;
    if (ObtieneNombre.load())
      NombreServidor = IPPing.empty() ? std::string() : ClientePing->Sock().ResolveIPToName(IPPing);
    TiempoPing = ClientePing->PingTime;
    Synchronize([] { Form1->MuestraPing(); });
    ++FilaPing;
  }
}
