/*
 * Checks that the limit spin box keeps its value inside its range. Typed numbers outside it count
 * as the nearest limit, both while typing and once editing ends by Enter or by losing focus, and
 * text that is no number keeps the previous value. Each test sets the range before the value, then
 * shows and focuses the box before sending keys through QTest.
 */
#include "platform/widgets/limit_spin_box.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

namespace {

// One typed-input case: the range, the starting value, the keystrokes, and the value and shown
// text expected before and after Enter.
struct TypedCase {
    int min, max, start;
    const char* typed;
    int valueWhileTyping;  // value() before editing has finished
    int valueAfterEnter;
    const char* textAfterEnter;
};

class LimitSpinBoxTyping : public testing::TestWithParam<TypedCase> {};

TEST_P(LimitSpinBoxTyping, TypedNumberCountsAsNearestLimit)
{
    const TypedCase& c = GetParam();
    LimitSpinBox box;
    box.setRange(c.min, c.max);
    box.setValue(c.start);
    box.show();
    box.setFocus();
    // Selecting all first makes the typed keys replace the shown value instead of joining it.
    box.findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(&box, QString::fromLatin1(c.typed));
    // The value already follows the typed text, clamped, before Enter: typing 11 into 4..10 reads
    // 10 at once.
    EXPECT_EQ(box.value(), c.valueWhileTyping) << "typed " << c.typed;
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.value(), c.valueAfterEnter) << "typed " << c.typed;
    EXPECT_EQ(box.text(), QString::fromLatin1(c.textAfterEnter));
    EXPECT_GE(box.value(), c.min);
    EXPECT_LE(box.value(), c.max);
}

// Each case types over the selected start value. "abc" is refused key by key, so 6 stays. A
// 23-digit number, too large for 64 bits, still clamps to 10, and "-3" clamps to the lower limit
// 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, LimitSpinBoxTyping,
    testing::Values(TypedCase{4, 10, 7, "3", 4, 4, "4"},              // below the probe count
                    TypedCase{4, 10, 7, "11", 10, 10, "10"},          // above the probe count
                    TypedCase{24, 64, 24, "70", 64, 64, "64"},        // above the hop limit
                    TypedCase{24, 64, 30, "5", 24, 24, "24"},         // below the hop limit
                    TypedCase{4, 10, 6, "8", 8, 8, "8"},              // within the range
                    TypedCase{4, 10, 6, "abc", 6, 6, "6"},            // refused keystrokes
                    TypedCase{4, 10, 6, "12345678901234567890123", 10, 10, "10"},  // beyond 64 bits
                    TypedCase{4, 10, 6, "-3", 4, 4, "4"}));

TEST(LimitSpinBox, TextThatIsNoNumberLeavesThePreviousValue)
{
    // Empty text, a lone sign, trailing letters and a decimal point are all no integer.
    for (const char* text : {"abc", "", "-", "4x", "1.5"}) {
        LimitSpinBox box;
        box.setRange(4, 10);
        box.setValue(6);
        box.show();
        box.setFocus();
        // Setting the inner line edit's text directly skips keystroke filtering, so only the
        // handling at Enter decides.
        box.findChild<QLineEdit*>()->setText(QString::fromLatin1(text));  // as if pasted past the validator
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_EQ(box.value(), 6) << '"' << text << '"';
        EXPECT_EQ(box.text(), QStringLiteral("6")) << '"' << text << '"';
    }
}

TEST(LimitSpinBox, EditingFinishedByLosingFocusShowsTheLimit)
{
    QWidget window;
    auto* box = new LimitSpinBox(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 60);
    box->setRange(24, 64);
    box->setValue(24);
    window.show();
    window.activateWindow();
    // Focus changes need an active window, so the test waits for it before moving focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    box->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(box, QStringLiteral("70"));
    // Moving focus to the other line edit ends editing without Enter, and the out-of-range 70 must
    // then show as 64.
    box->clearFocus();
    other->setFocus();
    EXPECT_EQ(box->value(), 64);
    EXPECT_EQ(box->text(), QStringLiteral("64"));
}

TEST(LimitSpinBox, ArrowsStepByOneAndStopAtTheLimits)
{
    LimitSpinBox box;
    box.setRange(4, 10);
    box.setValue(9);
    box.show();
    box.setFocus();
    // Up and Down step by one, and a step past either limit leaves the value at that limit.
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.value(), 10);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.value(), 10);
    box.setValue(5);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.value(), 4);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.value(), 4);
    EXPECT_EQ(box.text(), QStringLiteral("4"));
}

}  // namespace
