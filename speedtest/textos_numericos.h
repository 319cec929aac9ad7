// The two text forms in which the speed test writes its numbers.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <string>

// Digits of the value alone: no sign, no leading zeros, no separators,
// whatever the locale.
std::string TextoDecimal(std::uint64_t valor);
QString TextoDecimalQ(std::uint64_t valor);

// kbit/s as Mbit/s with exactly two decimals, rounded to the nearest
// hundredth (an exact half goes up), no group separator, no exponent.
// The separator is the user's (QLocale of the system) unless given.
QString TextoMegabits(std::uint64_t kbps);
QString TextoMegabits(std::uint64_t kbps, QStringView separador);
