/*
 * Plain text builders for grid cells and hop checks, with no window or network state, so each
 * result depends only on its arguments.
 */
#include "diagnostics/textos_filas.h"

#include <charconv>

std::string TextoTiempo(std::int32_t milisegundos) {
  if (milisegundos == -1) return "*";
  // to_chars: digits with a minus sign only, never the user's locale.
  char texto[16];
  // Sixteen chars fit the widest int32, "-2147483648" (11), so to_chars cannot run out and ptr
  // marks the end.
  const auto fin = std::to_chars(texto, texto + sizeof texto, milisegundos).ptr;
  return std::string(texto, fin);
}

std::string TextoNombrePing(bool obtieneNombre, const std::string& nombreServidor) {
  if (!obtieneNombre) return "---";
  if (nombreServidor.empty()) return "No Responde";
  return nombreServidor;
}

namespace {

bool DireccionUtil(const std::string& ip) { return !ip.empty() && ip != "0.0.0.0"; }

}  // namespace

std::string DireccionSalto(const std::string& ip1, const std::string& ip2,
                           const std::string& ip3) {
  if (DireccionUtil(ip1)) return ip1;
  if (DireccionUtil(ip2)) return ip2;
  if (DireccionUtil(ip3)) return ip3;
  return {};
}

bool DestinoAlcanzado(const std::string& ipSalto, const std::string& ipDestino) {
  // Two empty texts would compare equal, so the emptiness test keeps an unanswered hop from ending
  // the trace.
  return !ipSalto.empty() && ipSalto == ipDestino;
}
