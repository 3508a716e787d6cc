// OSPFv3 printer: packets two routers exchanged while forming an adjacency
// with the authentication trailer, LSA types they did not send, an LLS
// block, checksums, bad lengths and a truncation sweep.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Compares the text print_packet gives for OSPFv3 over IPv6 with expected strings. Whole Ethernet
// frames are kept as hex constants; ospf6_text() prints one and drops what precedes the OSPF part,
// and with() makes damaged copies at offsets counted from ospf_at. The message and bad-length
// tests are tables of rows compared in a loop, while the sweep prints one update at each capture
// length and checks each text against the full one. The constants are not modified, so the tests
// are independent of each other.
const unsigned all = ~0u;

// The packet's text from the OSPF printer on.
std::string ospf6_text(const bytes &frame, const char *options, unsigned caplen = all)
{
    std::string text = print_packet(DLT_EN10MB, frame, options, caplen);
    // The version digit is left out of the search, so a packet patched to version 2 is found too
    // and its "OSPFv2" text can be compared.
    size_t at = text.find("OSPFv");
    // Without the name the full text comes back behind a prefix no expected string has, so the row
    // fails and shows what was printed.
    return at == std::string::npos ? "<no OSPF> " + text : text.substr(at);
}

// Hello from 10.0.0.1 with its neighbour 10.0.0.2 and an HMAC-SHA-256
// authentication trailer (SA 7, sequence 2).
const bytes hello = from_hex(
    "33330000000556921cfef38386dd6c010a5500585901fe800000000000005492"
    "1cfffefef383ff020000000000000000000000000005030100280a0000010000"
    "00000000000000000002010005130001000400000000000000000a0000020001"
    "0030000000070000000000000002d28388b9271b53527b1a5fd40d9bd051ce63"
    "06fd1ecbb66dc5c353a100d02276");

// Database Description with four LSA headers.
const bytes dd = from_hex(
    "f2c4a493688656921cfef38386dd6c096ba2009c5901fe800000000000005492"
    "1cfffefef383fe80000000000000f0c4a4fffe9368860302006c0a0000010000"
    "0000000000000000051305dc0000d8cd439100024005000000010a0000018000"
    "00019b81002400012001000000000a00000180000001db470018000120090000"
    "00000a00000180000001cce0002c00010008000000020a0000018000000146a3"
    "003800010030000000070000000000000005b1dfdbf24cc3eaa8151ed1edd17b"
    "9a8a607a04cc1ffc493b841597266faeaf60");

// LS-Request for the four LSAs of the other router.
const bytes lsr = from_hex(
    "56921cfef383f2c4a493688686dd6c096ba200705901fe80000000000000f0c4"
    "a4fffe936886fe8000000000000054921cfffefef383030300400a0000020000"
    "00000000000000004005000000010a00000100002001000000000a0000010000"
    "2009000000000a00000100000008000000020a00000100010030000000070000"
    "000000000006bc180f675285d0c68f8eebfb20f96dc35d6894550c79ec1e5279"
    "14c3d9a6d8d4");

// LS-Update: AS-External, Router, Intra-Area-Prefix and Link LSAs.
const bytes lsu4 = from_hex(
    "f2c4a493688656921cfef38386dd6c096ba200e45901fe800000000000005492"
    "1cfffefef383fe80000000000000f0c4a4fffe936886030400b40a0000010000"
    "0000000000000000000400034005000000010a000001800000019b8100240400"
    "27103000000020010db80099000000022001000000000a00000180000001db47"
    "00180300011300022009000000000a00000180000001cce0002c000120010000"
    "00000a0000014000000a20010db80012000000020008000000020a0000018000"
    "000146a3003801000113fe8000000000000054921cfffefef383000000014000"
    "000020010db80012000000010030000000070000000000000008f844089fca05"
    "1bfd3f378d5d91deb24cd35560eb0388724af3a0c1304c5fd672");

// LS-Update: a Router LSA with its transit link and an Intra-Area-Prefix LSA.
const bytes lsu_router = from_hex(
    "33330000000556921cfef38386dd6c010a55008c5901fe800000000000005492"
    "1cfffefef383ff0200000000000000000000000000050304005c0a0000010000"
    "0000000000000000000200012001000000000a00000180000002975e00280300"
    "01130200000a00000002000000020a00000200012009000000000a0000018000"
    "00021ce0002000002001000000000a0000010001003000000007000000000000"
    "000dac87cc2c7b5922f521602afc60c59b93f513c614739ed48b09edb1e5706e"
    "9f34");

// LS-Ack of seven LSA headers.
const bytes lsack = from_hex(
    "33330000000556921cfef38386dd6c010a5500b85901fe800000000000005492"
    "1cfffefef383ff020000000000000000000000000005030500880a0000010000"
    "00000000000000034005000000010a0000028000000195860024000220010000"
    "00000a00000280000001d250001800022009000000000a0000028000000126d5"
    "002000010008000000020a000002800000010d78003800012002000000020a00"
    "0002800000019171002000012009000000020a00000280000001268a002c0001"
    "003000000007000000000000000beb2c367b6be70bb1d688831b32439391bec1"
    "3a97c2a96e0d7c617afe47ef055d");

// LS-Update in area 1 with a correct checksum: Inter-Area-Prefix,
// Inter-Area-Router and an NSSA LSA with forwarding address, tag and
// referenced LS-ID.
const bytes lsu_area = from_hex(
    "33330000000500005e00530186dd6000000000945901fe800000000000000000"
    "000000000001ff020000000000000000000000000005030400940a0000010000"
    "0001389800000000000300052003000000030a00000180000002b23900240000"
    "00144000000020010db80001000000052004000000040a00000180000003a143"
    "0020000000130000001e0a00000900052007000000070a0000018000000423a6"
    "003c070000283808200120010db80077000020010db800120000000000000000"
    "00090000123400000005");

// Hello with the L option and an LLS block holding the extended options
// (LSDB resynchronisation), checksum over the packet.
const bytes hello_lls = from_hex(
    "33330000000500005e00530286dd6000000000345901fe800000000000000000"
    "000000000002ff020000000000000000000000000005030100280a0000020000"
    "0000d37c00000000000301000213000a00280a0000020a0000010a0000010000"
    "00030001000400000001");

// Holds only while the IPv6 header is followed directly by OSPF, as here, where its next-header
// byte is 0x59, or 89. Byte n of the OSPF packet is ospf_at + n; a frame with extension headers
// would need another offset.
constexpr size_t ospf_at = 14 + 40; // the OSPF header in these frames

// Works on its own copy and overwrites in place, so at plus the count of values must not pass the
// end of b. Neither the packet checksum nor an LSA checksum is recomputed, which is why most
// damaged rows also expect "(incorrect)".
bytes with(bytes b, size_t at, std::initializer_list<uint8_t> v)
{
    for (uint8_t x : v)
        b[at++] = x;
    return b;
}

// Shared by the -v row and the -vv row, which adds only the digest line. The packet length of 40
// leaves out the trailer: the IPv6 payload is 0x58, or 88 bytes, and 88 - 40 = 48 is the trailer,
// made of 16 fixed bytes and a 32-byte digest. Both designated router fields are zero in this
// frame, so there is no line for them. Its packet checksum is zero and is printed without a
// verdict.
const std::string hello_v =
    "OSPFv3, Hello, router 10.0.0.1, area 0.0.0.0, length 40"
    "\n\tRouter-ID 10.0.0.1, Backbone Area, Instance 0, checksum 0x0000"
    "\n\tOptions [V6, External, Router, AF, Authentication Trailer], Interface-ID 2, Priority 1"
    "\n\t  Hello Timer 1s, Dead Timer 4s"
    "\n\t  Neighbor List:"
    "\n\t    10.0.0.2"
    "\n\tAuthentication Trailer, HMAC Cryptographic Authentication (1), length 48: SA-ID 7, Sequence 2";

// Covers the five message types, both with the trailer and with a real packet checksum. LSA
// checksums get a verdict only in an LS-Update, where the body is there to sum; Database
// Description has bare headers. The AS-External LSA has checksum 0x9b81 at age 2 in dd and at age
// 3 in lsu4, because the LSA checksum leaves out the age.
TEST(Ospf6, Messages)
{
    // Local to the test, as BadLengths declares its own. The frame is held by value, so a patched
    // copy from with() lives as long as the table.
    struct row {
        const char *name;
        bytes frame;
        const char *options;
        std::string expected;
    };
    // The lengths follow from the contents. The 16-byte OSPF header and an LSA count of four bytes
    // come before the LSAs, so lsu4 has 16 + 4 + 36 + 24 + 44 + 56 = 180. The LS-Ack has 136, or
    // 16 plus six LSA headers of 20. Prefixes fill whole 32-bit words: the /48 in the AS-External
    // LSA takes eight bytes, and 20 + 4 + 4 + 8 = 36. The LLS block counts its length in words, so
    // the value 3 prints as 12.
    const std::vector<row> rows = {
        {"hello summary", hello, "-n", "OSPFv3, Hello, router 10.0.0.1, area 0.0.0.0, length 40"},
        {"hello -v", hello, "-n -v", hello_v},
        {"hello -vv: the digest", hello, "-n -vv",
         hello_v + "\n\t  Digest d28388b9271b53527b1a5fd40d9bd051ce6306fd1ecbb66dc5c353a100d02276"},
        {"database description", dd, "-n -v",
         "OSPFv3, Database Description, router 10.0.0.1, area 0.0.0.0, length 108"
         "\n\tRouter-ID 10.0.0.1, Backbone Area, Instance 0, checksum 0x0000"
         "\n\tOptions [V6, External, Router, AF, Authentication Trailer], DD Flags [none], MTU 1500, Sequence 0xd8cd4391"
         "\n\t  AS-External (0x4005), length 36: Advertising Router 10.0.0.1, LS-ID 0.0.0.1, seq 0x80000001, age 2s, checksum 0x9b81"
         "\n\t  Router (0x2001), length 24: Advertising Router 10.0.0.1, LS-ID 0.0.0.0, seq 0x80000001, age 1s, checksum 0xdb47"
         "\n\t  Intra-Area-Prefix (0x2009), length 44: Advertising Router 10.0.0.1, LS-ID 0.0.0.0, seq 0x80000001, age 1s, checksum 0xcce0"
         "\n\t  Link (0x0008), length 56: Advertising Router 10.0.0.1, LS-ID 0.0.0.2, seq 0x80000001, age 1s, checksum 0x46a3"
         "\n\tAuthentication Trailer, HMAC Cryptographic Authentication (1), length 48: SA-ID 7, Sequence 5"},
        {"ls-request", lsr, "-n -v",
         "OSPFv3, LS-Request, router 10.0.0.2, area 0.0.0.0, length 64"
         "\n\tRouter-ID 10.0.0.2, Backbone Area, Instance 0, checksum 0x0000"
         "\n\t  AS-External (0x4005): Advertising Router 10.0.0.1, LS-ID 0.0.0.1"
         "\n\t  Router (0x2001): Advertising Router 10.0.0.1, LS-ID 0.0.0.0"
         "\n\t  Intra-Area-Prefix (0x2009): Advertising Router 10.0.0.1, LS-ID 0.0.0.0"
         "\n\t  Link (0x0008): Advertising Router 10.0.0.1, LS-ID 0.0.0.2"
         "\n\tAuthentication Trailer, HMAC Cryptographic Authentication (1), length 48: SA-ID 7, Sequence 6"},
        {"ls-update of four", lsu4, "-n -v",
         "OSPFv3, LS-Update, router 10.0.0.1, area 0.0.0.0, length 180"
         "\n\tRouter-ID 10.0.0.1, Backbone Area, Instance 0, checksum 0x0000"
         "\n\t4 LSAs"
         "\n\t  AS-External (0x4005), length 36: Advertising Router 10.0.0.1, LS-ID 0.0.0.1, seq 0x80000001, age 3s, checksum 0x9b81 (correct)"
         "\n\t    Flags [Type 2 Metric], Metric 10000"
         "\n\t    Prefix 2001:db8:99::/48, Options [none]"
         "\n\t  Router (0x2001), length 24: Advertising Router 10.0.0.1, LS-ID 0.0.0.0, seq 0x80000001, age 2s, checksum 0xdb47 (correct)"
         "\n\t    Flags [ABR, ASBR], Options [V6, External, Router, AF]"
         "\n\t  Intra-Area-Prefix (0x2009), length 44: Advertising Router 10.0.0.1, LS-ID 0.0.0.0, seq 0x80000001, age 2s, checksum 0xcce0 (correct)"
         "\n\t    Referenced Router (0x2001), LS-ID 0.0.0.0, Advertising Router 10.0.0.1, 1 prefix"
         "\n\t    Prefix 2001:db8:12::/64, Options [none], Metric 10"
         "\n\t  Link (0x0008), length 56: Advertising Router 10.0.0.1, LS-ID 0.0.0.2, seq 0x80000001, age 2s, checksum 0x46a3 (correct)"
         "\n\t    Priority 1, Options [V6, External, Router, AF], Link-local Address fe80::5492:1cff:fefe:f383, 1 prefix"
         "\n\t    Prefix 2001:db8:12::/64, Options [none]"
         "\n\tAuthentication Trailer, HMAC Cryptographic Authentication (1), length 48: SA-ID 7, Sequence 8"},
        {"router lsa with a transit link", lsu_router, "-n -v",
         "OSPFv3, LS-Update, router 10.0.0.1, area 0.0.0.0, length 92"
         "\n\tRouter-ID 10.0.0.1, Backbone Area, Instance 0, checksum 0x0000"
         "\n\t2 LSAs"
         "\n\t  Router (0x2001), length 40: Advertising Router 10.0.0.1, LS-ID 0.0.0.0, seq 0x80000002, age 1s, checksum 0x975e (correct)"
         "\n\t    Flags [ABR, ASBR], Options [V6, External, Router, AF]"
         "\n\t    Transit Network (2), metric 10: Interface-ID 2, Neighbor Interface-ID 2, Neighbor Router-ID 10.0.0.2"
         "\n\t  Intra-Area-Prefix (0x2009), length 32: Advertising Router 10.0.0.1, LS-ID 0.0.0.0, seq 0x80000002, age 1s, checksum 0x1ce0 (correct)"
         "\n\t    Referenced Router (0x2001), LS-ID 0.0.0.0, Advertising Router 10.0.0.1, 0 prefixes"
         "\n\tAuthentication Trailer, HMAC Cryptographic Authentication (1), length 48: SA-ID 7, Sequence 13"},
        {"ls-ack summary", lsack, "-n", "OSPFv3, LS-Ack, router 10.0.0.1, area 0.0.0.0, length 136"},
        {"inter-area and nssa lsas", lsu_area, "-n -v",
         "OSPFv3, LS-Update, router 10.0.0.1, area 0.0.0.1, length 148"
         "\n\tRouter-ID 10.0.0.1, Area 0.0.0.1, Instance 0, checksum 0x3898 (correct)"
         "\n\t3 LSAs"
         "\n\t  Inter-Area-Prefix (0x2003), length 36: Advertising Router 10.0.0.1, LS-ID 0.0.0.3, seq 0x80000002, age 5s, checksum 0xb239 (correct)"
         "\n\t    Metric 20"
         "\n\t    Prefix 2001:db8:1::/64, Options [none]"
         "\n\t  Inter-Area-Router (0x2004), length 32: Advertising Router 10.0.0.1, LS-ID 0.0.0.4, seq 0x80000003, age 5s, checksum 0xa143 (correct)"
         "\n\t    Options [V6, External, Router], Metric 30, Destination Router 10.0.0.9"
         "\n\t  NSSA (0x2007), length 60: Advertising Router 10.0.0.1, LS-ID 0.0.0.7, seq 0x80000004, age 5s, checksum 0x23a6 (correct)"
         "\n\t    Flags [Type 2 Metric, Forwarding Address, Tag], Metric 40"
         "\n\t    Prefix 2001:db8:77::/56, Options [Propagate]"
         "\n\t    Forwarding Address 2001:db8:12::9"
         "\n\t    Tag 0x00001234"
         "\n\t    Referenced Router (0x2001), LS-ID 0.0.0.5"},
        {"lls block", hello_lls, "-n -v",
         "OSPFv3, Hello, router 10.0.0.2, area 0.0.0.0, length 40"
         "\n\tRouter-ID 10.0.0.2, Backbone Area, Instance 0, checksum 0xd37c (correct)"
         "\n\tOptions [V6, External, Router, LLS], Interface-ID 3, Priority 1"
         "\n\t  Hello Timer 10s, Dead Timer 40s"
         "\n\t  Designated Router 10.0.0.2, Backup Designated Router 10.0.0.1"
         "\n\t  Neighbor List:"
         "\n\t    10.0.0.1"
         "\n\tLLS, checksum 0x0000, length 12"
         "\n\t  Extended Options and Flags (1), length 4: [LSDB Resynchronization]"},
        // Damage: a packet checksum and an LSA checksum that do not add up.
        {"bad packet checksum", with(hello_lls, ospf_at + 12, {0xd3, 0x7d}), "-n -v",
         "OSPFv3, Hello, router 10.0.0.2, area 0.0.0.0, length 40"
         "\n\tRouter-ID 10.0.0.2, Backbone Area, Instance 0, checksum 0xd37d (incorrect)"
         "\n\tOptions [V6, External, Router, LLS], Interface-ID 3, Priority 1"
         "\n\t  Hello Timer 10s, Dead Timer 40s"
         "\n\t  Designated Router 10.0.0.2, Backup Designated Router 10.0.0.1"
         "\n\t  Neighbor List:"
         "\n\t    10.0.0.1"
         "\n\tLLS, checksum 0x0000, length 12"
         "\n\t  Extended Options and Flags (1), length 4: [LSDB Resynchronization]"},
        {"bad lsa checksum", with(lsu_area, ospf_at + 20 + 16, {0xb2, 0x3a}), "-n -v",
         "OSPFv3, LS-Update, router 10.0.0.1, area 0.0.0.1, length 148"
         "\n\tRouter-ID 10.0.0.1, Area 0.0.0.1, Instance 0, checksum 0x3898 (incorrect)"
         "\n\t3 LSAs"
         "\n\t  Inter-Area-Prefix (0x2003), length 36: Advertising Router 10.0.0.1, LS-ID 0.0.0.3, seq 0x80000002, age 5s, checksum 0xb23a (incorrect, should be 0xb239)"},
    };
    // A mismatch does not end the loop, so each row that differs is reported by its name.
    for (const row &r : rows) {
        std::string text = ospf6_text(r.frame, r.options);
        // The bad-LSA row only compares the start.
        if (std::string(r.name) == "bad lsa checksum")
            text = text.substr(0, r.expected.size());
        EXPECT_EQ(text, r.expected) << r.name;
    }
}

// Patches one length, type or version byte at a time and pins where printing stops. A bad prefix
// inside an LSA ends only that LSA and the next is still printed, since the LSA's own length of 36
// still says where it ends. A bad LSA length ends the whole list.
TEST(Ospf6, BadLengths)
{
    // Same fields as in the Messages test, but here the expected text is always compared in full.
    struct row {
        const char *name;
        bytes frame;
        const char *options;
        std::string expected;
    };
    // The first LSA of lsu_area starts at ospf_at + 20.
    const size_t lsa = ospf_at + 20;
    // The base frame hello_lls has 52 bytes of payload, so a packet length of 128 is too long and
    // 8 is below the 16-byte header. In an LSA the length is at offset 18 and the first prefix
    // length at 24, after the 20-byte header and the metric. An LSA length of 28 has room for the
    // metric and the four bytes before the prefix but none for the prefix; 16 is less than the
    // header itself, so no checksum verdict is given. The unknown type dumps the 40 - 16 = 24
    // bytes after the OSPF header.
    const std::vector<row> rows = {
        {"packet length beyond the payload", with(hello_lls, ospf_at + 2, {0x00, 0x80}), "-n",
         "OSPFv3, Hello, router 10.0.0.2, area 0.0.0.0, length 128 [bad length 128]"},
        {"packet length below the header", with(hello_lls, ospf_at + 2, {0x00, 0x08}), "-n -v",
         "OSPFv3, Hello, router 10.0.0.2, area 0.0.0.0, length 8 [bad length 8]"},
        {"prefix longer than 128 bits", with(lsu_area, lsa + 24, {0x81}), "-n -v",
         "OSPFv3, LS-Update, router 10.0.0.1, area 0.0.0.1, length 148"
         "\n\tRouter-ID 10.0.0.1, Area 0.0.0.1, Instance 0, checksum 0x3898 (incorrect)"
         "\n\t3 LSAs"
         "\n\t  Inter-Area-Prefix (0x2003), length 36: Advertising Router 10.0.0.1, LS-ID 0.0.0.3, seq 0x80000002, age 5s, checksum 0xb239 (incorrect, should be 0x7b2f)"
         "\n\t    Metric 20"
         "\n\t    Prefix  [bad prefix length 129]"
         "\n\t  Inter-Area-Router (0x2004), length 32: Advertising Router 10.0.0.1, LS-ID 0.0.0.4, seq 0x80000003, age 5s, checksum 0xa143 (correct)"
         "\n\t    Options [V6, External, Router], Metric 30, Destination Router 10.0.0.9"
         "\n\t  NSSA (0x2007), length 60: Advertising Router 10.0.0.1, LS-ID 0.0.0.7, seq 0x80000004, age 5s, checksum 0x23a6 (correct)"
         "\n\t    Flags [Type 2 Metric, Forwarding Address, Tag], Metric 40"
         "\n\t    Prefix 2001:db8:77::/56, Options [Propagate]"
         "\n\t    Forwarding Address 2001:db8:12::9"
         "\n\t    Tag 0x00001234"
         "\n\t    Referenced Router (0x2001), LS-ID 0.0.0.5"},
        {"lsa length shorter than its body", with(lsu_area, lsa + 18, {0x00, 0x1c}), "-n -v",
         "OSPFv3, LS-Update, router 10.0.0.1, area 0.0.0.1, length 148"
         "\n\tRouter-ID 10.0.0.1, Area 0.0.0.1, Instance 0, checksum 0x3898 (incorrect)"
         "\n\t3 LSAs"
         "\n\t  Inter-Area-Prefix (0x2003), length 28: Advertising Router 10.0.0.1, LS-ID 0.0.0.3, seq 0x80000002, age 5s, checksum 0xb239 (incorrect, should be 0x617a)"
         "\n\t    Metric 20"
         "\n\t    Prefix  [bad length 28]"},
        {"lsa length below its header", with(lsu_area, lsa + 18, {0x00, 0x10}), "-n -v",
         "OSPFv3, LS-Update, router 10.0.0.1, area 0.0.0.1, length 148"
         "\n\tRouter-ID 10.0.0.1, Area 0.0.0.1, Instance 0, checksum 0x3898 (incorrect)"
         "\n\t3 LSAs"
         "\n\t  Inter-Area-Prefix (0x2003), length 16: Advertising Router 10.0.0.1, LS-ID 0.0.0.3, seq 0x80000002, age 5s, checksum 0xb239 [bad length 16]"},
        {"unknown message type, -vv", with(hello_lls, ospf_at + 1, {0x07}), "-n -vv",
         "OSPFv3, Unknown (7), router 10.0.0.2, area 0.0.0.0, length 40"
         "\n\tRouter-ID 10.0.0.2, Backbone Area, Instance 0, checksum 0xd37c (incorrect)"
         "\n\t  0x0000:  0000 0003 0100 0213 000a 0028 0a00 0002"
         "\n\t  0x0010:  0a00 0001 0a00 0001"},
        {"version 2 over IPv6", with(hello_lls, ospf_at, {0x02}), "-n -v", "OSPFv2, Hello, length 52"},
    };
    // No shortening as in Messages: a row here must also show that nothing more is printed after
    // the point where the printer stops.
    for (const row &r : rows)
        EXPECT_EQ(ospf6_text(r.frame, r.options), r.expected) << r.name;
}

// Cut at every byte of an update and its trailer: each text is the full
// text up to some point and then the marker; checksum verdicts need the
// whole packet, so they are left out of the comparison.
TEST(Ospf6, TruncationSweep)
{
    // Takes its argument by value, so the entry in cuts keeps its verdicts. One pattern is enough
    // for lsu4: it is printed with no key option, its packet checksum has no verdict, and its four
    // LSA checksums are correct.
    auto strip = [](std::string s) {
        // Searches again from the start after each removal until none is left. The 10 is the
        // length of " (correct)" with its leading space; a change to the pattern must change it
        // too.
        for (size_t at; (at = s.find(" (correct)")) != std::string::npos;)
            s.erase(at, 10);
        return s;
    };
    // Printed at -vv so that the digest line is part of the reference, and cuts inside the digest
    // are compared as well.
    const std::string full = strip(ospf6_text(lsu4, "-n -vv"));
    // Starts at ospf_at, so the first entry has the link and IPv6 headers but not one byte of
    // OSPF.
    std::vector<std::string> cuts = print_every_cut(DLT_EN10MB, lsu4, "-n -vv", ospf_at);
    // One text for each capture length from ospf_at to the whole frame, both ends included: lsu4
    // has 282 bytes, so 282 - 54 + 1 = 229. This also makes sure that cuts is not empty before
    // back() is called at the end.
    ASSERT_EQ(cuts.size(), lsu4.size() - ospf_at + 1);
    // Leaves out the last entry, the uncut frame, which has no marker and is checked after the
    // loop.
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        std::string text = cuts[i];
        size_t at = text.find("OSPFv");
        // A cut can come too early for the name and version to be printed. Such a text must still
        // have the marker somewhere, but there is nothing to compare with full, and substr() with
        // npos would throw.
        if (at == std::string::npos) {
            EXPECT_NE(text.find("[|ospf3]"), std::string::npos) << "cut " << i;
            continue;
        }
        // Drops the link and IPv6 text first, so that both sides of the comparison start at
        // "OSPFv".
        text = strip(text.substr(at));
        const std::string marker = " [|ospf3]";
        // Ends the test if the text is shorter than the marker, since the size subtractions below
        // are unsigned and would wrap.
        ASSERT_GE(text.size(), marker.size()) << "cut " << i;
        // The marker must be the very end of the text: nothing may be printed after the point
        // where the data ran out.
        EXPECT_EQ(text.substr(text.size() - marker.size()), marker) << "cut " << i << ": " << text;
        std::string before = text.substr(0, text.size() - marker.size());
        // Checks that what came before the marker is a beginning of the full text, so a cut may
        // not change a value or print a partial one. If before were longer than full, substr()
        // would return just full and the comparison would fail.
        EXPECT_EQ(full.substr(0, before.size()), before) << "cut " << i;
    }
    // The search is for "[|" without a protocol name, so a truncation marker from another printer
    // in the chain would fail here too.
    EXPECT_EQ(strip(text_after(cuts.back(), "IP6 ")).find("[|"), std::string::npos);
}

} // namespace
