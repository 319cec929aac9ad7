// The window as the layout builds it, before any handler ran: every control's
// kind, page, place and size after scaling, text, font, and the settings of
// lists, ranges, grids and components.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>

#include "app/portal.h"
#include "platform/widgets/analog_gauge.h"
#include "platform/widgets/effect_label.h"
#include "platform/widgets/flash_progress_bar.h"
#include "platform/widgets/gradient_button.h"
#include "platform/widgets/image_combo_box.h"
#include "platform/widgets/image_list.h"
#include "platform/widgets/lcd_line.h"
#include "platform/widgets/limit_spin_box.h"
#include "platform/widgets/link_label.h"
#include "platform/widgets/string_grid.h"
#include "platform/widgets/timer_component.h"
#include "platform/widgets/version_info.h"
#include "tests/window/window_test_support.h"

using window_test::scaled;
using window_test::scaledRect;

namespace {

// The host shared by the link, the labels, both server lists and the speed-test list.
const QString kHost = QStringLiteral("www.quelmar.es");

// Page means the page's own font. Each other value is bold at the 144-dpi pixel size in its name,
// resolved in the switch of EveryControlHasItsKindPagePlaceSizeTextAndFont.
enum class Font { Page, Bold32, Bold24, Bold56, Bold41, Bold23 };

// One row per control. A null textProp skips the text check, as for the picture, grids, gauge and
// progress bar.
struct Control {
  const char* name;
  const char* kind;      // class the control is (or derives from)
  const char* page;      // tab page it sits on
  int x, y, w, h;        // 144-dpi place; w < 0: the control fits its text
  const char* textProp;  // property holding what it shows
  QString text;
  Font font;
};

const QString kLabel1 = QStringLiteral(
    "Tarvex v10 Open Source Edition\nDesarrollado por el equipo de Tarvex\n\n"
    "Proyecto de código abierto y gratuito\nHecho con C++20, Qt 6, libcurl y OpenSSL");

const std::vector<Control>& controls() {
  // Rows are grouped by page. Coordinates are 144-dpi units scaled at check time; the gauge's x of
  // -24 puts it partly left of its page.
  static const std::vector<Control> table = {
      // information page
      {"Image1", "QLabel", "TabSheet4", 12, 62, 256, 256, nullptr, {}, Font::Page},
      {"BGRALabelFX1", "EffectLabel", "TabSheet4", 516, 60, -1, -1, "text", "Tarvex v10 O.S.E.", Font::Bold56},
      {"BGRALabelFX2", "EffectLabel", "TabSheet4", 444, 144, -1, -1, "text", "Tarvex v10 Open Source Edition", Font::Bold41},
      {"BGRALabelFX3", "EffectLabel", "TabSheet4", 704, 216, -1, -1, "text", "BGRALabelFX3", Font::Bold23},
      {"Label1", "QLabel", "TabSheet4", 444, 326, 808, 120, "text", kLabel1, Font::Page},
      {"Label2", "QLabel", "TabSheet4", 24, 516, -1, -1, "text", "Foro oficial de Tarvex", Font::Page},
      {"plURLLabel1", "LinkLabel", "TabSheet4", 24, 536, 449, 25, "text", kHost + "/foros/comunidad/herramientas/tarvex", Font::Page},
      {"Label3", "QLabel", "TabSheet4", 946, 516, -1, -1, "text", "Portal de tecnología " + kHost, Font::Page},
      {"plURLLabel2", "LinkLabel", "TabSheet4", 1091, 536, 119, 25, "text", kHost, Font::Page},
      // ping page
      {"Label7", "QLabel", "TabSheet2", 24, 24, -1, -1, "text", "Lista de servidores para medir la latencia (ping)", Font::Page},
      {"ComboBox1", "QComboBox", "TabSheet2", 24, 48, 636, 47, "currentText", kHost, Font::Bold32},
      {"Label8", "QLabel", "TabSheet2", 732, 24, -1, -1, "text", "Número de tests", Font::Page},
      {"SpinEdit1", "LimitSpinBox", "TabSheet2", 732, 48, 176, 47, "text", "4", Font::Bold32},
      {"StringGrid1", "StringGrid", "TabSheet2", 26, 106, 1232, 369, nullptr, {}, Font::Page},
      {"BCButton2", "GradientButton", "TabSheet2", 444, 504, 336, 84, "caption", "Comenzar test de ping", Font::Page},
      {"CheckBox1", "QCheckBox", "TabSheet2", 878, 528, 322, 29, "text", "Obtiene nombre de servidor en internet", Font::Page},
      // traceroute page
      {"Label9", "QLabel", "TabSheet3", 24, 24, -1, -1, "text", "Servidor para conocer la ruta de acceso (tracert)", Font::Page},
      {"ComboBox2", "QComboBox", "TabSheet3", 24, 48, 636, 47, "currentText", kHost, Font::Bold32},
      {"Label10", "QLabel", "TabSheet3", 732, 24, -1, -1, "text", "Número de saltos máximo", Font::Page},
      {"SpinEdit2", "LimitSpinBox", "TabSheet3", 732, 48, 183, 47, "text", "24", Font::Bold32},
      {"StringGrid2", "StringGrid", "TabSheet3", 26, 106, 1232, 369, nullptr, {}, Font::Page},
      {"BCButton3", "GradientButton", "TabSheet3", 444, 504, 336, 84, "caption", "Comenzar test de tracert", Font::Page},
      {"CheckBox2", "QCheckBox", "TabSheet3", 878, 528, 322, 29, "text", "Obtiene nombre de servidor en internet", Font::Page},
      // speed-test page
      {"DTAnalogGauge1", "AnalogGauge", "TabSheet1", -24, 36, 592, 480, nullptr, {}, Font::Page},
      {"Label11", "QLabel", "TabSheet1", 228, 516, -1, -1, "text", "Mbit/s", Font::Bold32},
      {"Label4", "QLabel", "TabSheet1", 590, 48, -1, -1, "text", "Lista de tests de velocidad disponibles", Font::Page},
      {"ComboBoxEx1", "ImageComboBox", "TabSheet1", 590, 84, 668, 81, "currentText", "Test de velocidad desde Vodafone", Font::Bold24},
      {"BCButton1", "GradientButton", "TabSheet1", 590, 204, 672, 80, "caption", "Comenzar test de velocidad", Font::Page},
      {"Label5", "QLabel", "TabSheet1", 590, 324, -1, -1, "text", "Progreso del test de velocidad", Font::Page},
      {"Label12", "QLabel", "TabSheet1", 1092, 324, -1, -1, "text", "Hilos activos:", Font::Page},
      {"plLCDLine2", "LcdLine", "TabSheet1", 1228, 312, 33, 44, "text", "0", Font::Page},
      {"BGRAFlashProgressBar1", "FlashProgressBar", "TabSheet1", 590, 363, 672, 39, nullptr, {}, Font::Page},
      {"Label13", "QLabel", "TabSheet1", 912, 372, 80, 22, "text", "0%", Font::Page},
      {"Label6", "QLabel", "TabSheet1", 590, 456, -1, -1, "text", "Lector digital de la velocidad", Font::Page},
      {"plLCDLine1", "LcdLine", "TabSheet1", 586, 480, 670, 60, "text", "0 Kbps (0.00 Mbps)", Font::Page},
  };
  return table;
}

// A control of a fixed size whose one-line caption starts at its left edge:
// the check boxes and the links.
bool showsOneLineCaption(const QWidget* w) {
  // Either cast gives null for any other kind, so only check boxes and link labels count.
  return qobject_cast<const QCheckBox*>(w) || qobject_cast<const LinkLabel*>(w);
}

// Each test gets a fresh form. s is its scale from 144 dpi and is computed after form, because
// members initialise in declaration order.
class InitialState : public ::testing::Test {
 protected:
  TForm1 form;
  double s = window_test::scaleOf(&form);
};

TEST_F(InitialState, WindowIsFixedSizeMinimisableNotMaximisableAndWhite) {
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Tarvex v10"));
  // 1280 by 656 at 144 dpi. Equal minimum and maximum sizes keep it from being resized.
  EXPECT_EQ(form.size(), QSize(scaled(1280, s), scaled(656, s)));
  EXPECT_EQ(form.minimumSize(), form.size());
  EXPECT_EQ(form.maximumSize(), form.size());
  const Qt::WindowFlags flags = form.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::Window));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::white));
  // Pages are listed in tab order. Each must fill its own background white, not only the window.
  for (const char* page : {"TabSheet4", "TabSheet2", "TabSheet3", "TabSheet1"}) {
    QWidget* p = window_test::control<QWidget>(form, page);
    ASSERT_NE(p, nullptr) << page;
    EXPECT_TRUE(p->autoFillBackground()) << page;
    EXPECT_EQ(p->palette().color(p->backgroundRole()), QColor(Qt::white)) << page;
  }
}

// At 96 dpi, 1280 and 656 scale to 853.3 and 437.3, expected as 853 and 437; the page control
// fills all of it.
TEST_F(InitialState, ClientAreaIs853x437At96Dpi) {
  // The literal sizes only hold at 96 dpi, so any other resolution skips this test.
  if (form.logicalDpiY() != 96) GTEST_SKIP() << "screen is " << form.logicalDpiY() << " dpi";
  EXPECT_EQ(form.size(), QSize(853, 437));
  EXPECT_EQ(form.PageControl1->geometry(), QRect(0, 0, 853, 437));
}

TEST_F(InitialState, PagesInTabOrderWithTheSpeedTestShown) {
  QTabWidget* pages = form.PageControl1;
  EXPECT_EQ(pages->geometry(), form.rect());
  const std::vector<std::pair<const char*, QString>> expected = {
      {"TabSheet4", "Información"},
      {"TabSheet2", "Test de ping"},
      {"TabSheet3", "Test de tracert"},
      {"TabSheet1", "Test de velocidad"}};
  ASSERT_EQ(pages->count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pages->widget(i)->objectName(), QString::fromLatin1(expected[i].first)) << i;
    EXPECT_EQ(pages->tabText(i), expected[i].second) << i;
  }
  // Index 3 is the last tab, the speed-test page.
  EXPECT_EQ(pages->currentIndex(), 3);
  EXPECT_EQ(pages->currentWidget(), form.TabSheet1);
}

TEST_F(InitialState, EveryControlHasItsKindPagePlaceSizeTextAndFont) {
  for (const Control& c : controls()) {
    SCOPED_TRACE(c.name);
    QWidget* w = window_test::control<QWidget>(form, c.name);
    ASSERT_NE(w, nullptr);
    // inherits() walks the meta-object chain, so a subclass of the listed kind also passes.
    EXPECT_TRUE(w->inherits(c.kind)) << w->metaObject()->className();
    ASSERT_NE(w->parentWidget(), nullptr);
    EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(c.page));
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(w->isHidden());
    // A non-negative width means a fixed box scaled from the table. A negative one means only the
    // position is scaled and the size must equal the size hint.
    if (c.w >= 0) {
      QRect laidOut = scaledRect(c.x, c.y, c.w, c.h, s);
      // A caption that needs more than the laid-out size at this screen
      // widens its control from the same place (OneLineCaptionsShowWhole).
      if (showsOneLineCaption(w)) laidOut.setWidth(std::max(laidOut.width(), w->sizeHint().width()));
      EXPECT_EQ(w->geometry(), laidOut);
    } else {
      EXPECT_EQ(w->pos(), QPoint(scaled(c.x, s), scaled(c.y, s)));
      EXPECT_EQ(w->size(), w->sizeHint()) << "fits its text";
    }
    if (c.textProp) {
      EXPECT_EQ(w->property(c.textProp).toString(), c.text);
    }

    // Only the speed-test page uses a 20 px base font. The other three pages use 17 px and must be
    // Tahoma; the speed-test family is not checked.
    const bool leftPages = QByteArray(c.page) != "TabSheet1";
    int px = leftPages ? 17 : 20;
    bool bold = false;
    switch (c.font) {
      case Font::Page: break;
      case Font::Bold32: px = 32; bold = true; break;
      case Font::Bold24: px = 24; bold = true; break;
      case Font::Bold56: px = 56; bold = true; break;
      case Font::Bold41: px = 41; bold = true; break;
      case Font::Bold23: px = 23; bold = true; break;
    }
    // The expected size is scaled like the geometry, so the check holds at any resolution.
    EXPECT_EQ(w->font().pixelSize(), scaled(px, s));
    // Weight is checked only for the bold kinds; Page controls are not constrained here.
    if (c.font != Font::Page) {
      EXPECT_EQ(w->font().bold(), bold);
    }
    if (leftPages) {
      EXPECT_EQ(w->font().family(), QStringLiteral("Tahoma"));
    }
  }
}

// The layout's fixed sizes were measured in Tahoma; the fonts standing in for
// it measure a few pixels wider at some resolutions (at 144 dpi the check
// boxes need 331 px of their 322, the portal's link 126 of 119). A one-line
// caption is never cut: at every resolution its control holds all of it.
TEST_F(InitialState, OneLineCaptionsShowWhole) {
  // Counted so the test fails if the table stops listing its fixed-size caption controls.
  int checked = 0;
  for (const Control& c : controls()) {
    QWidget* w = window_test::control<QWidget>(form, c.name);
    ASSERT_NE(w, nullptr) << c.name;
    // Fit-to-text controls are skipped because they already equal their hint.
    if (c.w < 0 || !showsOneLineCaption(w)) continue;
    ++checked;
    const QSize need = w->sizeHint();
    EXPECT_GE(w->width(), need.width()) << c.name << " at " << form.logicalDpiY() << " dpi";
    EXPECT_GE(w->height(), need.height()) << c.name << " at " << form.logicalDpiY() << " dpi";
    // Growing never takes it off its page, 1272 wide at 144 dpi.
    EXPECT_LE(w->geometry().right() + 1, scaled(1272, s)) << c.name;
  }
  // CheckBox1, CheckBox2, plURLLabel1 and plURLLabel2 are the only fixed-width rows that pass
  // showsOneLineCaption.
  EXPECT_EQ(checked, 4) << "two check boxes and two links";
}

TEST_F(InitialState, LabelsFixedSizeOrBoldAsLaidOut) {
  // The five-line text in Label1 wraps and is centred inside its fixed box.
  EXPECT_TRUE(form.Label1->wordWrap());
  EXPECT_EQ(form.Label1->alignment(), Qt::AlignCenter);
  EXPECT_TRUE(form.Label11->font().bold());
  // "0%" is white and bold, on the progress bar near its middle.
  EXPECT_TRUE(form.Label13->font().bold());
  EXPECT_EQ(form.Label13->palette().color(QPalette::WindowText), QColor(Qt::white));
  const QRect bar = form.BGRAFlashProgressBar1->geometry();
  // The label must lie inside the bar, with its centre within a tenth of the bar's width of the
  // bar's centre.
  EXPECT_TRUE(bar.contains(form.Label13->geometry()));
  EXPECT_LT(std::abs(form.Label13->geometry().center().x() - bar.center().x()), bar.width() / 10);
  // The speed display writes up to "100%" into it.
  EXPECT_GE(form.Label13->width(), form.Label13->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
  // Drawn over the bar, not under it.
  const QObjectList& order = form.TabSheet1->children();
  // A later sibling paints above an earlier one, so Label13 must come after the bar in the page's
  // children.
  EXPECT_GT(order.indexOf(form.Label13), order.indexOf(form.BGRAFlashProgressBar1));
  // The picture is drawn at the label's size.
  EXPECT_FALSE(form.Image1->pixmap().isNull());
}

TEST_F(InitialState, ServerListsStartWithThePortalAndCanBeTyped) {
  for (QComboBox* box : {form.ComboBox1, form.ComboBox2}) {
    SCOPED_TRACE(box->objectName().toStdString());
    EXPECT_TRUE(box->isEditable());
    // Exactly two entries, the portal first and selected.
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), kHost);
    EXPECT_EQ(box->itemText(1), QStringLiteral("google.com"));
    EXPECT_EQ(box->currentText(), kHost);
  }
}

TEST_F(InitialState, SpeedTestListHasSixEntriesWithPicturesAndCannotBeTyped) {
  ImageComboBox* list = form.ComboBoxEx1;
  const std::vector<std::pair<QString, int>> entries = {
      {"Test de velocidad desde Vodafone", 0},
      {"Test de velocidad desde " + kHost, 1},
      {"Test de velocidad desde Tele2", 6},
      {"Test de velocidad desde Microsoft (EEUU)", 7},
      {"Test de velocidad desde SoftLayer", 8},
      {"Test de velocidad desde Linode", 9}};
  EXPECT_FALSE(list->isEditable());
  ASSERT_EQ(list->count(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(list->itemText(i), entries[i].first) << i;
    // Picture indices are 0, 1 and 6 to 9. Indices 2 to 4 are the buttons' pictures, checked in
    // ButtonsShowTheirIdlePictureAndTakeNoFocus.
    EXPECT_EQ(list->imageIndexOf(i), entries[i].second) << i;
    EXPECT_FALSE(list->itemIcon(i).isNull()) << i;
  }
  EXPECT_EQ(list->currentIndex(), 0);
  EXPECT_EQ(list->imageList(), form.ImageList1);
  // The entry height is kept in 144-dpi units, and scaledEntryHeight applies the form's scale to
  // it.
  EXPECT_EQ(list->entryHeight(), 75);
  EXPECT_EQ(list->scaledEntryHeight(), scaled(75, s));
}

TEST_F(InitialState, SpinEditRanges) {
  // Each spin box starts at its minimum, and steps by one.
  EXPECT_EQ(form.SpinEdit1->minimum(), 4);
  EXPECT_EQ(form.SpinEdit1->maximum(), 10);
  EXPECT_EQ(form.SpinEdit1->value(), 4);
  EXPECT_EQ(form.SpinEdit2->minimum(), 24);
  EXPECT_EQ(form.SpinEdit2->maximum(), 64);
  EXPECT_EQ(form.SpinEdit2->value(), 24);
  EXPECT_EQ(form.SpinEdit1->singleStep(), 1);
  EXPECT_EQ(form.SpinEdit2->singleStep(), 1);
}

struct GridCase {
  const char* name;
  int cols, rows;  // with the fixed column and row
  std::vector<std::pair<QString, int>> columns;  // title, 144-dpi width
  QAbstractItemView::SelectionMode selection;
};

// cols and rows include the fixed column and row. StringGrid1 thus has 3 titled columns and 10
// numbered rows, and StringGrid2 has 5 and 64.
TEST_F(InitialState, GridsHaveTitlesRowNumbersWidthsAndReadOnlyRowSelection) {
  const std::vector<GridCase> cases = {
      {"StringGrid1", 4, 11,
       {{"Servidor", 376}, {"IP del servidor", 376}, {"Ping (milisegundos)", 376}},
       QAbstractItemView::SingleSelection},
      {"StringGrid2", 6, 65,
       {{"Servidor", 376}, {"IP del servidor", 376}, {"Ping 1 (ms)", 117}, {"Ping 2 (ms)", 117},
        {"Ping 3 (ms)", 117}},
       QAbstractItemView::ContiguousSelection}};
  for (const GridCase& g : cases) {
    SCOPED_TRACE(g.name);
    auto* grid = window_test::control<StringGrid>(form, g.name);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->colCount(), g.cols);
    EXPECT_EQ(grid->rowCountWithFixed(), g.rows);
    for (int c = 1; c < g.cols; ++c) {
      // cell takes column then row. Titles sit in row 0 from column 1, while columnWidth indexes
      // columns without the fixed one, hence c - 1.
      EXPECT_EQ(grid->cell(c, 0), g.columns[c - 1].first) << c;
      EXPECT_EQ(grid->columnWidth(c - 1), scaled(g.columns[c - 1].second, s)) << c;
    }
    for (int r = 1; r < g.rows; ++r) {
      // The fixed column numbers rows from 1 as text, and every other body cell starts empty.
      EXPECT_EQ(grid->cell(0, r), QString::number(r)) << r;
      for (int c = 1; c < g.cols; ++c) EXPECT_TRUE(grid->cell(c, r).isEmpty()) << c << "," << r;
    }
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid->selectionMode(), g.selection);
    EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Only horizontal scrolling is switched off; vertical scrolling may be either as-needed or
    // always on.
    EXPECT_NE(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  }
}

TEST_F(InitialState, ButtonsShowTheirIdlePictureAndTakeNoFocus) {
  const std::vector<std::pair<GradientButton*, int>> buttons = {
      {form.BCButton1, 2}, {form.BCButton2, 3}, {form.BCButton3, 4}};
  for (const auto& [button, image] : buttons) {
    SCOPED_TRACE(button->objectName().toStdString());
    // Idle pictures 2, 3 and 4 come from the same image list as the speed-test entries.
    EXPECT_EQ(button->imageIndex(), image);
    EXPECT_EQ(button->imageList(), form.ImageList1);
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
  }
}

TEST_F(InitialState, CheckBoxesUntickedSpeedDisplaysAtZero) {
  EXPECT_FALSE(form.CheckBox1->isChecked());
  EXPECT_FALSE(form.CheckBox2->isChecked());
  // The gauge starts at 0 of 1000 with its range indicator on, and the bar at 0 of 0 to 100.
  EXPECT_EQ(form.DTAnalogGauge1->position(), 0);
  EXPECT_EQ(form.DTAnalogGauge1->maximum(), 1000);
  EXPECT_TRUE(form.DTAnalogGauge1->rangeIndicator());
  EXPECT_EQ(form.BGRAFlashProgressBar1->minValue(), 0);
  EXPECT_EQ(form.BGRAFlashProgressBar1->maxValue(), 100);
  EXPECT_EQ(form.BGRAFlashProgressBar1->value(), 0);
}

TEST_F(InitialState, ComponentsAreHiddenAndSetUp) {
  EXPECT_TRUE(form.ImageList1->isHidden());
  // Ten pictures, each drawable at 32 by 32.
  EXPECT_EQ(form.ImageList1->count(), 10);
  for (int i = 0; i < 10; ++i)
    EXPECT_FALSE(form.ImageList1->pixmap(i, QSize(32, 32)).isNull()) << i;

  EXPECT_TRUE(form.Timer1->isHidden());
  // The timer ticks every 125 ms once enabled. It starts disabled and not running, so its bound
  // handler does not run at start.
  EXPECT_EQ(form.Timer1->interval(), 125);
  EXPECT_FALSE(form.Timer1->isEnabled());
  EXPECT_FALSE(form.Timer1->isRunning());

  EXPECT_TRUE(form.RxVersionInfo1->isHidden());
  // The version component holds the file version from construction, before any activation writes
  // it into the label.
  EXPECT_EQ(form.RxVersionInfo1->fileVersion(), QStringLiteral("10.0.1.552"));
}

}  // namespace
