// What the program declares to the system: the version information it
// reads at run time, the Windows manifest, resource script and icon, and the
// desktop icons. A Windows build cannot be made here, so the files
// themselves are checked.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cstring>

#include "platform/widgets/version_info.h"
#include "tests/support/qt_printers.h"

namespace {

// Root of the source tree, given by the build as a macro; the manifest, icon and desktop icons are
// read from there as files.
const QString kSource = QStringLiteral(TARVEX_SOURCE_DIR);

// An unreadable or missing file yields an empty array, which the tests catch with their emptiness
// assertions.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One table serves both the run-time check and the resource-script check, so the two must agree.
// Comments is expected to be empty in both.
const QMap<QString, QString>& versionStrings() {
  static const QMap<QString, QString> strings = {
      {"FileVersion", "10.0.1.552"},
      {"ProductVersion", "10.0.0.0"},
      {"FileDescription", "Tarvex v10 - Test de velocidad y utilidades"},
      {"InternalName", "Tarvex"},
      {"ProductName", "Tarvex"},
      {"Comments", ""}};
  return strings;
}

TEST(Declarations, TheRunningProgramReadsItsVersionTable) {
  VersionInfo info;
  ASSERT_TRUE(info.hasInfo());
  for (auto it = versionStrings().begin(); it != versionStrings().end(); ++it)
    EXPECT_EQ(info.value(it.key()), it.value()) << it.key().toStdString();
  EXPECT_EQ(info.fileVersion(), QStringLiteral("10.0.1.552"));
  EXPECT_EQ(info.productVersion(), QStringLiteral("10.0.0.0"));
  // These four keys only have to appear somewhere in the embedded JSON text; their values are not
  // compared.
  for (const char* own : {"CompanyName", "LegalCopyright", "LegalTrademarks", "OriginalFilename"})
    EXPECT_TRUE(readAll(QStringLiteral(":/version/version.json")).contains(own)) << own;
}

// Attributes of every element, by element name, of a well-formed document.
QMultiMap<QString, QXmlStreamAttributes> elements(const QByteArray& xml, QString* error) {
  QMultiMap<QString, QXmlStreamAttributes> found;
  QXmlStreamReader reader(xml);
  while (!reader.atEnd()) {
    reader.readNext();
    // Each start element is stored under its local name, and repeats are kept as separate entries,
    // which is why a multimap is used.
    if (reader.isStartElement()) found.insert(reader.name().toString(), reader.attributes());
  }
  // The error text is set only on a parse error. The elements read so far are still returned, and
  // callers pass an empty string and check that it stays empty.
  if (reader.hasError()) *error = reader.errorString();
  return found;
}

TEST(Declarations, ManifestAsksForAdministratorRightsAndCommonControls6) {
  const QByteArray xml = readAll(kSource + "/resources/tarvex.manifest");
  ASSERT_FALSE(xml.isEmpty());
  QString error;
  const auto found = elements(xml, &error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();

  // Exactly one execution-level element is allowed.
  const auto level = found.values("requestedExecutionLevel");
  ASSERT_EQ(level.size(), 1);
  EXPECT_EQ(level[0].value("level"), QStringLiteral("requireAdministrator"));
  EXPECT_EQ(level[0].value("uiAccess"), QStringLiteral("false"));

  bool program = false, controls = false;
  // Any assembly identity not named for the common controls counts as the program's own. Both
  // kinds must occur at least once.
  for (const QXmlStreamAttributes& a : found.values("assemblyIdentity")) {
    if (a.value("name") == QStringLiteral("Microsoft.Windows.Common-Controls")) {
      controls = true;
      EXPECT_EQ(a.value("version"), QStringLiteral("6.0.0.0"));
      EXPECT_EQ(a.value("processorArchitecture"), QStringLiteral("*"));
      EXPECT_EQ(a.value("language"), QStringLiteral("*"));
      EXPECT_EQ(a.value("type"), QStringLiteral("win32"));
    } else {
      program = true;
      EXPECT_EQ(a.value("version"), QStringLiteral("1.0.0.0"));
      EXPECT_EQ(a.value("processorArchitecture"), QStringLiteral("*"));
      EXPECT_FALSE(a.value("name").isEmpty());
    }
  }
  EXPECT_TRUE(program);
  EXPECT_TRUE(controls);

  // Not DPI-aware, not long-path aware.
  const QString text = QString::fromUtf8(xml);
  // Attributes and whitespace around the value are allowed, and the tag is matched
  // case-insensitively.
  EXPECT_TRUE(text.contains(QRegularExpression(R"(<dpiAware[^>]*>\s*false\s*</dpiAware>)",
                                               QRegularExpression::CaseInsensitiveOption)));
  EXPECT_TRUE(text.contains(QRegularExpression(R"(<longPathAware[^>]*>\s*false\s*</longPathAware>)",
                                               QRegularExpression::CaseInsensitiveOption)));
}

TEST(Declarations, ResourceScriptCarriesIconManifestAndVersionTable) {
  const QString rc = QString::fromLatin1(readAll(QStringLiteral(TARVEX_RC_FILE)));
  ASSERT_FALSE(rc.isEmpty());
  // With the multiline option, ^ and $ anchor at each line, so each statement must stand alone on
  // its own line.
  auto has = [&](const QString& pattern) {
    return rc.contains(QRegularExpression(pattern, QRegularExpression::MultilineOption));
  };
  EXPECT_TRUE(has(R"(^FILEVERSION 10,0,1,552$)"));
  EXPECT_TRUE(has(R"(^PRODUCTVERSION 10,0,0,0$)"));
  EXPECT_TRUE(has(R"(^FILETYPE VFT_APP$)"));
  // The block name and the translation entry are matched as literal text.
  EXPECT_TRUE(has(R"(BLOCK "040A04E4")"));
  EXPECT_TRUE(has(R"(VALUE "Translation", 0x040A, 1252)"));
  // Each value must carry its explicit terminator inside the quotes, e.g. VALUE "InternalName",
  // "Tarvex\0".
  for (auto it = versionStrings().begin(); it != versionStrings().end(); ++it)
    EXPECT_TRUE(rc.contains(QStringLiteral("VALUE \"%1\", \"%2\\0\"").arg(it.key(), it.value())))
        << it.key().toStdString();

  // The icon and the manifest it names exist.
  const QRegularExpression icon(R"re(^MAINICON ICON "([^"]+)"$)re", QRegularExpression::MultilineOption);
  // Resource ID 1 of type 24 is the Windows manifest resource; its quoted path is captured.
  const QRegularExpression manifest(R"re(^1 24 "([^"]+)"$)re", QRegularExpression::MultilineOption);
  const auto iconMatch = icon.match(rc);
  const auto manifestMatch = manifest.match(rc);
  ASSERT_TRUE(iconMatch.hasMatch());
  ASSERT_TRUE(manifestMatch.hasMatch());
  // Captured paths are checked as written, so relative ones resolve against the test's working
  // directory.
  EXPECT_TRUE(QFile::exists(iconMatch.captured(1)));
  EXPECT_TRUE(QFile::exists(manifestMatch.captured(1)));
}

struct IconImage {
  int size;
  int bits;
};

// Decodes the directory of a .ico file and each image's own header.
std::vector<IconImage> iconImages(const QByteArray& ico) {
  // Little-endian readers; u32 joins two u16 reads.
  auto u16 = [&](int at) { return quint16(quint8(ico[at]) | quint8(ico[at + 1]) << 8); };
  auto u32 = [&](int at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
  std::vector<IconImage> images;
  // A valid header has a reserved zero, type 1 and the image count at offset 4. Anything else
  // gives an empty list.
  if (ico.size() < 6 || u16(0) != 0 || u16(2) != 1) return images;
  for (int i = 0; i < u16(4); ++i) {
    // Directory entries of 16 bytes follow the 6-byte header. A width byte of 0 stands for 256.
    const int entry = 6 + 16 * i;
    const int size = quint8(ico[entry]) == 0 ? 256 : quint8(ico[entry]);
    // Offset 12 of an entry holds where its image starts in the file, and offset 8 its byte size.
    const int at = int(u32(entry + 12));
    const QByteArray data = ico.mid(at, int(u32(entry + 8)));
    int bits = 0;
    // A PNG image counts as 32-bit when it has alpha and as its own depth otherwise. A PNG whose
    // width disagrees with its entry empties the whole result.
    if (data.startsWith("\x89PNG")) {
      const QImage png = QImage::fromData(data, "PNG");
      bits = png.hasAlphaChannel() ? 32 : png.depth();
      if (png.width() != size) return {};
    } else if (data.size() >= 40) {
      // Otherwise the data begins with a 40-byte bitmap header whose bit count sits at bytes 14
      // and 15; shorter data keeps 0.
      bits = quint8(data[14]) | quint8(data[15]) << 8;  // biBitCount
    }
    images.push_back({size, bits});
  }
  return images;
}

TEST(Declarations, WindowsIconHasTheThirteenImages) {
  const auto images = iconImages(readAll(kSource + "/resources/tarvex.ico"));
  std::vector<std::pair<int, int>> got;
  for (const IconImage& i : images) got.emplace_back(i.size, i.bits);
  // Order matters: the list is compared in directory order, the 32-bit images largest first and
  // then the 8-bit ones.
  const std::vector<std::pair<int, int>> expected = {
      {256, 32}, {128, 32}, {96, 32}, {72, 32}, {64, 32}, {48, 32}, {32, 32}, {24, 32}, {16, 32},
      {48, 8},   {32, 8},   {24, 8},  {16, 8}};
  EXPECT_EQ(got, expected);
}

TEST(Declarations, DesktopIconsAreTheirSizeWithTransparency) {
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const QImage png(kSource + QStringLiteral("/resources/icons/hicolor/%1x%1/apps/tarvex.png").arg(size));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(size, size));
    EXPECT_TRUE(png.hasAlphaChannel());
    // pixel(0, 0) is the top-left corner, so a filled background there fails.
    EXPECT_EQ(qAlpha(png.pixel(0, 0)), 0) << "corner is transparent";
  }
}

}  // namespace
