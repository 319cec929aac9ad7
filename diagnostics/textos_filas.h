// The texts of the ping and traceroute result rows, and the rule that picks
// a hop's address out of its three answers. Plain functions, so that the
// rows can be checked as tables without a window or a network.
#pragma once

#include <cstdint>
#include <string>

// A round-trip time cell: "*" for -1 (no reply), otherwise the bare signed
// decimal number.
std::string TextoTiempo(std::int32_t milisegundos);

// The ping grid's "Servidor" cell: "---" when names are not looked up,
// "No Responde" for an empty name (the probe got no answer), else the name.
std::string TextoNombrePing(bool obtieneNombre, const std::string& nombreServidor);

// A hop's address: the first of its three answers that is not empty and not
// "0.0.0.0"; empty when none of them is usable.
std::string DireccionSalto(const std::string& ip1, const std::string& ip2,
                           const std::string& ip3);

// Whether a hop's address is the target's. A hop without an address never
// counts as the target, whatever the target's address text is.
bool DestinoAlcanzado(const std::string& ipSalto, const std::string& ipDestino);
