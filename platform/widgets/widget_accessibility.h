#pragma once

class QWidget;
class QString;

// Tells assistive technology what the painted controls show. Every painted control calls
// installWidgetAccessibility() when it is created (idempotent), before anything can query
// its accessible interface, and the notify helpers whenever what it shows changes.
void installWidgetAccessibility();
void notifyAccessibleName(QWidget* widget);
void notifyAccessibleValue(QWidget* widget, int value);
