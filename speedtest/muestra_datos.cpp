// The speed display: one tick of Timer1 every 125 ms while a test runs.
#include <cstdint>

#include "app/shared_state.h"
#include "app/tform1.h"
#include "speedtest/mensajes_velocidad.h"
#include "speedtest/tdescarga.h"
#include "speedtest/textos_numericos.h"

namespace {

class MarcaTick {
 public:
  explicit MarcaTick(bool& enTick) : enTick_(enTick) { enTick_ = true; }
  ~MarcaTick() { enTick_ = false; }
  MarcaTick(const MarcaTick&) = delete;
  MarcaTick& operator=(const MarcaTick&) = delete;

 private:
  bool& enTick_;
};

}  // namespace

void TForm1::MuestraDatos() {
  // A tick that finds another one under way (e.g. inside a modal box of
  // the other tests) leaves at once.
  if (enTick_) return;
  for (int i = 1; i <= 5; ++i)
    if (!Hilos[i]) return;  // no test to show
  MarcaTick marca(enTick_);

  // Sums modulo 2^64; a signed value enters by its bit pattern.
  VelocidadTotal = 0;
  PorcentajeMedio = 0;
  for (int i = 1; i <= 5; ++i) {
    VelocidadTotal += static_cast<std::uint64_t>(Hilos[i]->VelocidadHilo.load());
    PorcentajeMedio += static_cast<std::uint64_t>(Hilos[i]->PorcentajeHilo.load());
  }
  PorcentajeMedio /= 5;

  // Whole Mbit/s, held to the scale as it stands now.
  const std::uint64_t q = VelocidadTotal / 1000;
  const std::int32_t m = DTAnalogGauge1->maximum();
  if (q > static_cast<std::uint64_t>(static_cast<std::int64_t>(m)))
    DTAnalogGauge1->setPosition(m);
  else
    DTAnalogGauge1->setPosition(static_cast<std::int32_t>(static_cast<std::uint32_t>(q)));

  plLCDLine1->setText(TextoDecimalQ(VelocidadTotal) + QStringLiteral("Kbps (") + TextoMegabits(VelocidadTotal) +
                      QStringLiteral(" Mbps)"));
  // The bar holds itself to 0..100; it gets the low 32 bits.
  BGRAFlashProgressBar1->setValue(static_cast<std::int32_t>(static_cast<std::uint32_t>(PorcentajeMedio)));
  Label13->setText(TextoDecimalQ(PorcentajeMedio) + QStringLiteral("%"));
  plLCDLine2->setText(TextoDecimalQ(HilosActivos.load()));
  if (VelocidadTotal > VelocidadMaxima) VelocidadMaxima = VelocidadTotal;

  for (int i = 1; i <= 5; ++i)
    if (!Hilos[i]->FinDescarga.load()) return;

  for (int i = 1; i <= 5; ++i) Hilos[i].reset();
  BCButton1->setImageIndex(2);
  BCButton1->setCaption(QStringLiteral("Comenzar test de velocidad"));
  Timer1->setEnabled(false);
  TestVelocidadActivo = false;
  MuestraInformeVelocidad();
}
