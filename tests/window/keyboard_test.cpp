// Tab and Shift+Tab move through every page's controls in the layout's tab
// order and leave each control, grids included, for the next one. Driven by
// real key presses on whatever holds the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "tests/window/window_test_support.h"

namespace {

struct PageOrder {
  const char* page;
  QStringList order;  // the controls that take the focus, from the page's tabs on
};

void PrintTo(const PageOrder& p, std::ostream* os) { *os << p.page; }

const std::vector<PageOrder>& pageOrders() {
  static const std::vector<PageOrder> table = {
      {"TabSheet4", {"PageControl1"}},
      {"TabSheet2", {"PageControl1", "ComboBox1", "SpinEdit1", "StringGrid1", "CheckBox1"}},
      {"TabSheet3", {"PageControl1", "ComboBox2", "SpinEdit2", "StringGrid2", "CheckBox2"}},
      {"TabSheet1", {"PageControl1", "ComboBoxEx1"}},
  };
  return table;
}

class Keyboard : public ::testing::TestWithParam<PageOrder> {
 protected:
  void SetUp() override {
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QWidget* page = window_test::control<QWidget>(form, GetParam().page);
    ASSERT_NE(page, nullptr);
    form.PageControl1->setCurrentWidget(page);
    form.PageControl1->tabBar()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focused(), QStringLiteral("PageControl1"));
  }

  // The control of the layout that holds the focus: a combo box's edit line
  // or the page control's tab bar count as their control.
  QString focused() const {
    for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
      if (w == &form) break;
      for (const PageOrder& p : pageOrders()) {
        if (p.order.contains(w->objectName())) return w->objectName();
      }
    }
    QWidget* w = QApplication::focusWidget();
    return w ? QStringLiteral("<%1 %2>").arg(w->metaObject()->className(), w->objectName())
             : QStringLiteral("<nothing>");
  }

  // Presses the key on the focused widget n times; the controls focused after each press.
  QStringList press(Qt::KeyboardModifiers modifiers, int n) {
    QStringList seen;
    for (int i = 0; i < n; ++i) {
      QWidget* target = QApplication::focusWidget();
      if (target == nullptr) break;
      QTest::keyClick(target, modifiers.testFlag(Qt::ShiftModifier) ? Qt::Key_Backtab : Qt::Key_Tab,
                      modifiers);
      seen << focused();
    }
    return seen;
  }

  TForm1 form;
};

// Twice round the page: a control that keeps the focus (a grid moving from
// cell to cell) shows up as a repeated name.
TEST_P(Keyboard, TabGoesForwardThroughThePageAndRoundAgain) {
  const QStringList& order = GetParam().order;
  QStringList expected;
  for (int round = 0; round < 2; ++round)
    for (qsizetype i = 1; i <= order.size(); ++i) expected << order[i % order.size()];
  EXPECT_EQ(press(Qt::NoModifier, static_cast<int>(expected.size())), expected);
}

TEST_P(Keyboard, ShiftTabGoesBackThroughThePageAndRoundAgain) {
  const QStringList& order = GetParam().order;
  QStringList expected;
  for (int round = 0; round < 2; ++round)
    for (qsizetype i = order.size() - 1; i >= 0; --i) expected << order[i];
  EXPECT_EQ(press(Qt::ShiftModifier, static_cast<int>(expected.size())), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryPage, Keyboard, ::testing::ValuesIn(pageOrders()),
                         [](const auto& info) { return std::string(info.param.page); });

}  // namespace
