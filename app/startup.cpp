#include "app/startup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#include <clocale>

void setUpApplication(QApplication& app) {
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
