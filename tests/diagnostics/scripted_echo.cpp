/*
 * Supplies the replacements that the linker's --wrap sends the echo client's constructor,
 * destructor, Ping, the reverse lookup, Thread::Start and the window's steps through. All of them
 * share one process-wide World guarded by a single mutex. The test writes scripts and holds into
 * it through the setters, the wrapped calls on worker threads read those scripts and append to the
 * probe, lookup and step logs, and the test reads copies back through the getters. A hold parks
 * the worker in WaitHere until Release clears the flag, so a test can act at an exact moment of a
 * run. Reset must run before each scenario because nothing else empties the logs.
 */
#include "scripted_echo.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "app/tform1.h"
#include "platform/threads/thread.h"

namespace scripted {
namespace {

// holdProbe is a 1-based probe number, so 0 means no hold. held is true while a worker is parked.
// live counts constructed minus destroyed clients and is never reset.
struct World {
  std::mutex m;
  std::condition_variable cv;
  Responder responder;
  std::function<std::string(const std::string&)> names;
  std::vector<Probe> probes;
  std::vector<std::string> lookups;
  std::vector<std::string> steps;
  bool stepsOnMain = true;
  int holdProbe = 0;
  bool holdCreation = false;
  bool held = false;
  bool failStart = false;
  int live = 0;
};

// A function-local static is initialised once, thread-safely since C++11, so every thread and
// every wrapper gets the same World.
World& world() {
  static World w;
  return w;
}

// Waits, with the lock held, until the test lets the worker go on.
void WaitHere(std::unique_lock<std::mutex>& lock) {
  World& w = world();
  w.held = true;
  w.cv.notify_all();
  w.cv.wait(lock, [&] { return !w.held; });
}

void LogStep(const char* name) {
  World& w = world();
  // The thread is compared before the lock is taken; this needs a QCoreApplication to exist
  // whenever a step runs.
  const bool onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
  std::lock_guard<std::mutex> lock(w.m);
  w.steps.emplace_back(name);
  // The flag only ever goes from true to false between resets, so one step off the main thread is
  // enough to make StepsOnMainThread() false.
  if (!onMain) w.stepsOnMain = false;
}

}  // namespace

// live is deliberately left alone. Clearing held and notifying wakes any worker still parked, so
// it cannot stay blocked into the next scenario.
void Reset() {
  World& w = world();
  std::lock_guard<std::mutex> lock(w.m);
  w.responder = nullptr;
  w.names = nullptr;
  w.probes.clear();
  w.lookups.clear();
  w.steps.clear();
  w.stepsOnMain = true;
  w.holdProbe = 0;
  w.holdCreation = false;
  w.held = false;
  w.failStart = false;
  w.cv.notify_all();
}

void SetResponder(Responder r) {
  std::lock_guard<std::mutex> lock(world().m);
  world().responder = std::move(r);
}

void SetNames(std::function<std::string(const std::string&)> lookup) {
  std::lock_guard<std::mutex> lock(world().m);
  world().names = std::move(lookup);
}

// Probes are numbered by their position in the probe log since the last Reset, so HoldProbe(3)
// parks the third Ping of the run.
void HoldProbe(int n) {
  std::lock_guard<std::mutex> lock(world().m);
  world().holdProbe = n;
}

// This is one-shot: the next constructor clears the flag before it parks.
void HoldCreation() {
  std::lock_guard<std::mutex> lock(world().m);
  world().holdCreation = true;
}

bool Held() {
  std::lock_guard<std::mutex> lock(world().m);
  return world().held;
}

// Release wakes every parked worker at once, and the single held flag cannot tell which hold was
// hit.
void Release() {
  World& w = world();
  std::lock_guard<std::mutex> lock(w.m);
  w.held = false;
  w.cv.notify_all();
}

void FailNextStart() {
  std::lock_guard<std::mutex> lock(world().m);
  world().failStart = true;
}

// A copy is returned under the lock, so the caller can read it while workers keep appending.
std::vector<Probe> Probes() {
  std::lock_guard<std::mutex> lock(world().m);
  return world().probes;
}

std::vector<std::string> Lookups() {
  std::lock_guard<std::mutex> lock(world().m);
  return world().lookups;
}

std::vector<std::string> Steps() {
  std::lock_guard<std::mutex> lock(world().m);
  return world().steps;
}

bool StepsOnMainThread() {
  std::lock_guard<std::mutex> lock(world().m);
  return world().stepsOnMain;
}

int LiveClients() {
  std::lock_guard<std::mutex> lock(world().m);
  return world().live;
}

}  // namespace scripted

// --- the wrapped symbols (Itanium C++ ABI: `this` comes first) -------------

using scripted::world;

#define ECHO_PING _ZN8platform10EchoClient4PingERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE
#define ECHO_CTOR _ZN8platform10EchoClientC1Ev
#define ECHO_DTOR _ZN8platform10EchoClientD1Ev
#define NAME_LOOKUP _ZNK8platform10NameLookup15ResolveIPToNameERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE
#define THREAD_START _ZN8platform6Thread5StartEv
#define CAT2(a, b) a##b
// The two levels make the preprocessor expand ECHO_CTOR and the others into their mangled names
// before ## pastes the prefix. A single level would paste the macro name itself.
#define CAT(a, b) CAT2(a, b)
#define WRAP(sym) CAT(__wrap_, sym)
#define REAL(sym) CAT(__real_, sym)

extern "C" {
void REAL(ECHO_CTOR)(platform::EchoClient* self);
void REAL(ECHO_DTOR)(platform::EchoClient* self);
bool REAL(THREAD_START)(platform::Thread* self);

void WRAP(ECHO_CTOR)(platform::EchoClient* self) {
  {
    std::unique_lock<std::mutex> lock(world().m);
    // The hold comes before the count and before the real constructor, so while it is parked no
    // client exists and live is unchanged.
    if (world().holdCreation) {
      world().holdCreation = false;
      scripted::WaitHere(lock);
    }
    ++world().live;
  }
  REAL(ECHO_CTOR)(self);
}

void WRAP(ECHO_DTOR)(platform::EchoClient* self) {
  REAL(ECHO_DTOR)(self);
  std::lock_guard<std::mutex> lock(world().m);
  --world().live;
}

bool WRAP(ECHO_PING)(platform::EchoClient* self, const std::string& host) {
  // The snapshot reads the settings the worker put on the client before calling Ping.
  scripted::Probe probe{host, self->TTL, self->Timeout, self->PacketSize};
  scripted::Responder responder;
  int n = 0;
  {
    std::unique_lock<std::mutex> lock(world().m);
    world().probes.push_back(probe);
    n = static_cast<int>(world().probes.size());
    // The responder is copied and then called outside the lock. A responder that calls a scripted
    // function would otherwise deadlock on the non-recursive mutex.
    responder = world().responder;
    // Parking happens after logging, so Probes() already includes the held probe.
    if (world().holdProbe == n) scripted::WaitHere(lock);
  }
  // With no responder the default Answer means silence: time -1, no address and IE_Other.
  const scripted::Answer a = responder ? responder(probe, n) : scripted::Answer{};
  // The throw happens before any field is written, so the client keeps its earlier reply values.
  if (a.throws) throw std::runtime_error("scripted probe failure");
  self->PingTime = a.time;
  self->ReplyFrom = a.from;
  self->ReplyError = a.error;
  // Only IE_NoError returns true. A TTL-exceeded answer still fills the fields but returns false.
  return a.error == platform::TICMPError::IE_NoError;
}

std::string WRAP(NAME_LOOKUP)(const platform::NameLookup* /*self*/, const std::string& address) {
  std::function<std::string(const std::string&)> names;
  {
    std::lock_guard<std::mutex> lock(world().m);
    world().lookups.push_back(address);
    names = world().names;
  }
  // Without a names function the address is returned unchanged.
  return names ? names(address) : address;
}

bool WRAP(THREAD_START)(platform::Thread* self) {
  {
    std::lock_guard<std::mutex> lock(world().m);
    // This is one-shot, and the real Start is not called, so no thread runs.
    if (world().failStart) {
      world().failStart = false;
      return false;
    }
  }
  return REAL(THREAD_START)(self);
}

// The window's steps, logged, then run for real.
#define STEP(mangled, name)                      \
  void CAT(__real_, mangled)(TForm1 * self);     \
  void CAT(__wrap_, mangled)(TForm1 * self) {    \
    scripted::LogStep(name);                     \
    CAT(__real_, mangled)(self);                 \
  }
// Each STEP declares the real function and defines a wrapper that logs before running it. Steps()
// therefore keeps call order even when the real step opens a modal box.
STEP(_ZN6TForm111MuestraPingEv, "MuestraPing")
STEP(_ZN6TForm19FalloPingEv, "FalloPing")
STEP(_ZN6TForm115CancelaTestPingEv, "CancelaTestPing")
STEP(_ZN6TForm111FinTestPingEv, "FinTestPing")
STEP(_ZN6TForm114MuestraTracertEv, "MuestraTracert")
STEP(_ZN6TForm119FalloDominioTracertEv, "FalloDominioTracert")
STEP(_ZN6TForm114FinTestTracertEv, "FinTestTracert")
}
