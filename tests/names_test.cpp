/*
 * Checks how addresses, ports and protocol numbers become text, through the look-ups that return C
 * strings and the compose functions that write into a composer. The caches, the resolver hook and
 * its call counter are global, so tests go through names_with(), which applies the options,
 * empties the caches and loads them again. Resolver tests swap in a fake that logs its questions,
 * which shows whether an answer came from the cache. Where a text must be cached, two look-ups are
 * compared by pointer and not by content.
 */
#include "dissect/compose.h"
#include "names/names.h"
#include "tests/harness.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <pcap/pcap.h>
#include <pcap/namedb.h>
#include <netdb.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <type_traits>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

namespace {

// A fresh context with the given options and freshly loaded caches, as the
// driver sets them up at start.
dissect_context *names_with(const char *options, uint32_t net = 0, uint32_t mask = 0)
{
    // The options must be applied before the tables are loaded, because -n decides what is loaded:
    // the broadcast address has a name after a start without -n and none after a start with it.
    // The reset between them drops texts cached under the previous options.
    dissect_context *ctx = harness_context();
    apply_options(ctx, options);
    reset_name_caches();
    init_name_tables(ctx, net, mask);
    return ctx;
}

// The text a compose_*_name function puts into a fresh composer.
template <typename Key>
std::string composed(dissect_context *ctx, void (*compose)(composer &, Key), std::type_identity_t<Key> key)
{
    // Key is deduced from the function pointer alone. std::type_identity_t keeps the second
    // argument out of deduction, so an array can decay to the pointer type the function takes.
    composer c;
    compose_begin(c, ctx);
    compose(c, key);
    // The end of the text is the composer's write position d, so no terminating zero is needed.
    return std::string(c.text, c.d);
}

// A stand-in resolver: answers from a fixed map and records each question.
std::map<std::string, std::string> fake_hosts;
// Kept in order and with repeats, so a second question about the same address becomes visible.
std::vector<std::string> fake_questions;

bool fake_lookup(const uint8_t *addr, int family, char *name, size_t size)
{
    char text[INET6_ADDRSTRLEN];
    inet_ntop(family, addr, text, sizeof text);
    // Logged before the map is searched, so questions without an answer count as well.
    fake_questions.push_back(text);
    auto it = fake_hosts.find(text);
    // False means no name, and the caller is then expected to show the numeric address.
    if (it == fake_hosts.end())
        return false;
    snprintf(name, size, "%s", it->second.c_str());
    return true;
}

// Replaces the global host_lookup for the length of one test. Tests using other fixtures would
// otherwise get the fake answers.
class FakeResolver : public testing::Test {
protected:
    void SetUp() override
    {
        fake_hosts = {{"10.1.2.3", "host.example"}, {"192.168.1.5", "inside.lan"}, {"2001:db8::1", "six.example"}};
        fake_questions.clear();
        // Must come before the assignment below, or TearDown() would put the fake back.
        saved_lookup = host_lookup;
        host_lookup = fake_lookup;
    }
    void TearDown() override { host_lookup = saved_lookup; }
    host_lookup_fn saved_lookup = nullptr;
};

uint8_t a4(const char *text, uint8_t out[4])
{
    // Stores the octets in network order, the order they have in a packet and in which
    // ipv4_to_name() reads them.
    inet_pton(AF_INET, text, out);
    return out[0];
}

// Counts up to the row whose name is null. That end row is not included.
size_t rows(const value_name_table *t)
{
    size_t n = 0;
    while (t[n].name != nullptr)
        ++n;
    return n;
}

} // namespace

TEST(ConstantTables, RowCountsAndFirstRowWins)
{
    // The exact counts catch a row lost or added by accident, so a deliberate change to a table
    // has to change its number here.
    EXPECT_EQ(rows(ethertype_names), 50u);
    EXPECT_EQ(rows(ip_protocol_names), 28u);
    EXPECT_EQ(rows(address_family_names), 18u);
    EXPECT_EQ(rows(nlpid_names), 15u);
    EXPECT_EQ(rows(oui_names), 23u);
    EXPECT_EQ(rows(ipx_sap_names), 213u);
    size_t eproto = 0;
    while (eproto_db[eproto].name != nullptr)
        ++eproto;
    EXPECT_EQ(eproto, 20u);
    // The filter compiler keeps its own ethertype names ("aarp" is not
    // among ours, "pup" is not among its).
    EXPECT_EQ(pcap_nametoeproto("aarp"), 0x80f3);
    // PROTO_UNDEF is libpcap's answer for a name it does not know.
    EXPECT_EQ(pcap_nametoeproto("pup"), PROTO_UNDEF);

    EXPECT_STREQ(value_name(ethertype_names, "unknown", 0x9100), "802.1Q-9100");
    EXPECT_STREQ(value_name(ethertype_names, "unknown", 0x88a2), "AoE");
    EXPECT_STREQ(value_name(ip_protocol_names, "unknown", 112), "VRRP");
    EXPECT_STREQ(value_name(ip_protocol_names, "unknown", 135), "Mobility");
    EXPECT_STREQ(value_name(oui_names, "Unknown", 0x0080c2), "Ethernet bridged");
    EXPECT_STREQ(value_name(address_family_names, "unknown", 196), "Layer-2 VPN");
    EXPECT_STREQ(value_name(nlpid_names, "unknown", 0x8e), "IPv6");
}

TEST(PortAndTypeNames, PreloadedAndNumeric)
{
    // The expected port names come from the system's services database, which a minimal
    // installation may lack.
    if (getservbyname("ssh", "tcp") == nullptr || getservbyname("domain", "udp") == nullptr)
        GTEST_SKIP() << "no services database";
    names_with("");
    EXPECT_STREQ(tcp_port_to_name(22), "ssh");
    EXPECT_STREQ(tcp_port_to_name(80), "http");
    EXPECT_STREQ(udp_port_to_name(53), "domain");
    EXPECT_STREQ(tcp_port_to_name(64999), "64999");
    // EXPECT_EQ on two char pointers compares addresses, so this passes only if the second look-up
    // returns the stored text and does not format a new one.
    const char *first = tcp_port_to_name(64999);
    EXPECT_EQ(tcp_port_to_name(64999), first); // cached text
    EXPECT_EQ(udp_port_to_name(53), udp_port_to_name(53));

    // ethertype_to_name knows only the short names, not the display table.
    EXPECT_STREQ(ethertype_to_name(0x0800), "ip");
    EXPECT_STREQ(ethertype_to_name(0x86dd), "ip6");
    EXPECT_STREQ(ethertype_to_name(0x803c), "decdns");
    EXPECT_STREQ(ethertype_to_name(0x88cc), "88cc");
    // Unknown types are written as four hex digits with leading zeros kept.
    EXPECT_STREQ(ethertype_to_name(0x0042), "0042");
    EXPECT_STREQ(ipx_sap_to_name(0x0004), "FileServer");
    EXPECT_STREQ(ipx_sap_to_name(0xffff), "AnyService/Wildcard");
    EXPECT_STREQ(ipx_sap_to_name(0x0456), "0456");

    // Loads everything again with -n, so that the same numbers now give digits even where a name
    // was found above.
    names_with("-n");
    EXPECT_STREQ(tcp_port_to_name(22), "22");
    EXPECT_STREQ(udp_port_to_name(53), "53");
    EXPECT_STREQ(ethertype_to_name(0x0800), "0800");
    EXPECT_STREQ(ipx_sap_to_name(0x0004), "0004");
}

TEST(MacNames, WithAndWithoutNumeric)
{
    struct row {
        const char *options;
        bytes mac;
        const char *text;
    } cases[] = {
        {"", {0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, "Broadcast"},
        {"", {0x00, 0x00, 0x0c, 0x12, 0x34, 0x56}, "00:00:0c:12:34:56 (oui Cisco)"},
        {"", {0x00, 0x80, 0xc2, 0x00, 0x00, 0x0e}, "00:80:c2:00:00:0e (oui Ethernet bridged)"},
        {"", {0x02, 0xab, 0xcd, 0xef, 0x01, 0x23}, "02:ab:cd:ef:01:23 (oui Unknown)"},
        {"-n", {0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, "ff:ff:ff:ff:ff:ff"},
        {"-n", {0x00, 0x00, 0x0c, 0x12, 0x34, 0x56}, "00:00:0c:12:34:56"},
    };
    for (const row &c : cases) {
        // Starts each case with fresh caches, so a text made without -n cannot answer a case with
        // -n.
        dissect_context *ctx = names_with(c.options);
        const char *text = mac48_to_name(ctx, c.mac.data());
        EXPECT_STREQ(text, c.text) << c.options;
        // An Ethernet address of the full 6 bytes must take the same route as mac48_to_name().
        // Other lengths are covered in OtherNames.
        EXPECT_STREQ(linkaddr_string(ctx, c.mac.data(), LINKADDR_ETHER, 6), c.text);
        // A cached text is the same text each time; with -n the numeric
        // text is made per call, so only its content is the same.
        if (c.options[0] == '\0') {
            EXPECT_EQ(mac48_to_name(ctx, c.mac.data()), text);
        }
    }
}

TEST(MacNames, EthersFileReadThroughLibpcap)
{
    // A private mount namespace with its own /etc holding an ethers file.
    pid_t pid = fork();
    // The mounts are made in a child process, so this process keeps its own /etc whatever happens
    // there.
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The order matters. The new namespace comes first, then the recursive change to private
        // propagation, and only then the empty tmpfs over /etc. Without the second step the mount
        // could propagate back to the namespace of the parent. Code 77 tells the parent to skip,
        // as these calls need privileges.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "/etc", "tmpfs", 0, nullptr) != 0)
            _exit(77);
        FILE *f = fopen("/etc/ethers", "w");
        if (f == nullptr)
            _exit(2);
        // The repeated address checks that the later line wins, and the last line checks that the
        // file overrides the built-in "Broadcast".
        fputs("00:11:22:33:44:55 first\n"
              "# a remark\n"
              "00:11:22:33:44:55 second\n"
              "ff:ff:ff:ff:ff:ff allstations\n",
              f);
        // Closing flushes the buffered lines, which must be in the file before names_with() loads
        // the tables.
        fclose(f);
        const uint8_t known[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
        const uint8_t bcast[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
        dissect_context *ctx = names_with("");
        // The child reports through its exit code, a different one for each check. It leaves by
        // _exit(), which skips the exit handlers and buffered output inherited from the test
        // program.
        if (strcmp(mac48_to_name(ctx, known), "second") != 0)
            _exit(3);
        if (strcmp(mac48_to_name(ctx, bcast), "allstations") != 0)
            _exit(4);
        ctx = names_with("-n");
        if (strcmp(mac48_to_name(ctx, known), "00:11:22:33:44:55") != 0)
            _exit(5);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // Tested before the comparison with 0, so a missing privilege counts as skipped and not as
    // failed.
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no private mount namespace";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed check " << WEXITSTATUS(status);
}

TEST_F(FakeResolver, Ipv4AskedOncePerAddress)
{
    dissect_context *ctx = names_with("");
    uint8_t a[4], b[4];
    a4("10.1.2.3", a);
    a4("10.9.9.9", b);
    // The counter runs on across tests, so only the difference is meaningful.
    uint64_t before = resolver_calls;
    const char *name = ipv4_to_name(ctx, a);
    EXPECT_STREQ(name, "host.example");
    EXPECT_EQ(ipv4_to_name(ctx, a), name);
    EXPECT_STREQ(ipv4_to_name(ctx, b), "10.9.9.9"); // no reverse name
    EXPECT_STREQ(ipv4_to_name(ctx, b), "10.9.9.9");
    // Four look-ups lead to two questions: a failed answer is cached as its numeric text and not
    // asked again.
    EXPECT_EQ(fake_questions, (std::vector<std::string>{"10.1.2.3", "10.9.9.9"}));
    EXPECT_EQ(resolver_calls - before, 2u);

    // Unaligned address bytes inside a packet.
    uint8_t packet[5] = {0xee, 10, 1, 2, 3};
    // Same address at a pointer one byte into the array: the cache goes by the four octets, not by
    // where they lie.
    EXPECT_EQ(ipv4_to_name(ctx, packet + 1), name);
}

TEST_F(FakeResolver, NumericStripDomainAndForeign)
{
    uint8_t a[4], b[4], inside[4];
    a4("10.1.2.3", a);
    a4("10.9.9.9", b);
    a4("192.168.1.5", inside);

    dissect_context *ctx = names_with("-n");
    EXPECT_STREQ(ipv4_to_name(ctx, a), "10.1.2.3");
    EXPECT_TRUE(fake_questions.empty());

    // -N cuts "host.example" at its first dot. The numeric text of an address without a name has
    // dots too and must stay whole.
    ctx = names_with("-N");
    EXPECT_STREQ(ipv4_to_name(ctx, a), "host");
    EXPECT_STREQ(ipv4_to_name(ctx, b), "10.9.9.9");

    fake_questions.clear();
    // inet_addr() gives network byte order, the form in which net and mask are passed here.
    uint32_t net = inet_addr("192.168.1.0"), mask = inet_addr("255.255.255.0");
    ctx = names_with("-f", net, mask);
    EXPECT_STREQ(ipv4_to_name(ctx, a), "10.1.2.3");
    EXPECT_STREQ(ipv4_to_name(ctx, inside), "inside.lan");
    EXPECT_EQ(fake_questions, std::vector<std::string>{"192.168.1.5"});

    // Without -f the network given to init_name_tables is not used.
    fake_questions.clear();
    ctx = names_with("", net, mask);
    EXPECT_STREQ(ipv4_to_name(ctx, a), "host.example");
}

TEST_F(FakeResolver, Ipv6)
{
    uint8_t a[16], b[16];
    inet_pton(AF_INET6, "2001:db8::1", a);
    inet_pton(AF_INET6, "fe80::1:2ff:fe03:405", b);
    dissect_context *ctx = names_with("-N");
    const char *name = ipv6_to_name(ctx, a);
    EXPECT_STREQ(name, "six");
    EXPECT_EQ(ipv6_to_name(ctx, a), name);
    EXPECT_STREQ(ipv6_to_name(ctx, b), "fe80::1:2ff:fe03:405");
    EXPECT_STREQ(ipv6_to_name(ctx, b), "fe80::1:2ff:fe03:405");
    // One question per address although each was looked up twice, so the failure for the second
    // address was remembered too.
    EXPECT_EQ(fake_questions.size(), 2u);

    // -f does not apply to IPv6; -n asks nobody.
    fake_questions.clear();
    ctx = names_with("-n");
    EXPECT_STREQ(ipv6_to_name(ctx, a), "2001:db8::1");
    EXPECT_TRUE(fake_questions.empty());
}

TEST(HostNames, SystemResolverReadsHosts)
{
    std::ifstream hosts("/etc/hosts");
    std::string line;
    bool listed = false;
    while (std::getline(hosts, line))
        listed = listed || line.rfind("127.0.0.1", 0) == 0;
    if (!listed)
        GTEST_SKIP() << "127.0.0.1 not in /etc/hosts";
    host_lookup_fn saved = host_lookup;
    // Names the system resolver explicitly, so the test does not depend on what the hook held
    // before.
    host_lookup = resolver_host_lookup;
    dissect_context *ctx = names_with("");
    uint8_t lo[4] = {127, 0, 0, 1};
    char expect[NI_MAXHOST];
    ASSERT_TRUE(resolver_host_lookup(lo, AF_INET, expect, sizeof expect));
    // Read after the direct call above, so the difference covers just the two look-ups through the
    // cache.
    uint64_t before = resolver_calls;
    EXPECT_STREQ(ipv4_to_name(ctx, lo), expect);
    EXPECT_STRNE(expect, "127.0.0.1");
    ipv4_to_name(ctx, lo);
    EXPECT_EQ(resolver_calls - before, 1u);
    host_lookup = saved;
}

TEST(OtherNames, FormsOfAddressesAndIds)
{
    for (const char *options : {"", "-n"}) {
        SCOPED_TRACE(options);
        dissect_context *ctx = names_with(options);
        const bool numeric = options[0] != '\0';

        const uint8_t eui[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        // The EUI-64 text lists the bytes from last to first, unlike the link address below.
        EXPECT_STREQ(eui64_to_name(ctx, eui), "08:07:06:05:04:03:02:01");
        // The same bytes as an IEEE 1394 address print in stored order.
        EXPECT_STREQ(linkaddr_string(ctx, eui, LINKADDR_IEEE1394, 8), "01:02:03:04:05:06:07:08");
        if (!numeric) {
            EXPECT_EQ(eui64_to_name(ctx, eui), eui64_to_name(ctx, eui));
        }
        EXPECT_STREQ(linkaddr_string(ctx, eui, LINKADDR_ATM, 4), "01:02:03:04");
        EXPECT_STREQ(linkaddr_string(ctx, eui, LINKADDR_ATM, 3), "01:02:03");
        EXPECT_STREQ(linkaddr_string(ctx, eui, LINKADDR_ETHER, 0), "<empty>");
        // Five bytes are no full Ethernet address, so they print as plain bytes without a vendor
        // remark, even when -n is off.
        EXPECT_STREQ(linkaddr_string(ctx, eui, LINKADDR_ETHER, 5), "01:02:03:04:05");

        const uint8_t nsap3[3] = {0x49, 0x00, 0x01};
        EXPECT_STREQ(isonsap_string(ctx, nsap3, 3), "49.0001");
        EXPECT_STREQ(isonsap_string(ctx, nsap3, 0), "isonsap_string: illegal length");
        // The array holds 3 bytes, so the length has to be refused before anything is read. The
        // longest length accepted here is the 20 tested below.
        EXPECT_STREQ(isonsap_string(ctx, nsap3, 21), "isonsap_string: illegal length");
        EXPECT_STREQ(isonsap_string(ctx, nsap3, 2), "49.00"); // not the 3-byte entry
        uint8_t nsap20[20];
        for (int i = 0; i < 20; ++i)
            nsap20[i] = uint8_t(0x10 + i);
        // The first byte stands alone and the others follow in pairs, so an even length leaves a
        // single byte at the end: 23.
        EXPECT_STREQ(isonsap_string(ctx, nsap20, 20), "10.1112.1314.1516.1718.191a.1b1c.1d1e.1f20.2122.23");
        EXPECT_EQ(isonsap_string(ctx, nsap20, 20), isonsap_string(ctx, nsap20, 20));

        // Three bytes of OUI followed by a two-byte protocol number. The numeric form prints each
        // byte in hex without padding, so 0x0c becomes "c". The last array shares the Cisco OUI
        // but has an unlisted number, and prints as bytes in both modes.
        const uint8_t cdp[5] = {0x00, 0x00, 0x0c, 0x20, 0x00};
        const uint8_t ip[5] = {0x00, 0x00, 0x00, 0x08, 0x00};
        const uint8_t edp[5] = {0x00, 0xe0, 0x2b, 0x00, 0xbb};
        const uint8_t other[5] = {0x00, 0x00, 0x0c, 0x20, 0x05};
        EXPECT_STREQ(snap_protoid_to_name(ctx, cdp), numeric ? "0:0:c:20:0" : "CiscoCDP");
        EXPECT_STREQ(snap_protoid_to_name(ctx, ip), numeric ? "0:0:0:8:0" : "ip");
        EXPECT_STREQ(snap_protoid_to_name(ctx, edp), numeric ? "0:e0:2b:0:bb" : "ExtremeEDP");
        EXPECT_STREQ(snap_protoid_to_name(ctx, other), "0:0:c:20:5");
        EXPECT_EQ(snap_protoid_to_name(ctx, other), snap_protoid_to_name(ctx, other));

        // The upper 6 bits are the area and the lower 10 the node: 0x0c01 >> 10 is 3 and the rest
        // is 1.
        EXPECT_STREQ(decnet_to_name(ctx, 0x0c01), "3.1");
        EXPECT_STREQ(decnet_to_name(ctx, 0xffff), "63.1023");
        // Equal pointers: both functions hand out the same stored text.
        EXPECT_EQ(decnet_to_name(ctx, 0x0c01), dnnum_string(0x0c01));
    }
}

TEST(OtherNames, VlanTciAndFrameRelayAddress)
{
    EXPECT_STREQ(vlan_tci_string(1 << 13 | 0x1000 | 100), "vlan 100, p 1, DEI");
    EXPECT_STREQ(vlan_tci_string(7 << 13 | 0xfff), "vlan 4095, p 7");
    EXPECT_STREQ(vlan_tci_string(0), "vlan 0, p 0");

    dissect_context *ctx = names_with("");
    // The DLCI is split over two bytes: 0x18 >> 2 is 6, the high part, and 0x41 >> 4 is 4, the low
    // part, so 6 * 16 + 4 = 100.
    uint8_t addr[4] = {0x18, 0x41, 0x00, 0x00};
    // The Frame Relay address is checked against the captured range, so the context must be told
    // that this array is the packet.
    ctx->packet_start = addr;
    ctx->snapend = addr + sizeof addr;
    EXPECT_STREQ(linkaddr_string(ctx, addr, LINKADDR_FRELAY, 2), "DLCI 100");
    addr[0] = 0x19; // EA set on the first byte
    EXPECT_STREQ(linkaddr_string(ctx, addr, LINKADDR_FRELAY, 2), "");
    addr[0] = 0x18;
    ctx->snapend = addr + 1; // second byte not captured
    EXPECT_STREQ(q922_string(ctx, addr, 2), "");
    // Both pointers refer to a local array and must not outlive it in the context.
    ctx->packet_start = ctx->snapend = nullptr;
}

TEST(NameCaches, ResetRecyclesNodesAcrossBlocks)
{
    // Enough entries to fill many pool blocks and text chunks, twice, with
    // -n switched between the runs.
    for (const char *options : {"-n", "", "-n"}) {
        dissect_context *ctx = names_with(options);
        // Set after the tables were loaded, so the middle run still starts with the preloaded
        // names.
        ctx->numeric = 1; // keep the addresses away from the resolver
        char want[32];
        for (unsigned i = 0; i < 20000; ++i) {
            uint8_t a[4] = {10, uint8_t(i >> 8), uint8_t(i), 7};
            snprintf(want, sizeof want, "10.%u.%u.7", i >> 8, i & 0xff);
            ASSERT_STREQ(ipv4_to_name(ctx, a), want);
            ASSERT_STREQ(udp_port_to_name(uint16_t(40000 + i)), std::to_string(40000 + i).c_str());
        }
        // Looks up early entries again after the caches have grown, to see that growth did not
        // damage texts stored before.
        for (unsigned i = 0; i < 20000; i += 997) {
            uint8_t a[4] = {10, uint8_t(i >> 8), uint8_t(i), 7};
            snprintf(want, sizeof want, "10.%u.%u.7", i >> 8, i & 0xff);
            ASSERT_STREQ(ipv4_to_name(ctx, a), want);
        }
        const uint8_t cisco[6] = {0x00, 0x00, 0x0c, 1, 2, 3};
        // Back to the mode of this run, because the vendor remark depends on the flag at the time
        // of the call.
        ctx->numeric = options[0] != '\0';
        EXPECT_STREQ(mac48_to_name(ctx, cisco), ctx->numeric ? "00:00:0c:01:02:03" : "00:00:0c:01:02:03 (oui Cisco)");
    }
}

// Numeric address texts are composed by hand: they must match the C
// library's forms exactly, over every pattern of zero groups (runs of
// every length and position, IPv4-compatible and -mapped forms) and
// a spread of octet values.
TEST(NumericAddresses, MatchTheCLibrary)
{
    dissect_context *ctx = names_with("-n");
    // Values of one to four hex digits, since leading zeros in a group are dropped.
    const uint16_t fills[] = {1, 0xffff, 0x0a0b, 0x100, 0x10, 0xabc};
    int checked = 0;
    // Bit i of the mask makes group i zero, so the 256 values cover every arrangement of zero
    // groups.
    for (unsigned zeros = 0; zeros < 256; ++zeros) {
        for (uint16_t fill : fills) {
            for (bool mapped : {false, true}) {
                uint8_t a[16];
                for (int i = 0; i < 8; ++i) {
                    // The step makes neighbouring groups differ, so swapped groups would show:
                    // fill 1 gives 0x2223 in group 2. Sums above 16 bits are cut by the cast.
                    uint16_t w = (zeros >> i & 1) ? 0 : uint16_t(fill + i * 0x1111);
                    // Group 5 becomes 0xffff even if the mask cleared it. With groups 0 to 4 zero
                    // this is the ::ffff: form with a dotted IPv4 tail.
                    if (mapped && i == 5)
                        w = 0xffff;
                    a[2 * i] = uint8_t(w >> 8);
                    a[2 * i + 1] = uint8_t(w);
                }
                char expected[INET6_ADDRSTRLEN];
                ASSERT_NE(inet_ntop(AF_INET6, a, expected, sizeof expected), nullptr);
                // The fatal form of the check stops at the first mismatch, which avoids thousands
                // of similar messages.
                ASSERT_STREQ(ipv6_to_name(ctx, a), expected);
                ASSERT_EQ(composed(ctx, compose_ipv6_name, a), expected);
                ++checked;
            }
        }
    }
    // Confirms that the loops ran in full: 3072 addresses.
    EXPECT_EQ(checked, 256 * 6 * 2);

    for (unsigned v : {0u, 1u, 9u, 10u, 99u, 100u, 199u, 255u}) {
        // Mixes octets of one, two and three digits in one address: v = 100 gives 100.155.50.2.
        const uint8_t a[4] = {uint8_t(v), uint8_t(255 - v), uint8_t(v / 2), uint8_t(v % 7)};
        char expected[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, a, expected, sizeof expected);
        EXPECT_STREQ(ipv4_to_name(ctx, a), expected);
        EXPECT_EQ(composed(ctx, compose_ipv4_name, a), expected);
    }
}

// The composed port texts are the look-ups' texts, with and without -n.
TEST(NumericAddresses, ComposedPortsMatchTheLookUps)
{
    for (const char *options : {"-n", ""}) {
        dissect_context *ctx = names_with(options);
        for (uint16_t port : {0, 7, 22, 53, 80, 443, 1023, 6000, 49152, 65535}) {
            // Here a std::string is compared with a C string, so it is the content that has to
            // match, not the pointer.
            EXPECT_EQ(composed(ctx, compose_tcp_port_name, port), tcp_port_to_name(port)) << options << port;
            EXPECT_EQ(composed(ctx, compose_udp_port_name, port), udp_port_to_name(port)) << options << port;
        }
        const uint8_t a4[4] = {192, 0, 2, 1};
        EXPECT_EQ(composed(ctx, compose_ipv4_name, a4), ipv4_to_name(ctx, a4));
    }
}

// MAC texts composed with -n are the numeric ones, and a name loaded at
// start-up (the broadcast address) still wins when -n is set afterwards.
TEST(NumericAddresses, ComposedMacsMatchTheLookUps)
{
    const uint8_t macs[][6] = {{0, 0, 0, 0, 0, 0},
                               {0x02, 0x00, 0xa8, 0xda, 0x5d, 0x01},
                               {0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
                               {0x0a, 0xb0, 0x0c, 0xd0, 0xef, 0x10}};
    dissect_context *ctx = names_with("-n");
    EXPECT_EQ(composed(ctx, compose_mac48_name, macs[1]), "02:00:a8:da:5d:01");
    for (const char *options : {"-n", ""}) {
        ctx = names_with(options);
        // The compose call comes first in the comparison as written, but either may fill the
        // cache, so both must agree from a fresh start.
        for (const auto &mac : macs)
            EXPECT_EQ(composed(ctx, compose_mac48_name, mac), mac48_to_name(ctx, mac)) << options;
    }
    ctx = names_with("");
    ctx->numeric = 1;
    EXPECT_EQ(composed(ctx, compose_mac48_name, macs[2]), "Broadcast");
    // This address was not looked up since the reload, so it checks that both routes respond alike
    // to -n being set late.
    EXPECT_EQ(composed(ctx, compose_mac48_name, macs[3]), mac48_to_name(ctx, macs[3]));
}
