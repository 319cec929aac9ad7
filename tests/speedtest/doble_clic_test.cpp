// The real window on X11 (under Xvfb), clicked by xdotool: the clicks are
// real input events, queued by the window system while the start holds
// the window in its size requests. Runs in a network namespace of its own
// (red_propia.sh) where the list's host names lead to a local server.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QStandardPaths>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "servidor_prueba.h"
#include "ventana_prueba.h"

namespace {

using prueba::CajasVistas;
using prueba::Peticion;
using prueba::Respuesta;

// Each size request is answered this late: the start holds the window for
// five of them, far longer than the gap between the two clicks.
constexpr int kRetrasoHeadMs = 300;
constexpr int kEntreClicsMs = 100;

class DobleClicTest : public prueba::ConVentana<> {
 protected:
  void SetUp() override {
    if (!std::getenv("TARVEX_RED_PROPIA")) GTEST_SKIP() << "needs its own network namespace (red_propia.sh)";
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X server (xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "needs xdotool";
    ConVentana::SetUp();
    ventana_->show();
    ASSERT_TRUE(prueba::ProcesaHasta(
        [&] { return ventana_->windowHandle() != nullptr && ventana_->windowHandle()->isExposed(); }, 10000));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);  // its place on the screen settles
  }

  // Clicks the button through the X server, count times kEntreClicsMs
  // apart, from a process of its own: the clicks arrive whatever the main
  // thread is doing. Returns that process; posix_spawn, because
  // ThreadSanitizer refuses a fork of this multi-threaded process.
  pid_t ClicaBoton(int veces) {
    const QPoint centro = ventana_->BCButton1->mapToGlobal(ventana_->BCButton1->rect().center());
    std::vector<std::string> args = {"xdotool", "mousemove", std::to_string(centro.x()),
                                     std::to_string(centro.y()), "click", "--repeat", std::to_string(veces),
                                     "--delay", std::to_string(kEntreClicsMs), "1"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ), 0);
    return pid;
  }

  // Waits for a clicking process and expects it to have done its clicks.
  static void Termina(pid_t pid) {
    if (pid <= 0) return;
    int estado = 0;
    ASSERT_EQ(waitpid(pid, &estado, 0), pid);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "xdotool status " << estado;
  }
};

TEST_F(DobleClicTest, ADoubleClickStartsATestThatKeepsRunning) {
  TForm1& f = *ventana_;
  prueba::ServidorPrueba servidor(
      [](const Peticion& p) {
        Respuesta r;
        r.contentLength = 1000000000;
        r.cuerpo = -1;  // endless, slowly
        r.trozo = 4096;
        r.pausaMs = 20;
        if (p.metodo == "HEAD") std::this_thread::sleep_for(std::chrono::milliseconds(kRetrasoHeadMs));
        return r;
      },
      "127.0.0.1", 80);
  ASSERT_TRUE(servidor.Escuchando());
  CajasVistas cajas;
  f.ComboBoxEx1->setCurrentIndex(0);

  const pid_t xdotool = ClicaBoton(2);
  ASSERT_TRUE(prueba::ProcesaHasta([&] { return TestVelocidadActivo || !cajas.cajas.empty(); }, 20000));
  // Both clicks were made while the start held the window (its five size
  // requests took 1500 ms, the clicks were 100 ms apart).
  Termina(xdotool);
  EXPECT_EQ(servidor.Cuenta("HEAD"), 5);

  // The second click is not turned into a cancel: the test goes on.
  prueba::ProcesaHasta([] { return false; }, 1000);
  EXPECT_TRUE(cajas.cajas.empty()) << cajas.cajas[0].text.toStdString();
  EXPECT_TRUE(TestVelocidadActivo);
  EXPECT_EQ(f.BCButton1->imageIndex(), 5);
  EXPECT_FALSE(CancelaVelocidad.load());
  EXPECT_EQ(HilosActivos.load(), 5u);

  // A click once the start has returned still cancels.
  const pid_t cancelacion = ClicaBoton(1);
  ASSERT_TRUE(prueba::ProcesaHasta([&] { return !cajas.cajas.empty(); }, 10000));
  Termina(cancelacion);
  prueba::CompruebaInforme(cajas.cajas[0]);
  EXPECT_FALSE(TestVelocidadActivo);
  EXPECT_TRUE(prueba::HilosVacios());
  EXPECT_EQ(HilosActivos.load(), 0u);
}

}  // namespace
