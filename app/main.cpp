#include <QApplication>

#include "app/tform1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Form1 = new TForm1;
  Form1->show();
  return app.exec();
}
