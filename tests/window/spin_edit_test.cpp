// The window's spin edits as the user types into them and steps them.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/widgets/limit_spin_box.h"
#include "tests/window/window_test_support.h"

namespace {

// Selects the whole text, so the typed characters replace it, then presses Return so the box takes
// the text as a user's entry.
void typeInto(QSpinBox* box, const QString& text) {
  box->selectAll();
  QTest::keyClicks(box, text);
  QTest::keyClick(box, Qt::Key_Return);
}

// One typed entry: the spin edit's object name, the text typed into it and the value expected
// afterwards.
struct Typed {
  const char* spin;
  const char* text;
  int expected;
};

TEST(SpinEdits, TypedValuesCountAsTheNearestLimitAndNonNumbersKeepTheValue) {
  // SpinEdit1 spans 4 to 10 and SpinEdit2 spans 24 to 64. For example, "3" is below 4 and reads as
  // 4, and "999" is above 10 and reads as 10.
  const std::vector<Typed> cases = {
      {"SpinEdit1", "3", 4},   {"SpinEdit1", "11", 10}, {"SpinEdit1", "7", 7},
      {"SpinEdit1", "0", 4},   {"SpinEdit1", "999", 10},
      {"SpinEdit2", "70", 64}, {"SpinEdit2", "10", 24}, {"SpinEdit2", "30", 30},
  };
  for (const Typed& c : cases) {
    SCOPED_TRACE(std::string(c.spin) + " <- " + c.text);
    // Each case gets a fresh form, so no value carries over from the case before.
    TForm1 form;
    auto* box = window_test::control<LimitSpinBox>(form, c.spin);
    ASSERT_NE(box, nullptr);
    typeInto(box, QString::fromLatin1(c.text));
    EXPECT_EQ(box->value(), c.expected);
  }
}

TEST(SpinEdits, TextThatIsNoNumberLeavesThePreviousValue) {
  TForm1 form;
  typeInto(form.SpinEdit1, QStringLiteral("6"));
  ASSERT_EQ(form.SpinEdit1->value(), 6);
  typeInto(form.SpinEdit1, QStringLiteral("abc"));
  EXPECT_EQ(form.SpinEdit1->value(), 6);
  // SpinEdit2 is untouched, so the rejected text leaves its starting value of 24.
  typeInto(form.SpinEdit2, QStringLiteral("x1"));
  EXPECT_EQ(form.SpinEdit2->value(), 24);
}

TEST(SpinEdits, ArrowsStepByOneAndStopAtTheLimits) {
  struct Case {
    const char* spin;
    int min, max;
  };
  for (const Case& c : {Case{"SpinEdit1", 4, 10}, Case{"SpinEdit2", 24, 64}}) {
    SCOPED_TRACE(c.spin);
    TForm1 form;
    auto* box = window_test::control<LimitSpinBox>(form, c.spin);
    ASSERT_NE(box, nullptr);
    // One Down press gives the minimum only if the box starts at its minimum or one above it.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->value(), c.min);
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->value(), c.min + 1);
    // This is five presses more than the span, so the last ones push against the maximum. For
    // SpinEdit1 that is 11 presses from 5, and the value must stop at 10.
    for (int i = 0; i < (c.max - c.min) + 5; ++i) QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->value(), c.max);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->value(), c.max - 1);
  }
}

}  // namespace
