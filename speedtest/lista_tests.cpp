#include "speedtest/lista_tests.h"

#include <array>

namespace {

// One table, in the order of the list's entries. Every address is on its
// scheme's default port.
constexpr std::array<const char*, kNumeroTests> kDirecciones = {
    "http://speedtest.vodafone.es/speedtest/random4000x4000.jpg",
    "https://speedtest.quelmar.es/speed-test/download.bin",
    "http://speedtest.tele2.net/100MB.zip",
    "http://download.microsoft.com/download/0/A/F/0AFB5316-3062-494A-AB78-7FB0D4461357/"
    "Windows_Win7SP1.7601.17514.101119-1850.IA64FRE.Symbols.msi",
    "http://speedtest.dal05.softlayer.com/downloads/test100.zip",
    "http://speedtest.london.linode.com/100MB-london.bin",
};

}  // namespace

std::string DireccionTestVelocidad(int indice) {
  if (indice < 0 || indice >= kNumeroTests) return {};
  return kDirecciones[static_cast<std::size_t>(indice)];
}
