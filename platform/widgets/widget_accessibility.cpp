/*
 * Gives Qt's accessibility layer interfaces for six custom-painted widget classes, chosen by class
 * name in a factory that is registered once. Each interface reads the widget's name, state and
 * value from the widget's own accessors on every query, so the interfaces keep no copies that
 * could go stale. Change notices go through announce, which hands each event to the optional
 * observer first and then to Qt. The factory must be installed before Qt first builds an interface
 * for one of these widgets.
 */
#include "platform/widgets/widget_accessibility.h"

#include "platform/widgets/analog_gauge.h"
#include "platform/widgets/effect_label.h"
#include "platform/widgets/flash_progress_bar.h"
#include "platform/widgets/gradient_button.h"
#include "platform/widgets/lcd_line.h"
#include "platform/widgets/link_label.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// What a control shows is its name; an accessible name given to the widget, if any, then
// tells what the shown text is about.
QString describedAs(const QWidget* widget, QAccessible::Text t)
{
    // A description falls back to the accessible name only when no description is set; any other
    // case returns empty, so the caller uses the base class text.
    if (t == QAccessible::Description && widget->accessibleDescription().isEmpty())
        return widget->accessibleName();
    return {};
}

// A control that shows a text: the text is its name.
template <typename Control>
class TextAccessible : public QAccessibleWidget {
public:
    // The role comes from the caller: StaticText for the LCD and effect labels, Link through
    // LinkAccessible.
    TextAccessible(Control* control, QAccessible::Role role) : QAccessibleWidget(control, role) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return control()->text();
        if (const QString d = describedAs(widget(), t); !d.isEmpty())
            return d;
        return QAccessibleWidget::text(t);
    }

protected:
    // The cast relies on the factory building each interface only for an object whose class name
    // matches Control.
    Control* control() const { return static_cast<Control*>(widget()); }
};

class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(GradientButton* b) : QAccessibleWidget(b, QAccessible::Button)
    {
        // Registers clicked() as a controlling signal of the button's interface.
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return button()->caption();
        if (const QString d = describedAs(widget(), t); !d.isEmpty())
            return d;
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Pressed and hover are read fresh on each query from the button's own flags.
        s.pressed = button()->isPressed();
        s.hotTracked = button()->isHovered();
        return s;
    }

    QStringList actionNames() const override
    {
        // The press action is listed first, ahead of whatever the base class offers.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        // On a disabled button a press request falls through to the base class instead of emitting
        // clicked().
        if (action == pressAction() && widget()->isEnabled())
            emit button()->clicked();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    GradientButton* button() const { return static_cast<GradientButton*>(widget()); }
};

class LinkAccessible : public TextAccessible<LinkLabel> {
public:
    explicit LinkAccessible(LinkLabel* l) : TextAccessible(l, QAccessible::Link) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // A link always reports linked; only pressed follows the label's state.
        s.linked = true;
        s.pressed = control()->isPressed();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction() && widget()->isEnabled())
            emit control()->clicked();
        else
            QAccessibleWidget::doAction(action);
    }
};

// Read-only value: assistive technology may read it but not set it.
class ValueAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    ValueAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // Only the value interface is answered here, so Qt can read current, minimum and maximum;
        // every other type goes to the base class.
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        // The value is shown as a whole number, e.g. a position of 37 reads as "37".
        if (t == QAccessible::Value)
            return QString::number(currentValue().toInt());
        return QAccessibleWidget::text(t);
    }

    void setCurrentValue(const QVariant&) override {}
    // A step of 1 is reported even though the value can never be set.
    QVariant minimumStepSize() const override { return 1; }
};

class GaugeAccessible : public ValueAccessible {
public:
    explicit GaugeAccessible(AnalogGauge* g) : ValueAccessible(g, QAccessible::Dial) {}
    QVariant currentValue() const override { return gauge()->position(); }
    // The gauge's range always starts at 0, while the progress bar reports its own minimum.
    QVariant minimumValue() const override { return 0; }
    QVariant maximumValue() const override { return gauge()->maximum(); }

private:
    AnalogGauge* gauge() const { return static_cast<AnalogGauge*>(widget()); }
};

class ProgressAccessible : public ValueAccessible {
public:
    explicit ProgressAccessible(FlashProgressBar* b) : ValueAccessible(b, QAccessible::ProgressBar) {}
    QVariant currentValue() const override { return bar()->value(); }
    QVariant minimumValue() const override { return bar()->minValue(); }
    QVariant maximumValue() const override { return bar()->maxValue(); }

private:
    FlashProgressBar* bar() const { return static_cast<FlashProgressBar*>(widget()); }
};

QAccessibleInterface* paintedControlFactory(const QString& className, QObject* object)
{
    // Returning nullptr for a null or non-widget object leaves Qt to its default interface.
    if (!object || !object->isWidgetType())
        return nullptr;
    // The name must match exactly, so a subclass reporting another class name gets no interface
    // from this factory.
    if (className == QLatin1String("GradientButton"))
        return new ButtonAccessible(static_cast<GradientButton*>(object));
    if (className == QLatin1String("LinkLabel"))
        return new LinkAccessible(static_cast<LinkLabel*>(object));
    if (className == QLatin1String("LcdLine"))
        return new TextAccessible<LcdLine>(static_cast<LcdLine*>(object), QAccessible::StaticText);
    if (className == QLatin1String("EffectLabel"))
        return new TextAccessible<EffectLabel>(static_cast<EffectLabel*>(object), QAccessible::StaticText);
    if (className == QLatin1String("AnalogGauge"))
        return new GaugeAccessible(static_cast<AnalogGauge*>(object));
    if (className == QLatin1String("FlashProgressBar"))
        return new ProgressAccessible(static_cast<FlashProgressBar*>(object));
    return nullptr;
}

AccessibleEventObserver& eventObserver()
{
    // A function-local static is built on first use and starts as an empty function, meaning no
    // observer.
    static AccessibleEventObserver instance;
    return instance;
}

void announce(QAccessibleEvent* event)
{
    // An empty std::function tests false, so the hook is skipped; the event pointer is valid only
    // for the length of this call.
    if (const AccessibleEventObserver& hook = eventObserver())
        hook(event);
    QAccessible::updateAccessibility(event);
}

}  // namespace

void installWidgetAccessibility()
{
    // The lambda runs once per process, so repeated calls never register the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(paintedControlFactory);
        return true;
    }();
    (void)installed;
}

void notifyAccessibleName(QWidget* widget)
{
    // The event lives on the stack only until announce returns.
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    announce(&event);
}

void notifyAccessibleValue(QWidget* widget, int value)
{
    QAccessibleValueChangeEvent event(widget, value);
    announce(&event);
}

void SetAccessibleEventObserver(AccessibleEventObserver observer)
{
    // Passing an empty function removes the observer.
    eventObserver() = std::move(observer);
}
