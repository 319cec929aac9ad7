#pragma once

#include <functional>

class QAccessibleEvent;
class QWidget;

// Tells assistive technology what the painted controls show. Every painted control calls
// installWidgetAccessibility() when it is created (idempotent), before anything can query
// its accessible interface, and the notify helpers whenever what it shows changes.
void installWidgetAccessibility();
void notifyAccessibleName(QWidget* widget);
void notifyAccessibleValue(QWidget* widget, int value);

// Test hook: when set, sees every change event of the painted controls, also while no
// assistive technology is listening (Qt drops the events then).
using AccessibleEventObserver = std::function<void(QAccessibleEvent* event)>;
void SetAccessibleEventObserver(AccessibleEventObserver observer);
