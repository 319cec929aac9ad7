// The network lab as a test sees it: everything "lab run" puts in the
// environment of the command it runs. Header only; tests that use the skip
// macro include GoogleTest themselves.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace lab {

struct Router {
    std::string addr4;  // the address it answers ICMP errors from, towards the client
    std::string addr6;
    std::string name;   // forward and reverse name of both addresses
};

struct Env {
    std::string name;   // TARVEX_LAB; empty outside a lab
    std::string ctl;    // TARVEX_LAB_CTL: command prefix, e.g. ctl + " silence 2 on"
    std::string dir;    // TARVEX_LAB_DIR: the lab's state folder
    std::string client4, client6;
    std::string server4, server6;
    std::string serverName;   // both families, IPv4 first
    std::string server6Name;  // IPv6 only
    std::vector<Router> routers;  // routers[0] is the one next to the client
    std::string unreach4, unreach6, prohibit4, prohibit6, blackhole4, blackhole6;
    std::string noname4, noname6;  // answer echo, have no name
    std::string idnName;           // "señor.lab.test" (UTF-8), only on idn4 / idn6
    std::string idnAceName;        // its ASCII form "xn--seor-hqa.lab.test", as the files have it
    std::string idn4, idn6;        // answer echo; their reverse name is idnAceName
    std::string httpUrl, httpsUrl; // base URLs ending in "/"
    std::string tlsWrongHostUrl, tlsExpiredUrl, tlsSelfSignedUrl, tlsUnknownCaUrl;
    std::string caCert;            // the test CA (already trusted by the client's store)
    int iperfPort = 0;

    static std::string get(const char *var)
    {
        const char *v = std::getenv(var);
        return v ? v : "";
    }

    static Env fromEnvironment()
    {
        Env e;
        e.name = get("TARVEX_LAB");
        e.ctl = get("TARVEX_LAB_CTL");
        e.dir = get("TARVEX_LAB_DIR");
        e.client4 = get("LAB_CLIENT4");
        e.client6 = get("LAB_CLIENT6");
        e.server4 = get("LAB_SERVER4");
        e.server6 = get("LAB_SERVER6");
        e.serverName = get("LAB_SERVER_NAME");
        e.server6Name = get("LAB_SERVER6_NAME");
        const int n = std::atoi(get("LAB_ROUTERS").c_str());
        for (int i = 1; i <= n; ++i) {
            const std::string p = "LAB_ROUTER" + std::to_string(i);
            e.routers.push_back({get((p + "_4").c_str()), get((p + "_6").c_str()),
                                 get((p + "_NAME").c_str())});
        }
        e.unreach4 = get("LAB_UNREACH4");
        e.unreach6 = get("LAB_UNREACH6");
        e.prohibit4 = get("LAB_PROHIBIT4");
        e.prohibit6 = get("LAB_PROHIBIT6");
        e.blackhole4 = get("LAB_BLACKHOLE4");
        e.blackhole6 = get("LAB_BLACKHOLE6");
        e.noname4 = get("LAB_NONAME4");
        e.noname6 = get("LAB_NONAME6");
        e.idnName = get("LAB_IDN_NAME");
        e.idnAceName = get("LAB_IDN_ACE_NAME");
        e.idn4 = get("LAB_IDN4");
        e.idn6 = get("LAB_IDN6");
        e.httpUrl = get("LAB_HTTP_URL");
        e.httpsUrl = get("LAB_HTTPS_URL");
        e.tlsWrongHostUrl = get("LAB_TLS_WRONGHOST_URL");
        e.tlsExpiredUrl = get("LAB_TLS_EXPIRED_URL");
        e.tlsSelfSignedUrl = get("LAB_TLS_SELFSIGNED_URL");
        e.tlsUnknownCaUrl = get("LAB_TLS_UNKNOWNCA_URL");
        e.caCert = get("LAB_CA_CERT");
        e.iperfPort = std::atoi(get("LAB_IPERF_PORT").c_str());
        return e;
    }

    bool present() const { return !name.empty() && !ctl.empty(); }

    // Runs "$TARVEX_LAB_CTL <args>" (e.g. "silence 2 on", "rate 100",
    // "delay 20", "forge wrong-data", "iperf start", "exec-server -- CMD...");
    // returns its exit status, -1 if it could not be run or outside a lab.
    int control(const std::string &args) const
    {
        if (!present())
            return -1;
        const int rc = std::system((ctl + " " + args).c_str());
        if (rc == -1 || !WIFEXITED(rc))
            return -1;
        return WEXITSTATUS(rc);
    }
};

// Why a test cannot run here, or empty inside a lab.
inline std::string missingReason()
{
    if (Env::get("TARVEX_LAB").empty())
        return "not inside the network lab (run it through tarvex_lab_test / tests/lab/lab run)";
    return {};
}

}  // namespace lab

// In a GoogleTest test: skips it, with the reason, outside a lab.
#define TARVEX_REQUIRE_LAB_OR_SKIP()                         \
    do {                                                     \
        const std::string tarvexLabWhy = ::lab::missingReason(); \
        if (!tarvexLabWhy.empty())                           \
            GTEST_SKIP() << tarvexLabWhy;                    \
    } while (0)
