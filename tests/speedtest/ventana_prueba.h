// Helpers for the speed-test tests on the real window.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QLocale>
#include <QMessageBox>
#include <QString>
#include <memory>
#include <vector>

#include "app/shared_state.h"
#include "app/tform1.h"
#include "platform/widgets/message_box.h"
#include "speedtest/tdescarga.h"

namespace prueba {

// Records every message box and closes it at once.
class CajasVistas {
 public:
  CajasVistas() {
    SetMessageBoxObserver([this](const MessageBoxRequest& r, QMessageBox* box) {
      cajas.push_back(r);
      if (alAbrir) alAbrir(r);
      box->accept();
    });
  }
  ~CajasVistas() { SetMessageBoxObserver(nullptr); }
  std::vector<MessageBoxRequest> cajas;
  std::function<void(const MessageBoxRequest&)> alAbrir;
};

// Runs the event loop until cond holds or the time is up.
template <class Cond>
bool ProcesaHasta(Cond cond, int limiteMs) {
  QElapsedTimer t;
  t.start();
  while (!cond()) {
    if (t.elapsed() > limiteMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

inline bool HilosVacios() {
  for (int i = 1; i <= 5; ++i)
    if (Hilos[i]) return false;
  return true;
}

inline void ReiniciaEstado() {
  for (int i = 1; i <= 5; ++i) Hilos[i].reset();
  TestVelocidadActivo = false;
  CancelaVelocidad.store(false);
  HilosActivos.store(0);
  VelocidadMaxima = 0;
}

// Fixture base: the real window over freshly reset shared state, numbers in
// the C locale; all of it undone after each test.
template <class Base = ::testing::Test>
class ConVentana : public Base {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    ReiniciaEstado();
    ventana_ = std::make_unique<TForm1>();
  }
  void TearDown() override {
    ventana_.reset();
    ReiniciaEstado();
    QLocale::setDefault(QLocale::system());
  }
  std::unique_ptr<TForm1> ventana_;
};

inline const QString kFallo = QStringLiteral(
    "Ha ocurrido un fallo al acceder al archivo\rdel test de velocidad. Avise cuanto antes a\r"
    "kovrin en el foro oficial de Tarvex para\rque revise ese test de velocidad en concreto\r"
    "y lo cambie si es necesario.");
inline const QString kPrimeraLineaInforme =
    QString::fromUtf8("La velocidad máxima alcanzada en el test de velocidad");

// "ha sido de N Kbps (M.MM Mbps)" with N the recorded maximum.
inline void CompruebaInforme(const MessageBoxRequest& caja) {
  EXPECT_EQ(caja.caption, QStringLiteral("Test de velocidad finalizado"));
  EXPECT_EQ(caja.flags, 0x40u);
  const QStringList lineas = caja.text.split(u'\r');
  ASSERT_EQ(lineas.size(), 2);
  EXPECT_EQ(lineas[0], prueba::kPrimeraLineaInforme);
  const auto m = QRegularExpression(QStringLiteral("^ha sido de (\\d+) Kbps \\((\\d+)\\.(\\d\\d) Mbps\\)$"))
                     .match(lineas[1]);
  ASSERT_TRUE(m.hasMatch()) << lineas[1].toStdString();
  EXPECT_EQ(m.captured(1).toULongLong(), VelocidadMaxima);
  const double mbps = m.captured(2).toDouble() + m.captured(3).toDouble() / 100.0;
  EXPECT_NEAR(mbps, VelocidadMaxima / 1000.0, 0.0051);
}

}  // namespace prueba
