// lab_env.h as tests use it, run inside a lab: the values it reads name
// real lab hosts, and its control command reaches the lab.
#include "tests/lab/lab_env.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> addressesOf(const std::string &name)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *res = nullptr;
    std::vector<std::string> out;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &res) != 0)
        return out;
    for (addrinfo *a = res; a; a = a->ai_next) {
        char host[NI_MAXHOST];
        if (getnameinfo(a->ai_addr, a->ai_addrlen, host, sizeof host, nullptr, 0,
                        NI_NUMERICHOST) == 0)
            out.push_back(host);
    }
    freeaddrinfo(res);
    return out;
}

std::string nameOf(const std::string &address)
{
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo *res = nullptr;
    if (getaddrinfo(address.c_str(), nullptr, &hints, &res) != 0)
        return "";
    char host[NI_MAXHOST] = "";
    const int rc = getnameinfo(res->ai_addr, res->ai_addrlen, host, sizeof host, nullptr, 0,
                               NI_NAMEREQD);
    freeaddrinfo(res);
    return rc == 0 ? host : "";
}

TEST(LabEnv, NamesTheLabsHosts)
{
    TARVEX_REQUIRE_LAB_OR_SKIP();
    const lab::Env env = lab::Env::fromEnvironment();
    ASSERT_TRUE(env.present());
    ASSERT_EQ(env.routers.size(), 3u);

    const auto both = addressesOf(env.serverName);
    ASSERT_FALSE(both.empty());
    EXPECT_EQ(both.front(), env.server4) << "IPv4 first";
    EXPECT_NE(std::find(both.begin(), both.end(), env.server6), both.end());
    EXPECT_EQ(addressesOf(env.server6Name), std::vector<std::string>{env.server6});

    for (const lab::Router &r : env.routers) {
        EXPECT_EQ(nameOf(r.addr4), r.name);
        EXPECT_EQ(nameOf(r.addr6), r.name);
    }
    EXPECT_EQ(nameOf(env.noname4), "");
    EXPECT_EQ(nameOf(env.noname6), "");
    const std::vector<std::string> idn = {env.idn4, env.idn6};
    EXPECT_EQ(addressesOf(env.idnAceName), idn);
    EXPECT_EQ(nameOf(env.idn4), env.idnAceName);
    EXPECT_EQ(env.idnName, "se\xc3\xb1or.lab.test");
    for (const std::string *url : {&env.httpUrl, &env.httpsUrl, &env.tlsWrongHostUrl,
                                   &env.tlsExpiredUrl, &env.tlsSelfSignedUrl,
                                   &env.tlsUnknownCaUrl})
        EXPECT_EQ(url->back(), '/') << *url;
    EXPECT_GT(env.iperfPort, 0);
}

TEST(LabEnv, ControlReachesTheLab)
{
    TARVEX_REQUIRE_LAB_OR_SKIP();
    const lab::Env env = lab::Env::fromEnvironment();
    EXPECT_EQ(env.control("silence 1 on"), 0);
    EXPECT_EQ(env.control("silence 1 off"), 0);
    EXPECT_NE(env.control("silence 99 on >/dev/null 2>&1"), 0);
    EXPECT_EQ(env.control("exec-server -- true"), 0);
}

}  // namespace
