// A worker thread with the life cycle the program's tests rely on:
// created suspended, given its inputs, then started; either freed by its
// owner (deleting it waits until its thread has ended) or marked to free
// itself when Execute returns.
#pragma once

#include <cstddef>
#include <functional>
#include <new>

namespace platform {

class Thread {
 public:
  static constexpr std::size_t kDefaultStackSize = 4u * 1024u * 1024u;

  // The thread is always created suspended: nothing runs before Start().
  // Objects are created with new and freed with delete (see operator delete).
  explicit Thread(std::size_t stackSize = kDefaultStackSize);

  // Freeing: asks for termination and waits until Execute has returned.
  // A thread that was never started is freed at once and never runs.
  // Must not be called for a thread marked to free itself once started.
  virtual ~Thread();

  // `delete thread` waits for Execute to return BEFORE any destructor runs,
  // so a derived class's members stay alive for as long as Execute may use
  // them (a plain base destructor would only wait after they were gone).
  static void operator delete(Thread* self, std::destroying_delete_t);

  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // When set before Start(), the object deletes itself after Execute
  // returns; nobody may touch it after that.
  void SetFreeOnTerminate(bool value);
  bool FreeOnTerminate() const;

  // Starts the thread once. Writes made before Start() are visible to
  // Execute. Returns false when the system could not create the thread
  // (then Execute never runs, and a self-freeing object is NOT deleted:
  // the caller still owns it).
  bool Start();

  // Termination request, only a hint: Execute decides whether to look.
  void Terminate();
  bool Terminated() const;

  // Waits until Execute has returned (at once when never started). Freeing
  // does this by itself; only for a thread that does not free itself.
  void WaitFor();

  // From inside Execute: runs fn on the main (GUI) thread and waits until
  // it has returned, modal boxes it opens included. fn runs in whatever
  // event loop the main thread is in; an exception fn throws is rethrown
  // here. Called on the main thread, it runs fn directly.
  static void Synchronize(const std::function<void()>& fn);

 protected:
  virtual void Execute() = 0;

 private:
  struct State;
  static void* Run(void* self);
  State* state_;
};

}  // namespace platform
