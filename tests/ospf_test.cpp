// OSPF version 2 packets through the real print path.
#include "tests/builders.h"
#include "tests/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char *ip_prefix = "IP 10.0.0.1 > 224.0.0.5: ";

// Common header; the packet-length field is filled in by finish().
bytes ospf_header(unsigned type, unsigned auth = 0, bytes auth_data = bytes(8, 0))
{
    bytes b;
    put_bytes(b, {2, uint8_t(type), 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0});
    put16(b, auth);
    put_bytes(b, auth_data);
    return b;
}

bytes finish(bytes b)
{
    set16(b, 2, unsigned(b.size()));
    return b;
}

bytes lsa_header(unsigned type, uint32_t id, unsigned body_length, unsigned options = 0x02)
{
    bytes b;
    put16(b, 3600 - 3599);
    put8(b, options);
    put8(b, type);
    put32(b, id);
    put32(b, 0x02020202);
    put32(b, 0x80000001);
    put16(b, 0xabcd);
    put16(b, 20 + body_length);
    return b;
}

bytes lsa(unsigned type, uint32_t id, const bytes &body)
{
    bytes b = lsa_header(type, id, unsigned(body.size()));
    put_bytes(b, body);
    return b;
}

bytes ls_update(std::initializer_list<bytes> lsas)
{
    bytes b = ospf_header(4);
    put32(b, unsigned(lsas.size()));
    for (const bytes &l : lsas)
        put_bytes(b, l);
    return finish(b);
}

std::string print_ospf_bytes(const bytes &ospf, const char *options = "-v -n", unsigned caplen = ~0u)
{
    bytes frame = eth_ipv4(89, {10, 0, 0, 1}, {224, 0, 0, 5}, ospf);
    std::string text = print_packet(DLT_EN10MB, frame, options, caplen == ~0u ? caplen : 34 + caplen);
    // Keep only the OSPF text after the IPv4 header's own text.
    size_t at = text.find("OSPFv");
    return at == std::string::npos ? text : text.substr(at);
}

bytes hello(uint8_t options = 0x02)
{
    bytes b = ospf_header(1);
    put32(b, 0xffffff00);
    put16(b, 10);
    put8(b, options);
    put8(b, 1);
    put32(b, 40);
    put32(b, 0x0a000001);
    put32(b, 0x0a000002);
    put32(b, 0x03030303);
    put32(b, 0x04040404);
    return finish(b);
}

} // namespace

TEST(Ospf, SummaryLineWithoutVerbose)
{
    EXPECT_EQ(print_ospf_bytes(hello(), "-n"), "OSPFv2, Hello, length 52");
    bytes unknown = finish(ospf_header(7));
    EXPECT_EQ(print_ospf_bytes(unknown, "-v -n"), "OSPFv2, unknown LS-type, length 24");
}

TEST(Ospf, HelloVerbose)
{
    EXPECT_EQ(print_ospf_bytes(hello()),
              "OSPFv2, Hello, length 52\n\tRouter-ID 1.1.1.1, Area 0.0.0.1, Authentication Type: none (0)"
              "\n\tOptions [External]"
              "\n\t  Hello Timer 10s, Dead Timer 40s, Mask 255.255.255.0, Priority 1"
              "\n\t  Designated Router 10.0.0.1, Backup Designated Router 10.0.0.2"
              "\n\t  Neighbor List:\n\t    3.3.3.3\n\t    4.4.4.4");
    // Cut inside the neighbour list.
    EXPECT_EQ(print_ospf_bytes(hello(), "-v -n", 50),
              "OSPFv2, Hello, length 52\n\tRouter-ID 1.1.1.1, Area 0.0.0.1, Authentication Type: none (0)"
              "\n\tOptions [External]"
              "\n\t  Hello Timer 10s, Dead Timer 40s, Mask 255.255.255.0, Priority 1"
              "\n\t  Designated Router 10.0.0.1, Backup Designated Router 10.0.0.2"
              "\n\t  Neighbor List:\n\t    3.3.3.3 [|ospf2]");
}

TEST(Ospf, AuthenticationForms)
{
    bytes simple = finish(ospf_header(5, 1, {'s', 'e', 'c', 'r', 'e', 't', 0, 'x'}));
    EXPECT_EQ(print_ospf_bytes(simple),
              "OSPFv2, LS-Ack, length 24\n\tRouter-ID 1.1.1.1, Area 0.0.0.1, Authentication Type: simple (1)"
              "\n\tSimple text password: secret");
    // The digest after the packet is neither counted nor decoded.
    bytes md5 = finish(ospf_header(5, 2, {0, 0, 7, 16, 0, 0, 0, 0x2a}));
    put_bytes(md5, bytes(16, 0xee));
    EXPECT_EQ(print_ospf_bytes(md5),
              "OSPFv2, LS-Ack, length 24\n\tRouter-ID 1.1.1.1, Area 0.0.0.1, Authentication Type: MD5 (2)"
              "\n\tKey-ID: 7, Auth-Length: 16, Crypto Sequence Number: 0x0000002a");
    bytes other = finish(ospf_header(5, 9));
    EXPECT_EQ(print_ospf_bytes(other),
              "OSPFv2, LS-Ack, length 24\n\tRouter-ID 1.1.1.1, Area 0.0.0.1, Authentication Type: unknown (9)");
}

TEST(Ospf, HeaderChecks)
{
    bytes v3 = finish(ospf_header(1));
    v3[0] = 3;
    EXPECT_EQ(print_ospf_bytes(v3),
              "OSPFv3, Hello, length 24\n\tRouter-ID 1.1.1.1, Area 0.0.0.1, Authentication Type: none (0)"
              " ospf [version 3]");
    // An LS-Ack followed by other bytes: headers only up to the packet's end.
    bytes ack = ospf_header(5);
    put_bytes(ack, lsa_header(1, 0x01010101, 0));
    ack = finish(ack);
    put_bytes(ack, lsa_header(2, 0x05050505, 0));
    bytes backbone = ack;
    backbone[11] = 0;
    EXPECT_EQ(print_ospf_bytes(backbone),
              "OSPFv2, LS-Ack, length 64 [len 44]\n\tRouter-ID 1.1.1.1, Backbone Area, Authentication Type: none (0)"
              "\n\t  Advertising Router 2.2.2.2, seq 0x80000001, age 1s, length 0"
              "\n\t    Router LSA (1), LSA-ID: 1.1.1.1\n\t    Options: [External]");
    EXPECT_EQ(print_ospf_bytes(ack, "-n", 10), std::string(ip_prefix) + " [|ospf2]");
    EXPECT_EQ(print_ospf_bytes(ack, "-v -n", 20),
              "OSPFv2, LS-Ack, length 64 [len 44]\n\tRouter-ID 1.1.1.1, Area 0.0.0.1 [|ospf2]");
}

TEST(Ospf, DatabaseDescriptionAndRequest)
{
    bytes dd = ospf_header(2);
    put16(dd, 1500);
    put8(dd, 0x42);
    put8(dd, 0x07);
    put32(dd, 0x1234);
    put_bytes(dd, lsa_header(10, 0x01000005, 4, 0x40));
    put32(dd, 0);
    bytes bad = lsa_header(1, 1, 0);
    set16(bad, 18, 12);
    put_bytes(dd, bad);
    EXPECT_EQ(print_ospf_bytes(finish(dd)),
              "OSPFv2, Database Description, length 76\n\tRouter-ID 1.1.1.1, Area 0.0.0.1, Authentication Type: none (0)"
              "\n\tOptions [External, Opaque], DD Flags [Init, More, Master], MTU: 1500, Sequence: 0x00001234"
              "\n\t  Advertising Router 2.2.2.2, seq 0x80000001, age 1s, length 4"
              "\n\t    Area Local Opaque LSA (10), Opaque-Type Traffic Engineering LSA (1), Opaque-ID 5"
              "\n\t    Options: [Opaque]"
              "\n\t    Bogus length 12 < header (20)");

    bytes req = ospf_header(3);
    put_bytes(req, {0, 0, 0, 1, 9, 9, 9, 9, 2, 2, 2, 2});
    put_bytes(req, {0, 0, 0, 11, 4, 0, 1, 0, 2, 2, 2, 3});
    put_bytes(req, {0, 0, 0, 5, 9, 9});
    EXPECT_EQ(print_ospf_bytes(finish(req)),
              "OSPFv2, LS-Request, length 54\n\tRouter-ID 1.1.1.1, Area 0.0.0.1, Authentication Type: none (0)"
              "\n\t  Advertising Router: 2.2.2.2, Router LSA (1), LSA-ID: 9.9.9.9"
              "\n\t  Advertising Router: 2.2.2.3, Domain Wide Opaque LSA (11), Opaque-Type: Router Information LSA "
              "(4), Opaque-ID: 256 [|ospf2]");
}
