#include "speedtest/textos_numericos.h"

#include <QLocale>
#include <charconv>

std::string TextoDecimal(std::uint64_t valor) {
  char buf[24];
  auto [fin, ec] = std::to_chars(buf, buf + sizeof buf, valor);
  (void)ec;  // 20 digits always fit
  return std::string(buf, fin);
}

QString TextoDecimalQ(std::uint64_t valor) { return QString::fromStdString(TextoDecimal(valor)); }

// Rounded on the exact decimal value, in integers: kbit/s have three
// decimals as Mbit/s, so the hundredths are kbps/10 with the dropped digit
// deciding. A double would round the halves by the accident of their binary
// form (1.005 is stored as 1.00499...) and lose whole units above 2^53.
QString TextoMegabits(std::uint64_t kbps, QStringView separador) {
  const std::uint64_t centesimas = kbps / 10 + (kbps % 10 >= 5 ? 1 : 0);  // no overflow: kbps/10 < 2^64/10
  const std::uint64_t enteros = centesimas / 100;
  const unsigned resto = static_cast<unsigned>(centesimas % 100);
  QString texto = TextoDecimalQ(enteros);
  texto += separador;
  texto += QChar(u'0' + resto / 10);
  texto += QChar(u'0' + resto % 10);
  return texto;
}

QString TextoMegabits(std::uint64_t kbps) { return TextoMegabits(kbps, QLocale().decimalPoint()); }
