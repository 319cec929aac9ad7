/*
 * Checks what the custom widgets expose to assistive technology through Qt's accessibility
 * interfaces: roles and names for text controls, a press action on the button and the link, and
 * values for the gauge and the progress bar. Each test builds widgets, looks up their interface
 * with QAccessible::queryAccessibleInterface and compares it with the widget's own state. The
 * change-event test installs a global observer that appends to the shared recorded vector, and
 * removes it before its checks, so events from other tests and from widget destruction are not
 * recorded.
 */
#include "platform/widgets/analog_gauge.h"
#include "platform/widgets/effect_label.h"
#include "platform/widgets/flash_progress_bar.h"
#include "platform/widgets/gradient_button.h"
#include "platform/widgets/lcd_line.h"
#include "platform/widgets/link_label.h"
#include "platform/widgets/widget_accessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>

#include <vector>

namespace {

QAccessibleInterface* accessible(QWidget* w)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    // EXPECT rather than ASSERT because ASSERT can only be used in functions returning void.
    // Callers still ASSERT where they go on to use the pointer.
    EXPECT_NE(iface, nullptr);
    return iface;
}

TEST(Accessibility, TextControlsTellRoleAndWhatTheyShow)
{
    GradientButton button;
    button.setCaption(QStringLiteral("Comenzar test de ping"));
    LcdLine lcd;
    lcd.setText(QStringLiteral("0 Kbps (0.00 Mbps)"));
    EffectLabel label;
    label.setText(QString::fromUtf8("Versión: 10.0.1.552"));
    LinkLabel link;
    link.setText(QStringLiteral("portal.example"));

    // The expected name comes from each widget's own getter, so the check is that the accessible
    // name equals the shown text.
    struct Case { QWidget* widget; QAccessible::Role role; QString name; };
    for (const Case& c : {Case{&button, QAccessible::Button, button.caption()},
                          Case{&lcd, QAccessible::StaticText, lcd.text()},
                          Case{&label, QAccessible::StaticText, label.text()},
                          Case{&link, QAccessible::Link, link.text()}}) {
        QAccessibleInterface* iface = accessible(c.widget);
        ASSERT_NE(iface, nullptr);
        // The class name is streamed so a failure says which control it was.
        EXPECT_EQ(iface->role(), c.role) << c.widget->metaObject()->className();
        EXPECT_EQ(iface->text(QAccessible::Name), c.name) << c.widget->metaObject()->className();
    }

    // Names follow the controls' texts.
    button.setCaption(QStringLiteral("Cancelar test de ping"));
    EXPECT_EQ(accessible(&button)->text(QAccessible::Name), QStringLiteral("Cancelar test de ping"));
    lcd.setText(QStringLiteral("5"));
    EXPECT_EQ(accessible(&lcd)->text(QAccessible::Name), QStringLiteral("5"));

    // A name given to the widget says what the text is about; the text stays the name.
    lcd.setAccessibleName(QStringLiteral("Hilos activos"));
    EXPECT_EQ(accessible(&lcd)->text(QAccessible::Name), QStringLiteral("5"));
    EXPECT_EQ(accessible(&lcd)->text(QAccessible::Description), QStringLiteral("Hilos activos"));
}

TEST(Accessibility, ButtonAndLinkCanBePressed)
{
    GradientButton button;
    LinkLabel link;
    for (QWidget* w : std::initializer_list<QWidget*>{&button, &link}) {
        QAccessibleActionInterface* actions = accessible(w)->actionInterface();
        ASSERT_NE(actions, nullptr);
        EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    QSignalSpy buttonClicks(&button, &GradientButton::clicked);
    QSignalSpy linkClicks(&link, &LinkLabel::clicked);
    // Pressing through the accessibility action is expected to emit clicked exactly once per
    // widget.
    accessible(&button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    accessible(&link)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(buttonClicks.count(), 1);
    EXPECT_EQ(linkClicks.count(), 1);
}

TEST(Accessibility, GaugeAndProgressBarTellTheirValues)
{
    AnalogGauge gauge;
    gauge.setPosition(1234);  // beyond the scale: still the true value
    FlashProgressBar bar;
    bar.setValue(140);

    QAccessibleInterface* g = accessible(&gauge);
    ASSERT_NE(g->valueInterface(), nullptr);
    EXPECT_EQ(g->valueInterface()->currentValue().toInt(), 1234);
    // The reported maximum stays 1000 while the current value is 1234, so the value is not clamped
    // to the scale.
    EXPECT_EQ(g->valueInterface()->maximumValue().toInt(), 1000);
    EXPECT_EQ(g->text(QAccessible::Value), QStringLiteral("1234"));

    QAccessibleInterface* b = accessible(&bar);
    EXPECT_EQ(b->role(), QAccessible::ProgressBar);
    ASSERT_NE(b->valueInterface(), nullptr);
    // The bar was set to 140 but reports 100: its value is held within 0..100.
    EXPECT_EQ(b->valueInterface()->currentValue().toInt(), 100);
    EXPECT_EQ(b->valueInterface()->minimumValue().toInt(), 0);
    EXPECT_EQ(b->valueInterface()->maximumValue().toInt(), 100);
    // Assistive technology reads but does not set them.
    b->valueInterface()->setCurrentValue(3);
    // setCurrentValue(3) left the bar at 100.
    EXPECT_EQ(bar.value(), 100);
}

// Change events the controls hand to assistive technology.
struct RecordedEvent {
    QObject* object;
    QAccessible::Event type;
    QVariant value;
};
// Shared by recordEvent and the change-event test, which clears it before installing the observer.
std::vector<RecordedEvent> recorded;

void recordEvent(QAccessibleEvent* event)
{
    QVariant value;
    // Only ValueChanged events carry a value; all other events are stored with an empty QVariant.
    if (event->type() == QAccessible::ValueChanged)
        value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
    recorded.push_back({event->object(), event->type(), value});
}

TEST(Accessibility, ChangesAreAnnounced)
{
    GradientButton button;
    LcdLine lcd;
    AnalogGauge gauge;
    FlashProgressBar bar;
    recorded.clear();
    // Installed after construction, so only the changes made below are recorded.
    SetAccessibleEventObserver(recordEvent);

    button.setCaption(QStringLiteral("Cancelar test de velocidad"));
    lcd.setText(QStringLiteral("42"));
    gauge.setPosition(77);
    bar.setValue(55);
    // Setting the same value again must add no second event; the count of 1 below checks this.
    bar.setValue(55);  // unchanged: nothing to announce

    // Removed before the widgets are destroyed at scope end, so later events do not reach the
    // static vector.
    SetAccessibleEventObserver(nullptr);

    auto find = [](QObject* o, QAccessible::Event t) {
        int n = 0;
        for (const RecordedEvent& e : recorded)
            n += e.object == o && e.type == t;
        return n;
    };
    EXPECT_EQ(find(&button, QAccessible::NameChanged), 1);
    EXPECT_EQ(find(&lcd, QAccessible::NameChanged), 1);
    EXPECT_EQ(find(&gauge, QAccessible::ValueChanged), 1);
    EXPECT_EQ(find(&bar, QAccessible::ValueChanged), 1);
    for (const RecordedEvent& e : recorded) {
        if (e.object == &gauge && e.type == QAccessible::ValueChanged)
            EXPECT_EQ(e.value.toInt(), 77);
        if (e.object == &bar && e.type == QAccessible::ValueChanged)
            EXPECT_EQ(e.value.toInt(), 55);
    }
}

}  // namespace
