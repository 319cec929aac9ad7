#include "app/tform1.h"

#include <QEvent>

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QWidget(parent) { setupUi(this); }

TForm1::~TForm1() = default;

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) emit activated();
}

void TForm1::FormActivate() {}
void TForm1::AbreForoOficial() {}
void TForm1::AbreQuelmar() {}
