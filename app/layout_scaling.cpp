#include "app/layout_scaling.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "platform/widgets/link_label.h"

namespace {

int scaled(int value, double factor) { return static_cast<int>(std::lround(value * factor)); }

// The 144-dpi font size that applies to a widget: its own or the nearest
// ancestor's; 0 when none is set.
int layoutFontPixels(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    const QVariant px = w->property("fontPixelSize");
    if (px.isValid()) return px.toInt();
  }
  return 0;
}

void scaleFont(QWidget* widget, double factor) {
  const int px = layoutFontPixels(widget);
  if (px <= 0) return;
  QFont font = widget->font();
  font.setPixelSize(std::max(1, scaled(px, factor)));
  widget->setFont(font);
}

void scaleGeometry(QWidget* widget, double factor) {
  const QRect r = widget->geometry();
  widget->setGeometry(scaled(r.x(), factor), scaled(r.y(), factor), scaled(r.width(), factor),
                      scaled(r.height(), factor));
}

void scaleGrid(QTableWidget* grid, double factor) {
  const QStringList widths = grid->property("columnWidths").toString().split(',', Qt::SkipEmptyParts);
  for (int c = 0; c < widths.size() && c < grid->columnCount(); ++c)
    grid->setColumnWidth(c, scaled(widths[c].trimmed().toInt(), factor));
  const QVariant fixedWidth = grid->property("fixedColumnWidth");
  if (fixedWidth.isValid()) grid->verticalHeader()->setFixedWidth(scaled(fixedWidth.toInt(), factor));
  const QVariant rowHeight = grid->property("rowHeight");
  if (rowHeight.isValid()) {
    const int h = scaled(rowHeight.toInt(), factor);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(h);
    grid->horizontalHeader()->setFixedHeight(h);
  }
}

// The layout's fixed widths were measured in Tahoma. The fonts that stand in
// for it run a few pixels wider at some sizes (hinted advances round up): at
// 144 dpi a check box needs 331 px of its 322. A check box or link, whose one
// line of text starts at its left edge, then grows to the right, from its
// place, just enough to show its caption whole.
void fitCaption(QWidget* widget) {
  if (!qobject_cast<QCheckBox*>(widget) && !qobject_cast<LinkLabel*>(widget)) return;
  widget->resize(std::max(widget->width(), widget->sizeHint().width()), widget->height());
}

}  // namespace

void scaleLayout(QWidget* window, double factor) {
  // Fonts first (parents before children: findChildren walks depth first),
  // so that labels fitting themselves to their text measure the final font.
  scaleFont(window, factor);
  const QList<QWidget*> all = window->findChildren<QWidget*>();
  for (QWidget* w : all) scaleFont(w, factor);

  // The window's own controls: its children and those of its pages.
  QList<QWidget*> controls;
  for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    controls.append(w);
    if (auto* pages = qobject_cast<QTabWidget*>(w)) {
      for (int i = 0; i < pages->count(); ++i)
        controls.append(pages->widget(i)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    }
  }
  for (QWidget* w : controls) {
    if (w->property("autoSize").toBool()) {
      // Only the place is the layout's; the size follows the text.
      w->move(scaled(w->x(), factor), scaled(w->y(), factor));
      w->adjustSize();
    } else {
      scaleGeometry(w, factor);
      fitCaption(w);
    }
    if (auto* grid = qobject_cast<QTableWidget*>(w)) scaleGrid(grid, factor);
  }

  window->setFixedSize(scaled(window->width(), factor), scaled(window->height(), factor));
}
