// OSPF version 2 packets through the real print path.
#include "tests/builders.h"
#include "tests/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds OSPF packets byte by byte, wraps them in Ethernet and IPv4, and checks the text that
// print_packet produces for them. A packet starts with ospf_header, gets its body appended and
// then goes through finish, which writes the length from the bytes present at that moment. Bytes
// appended after finish are therefore IPv4 payload outside the OSPF packet, and the digest,
// trailing-data and link-local tests depend on that order. lsa_header and lsa make the pieces that
// ls_update counts, joins and finishes. print_ospf_bytes does the printing and trims the text; the
// adjacency test instead hands whole frames to run_cases.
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

// Takes the packet by value, so the caller's bytes keep their old length field; use the returned
// copy. Call it after the last byte that belongs to the packet has been appended.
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

// The LSA count sits at offset 24, right after the common header, so the first LSA starts at
// offset 28. The count comes from the number of list elements and not from their bytes, so an
// element has to be exactly one LSA for the two to agree.
bytes ls_update(std::initializer_list<bytes> lsas)
{
    bytes b = ospf_header(4);
    put32(b, unsigned(lsas.size()));
    for (const bytes &l : lsas)
        put_bytes(b, l);
    return finish(b);
}

// caplen counts OSPF bytes only: the 34 added to it are 14 bytes of Ethernet and 20 of IPv4
// header, so 50 captures 84 bytes of the frame. The default ~0u is passed on unchanged, since
// adding 34 would wrap it round to a tiny capture.
std::string print_ospf_bytes(const bytes &ospf, const char *options = "-v -n", unsigned caplen = ~0u)
{
    bytes frame = eth_ipv4(89, {10, 0, 0, 1}, {224, 0, 0, 5}, ospf);
    std::string text = print_packet(DLT_EN10MB, frame, options, caplen == ~0u ? caplen : 34 + caplen);
    // Keep only the OSPF text after the IPv4 header's own text.
    size_t at = text.find("OSPFv");
    // A packet cut too early for the version to be printed has no "OSPFv" in its text. The whole
    // line is returned then, so a test can still compare it.
    return at == std::string::npos ? text : text.substr(at);
}

// 24 bytes of header and 20 of fixed fields put the neighbour list at offset 44; two neighbours of
// 4 bytes make the packet 52 bytes long. The packet is already finished, so whatever a caller
// appends falls outside it.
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
    // Type 7 has no name in the printer. Even under -v the output stops after the summary line,
    // without the router ID and area.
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
    // The password ends at the first zero byte, so the 'x' behind it must not show up in the text.
    bytes simple = finish(ospf_header(5, 1, {'s', 'e', 'c', 'r', 'e', 't', 0, 'x'}));
    EXPECT_EQ(print_ospf_bytes(simple),
              "OSPFv2, LS-Ack, length 24\n\tRouter-ID 1.1.1.1, Area 0.0.0.1, Authentication Type: simple (1)"
              "\n\tSimple text password: secret");
    // The digest after the packet is neither counted nor decoded.
    bytes md5 = finish(ospf_header(5, 2, {0, 0, 7, 16, 0, 0, 0, 0x2a}));
    // Appended after finish, so the packet's own length stays 24. The summary must also say 24,
    // with no "[len ...]" part, although the IPv4 payload is now 40 bytes.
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
    // A bare 24-byte header is enough here: with version 3 the printer still shows the common
    // header and then gives up on the body, so no Hello fields are missed.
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
    // Ten bytes end inside the area ID, and without -v not even the summary is printed. No "OSPFv"
    // is found, so the expected text starts with the IPv4 addresses; the two spaces in a row come
    // from the end of ip_prefix and the start of the mark.
    EXPECT_EQ(print_ospf_bytes(ack, "-n", 10), std::string(ip_prefix) + " [|ospf2]");
    // Twenty bytes end halfway through the authentication data. The authentication type at offset
    // 14 is captured, but the line is still cut before it.
    EXPECT_EQ(print_ospf_bytes(ack, "-v -n", 20),
              "OSPFv2, LS-Ack, length 64 [len 44]\n\tRouter-ID 1.1.1.1, Area 0.0.0.1 [|ospf2]");
}

TEST(Ospf, DatabaseDescriptionAndRequest)
{
    bytes dd = ospf_header(2);
    put16(dd, 1500);
    // 0x42 is 0x40 (Opaque) plus 0x02 (External), and the flags 0x07 that follow are Init, More
    // and Master together.
    put8(dd, 0x42);
    put8(dd, 0x07);
    put32(dd, 0x1234);
    // For opaque LSA types the ID is split: 0x01000005 is opaque type 1 in the top byte and opaque
    // ID 5 in the lower 24 bits.
    put_bytes(dd, lsa_header(10, 0x01000005, 4, 0x40));
    bytes bad = lsa_header(1, 1, 0);
    // Offset 18 is the LSA length. A value of 12 cannot even cover the 20-byte header, so the
    // printer reports it in place of the header's lines. The packet length is still 24 + 8 + 20 +
    // 20 = 72, because finish counts bytes and not LSA lengths.
    set16(bad, 18, 12);
    put_bytes(dd, bad);
    EXPECT_EQ(print_ospf_bytes(finish(dd)),
              "OSPFv2, Database Description, length 72\n\tRouter-ID 1.1.1.1, Area 0.0.0.1, Authentication Type: none (0)"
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

// A Database Description and an LS-Ack of one adjacency between two routers
// (router LSAs of 60 and 36 bytes, external LSAs of 36, a network LSA of 32):
// the headers lie 20 bytes apart whatever each LSA's length says.
TEST(Ospf, HeaderListsOfARealAdjacency)
{
    // Both strings are whole frames with Ethernet and IPv4 headers. The description is 24 + 8 + 7
    // * 20 = 172 bytes of OSPF and the acknowledgement 24 + 4 * 20 = 104. Stepping by an LSA's own
    // length, such as 36, instead of 20 would lose the next header.
    const bytes dd = from_hex(
        "62287ee3181c6621489130b1080045c000c0f7db00000159ac350a0900010a090002020200ac01010101000000007e39"
        "0000000000000000000005dc4200267d80fe00270205c63364ff0101010180000001f642002400270205c00002ff0101"
        "010180000001e5ee002400004201010101010101010180000003f893003c00270205c63364ff0202020280000001d85c"
        "002400270205cb00710002020202800000016ee70024001e4201020202020202020280000002b11b0024001e42020a09"
        "00020202020280000001f4fb0020");
    const bytes ack = from_hex(
        "01005e00000562287ee3181c080045c0007c7a950000015953c40a090002e00000050205006802020202000000006bae"
        "0000000000000000000000280205c63364ff0101010180000001f642002400280205c00002ff0101010180000001e5ee"
        "002400014201010101010101010180000003f893003c000142020a09000101010101800000012dc80020");
    const std::string ext1 = "\n\t  Advertising Router 1.1.1.1, seq 0x80000001, age 39s, length 16"
                             "\n\t    External LSA (5), LSA-ID: 198.51.100.255\n\t    Options: [External]"
                             "\n\t  Advertising Router 1.1.1.1, seq 0x80000001, age 39s, length 16"
                             "\n\t    External LSA (5), LSA-ID: 192.0.2.255\n\t    Options: [External]";
    const std::string router1 = "\n\t  Advertising Router 1.1.1.1, seq 0x80000003, age 0s, length 40"
                                "\n\t    Router LSA (1), LSA-ID: 1.1.1.1\n\t    Options: [External, Opaque]";
    const std::string dd_head = "OSPFv2, Database Description, length 172"
                                "\n\tRouter-ID 1.1.1.1, Backbone Area, Authentication Type: none (0)"
                                "\n\tOptions [External, Opaque], DD Flags [none], MTU: 1500, Sequence: 0x267d80fe";
    // The capture limit in the cut case counts from the start of the frame, unlike the one
    // print_ospf_bytes takes: 14 Ethernet, 20 IPv4, 72 for the fixed part and two LSA headers,
    // then 10 bytes of the third.
    run_cases(
        {
            {"database description, seven headers", dd, "-v -n",
             dd_head + ext1 + router1 +
                 "\n\t  Advertising Router 2.2.2.2, seq 0x80000001, age 39s, length 16"
                 "\n\t    External LSA (5), LSA-ID: 198.51.100.255\n\t    Options: [External]"
                 "\n\t  Advertising Router 2.2.2.2, seq 0x80000001, age 39s, length 16"
                 "\n\t    External LSA (5), LSA-ID: 203.0.113.0\n\t    Options: [External]"
                 "\n\t  Advertising Router 2.2.2.2, seq 0x80000002, age 30s, length 16"
                 "\n\t    Router LSA (1), LSA-ID: 2.2.2.2\n\t    Options: [External, Opaque]"
                 "\n\t  Advertising Router 2.2.2.2, seq 0x80000001, age 30s, length 12"
                 "\n\t    Network LSA (2), LSA-ID: 10.9.0.2\n\t    Options: [External, Opaque]"},
            // Cut 10 bytes into the third header.
            {"database description cut inside a header", dd, "-v -n", dd_head + ext1 + " [|ospf2]", 14 + 20 + 72 + 10},
            {"LS-Ack, four headers", ack, "-v -n",
             "OSPFv2, LS-Ack, length 104\n\tRouter-ID 2.2.2.2, Backbone Area, Authentication Type: none (0)"
             "\n\t  Advertising Router 1.1.1.1, seq 0x80000001, age 40s, length 16"
             "\n\t    External LSA (5), LSA-ID: 198.51.100.255\n\t    Options: [External]"
             "\n\t  Advertising Router 1.1.1.1, seq 0x80000001, age 40s, length 16"
             "\n\t    External LSA (5), LSA-ID: 192.0.2.255\n\t    Options: [External]"
             "\n\t  Advertising Router 1.1.1.1, seq 0x80000003, age 1s, length 40"
             "\n\t    Router LSA (1), LSA-ID: 1.1.1.1\n\t    Options: [External, Opaque]"
             "\n\t  Advertising Router 1.1.1.1, seq 0x80000001, age 1s, length 12"
             "\n\t    Network LSA (2), LSA-ID: 10.9.0.1\n\t    Options: [External, Opaque]"},
        },
        ": ");
}

TEST(Ospf, LsUpdateBodies)
{
    const std::string head = "OSPFv2, LS-Update, length ";
    // One row is one LSA and the exact text its body must give. Rows keep the default options
    // 0x02, because the loop finds the body by the "[External]" that value prints. TLV values are
    // padded to 4 bytes without counting the padding: the restart reason has length 1 but takes 4
    // bytes. The Link TLV's 24 bytes are three sub-TLVs of 8, the first padded the same way. Its
    // bandwidth is a float in bytes per second, 125,000,000, times 8 for 1000 Mbps.
    struct row {
        bytes lsa;
        const char *body; // text after the LSA header's lines
    } rows[] = {
        {lsa(1, 0x01010101, {0x03, 0, 0, 2, 9, 9, 9, 9, 10, 0, 0, 1, 1, 1, 0, 10, 1, 0, 0, 5,
                             10, 1, 0, 0, 255, 255, 255, 0, 3, 0, 0, 1}),
         "\n\t    Router LSA Options: [ABR, ASBR]"
         "\n\t      Neighbor Router-ID: 9.9.9.9, Interface Address: 10.0.0.1"
         "\n\t\ttopology default (0), metric 10\n\t\ttopology multicast (1), metric 5"
         "\n\t      Stub Network: 10.1.0.0, Mask: 255.255.255.0\n\t\ttopology default (0), metric 1"},
        {lsa(2, 1, {255, 255, 255, 0, 1, 1, 1, 1, 2, 2, 2, 2}),
         "\n\t    Mask 255.255.255.0\n\t    Connected Routers:\n\t      1.1.1.1\n\t      2.2.2.2"},
        {lsa(3, 1, {255, 0, 0, 0, 0, 0, 0, 20}), "\n\t    Mask 255.0.0.0\n\t\ttopology default (0) metric 20"},
        {lsa(4, 1, {0, 0, 0, 0, 1, 0, 1, 0}), "\n\t\ttopology multicast (1) metric 256"},
        {lsa(5, 1, {255, 255, 0, 0, 0x80, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0,
                    0, 0, 0, 7, 10, 0, 0, 9, 0, 0, 1, 2}),
         "\n\t    Mask 255.255.0.0\n\t\ttopology default (0), type 2, metric infinite"
         "\n\t\ttopology default (0), type 1, metric 7, forward 10.0.0.9, tag 0.0.1.2"},
        {lsa(6, 1, {0, 0, 0, 1, 1, 2, 3, 4, 0, 0, 0, 2, 5, 6, 7, 8, 0, 0, 0, 3, 0, 0, 0, 0}),
         "\n\t    Router Router-ID 1.2.3.4\n\t    Network Designated Router 5.6.7.8\n\t    unknown VertexType (3)"},
        {lsa(1, 1, {0, 0, 0, 1, 9, 9, 9, 9, 10, 0, 0, 1, 7, 0, 0, 1}),
         "\n\t    Router LSA Options: [none]\n\t      Unknown Router Link Type (7)"},
        {lsa(10, 0x04000000, {0, 1, 0, 4, 0, 0, 0, 0x30}),
         "\n\t    Router Capabilities TLV (1), length: 4, value: Capabilities: graceful restart capable, "
         "graceful restart helper"},
        {lsa(10, 0x04000000, {0, 1, 0, 8, 0, 0, 0, 0x30, 0, 0, 0, 0}),
         "\n\t    Router Capabilities TLV (1), length: 8, value: \n\t    Bogus length 8 != 4"},
        {lsa(9, 0x03000000, {0, 1, 0, 4, 0, 0, 0, 120, 0, 2, 0, 1, 1, 0, 0, 0, 0, 3, 0, 4, 10, 0, 0, 1}),
         "\n\t    Grace Period TLV (1), length 4, value: 120s"
         "\n\t    Graceful restart Reason TLV (2), length 1, value: Software Restart (1)"
         "\n\t    IPv4 interface address TLV (3), length 4, value: 10.0.0.1"},
        {lsa(10, 0x01000000, {0, 1, 0, 4, 1, 1, 1, 1, 0, 2, 0, 24, 0, 1, 0, 1, 1, 0, 0, 0,
                              0, 6, 0, 4, 0x4c, 0xee, 0x6b, 0x28, 0, 9, 0, 4, 0, 0, 0, 0xff}),
         "\n\t    Router Address TLV (1), length: 4, 1.1.1.1"
         "\n\t    Link TLV (2), length: 24"
         "\n\t      Link Type subTLV (1), length: 1, Point-to-point (1)"
         "\n\t      Maximum Bandwidth subTLV (6), length: 4, 1000.000 Mbps"
         "\n\t      Administrative Group subTLV (9), length: 4, 0x000000ff"},
        {lsa(10, 0x01000000, {0, 1, 0, 12, 1, 1, 1, 1}),
         "\n\t    Router Address TLV (1), length: 12\n\t    Bogus length 12 > 4"},
    };
    // Each row travels in an update of its own, so the text ends with that LSA's body and a plain
    // comparison to the end also catches surplus output.
    for (const row &r : rows) {
        bytes pkt = ls_update({r.lsa});
        std::string text = print_ospf_bytes(pkt);
        size_t at = text.find("Options: [External]");
        // This must stop the test: with npos, at + 19 would wrap to a small offset and compare the
        // wrong text.
        ASSERT_NE(at, std::string::npos) << text;
        // 19 is the length of "Options: [External]". Byte 3 of an LSA is its type, which names the
        // failing row in the message.
        EXPECT_EQ(text.substr(at + 19), r.body) << "LSA type " << int(r.lsa[3]);
        EXPECT_EQ(text.substr(0, head.size()), head);
    }
}

TEST(Ospf, LsUpdateFullTextAndTruncation)
{
    // The first LSA takes offsets 28 to 55, with its body from 48, and the second, a header with
    // no body, 56 to 75. The capture limits below are picked from these offsets.
    bytes two = ls_update({lsa(2, 0x0a000000, {255, 255, 255, 0, 1, 1, 1, 1}), lsa(4, 0x05050505, {})});
    const std::string first =
        "OSPFv2, LS-Update, length 76\n\tRouter-ID 1.1.1.1, Area 0.0.0.1, Authentication Type: none (0), 2 LSAs"
        "\n\t  LSA #1\n\t  Advertising Router 2.2.2.2, seq 0x80000001, age 1s, length 8"
        "\n\t    Network LSA (2), LSA-ID: 10.0.0.0\n\t    Options: [External]"
        "\n\t    Mask 255.255.255.0\n\t    Connected Routers:\n\t      1.1.1.1";
    EXPECT_EQ(print_ospf_bytes(two),
              first + "\n\t  LSA #2\n\t  Advertising Router 2.2.2.2, seq 0x80000001, age 1s, length 0"
                      "\n\t    ASBR Summary LSA (4), LSA-ID: 5.5.5.5\n\t    Options: [External]");
    // -vv adds the body's hex dump.
    EXPECT_NE(print_ospf_bytes(two, "-vv -n").find("Connected Routers:\n\t      1.1.1.1\n\t    0x0000:  ffff ff00 0101 0101"),
              std::string::npos);
    // Cut inside the first LSA's router list, then inside the second header.
    EXPECT_EQ(print_ospf_bytes(two, "-v -n", 54),
              "OSPFv2, LS-Update, length 76\n\tRouter-ID 1.1.1.1, Area 0.0.0.1, Authentication Type: none (0), 2 LSAs"
              "\n\t  LSA #1\n\t  Advertising Router 2.2.2.2, seq 0x80000001, age 1s, length 8"
              "\n\t    Network LSA (2), LSA-ID: 10.0.0.0\n\t    Options: [External]"
              "\n\t    Mask 255.255.255.0\n\t    Connected Routers: [|ospf2]");
    // 70 bytes leave 14 of the second header's 20. The "LSA #2" line comes from the counter and is
    // printed before the header is read.
    EXPECT_EQ(print_ospf_bytes(two, "-v -n", 70), first + "\n\t  LSA #2 [|ospf2]");
    bytes bogus = ls_update({lsa_header(1, 1, 0)});
    // The first LSA starts at 28 and its length is at 18 within it. With a length below 20 the
    // next LSA cannot be located, so the printer stops with the truncation mark.
    set16(bogus, 28 + 18, 8);
    EXPECT_EQ(print_ospf_bytes(bogus),
              "OSPFv2, LS-Update, length 48\n\tRouter-ID 1.1.1.1, Area 0.0.0.1, Authentication Type: none (0), 1 LSA"
              "\n\t  LSA #1\n\t    Bogus length 8 < header (20) [|ospf2]");
}

TEST(Ospf, LinkLocalSignalling)
{
    // 0x12 adds 0x10, the option bit announcing a link-local block, to the usual 0x02. The 16
    // bytes appended next follow the finished 52-byte Hello, hence "length 68 [len 52]". They hold
    // a 4-byte head, a TLV with a 4-byte value and an unknown TLV with none, which must be named
    // without upsetting the walk.
    bytes h = hello(0x12);
    put_bytes(h, {0xbe, 0xef, 0, 3, 0, 1, 0, 4, 0, 0, 0, 1, 0, 9, 0, 0});
    std::string text = print_ospf_bytes(h);
    EXPECT_NE(text.find("length 68 [len 52]"), std::string::npos) << text;
    size_t at = text.find("\n\t  LLS:");
    ASSERT_NE(at, std::string::npos) << text;
    // Comparing to the end of the text also proves that nothing is printed after the last TLV.
    EXPECT_EQ(text.substr(at), "\n\t  LLS: checksum: 0xbeef, length: 3"
                               "\n\t    Extended Options (1), length: 4\n\t      Options: 0x00000001 [LSDB resync]"
                               "\n\t    Unknown TLV (9), length: 0");
}
