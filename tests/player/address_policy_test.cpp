// Where the built-in player may fetch from: the parts of an address, the kind of network of an
// IP address, and the policy that combines them with the channel's own network.
#include "player/address_policy.h"
#include "player/network_kind.h"
#include "player/upstream_address.h"

#include <gtest/gtest.h>

namespace {

using tv::player::address_refusal;
using tv::player::network_kind;
using tv::player::network_kind_of_host;
using tv::player::NetworkKind;
using tv::player::parse_ip_literal;
using tv::player::parse_upstream_address;
using tv::player::port_refused;
using tv::player::Refusal;
using tv::player::refusal_text;
using tv::player::resolved_refusal;

TEST(UpstreamAddress, PartsThatDecideWhereAFetchConnects) {
    struct Case {
        const char *address;
        const char *host;
        unsigned port;
    };
    const Case cases[] = {
        {"http://Example.ORG/live.flv", "example.org", 80}, {"HTTPS://cdn.example.org/a.m3u8", "cdn.example.org", 443},
        {"http://10.0.0.5:8080/x?y=1#z", "10.0.0.5", 8080}, {"http://user:secret@127.0.0.1:25/", "127.0.0.1", 25},
        {"http://[fe80::1]:6000/x", "fe80::1", 6000},       {"https://[::1]/x", "::1", 443},
    };
    for (const Case &c : cases) {
        const auto parts = parse_upstream_address(c.address);
        ASSERT_TRUE(parts.has_value()) << c.address;
        EXPECT_EQ(parts->host, c.host) << c.address;
        EXPECT_EQ(parts->port, c.port) << c.address;
    }
}

TEST(NetworkKind, OfIpAddresses) {
    struct Case {
        const char *literal;
        NetworkKind kind;
    };
    const Case cases[] = {
        {"127.0.0.1", NetworkKind::Loopback},
        {"127.255.1.2", NetworkKind::Loopback},
        {"0.0.0.0", NetworkKind::Loopback},
        {"::1", NetworkKind::Loopback},
        {"::", NetworkKind::Loopback},
        {"::ffff:127.0.0.1", NetworkKind::Loopback},
        {"10.1.2.3", NetworkKind::Private},
        {"172.16.0.1", NetworkKind::Private},
        {"172.31.255.255", NetworkKind::Private},
        {"172.32.0.1", NetworkKind::Public},
        {"192.168.1.20", NetworkKind::Private},
        {"100.64.0.1", NetworkKind::Private},
        {"100.128.0.1", NetworkKind::Public},
        {"fd12:3456::1", NetworkKind::Private},
        {"::ffff:192.168.0.1", NetworkKind::Private},
        {"169.254.169.254", NetworkKind::LinkLocal},
        {"fe80::1", NetworkKind::LinkLocal},
        {"febf:ffff::1", NetworkKind::LinkLocal},
        {"224.0.0.1", NetworkKind::Unusable},
        {"255.255.255.255", NetworkKind::Unusable},
        {"ff02::1", NetworkKind::Unusable},
        {"8.8.8.8", NetworkKind::Public},
        {"198.51.100.7", NetworkKind::Public},
        {"2001:db8:0:0:0:0:0:1", NetworkKind::Public},
        {"::ffff:8.8.8.8", NetworkKind::Public},
    };
    for (const Case &c : cases) {
        const auto address = parse_ip_literal(c.literal);
        ASSERT_TRUE(address.has_value()) << c.literal;
        EXPECT_EQ(network_kind(address->view()), c.kind) << c.literal;
    }
}

TEST(NetworkKind, NamesAndMalformedLiterals) {
    // Not IP literals: names, to be resolved (or refused by the resolver).
    for (const char *name : {"example.org", "127.1", "0x7f.0.0.1", "127.0.0.01", "256.0.0.1", "1.2.3", "1.2.3.4.5",
                             "::1::", "1:2:3:4:5:6:7:8:9", "g::1", "12345::1", ""})
        EXPECT_FALSE(parse_ip_literal(name).has_value()) << name;
    EXPECT_EQ(network_kind_of_host("localhost"), NetworkKind::Loopback);
    EXPECT_EQ(network_kind_of_host("tv.localhost."), NetworkKind::Loopback);
    EXPECT_EQ(network_kind_of_host("[::1]"), NetworkKind::Loopback);
    EXPECT_EQ(network_kind_of_host("192.168.0.9"), NetworkKind::Private);
    EXPECT_FALSE(network_kind_of_host("iptv.lan").has_value());
    EXPECT_EQ(network_kind(std::span<const std::uint8_t>()), NetworkKind::Unusable);
}

TEST(AddressPolicy, PortsBrowsersRefuse) {
    for (unsigned port : {1u, 21u, 22u, 25u, 53u, 110u, 143u, 993u, 2049u, 5060u, 6000u, 6667u, 6697u, 10080u, 65535u})
        EXPECT_TRUE(port_refused(static_cast<std::uint16_t>(port))) << port;
    for (unsigned port : {80u, 443u, 554u + 1u, 1935u, 8000u, 8080u, 8173u, 8443u, 9000u, 65534u})
        EXPECT_FALSE(port_refused(static_cast<std::uint16_t>(port))) << port;
}

TEST(AddressPolicy, WhereAChannelsFetchesMayGo) {
    struct Case {
        NetworkKind channel;
        const char *address;
        Refusal refusal;
    };
    const Case cases[] = {
        // Public servers are open to every channel; ports browsers refuse to none.
        {NetworkKind::Public, "http://203.0.113.5/seg1.ts", Refusal::None},
        {NetworkKind::Loopback, "https://cdn.example.org/seg1.ts", Refusal::None},
        {NetworkKind::Public, "http://203.0.113.5:25/seg1.ts", Refusal::RefusedPort},
        {NetworkKind::Loopback, "http://127.0.0.1:6000/seg1.ts", Refusal::RefusedPort},
        {NetworkKind::Loopback, "http://127.0.0.1:6667/", Refusal::RefusedPort},
        {NetworkKind::Private, "http://192.168.1.2:21/x.flv", Refusal::RefusedPort},
        // The viewer's own networks only from a channel on the same kind of network.
        {NetworkKind::Public, "http://127.0.0.1:8173/secret", Refusal::OtherNetwork},
        {NetworkKind::Public, "http://localhost:8080/", Refusal::OtherNetwork},
        {NetworkKind::Public, "http://[::1]:8080/", Refusal::OtherNetwork},
        {NetworkKind::Public, "http://192.168.1.1/admin", Refusal::OtherNetwork},
        {NetworkKind::Public, "http://169.254.169.254/latest/meta-data", Refusal::OtherNetwork},
        {NetworkKind::Private, "http://192.168.1.20:8080/live.ts", Refusal::None},
        {NetworkKind::Private, "http://10.0.0.3/seg.ts", Refusal::None},
        {NetworkKind::Private, "http://127.0.0.1:8173/", Refusal::OtherNetwork},
        {NetworkKind::Loopback, "http://127.0.0.1:8173/live/seg1.ts", Refusal::None},
        {NetworkKind::Loopback, "http://192.168.0.1/", Refusal::OtherNetwork},
        {NetworkKind::LinkLocal, "http://169.254.3.4:8000/x.flv", Refusal::None},
        {NetworkKind::Loopback, "http://224.0.0.251/", Refusal::Unusable},
        // A name is resolved first; its addresses are checked then.
        {NetworkKind::Public, "http://iptv.lan:8080/x.m3u8", Refusal::None},
        {NetworkKind::Public, "ftp://203.0.113.5/x", Refusal::NotUpstream},
        {NetworkKind::Public, "file:///etc/passwd", Refusal::NotUpstream},
    };
    for (const Case &c : cases)
        EXPECT_EQ(address_refusal(c.channel, c.address), c.refusal) << c.address;
}

TEST(AddressPolicy, ResolvedAddressesAndTheirDiagnostics) {
    const auto loopback = *parse_ip_literal("127.0.0.1");
    const auto lan = *parse_ip_literal("192.168.0.10");
    const auto web = *parse_ip_literal("2001:db8::1");
    EXPECT_EQ(resolved_refusal(NetworkKind::Public, loopback.view()), Refusal::OtherNetwork);
    EXPECT_EQ(resolved_refusal(NetworkKind::Loopback, loopback.view()), Refusal::None);
    EXPECT_EQ(resolved_refusal(NetworkKind::Private, lan.view()), Refusal::None);
    EXPECT_EQ(resolved_refusal(NetworkKind::Loopback, web.view()), Refusal::None);

    EXPECT_EQ(refusal_text(Refusal::RefusedPort, "http://127.0.0.1:25/x", NetworkKind::Loopback, NetworkKind::Loopback),
              "port 25 is refused to pages");
    EXPECT_EQ(
        refusal_text(Refusal::OtherNetwork, "http://127.0.0.1:8173/x", NetworkKind::Public, NetworkKind::Loopback),
        "127.0.0.1 is on a loopback network and the channel on a public one");
    EXPECT_EQ(refusal_text(Refusal::None, "http://h/", NetworkKind::Public, NetworkKind::Public), "");
}

} // namespace
