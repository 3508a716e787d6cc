// NFLOG messages as the kernel's nfnetlink_log sends them: a packet logged
// on input from an Ethernet device with a prefix, a mark, the hardware
// header and the socket's owner, then the IPv4 packet itself.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Header (IPv4, version 0, group 5) and the TLVs in the kernel's order.
const bytes logged = from_hex(
    "02000005"
    "08000100 08000100"                             // packet header: IPv4, LOCAL_IN
    "09000a00 696e3a20 00000000"                    // prefix "in: "
    "08000400 00000002"                             // in interface 2
    "08000200 0000002a"                             // mark
    "10000800 00060000 02000000 00010000"           // hardware address
    "06000f00 00010000"                             // hardware type Ethernet
    "06001100 000e0000"                             // hardware header length
    "12001000 02000000 00020200 00000001 08000000"  // hardware header
    "14000300 00000000 6b36ec80 00000000 0003d090"  // timestamp
    "08000b00 000003e8"                             // uid
    "08000e00 00000064"                             // gid
    "24000900 45000020 12340000 4001e4a5 c0000201 c0000202 08003331 00070001 61626364");

// With -n alone the logged packet prints like plain IP, with nothing from the NFLOG layer. Length
// 12 is the ICMP part: the IPv4 total length 0x0020 is 32, less the 20-byte header.
const std::string icmp = "IP 192.0.2.1 > 192.0.2.2: ICMP echo request, id 7, seq 1, length 12";
// With -e -v this text follows the payload TLV's "length 36: " on the same line, so it has no
// leading "IP ". The id 4660 is 0x1234 in the packet.
const std::string icmp_v = "(tos 0x0, ttl 64, id 4660, offset 0, flags [none], proto ICMP (1), length 32)\n"
                           "    192.0.2.1 > 192.0.2.2: ICMP echo request, id 7, seq 1, length 12";
const std::string icmp_e = "192.0.2.1 > 192.0.2.2: ICMP echo request, id 7, seq 1, length 12";
// The message length counts padding but the TLV lengths do not: the prefix TLV says 9 (4 of
// header, 4 of text, 1 NUL) and takes up 12 bytes. TLV lengths and types are little-endian in
// these bytes, while the values are big-endian. The string stops where the payload's own text
// begins, so a row can append either a decoded packet or a truncation mark.
const std::string tlvs = "NFLOG IPv4, version 0, resource 5, length 164"
                         "\n\t  Packet header (1), length 8: hardware protocol IPv4 (0x0800), hook LOCAL_IN (1)"
                         "\n\t  Prefix (10), length 9: \"in: \""
                         "\n\t  In interface (4), length 8: 2"
                         "\n\t  Mark (2), length 8: 0x0000002a"
                         "\n\t  Hardware address (8), length 16: 02:00:00:00:00:01"
                         "\n\t  Hardware type (15), length 6: Ethernet (1)"
                         "\n\t  Hardware header length (17), length 6: 14"
                         "\n\t  Hardware header (16), length 18: 0200000000020200000000010800"
                         "\n\t  Timestamp (3), length 20: 1798761600.250000"
                         "\n\t  UID (11), length 8: 1000"
                         "\n\t  GID (14), length 8: 100"
                         "\n\t  Payload (9), length 36: ";

// Joins hex text, not bytes, to a 4-byte header for IPv4, version 0, group 5. The caller writes
// out the padding of each TLV, since nothing here aligns them to 4 bytes.
bytes with_tlv(const char *tlv)
{
    return from_hex((std::string("02000005") + tlv).c_str());
}

TEST(NflogPrint, Levels)
{
    // Family 7 selects no packet decoder, so the four bytes after the payload TLV's header are
    // expected as a hex dump. The length is 4 + 8 = 12.
    const bytes unknown_family = from_hex("07000001 08000900 deadbeef");
    // A number at the end of a row is the capture length. At 140 the cut is 8 bytes into the IPv4
    // header, which starts at 132, so the TLV list is complete and IP reports the truncation. At
    // 18 it falls two characters into the prefix text, which starts at 16. The zero-length TLV
    // stands last in its row, because a walk that steps by the length could not move past it.
    std::vector<print_case> rows = {
        {"packet alone", logged, "-n", icmp},
        {"header with -e", logged, "-n -e", "NFLOG IPv4, version 0, resource 5, length 164: " + icmp_e},
        {"every TLV with -e -v", logged, "-n -e -v", tlvs + icmp_v},
        {"-vv dumps the undecoded TLVs", with_tlv("0c001300 00000002 00000000 0c001200 01020304 05060708"), "-n -e -vv",
         "NFLOG IPv4, version 0, resource 5, length 28"
         "\n\t  Conntrack info (19), length 12 [bad length 12]"
         "\n\t  Conntrack (18), length 12"
         "\n\t    0x0000:  0102 0304 0506 0708"},
        {"conntrack info, sequences, hook names", with_tlv("08001300 00000002 08000c00 00000007 08000d00 00000009"
                                                          "08000100 86dd0300"),
         "-n -e -v",
         "NFLOG IPv4, version 0, resource 5, length 36"
         "\n\t  Conntrack info (19), length 8: NEW (2)"
         "\n\t  Sequence (12), length 8: 7"
         "\n\t  Global sequence (13), length 8: 9"
         "\n\t  Packet header (1), length 8: hardware protocol IPv6 (0x86dd), hook LOCAL_OUT (3)"},
        {"unknown TLV type, bad lengths", with_tlv("05006300 aa000000 0a000200 00000001 00000000 00000300"), "-n -e -v",
         "NFLOG IPv4, version 0, resource 5, length 28"
         "\n\t  Unknown (99), length 5"
         "\n\t  Mark (2), length 10 [bad length 10]"
         "\n\t  Timestamp (3), [bad length 0]"},
        {"unknown family dumps the payload", unknown_family, "-n -e -v",
         "NFLOG family 7, version 0, resource 1, length 12"
         "\n\t  Payload (9), length 8: "
         "\n\t0x0000:  dead beef                                ...."},
        {"cut in the payload TLV", logged, "-n -e -v", tlvs + "[|ip]", 140},
        {"cut in the prefix", logged, "-n -e -v",
         "NFLOG IPv4, version 0, resource 5, length 164"
         "\n\t  Packet header (1), length 8: hardware protocol IPv4 (0x0800), hook LOCAL_IN (1)"
         "\n\t  Prefix (10), length 9: \"in\" [|nflog]",
         18},
    };
    // The rows leave out the link type, so it is filled in here before run_cases uses them; this
    // is why the table is not const.
    for (print_case &r : rows)
        r.dlt = DLT_NFLOG;
    run_cases(rows);
}

TEST(NflogPrint, CheckedSweepEveryCut)
{
    CHECKED_SWEEP();
    for (const char *options : {"-n", "-n -e", "-n -e -v", "-n -e -vv"}) {
        SCOPED_TRACE(options);
        // The sweep starts at 0, so an index into the texts is a capture length. The bound 160
        // below is 128 bytes before the payload TLV, 4 of its header, 20 of IPv4 and 8 of ICMP;
        // adding a TLV to the message moves it.
        std::vector<std::string> texts = print_every_cut(DLT_NFLOG, logged, options, 0);
        // Every cut before the ICMP echo's data shows; the echo's data is
        // not printed, so a cut inside it does not.
        for (size_t cut = 0; cut < 160; ++cut) {
            SCOPED_TRACE(cut);
            // A hex dump is accepted in place of a truncation mark, so a cut that leaves the
            // printer dumping raw bytes passes too.
            EXPECT_TRUE(has_truncation_mark(texts[cut]) || texts[cut].find("0x0000:") != std::string::npos)
                << texts[cut];
        }
    }
}

} // namespace
