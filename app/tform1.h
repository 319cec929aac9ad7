// The program's one window. Its controls come from the layout
// resources/tform1.ui (fields named as there); its slots are the handlers
// that the layout binds, plus the methods the ping and traceroute workers
// run on the main thread.
#pragma once

#include <QWidget>

#include "ui_tform1.h"

class TForm1 : public QWidget, public Ui::TForm1 {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

 signals:
  // Emitted at every activation of the window; the layout binds it to
  // FormActivate.
  void activated();

 public slots:
  // information page (app/)
  void FormActivate();
  void AbreForoOficial();
  void AbreQuelmar();

  // speed test (speedtest/)
  void TestVelocidad();
  void MuestraDatos();

  // ping page (diagnostics/)
  void TestPing();
  void CambiaNombreServidor();
  void MuestraPing();
  void FalloPing();
  void CancelaTestPing();
  void FinTestPing();

  // traceroute page (diagnostics/)
  void TestTracert();
  void MuestraTracert();
  void FalloDominioTracert();
  void FinTestTracert();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  bool enTick_ = false;  // a display tick is running (never re-entered)
};

// The one main window, created at start-up.
extern TForm1* Form1;
