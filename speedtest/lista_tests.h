// The speed-test list: which test file each entry of the list selects.
#pragma once

#include <string>

// Index of the only HTTPS entry.
constexpr int kIndiceTestSeguro = 1;
constexpr int kNumeroTests = 6;

// Address of the test file of entry `indice` (0..5); empty for any other
// index, e.g. -1 when no entry is selected.
std::string DireccionTestVelocidad(int indice);
