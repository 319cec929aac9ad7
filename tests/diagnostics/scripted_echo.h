// A scripted echo client for the worker tests. The test binary is linked
// with --wrap for the echo client's constructor, destructor, probe and
// reverse lookup, for Thread::Start and for the window's synchronised
// steps, so the real TEco / TTracert and the real TForm1 run unchanged
// while each probe's answer comes from the test, a probe can be held until
// the test lets it go, and every step the workers call is logged.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/icmp/echo_client.h"

namespace scripted {

struct Probe {  // what the worker asked for
  std::string host;
  int ttl;
  int timeout;
  int packetSize;
};

struct Answer {
  int time = -1;
  std::string from;
  platform::TICMPError error = platform::TICMPError::IE_Other;
  bool throws = false;  // the probe raises an exception instead
};

// Answers for the n-th probe of the current run (1-based).
using Responder = std::function<Answer(const Probe&, int n)>;

void Reset();  // empty log, default answers (no answer), nothing held
void SetResponder(Responder r);
void SetNames(std::function<std::string(const std::string&)> lookup);

// Probe number n (1-based) waits, once it has been asked for, until Release().
void HoldProbe(int n);
// The next echo client's creation waits until Release().
void HoldCreation();
bool Held();  // a probe or creation is waiting now
void Release();

// The next Thread::Start() fails as when the system has no thread to give.
void FailNextStart();

std::vector<Probe> Probes();
std::vector<std::string> Lookups();
// Step calls in order ("MuestraPing", "FinTestTracert", ...), each with
// whether it ran on the main thread.
std::vector<std::string> Steps();
bool StepsOnMainThread();
int LiveClients();  // echo clients created and not yet released

}  // namespace scripted
