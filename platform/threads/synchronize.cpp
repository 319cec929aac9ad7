// Thread::Synchronize: the worker queues its call under our own mutex and
// wakes a dispatcher object that lives in the main thread with a posted
// event; the dispatcher runs the call and signals a condition variable.
// The hand-over and the wait go through std::mutex/std::condition_variable
// only, so ThreadSanitizer sees every ordering (it cannot see Qt's own
// locks inside the uninstrumented Qt libraries).
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/threads/thread.h"

namespace platform {
namespace {

struct Call {
  const std::function<void()>* fn;
  std::exception_ptr error;
  bool done = false;
};

class Dispatcher;

// Never destroyed: at exit a worker may still wait in Synchronize, and
// destroying a condition variable with a waiter blocks in glibc.
struct Shared {
  std::mutex mutex;
  std::condition_variable doneChanged;
  std::deque<Call*> pending;
  Dispatcher* dispatcher = nullptr;  // guarded by mutex
  bool hadApplication = false;       // guarded by mutex
  std::thread::id mainThread;        // guarded by mutex
};

Shared& shared() {
  static Shared* s = new Shared;
  return *s;
}

class Dispatcher final : public QObject {
 public:
  explicit Dispatcher(QObject* parent) : QObject(parent) {}
  ~Dispatcher() override {
    // From now on no event is posted to us; callers still waiting stay
    // blocked (the program is ending, its exit does not wait for them).
    std::lock_guard lock(shared().mutex);
    shared().dispatcher = nullptr;
  }

  // Only our own call events are posted here. The event object is not
  // looked at: it was made on the worker, and its hand-over is ordered for
  // ThreadSanitizer only by our mutex, taken first.
  void customEvent(QEvent*) override {
    Shared& s = shared();
    Call* call;
    {
      std::lock_guard lock(s.mutex);
      if (s.pending.empty()) return;
      call = s.pending.front();
      s.pending.pop_front();
    }
    // One call per event: a modal box opened by this call runs a nested
    // loop in which the next posted call is served.
    try {
      (*call->fn)();
    } catch (...) {
      call->error = std::current_exception();
    }
    {
      std::lock_guard lock(s.mutex);
      call->done = true;
    }
    s.doneChanged.notify_all();
  }

  static const QEvent::Type kCallEvent;
};

const QEvent::Type Dispatcher::kCallEvent =
    static_cast<QEvent::Type>(QEvent::registerEventType());

// Runs on the main thread while the application object is being built.
void createDispatcher() {
  Shared& s = shared();
  auto* d = new Dispatcher(QCoreApplication::instance());
  std::lock_guard lock(s.mutex);
  s.dispatcher = d;
  s.hadApplication = true;
  s.mainThread = std::this_thread::get_id();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(createDispatcher)

void Thread::Synchronize(const std::function<void()>& fn) {
  Shared& s = shared();
  Call call{&fn, nullptr, false};
  {
    std::unique_lock lock(s.mutex);
    // On the main thread, or in a program without an application object
    // (no main loop to serve the call), the call runs here.
    if (s.mainThread == std::this_thread::get_id() || !s.hadApplication) {
      lock.unlock();
      fn();
      return;
    }
    // Once the application object is gone the program is ending: the call
    // is never served (it would touch the window from this thread) and the
    // worker waits for the exit.
    if (s.dispatcher != nullptr) {
      s.pending.push_back(&call);
      // Posting under our lock: the dispatcher cannot be destroyed meanwhile.
      QCoreApplication::postEvent(s.dispatcher, new QEvent(Dispatcher::kCallEvent));
    }
    s.doneChanged.wait(lock, [&] { return call.done; });
  }
  if (call.error) std::rethrow_exception(call.error);
}

}  // namespace platform
