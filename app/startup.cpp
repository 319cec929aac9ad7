#include "app/startup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#include <clocale>

namespace {

constexpr char kHighDpiScaling[] = "QT_ENABLE_HIGHDPI_SCALING";
// prepareScreenScaling set the variable; Qt reads it once, while the
// application object is built.
bool scalingVariableSet = false;

}  // namespace

void prepareScreenScaling() {
  if (qEnvironmentVariableIsSet(kHighDpiScaling)) return;
  qputenv(kHighDpiScaling, "0");
  scalingVariableSet = true;
}

void setUpApplication(QApplication& app) {
  if (scalingVariableSet) {
    qunsetenv(kHighDpiScaling);
    scalingVariableSet = false;
  }

  auto* translator = new QTranslator(&app);
  if (translator->load(QStringLiteral("qtbase_es"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);

  // The layout asks for Tahoma, which Linux desktops rarely have; these come
  // close to its width, so fixed-size texts still fit.
  QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});

  // QCoreApplication called setlocale(LC_ALL, ""). With a user locale such as
  // es_ES, printf/strtod/std::to_string would then write and read ',' as the
  // decimal mark; our number texts must not depend on that. Where the user's
  // decimal separator is wanted, QLocale gives it.
  std::setlocale(LC_NUMERIC, "C");
}
