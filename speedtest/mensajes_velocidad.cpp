/*
 * Builds the speed test's failure and end-of-test texts and shows each one in a message box. The
 * texts break their lines with carriage returns. The report writes VelocidadMaxima twice: as whole
 * kbit/s and as Mbit/s with two decimals.
 */
#include "speedtest/mensajes_velocidad.h"

#include "app/shared_state.h"
#include "platform/widgets/message_box.h"
#include "speedtest/textos_numericos.h"

QString TextoFalloTestVelocidad() {
  return QStringLiteral(
      "Ha ocurrido un fallo al acceder al archivo\r"
      "del test de velocidad. Avise cuanto antes a\r"
      "kovrin en el foro oficial de Tarvex para\r"
      "que revise ese test de velocidad en concreto\r"
      "y lo cambie si es necesario.");
}

QString TextoInformeVelocidad(std::uint64_t velocidadMaxima) {
  return QString::fromUtf8("La velocidad máxima alcanzada en el test de velocidad\r") +
         QStringLiteral("ha sido de ") + TextoDecimalQ(velocidadMaxima) + QStringLiteral(" Kbps (") +
         TextoMegabits(velocidadMaxima) + QStringLiteral(" Mbps)");
}

void MuestraFalloTestVelocidad() {
  ShowMessageBox(TextoFalloTestVelocidad(), QStringLiteral("Error en test de velocidad"), kMbIconError);
}

void MuestraInformeVelocidad() {
  // The report reads the shared VelocidadMaxima at the moment it is shown.
  ShowMessageBox(TextoInformeVelocidad(VelocidadMaxima), QStringLiteral("Test de velocidad finalizado"),
                 kMbIconInformation);
}
