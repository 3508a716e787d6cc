// IPX printer over Ethernet II: addresses, socket names, SAP and RIP bodies,
// length fields that disagree with the capture, and truncation.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sentinel for an uncut capture. show() must test for it before adding 14, because ~0u + 14 wraps
// to 13 and would cut the frame inside the Ethernet header.
const unsigned all = ~0u;

// IPX header from network 1 node 00:11:22:33:44:55 socket 0x4000 to network
// 0xaabbccdd node ff:ff:ff:ff:ff:ff; length_field 0 means the real length.
bytes ipx(unsigned dst_socket, const bytes &payload, unsigned length_field = 0)
{
    bytes b;
    put16(b, 0xffff);
    // 30 is the size of the header built here, so a 10-byte payload gives 40. A length field of
    // zero cannot be requested, as 0 selects the real length.
    put16(b, length_field != 0 ? length_field : unsigned(30 + payload.size()));
    put8(b, 0);
    put8(b, 4);
    put32(b, 0xaabbccdd);
    put_bytes(b, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff});
    put16(b, dst_socket);
    put32(b, 1);
    put_bytes(b, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
    put16(b, 0x4000);
    put_bytes(b, payload);
    return b;
}

// caplen counts from the IPX header.
std::string show(const bytes &datagram, const char *options = "-n", unsigned caplen = all)
{
    bytes f = ether(0x8137);
    put_bytes(f, datagram);
    return print_packet(DLT_EN10MB, f, options, caplen == all ? all : 14 + caplen);
}

// Ends in the dot before the destination socket, so each case goes on with its own socket, such as
// "0451: ".
const std::string addrs = "IPX 00000001.00:11:22:33:44:55.4000 > aabbccdd.ff:ff:ff:ff:ff:ff.";

// One 64-byte entry: type 2, name 48, network 4, node 6, socket 2, hops 2. The name must fit in 48
// bytes, since the copy loop stops only at its terminator. Socket and hops do not show up in the
// expected texts.
bytes sap_entry(unsigned type, const char *name, uint32_t net)
{
    bytes e;
    put16(e, type);
    bytes n(48, 0);
    for (size_t i = 0; name[i] != '\0'; ++i)
        n[i] = uint8_t(name[i]);
    put_bytes(e, n);
    put32(e, net);
    put_bytes(e, {0x02, 0x00, 0x00, 0x00, 0x00, 0x01});
    put16(e, 0x0451);
    put16(e, 1);
    return e;
}

// The operation, then 8 bytes for each entry: network 0x100 + i, 1 hop, 2 + i ticks. Entry 0
// prints as 00000100/1.2, and the differing values expose a skipped or repeated entry.
bytes rip_entries(unsigned op, unsigned count)
{
    bytes b;
    put16(b, op);
    for (unsigned i = 0; i < count; ++i) {
        put32(b, 0x100 + i);
        put16(b, 1);
        put16(b, 2 + i);
    }
    return b;
}

// caplen counts from the IPX header, as in show().
struct ipx_case {
    const char *name;
    bytes datagram;
    unsigned caplen;
    std::string expected;
};

TEST(Ipx, SocketsAndBodies)
{
    bytes sap_resp = {0x00, 0x02};
    put_bytes(sap_resp, sap_entry(0x0004, "FS1", 0x10));
    put_bytes(sap_resp, sap_entry(0x0007, "PRINTSRV", 0x20));
    bytes nine = {0x00, 0x02};
    for (unsigned i = 0; i < 9; ++i)
        put_bytes(nine, sap_entry(0x0004, "S", i));
    std::string eight;
    for (unsigned i = 0; i < 8; ++i)
        eight += " 0004 'S' addr 0000000" + std::to_string(i) + ".02:00:00:00:00:01";

    // The number in the [|ipx n] marker comes from the length field, not from the capture: the SAP
    // response has 2 + 2 * 64 = 130 payload bytes, so 128 remain after the operation wherever the
    // capture ends. A capture of 32 + 2 + 2 holds header, operation, type and two name bytes,
    // hence 'FS'. One of 32 + 55 holds the whole name but only 5 of the 10 address bytes. A length
    // field of 20 gives 20 - 30 = -10.
    const ipx_case cases[] = {
        {"ncp", ipx(0x0451, bytes(10, 0)), all, addrs + "0451: ipx-ncp 10"},
        {"diags", ipx(0x0456, {}), all, addrs + "0456: ipx-diags 0"},
        {"netbios", ipx(0x0455, bytes(4, 0)), all, addrs + "0455: ipx-netbios 4"},
        {"nwlink datagram", ipx(0x0553, bytes(4, 0)), all, addrs + "0553: ipx-nwlink-dgm 4"},
        {"other socket", ipx(0x9001, bytes(3, 0)), all, addrs + "9001: ipx-#9001 3"},
        {"length field below the header", ipx(0x0451, {}, 20), all, addrs + "0451: ipx-ncp -10"},
        {"sap request", ipx(0x0452, {0x00, 0x01, 0x00, 0x04}), all, addrs + "0452: ipx-sap-req 0004"},
        {"sap nearest request", ipx(0x0452, {0x00, 0x03, 0x12, 0x34}), all,
         addrs + "0452: ipx-sap-nearest-req 1234"},
        {"sap response", ipx(0x0452, sap_resp), all,
         addrs + "0452: ipx-sap-resp 0004 'FS1' addr 00000010.02:00:00:00:00:01"
                 " 0007 'PRINTSRV' addr 00000020.02:00:00:00:00:01"},
        {"sap response of nine entries shows eight", ipx(0x0452, nine), all, addrs + "0452: ipx-sap-resp" + eight},
        {"sap response without entries", ipx(0x0452, {0x00, 0x04}), all, addrs + "0452: ipx-sap-nearest-resp"},
        {"sap unknown operation", ipx(0x0452, {0x00, 0x09}), all, addrs + "0452: ipx-sap-?9"},
        {"sap operation missing", ipx(0x0452, {0x00, 0x02}, 40), 30, addrs + "0452: [|ipx 10]"},
        {"sap request type missing", ipx(0x0452, {0x00, 0x01}, 34), all, addrs + "0452: ipx-sap-req[|ipx 2]"},
        {"sap name cut by the capture", ipx(0x0452, sap_resp), 32 + 2 + 2, addrs + "0452: ipx-sap-resp 0004 'FS'[|ipx 128]"},
        {"sap address cut by the capture", ipx(0x0452, sap_resp), 32 + 55, addrs + "0452: ipx-sap-resp 0004 'FS1[|ipx 128]"},
        {"rip request", ipx(0x0453, rip_entries(1, 2)), all, addrs + "0453: ipx-rip-req 00000100/1.2"},
        {"rip request without entry", ipx(0x0453, rip_entries(1, 0)), all, addrs + "0453: ipx-rip-req"},
        {"rip request entry missing", ipx(0x0453, rip_entries(1, 0), 40), all, addrs + "0453: ipx-rip-req[|ipx 8]"},
        {"rip response", ipx(0x0453, rip_entries(2, 2)), all,
         addrs + "0453: ipx-rip-resp 00000100/1.2 00000101/1.3"},
        {"rip response cut inside an entry", ipx(0x0453, rip_entries(2, 2)), 32 + 12, addrs + "0453: ipx-rip-resp 00000100/1.2[|ipx 8]"},
        {"rip unknown operation", ipx(0x0453, {0x00, 0x07}), all, addrs + "0453: ipx-rip-?7"},
        {"rip operation missing", ipx(0x0453, {}, 32), all, addrs + "0453: [|ipx 2]"},
        {"header of 29 bytes", ipx(0x0451, {}), 29, "IPX [|ipx 30]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(show(c.datagram, "-n", c.caplen), "(NOV-ETHII) " + c.expected) << c.name;
}

// Entry bytes that are no multiple of 8: R never reaches 0, so the loop
// ends after the 50th entry or where the capture ends.
TEST(Ipx, RipResponseStopsAtFiftyOrCaptureEnd)
{
    std::string expected = addrs + "0453: ipx-rip-resp";
    char entry[32];
    for (unsigned i = 0; i < 50; ++i) {
        snprintf(entry, sizeof entry, " %08x/1.%u", 0x100 + i, 2 + i);
        expected += entry;
    }
    // 60 entries make 482 bytes. Taking 3 off leaves 477 entry bytes, and 477 % 8 is 5, so only
    // the limit of 50 can end the loop while captured entries remain.
    bytes body = rip_entries(2, 60);
    EXPECT_EQ(show(ipx(0x0453, body, unsigned(30 + body.size() - 3))), "(NOV-ETHII) " + expected);

    // The length field claims 3 bytes more than the three entries that were captured, so the loop
    // runs into the capture end with 3 bytes left.
    bytes three = rip_entries(2, 3);
    EXPECT_EQ(show(ipx(0x0453, three, 30 + 2 + 8 * 3 + 3)),
              "(NOV-ETHII) " + addrs + "0453: ipx-rip-resp 00000100/1.2 00000101/1.3 00000102/1.4[|ipx 3]");
}

TEST(Ipx, LinkHeaderDropsPrefix)
{
    // Searches instead of comparing the whole text, because -e puts link header text in front. The
    // address directly after "(NOV-ETHII) " proves that "IPX " is gone.
    std::string text = show(ipx(0x0451, bytes(2, 0)), "-n -e");
    EXPECT_NE(text.find("(NOV-ETHII) 00000001.00:11:22:33:44:55.4000 > "), std::string::npos) << text;
}

} // namespace
