// Thread::Synchronize: the call runs on the main thread, inside whatever
// event loop it is in, and the worker waits until the call has returned.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "platform/threads/thread.h"

namespace {

using namespace std::chrono_literals;

// A Thread whose Execute runs the body it was built with. Tests poll finished from the main thread
// because the body's Synchronize calls need the main event loop running at the same time.
class Worker : public platform::Thread {
 public:
  explicit Worker(std::function<void()> body) : body_(std::move(body)) {}
  std::atomic<bool> finished{false};

 protected:
  void Execute() override {
    body_();
    // Set only after body_ returns, so true means every Synchronize call in the body has come back
    // to the worker.
    finished.store(true);
  }

 private:
  std::function<void()> body_;
};

// Runs the main event loop until done() holds or ten seconds have passed.
bool runLoopUntil(const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(2);
  // Polled every 2 ms because a worker flipping the flag does not by itself wake this loop.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  // The ten-second cap turns a worker that is never served into a failed expectation instead of a
  // hung test.
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  poll.start();
  // Checked first so a condition that already holds returns without entering the loop.
  if (!done()) loop.exec();
  // Re-read after the loop, so quitting on the ten-second cap returns false.
  return done();
}

// A modal box that closes itself once done() holds (or after ten seconds).
void execBoxUntil(QMessageBox& box, const std::function<bool()>& done) {
  QTimer poll;
  poll.setInterval(2);
  // The box is the context object, so the connection goes away with the box; done(0) ends its
  // exec.
  QObject::connect(&poll, &QTimer::timeout, &box, [&] {
    if (done()) box.done(0);
  });
  QTimer::singleShot(10000, &box, [&] { box.done(0); });
  poll.start();
  // exec runs the modal box's own nested event loop, and that loop is where the tests expect
  // worker calls to be served.
  box.exec();
}

TEST(Synchronize, RunsOnTheMainThreadAndWaitsUntilItReturned) {
  const auto mainId = std::this_thread::get_id();
  bool onMain = false;
  int value = 0;  // written on the main thread, read by the worker afterwards
  int seen = 0;
  Worker w([&] {
    platform::Thread::Synchronize([&] {
      onMain = std::this_thread::get_id() == mainId;
      value = 1;
      // A worker that resumed before the call returned could read 1; seen == 2 shows it waited for
      // the whole call, sleep included.
      std::this_thread::sleep_for(50ms);
      value = 2;
    });
    seen = value;
  });
  ASSERT_TRUE(w.Start());
  // Without a running main loop the worker's call is never served and finished stays false.
  EXPECT_TRUE(runLoopUntil([&] { return w.finished.load(); }));
  // Joins the worker before onMain and seen are read.
  w.WaitFor();
  EXPECT_TRUE(onMain);
  EXPECT_EQ(seen, 2);
}

TEST(Synchronize, OnTheMainThreadRunsAtOnce) {
  bool ran = false;
  // No event loop runs here, so ran being true right after the call means it ran directly on the
  // calling thread.
  platform::Thread::Synchronize([&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST(Synchronize, IsServedInsideAModalBoxOfTheMainThread) {
  QMessageBox box(QMessageBox::Information, "t", "waiting");
  QWidget* modalSeen = nullptr;
  Worker w([&] {
    platform::Thread::Synchronize([&] { modalSeen = QApplication::activeModalWidget(); });
  });
  // A zero timer starts the worker only once the box's modal loop is running, so the call is made
  // while the box is open.
  QTimer::singleShot(0, [&] { ASSERT_TRUE(w.Start()); });
  execBoxUntil(box, [&] { return w.finished.load(); });
  EXPECT_TRUE(w.finished.load());
  w.WaitFor();
  // The call saw the box as the active modal widget, so it was served inside the box's loop.
  EXPECT_EQ(modalSeen, &box);
}

TEST(Synchronize, WaitsForAModalBoxTheCallOpensAndServesOthersMeanwhile) {
  std::atomic<bool> boxOpen{false};
  std::atomic<bool> secondRan{false};
  bool closedBeforeReturn = false;
  bool boxClosed = false;
  QWidget* secondSaw = nullptr;
  Worker first([&] {
    platform::Thread::Synchronize([&] {
      QMessageBox box(QMessageBox::Information, "t", "opened by the call");
      // This timer only fires inside the box's exec loop, so boxOpen means the nested loop is
      // live.
      QTimer::singleShot(0, &box, [&] { boxOpen.store(true); });
      // Stays open until the second worker's call has been served in it.
      execBoxUntil(box, [&] { return secondRan.load(); });
      boxClosed = true;
    });
    // True only if the first worker resumed after the call, box and all, had returned.
    closedBeforeReturn = boxClosed;
  });
  Worker second([&] {
    while (!boxOpen.load()) std::this_thread::sleep_for(1ms);
    platform::Thread::Synchronize([&] { secondSaw = QApplication::activeModalWidget(); });
    secondRan.store(true);
  });
  ASSERT_TRUE(first.Start());
  ASSERT_TRUE(second.Start());
  EXPECT_TRUE(runLoopUntil([&] { return first.finished.load() && second.finished.load(); }));
  first.WaitFor();
  second.WaitFor();
  EXPECT_TRUE(secondRan.load());
  EXPECT_NE(secondSaw, nullptr);
  EXPECT_TRUE(closedBeforeReturn);
}

TEST(Synchronize, AnExceptionOfTheCallReachesTheWorker) {
  std::string caught;
  Worker w([&] {
    try {
      // The exception is thrown on the main thread, and the test expects it rethrown in the
      // worker.
      platform::Thread::Synchronize([] { throw std::runtime_error("from main"); });
    } catch (const std::runtime_error& e) {
      caught = e.what();
    }
  });
  ASSERT_TRUE(w.Start());
  EXPECT_TRUE(runLoopUntil([&] { return w.finished.load(); }));
  w.WaitFor();
  EXPECT_EQ(caught, "from main");
}

TEST(Synchronize, ManyWorkersCallingAtOnceAreEachServedOnce) {
  constexpr int kWorkers = 5, kCalls = 40;
  // A plain int is enough because every increment is expected on the main thread. The expected
  // total is 5 × 40 = 200.
  int count = 0;  // main thread only
  std::vector<std::unique_ptr<Worker>> workers;
  for (int i = 0; i < kWorkers; ++i)
    workers.push_back(std::make_unique<Worker>([&] {
      for (int c = 0; c < kCalls; ++c) platform::Thread::Synchronize([&] { ++count; });
    }));
  for (auto& w : workers) ASSERT_TRUE(w->Start());
  EXPECT_TRUE(runLoopUntil([&] {
    for (auto& w : workers)
      if (!w->finished.load()) return false;
    return true;
  }));
  // Freeing the workers waits for each Execute to finish before count is checked.
  workers.clear();
  EXPECT_EQ(count, kWorkers * kCalls);
}

}  // namespace
