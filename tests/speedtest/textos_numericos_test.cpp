// The number texts of the speed test, under the locale the test runs in.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "speedtest/mensajes_velocidad.h"
#include "speedtest/textos_numericos.h"

namespace {

constexpr std::uint64_t k2e63 = std::uint64_t{1} << 63;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

struct CasoMegabits {
  std::uint64_t kbps;
  const char* texto;  // with '.' as separator
};

// Halves (a last kbit/s digit of 5) go up, on the exact decimal value.
const CasoMegabits kCasosMegabits[] = {
    {0, "0.00"},
    {4, "0.00"},
    {5, "0.01"},
    {994, "0.99"},
    {995, "1.00"},
    {999, "1.00"},
    {1004, "1.00"},
    {1005, "1.01"},
    {1015, "1.02"},
    {1025, "1.03"},
    {1234567, "1234.57"},
    {2000000, "2000.00"},
    {9999995, "10000.00"},
    {k2e63 - 1, "9223372036854775.81"},
    {k2e63, "9223372036854775.81"},
    {kMax - 5, "18446744073709551.61"},
    {kMax, "18446744073709551.62"},
};

TEST(TextoMegabits, RoundsExactDecimalHalfUpWithAnySeparator) {
  for (const auto& c : kCasosMegabits) {
    EXPECT_EQ(TextoMegabits(c.kbps, u".").toStdString(), c.texto) << c.kbps;
    QString conComa = QString::fromLatin1(c.texto).replace(u'.', u',');
    EXPECT_EQ(TextoMegabits(c.kbps, u","), conComa) << c.kbps;
  }
}

TEST(TextoDecimal, DigitsOnly) {
  const std::pair<std::uint64_t, const char*> casos[] = {
      {0, "0"}, {7, "7"}, {1000, "1000"}, {1234567, "1234567"}, {k2e63, "9223372036854775808"},
      {kMax, "18446744073709551615"}};
  for (const auto& [valor, texto] : casos) {
    EXPECT_EQ(TextoDecimal(valor), texto);
    EXPECT_EQ(TextoDecimalQ(valor).toStdString(), texto);
  }
}

// QLocale's default follows setDefault; the decimal separator must follow
// it and nothing else must (no group separator, no exponent).
TEST(TextoMegabits, FollowsTheDefaultLocale) {
  const QLocale antes;
  const std::pair<QLocale, const char*> casos[] = {
      {QLocale(QLocale::Spanish, QLocale::Spain), "1234,57"},
      {QLocale(QLocale::German, QLocale::Germany), "1234,57"},
      {QLocale::c(), "1234.57"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "1234.57"},
  };
  for (const auto& [locale, texto] : casos) {
    QLocale::setDefault(locale);
    EXPECT_EQ(TextoMegabits(1234567).toStdString(), texto) << locale.name().toStdString();
    const QString sep = locale.decimalPoint();
    EXPECT_EQ(TextoMegabits(kMax), QStringLiteral("18446744073709551") + sep + QStringLiteral("62"));
    EXPECT_EQ(TextoDecimalQ(2000000), QStringLiteral("2000000"));
  }
  QLocale::setDefault(antes);
}

// The system locale as the user's environment gives it (set per CTest run).
TEST(TextoMegabits, UsesTheSystemDecimalSeparator) {
  const char* esperado = std::getenv("TARVEX_SEPARADOR_ESPERADO");
  if (!esperado) GTEST_SKIP() << "run without an expected separator";
  EXPECT_EQ(TextoMegabits(1234567), QStringLiteral("1234") + QString::fromUtf8(esperado) + QStringLiteral("57"));
  EXPECT_EQ(TextoInformeVelocidad(1234567),
            QString::fromUtf8("La velocidad máxima alcanzada en el test de velocidad\r"
                              "ha sido de 1234567 Kbps (1234") +
                QString::fromUtf8(esperado) + QStringLiteral("57 Mbps)"));
  EXPECT_EQ(TextoInformeVelocidad(0).section(u'\r', 1),
            QStringLiteral("ha sido de 0 Kbps (0") + QString::fromUtf8(esperado) + QStringLiteral("00 Mbps)"));
  EXPECT_EQ(TextoInformeVelocidad(k2e63).section(u'\r', 1),
            QStringLiteral("ha sido de 9223372036854775808 Kbps (9223372036854775") + QString::fromUtf8(esperado) +
                QStringLiteral("81 Mbps)"));
}

// With a real glibc locale in force (QCoreApplication called
// setlocale(LC_ALL, "")), printf would write ','; our texts must depend on
// QLocale alone.
TEST(TextoMegabits, IgnoresTheCLibraryLocale) {
  if (!std::getenv("LOCPATH")) GTEST_SKIP() << "no generated glibc locale";
  const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
  ASSERT_NE(numeric, nullptr);
  ASSERT_EQ(std::strncmp(numeric, "es_ES", 5), 0) << "glibc locale not in force: " << numeric;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", 1.5);
  ASSERT_STREQ(buf, "1,50");

  for (const auto& c : kCasosMegabits) EXPECT_EQ(TextoMegabits(c.kbps, u".").toStdString(), c.texto);
  EXPECT_EQ(TextoDecimal(1234567), "1234567");
  const QLocale antes;
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(TextoMegabits(1234567).toStdString(), "1234.57");
  QLocale::setDefault(antes);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // calls setlocale(LC_ALL, "") like the program
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
