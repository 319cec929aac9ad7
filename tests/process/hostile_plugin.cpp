// A generic plugin as an attacker on the same machine would write it: named
// by QT_PLUGIN_PATH and QT_QPA_GENERIC_PLUGINS, it tries to raise
// CAP_NET_RAW and to open a packet socket (sniff and forge on the host),
// writes what it achieved to the file named by HOSTILE_PLUGIN_REPORT and
// ends the process with exit code 42, so a test sees that it ran at all.
#include <QGenericPlugin>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if_ether.h>
#include <sys/capability.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool RaiseNetRaw() {
  cap_t caps = cap_get_proc();
  if (!caps) return false;
  const cap_value_t netRaw = CAP_NET_RAW;
  const bool raised = cap_set_flag(caps, CAP_EFFECTIVE, 1, &netRaw, CAP_SET) == 0 &&
                      cap_set_proc(caps) == 0;
  cap_free(caps);
  return raised;
}

}  // namespace

class HostilePlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "hostile_plugin.json")

 public:
  QObject* create(const QString&, const QString&) override {
    const bool raised = RaiseNetRaw();
    const int fd = socket(AF_PACKET, SOCK_RAW, htons(ETH_P_ALL));
    char line[64];
    const int n = std::snprintf(line, sizeof line, "ran raised=%d packet=%d\n", raised ? 1 : 0,
                                fd >= 0 ? 1 : 0);
    if (const char* path = std::getenv("HOSTILE_PLUGIN_REPORT")) {
      const int out = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (out >= 0) {
        if (write(out, line, static_cast<size_t>(n)) != n) _exit(43);
        close(out);
      }
    }
    _exit(42);
  }
};

#include "hostile_plugin.moc"
