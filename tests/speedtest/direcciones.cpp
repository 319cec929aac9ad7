// Prints the addresses of the speed-test list, one per line, so that the
// test scripts map the very names the program uses.
#include <cstdio>

#include "speedtest/lista_tests.h"

int main() {
  for (int i = 0; i < kNumeroTests; ++i) std::printf("%s\n", DireccionTestVelocidad(i).c_str());
  return 0;
}
