#include "platform/threads/thread.h"

#include <pthread.h>

#include <atomic>

namespace platform {

struct Thread::State {
  std::size_t stackSize;
  pthread_t handle{};
  // Owner-side bookkeeping: touched by the creating thread only (and by the
  // worker only after pthread_create, which orders it).
  bool started = false;
  bool joined = false;
  bool detached = false;  // snapshot of freeOnTerminate taken by Start()
  std::atomic<bool> freeOnTerminate{false};
  std::atomic<bool> terminated{false};
};

Thread::Thread(std::size_t stackSize) : state_(new State) {
  state_->stackSize = stackSize;
}

Thread::~Thread() {
  // Normally already waited for by operator delete; this covers a thread
  // object that is not on the heap.
  WaitFor();
  delete state_;
}

void Thread::operator delete(Thread* self, std::destroying_delete_t) {
  // Join while the whole object, derived members included, still exists.
  self->Terminate();
  self->WaitFor();
  void* block = dynamic_cast<void*>(self);  // start of the most-derived object
  self->~Thread();
  ::operator delete(block);
}

void Thread::SetFreeOnTerminate(bool value) { state_->freeOnTerminate.store(value); }
bool Thread::FreeOnTerminate() const { return state_->freeOnTerminate.load(); }

void Thread::Terminate() { state_->terminated.store(true); }
bool Thread::Terminated() const { return state_->terminated.load(); }

bool Thread::Start() {
  State& s = *state_;
  if (s.started) return false;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  s.detached = s.freeOnTerminate.load();
  bool ok = pthread_attr_setstacksize(&attr, s.stackSize) == 0 &&
            pthread_attr_setdetachstate(&attr, s.detached ? PTHREAD_CREATE_DETACHED
                                                          : PTHREAD_CREATE_JOINABLE) == 0;
  // started must be set before the thread exists: a self-freeing thread may
  // be gone before pthread_create returns, so nothing is written after it.
  s.started = ok;
  if (ok) {
    // A detached thread's handle goes to a local: the object may already be
    // deleted when pthread_create returns.
    pthread_t local;
    if (pthread_create(s.detached ? &local : &s.handle, &attr, &Thread::Run, this) != 0) {
      s.started = false;
      ok = false;
    }
  }
  pthread_attr_destroy(&attr);
  return ok;
}

void* Thread::Run(void* arg) {
  auto* self = static_cast<Thread*>(arg);
  // An exception leaving the thread would end the whole program.
  try {
    self->Execute();
  } catch (...) {
  }
  if (self->state_->detached) delete self;
  return nullptr;
}

void Thread::WaitFor() {
  State& s = *state_;
  if (!s.started || s.joined || s.detached) return;
  s.joined = true;
  if (pthread_equal(s.handle, pthread_self())) {
    // Freed from inside its own Execute: a thread cannot join itself.
    pthread_detach(s.handle);
    return;
  }
  pthread_join(s.handle, nullptr);
}

}  // namespace platform
