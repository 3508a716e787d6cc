// PIM printers: version 2 messages of sparse and dense mode and the
// bootstrap mechanism (built as their standards lay them out, checked
// against another decoder), a hello FRR's pimd sent, version 1 and DVMRP
// in IGMP; checksums over IPv4 and the IPv6 pseudo-header, damaged
// encodings and a truncation sweep.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Compares the text printed for whole Ethernet frames with expected text. A row holds one frame,
// its print options and the text wanted from a mark word on; run sends it through text_from, which
// drops whatever precedes that mark. The frames in pim_rows serve the message test, and two of
// them are used again, by position, for the summary, damage and truncation tests. The IGMP test
// brings its own rows and goes through the same run.
struct row {
    const char *name;
    bytes frame;
    const char *options;
    // Starts with the mark passed to run, so the link and IP text in front of it is not compared.
    std::string expected;
};

// The packet's text from the mark on.
std::string text_from(const bytes &frame, const char *options, const char *mark, unsigned caplen = ~0u)
{
    std::string text = print_packet(DLT_EN10MB, frame, options, caplen);
    // The first occurrence counts, so the mark must not turn up earlier in the line, in the link
    // or IP text.
    size_t at = text.find(mark);
    // Without the mark the whole text comes back behind a label. The comparison then fails and
    // shows what was printed, where substr with npos would throw.
    return at == std::string::npos ? "<no mark> " + text : text.substr(at);
}

void run(const std::vector<row> &rows, const char *mark)
{
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each failing row by its
    // name.
    for (const row &r : rows)
        EXPECT_EQ(text_from(r.frame, r.options, mark), r.expected) << r.name;
}

// Overwrites bytes from offset at on and returns the result. b is taken by value, so the shared
// frames in pim_rows stay as they are. The new bytes must fit inside b, because nothing here makes
// it longer. Checksums are not recomputed, which is why a frame damaged behind its checksum field
// prints as incorrect.
bytes with(bytes b, size_t at, std::initializer_list<uint8_t> v)
{
    for (uint8_t x : v)
        b[at++] = x;
    return b;
}

// Holds for frames with an untagged Ethernet header and an IPv4 header without options. The IPv6
// hello in the table has a 40-byte IP header, so this offset does not fit it.
constexpr size_t pim_at = 14 + 20; // the PIM header in the IPv4 frames

// The order of the rows matters: the tests below take the join/prune message as row 0 and the
// bootstrap message as row 4, so new rows belong at the end. In the join/prune row the flags byte
// in front of each source address gives the letters: 0x04 is S, 0x02 is W and 0x01 is R, so 0x07
// prints as SWR and 0x05 as SR.
const std::vector<row> &pim_rows()
{
    // A register message's checksum covers just its 8-byte header and not the packet inside:
    // 0x2100 + 0xdeff = 0xffff. The null register sets 0x40000000 in the flags word, giving 0x2100
    // + 0x9eff + 0x4000 = 0xffff. It carries a bare IP header of 20 bytes, hence the inner bad
    // length 0. The IPv6 hello is correct only if the pseudo-header, with both addresses, the
    // length 18 and the next header 103, is added to the sum.
    static const std::vector<row> rows = {
        {"join/prune", from_hex(
                      "01005e00000d00005e0053010800450000520001000001671735c0000202e000"
                      "000d2300c3000100c0000201000200d201000020ef0101010001000001000720"
                      "0aff000201000020ef0202020001000101000420c633640a01000520c633640b"), "-n -v",
         "PIMv2, Join/Prune, upstream-neighbor 192.0.2.1, length 62"
         "\n\tchecksum 0xc300 (correct)"
         "\n\t  Upstream Neighbor 192.0.2.1, 2 groups, holdtime 210s"
         "\n\t  Group 239.1.1.1/32: 1 joined, 0 pruned"
         "\n\t    Join 10.255.0.2/32 [SWR]"
         "\n\t  Group 239.2.2.2/32: 1 joined, 1 pruned"
         "\n\t    Join 198.51.100.10/32 [S]"
         "\n\t    Prune 198.51.100.11/32 [SR]"},
        {"register", from_hex(
                      "00005e00530200005e00530108004500004b000100004067ad49c00002010aff"
                      "00022100deff000000004500002f000100000711997dc633640aef0101019c40"
                      "1388001b3b7270616373696674206d756c7469636173742030"), "-n -v",
         "PIMv2, Register, length 55"
         "\n\tchecksum 0xdeff (correct)"
         "\n\t  Flags [none]"
         "\n\t  IP (tos 0x0, ttl 7, id 1, offset 0, flags [none], proto UDP (17), length 47)"
         "\n    198.51.100.10.40000 > 239.1.1.1.5000: UDP, length 19"},
        {"null register", from_hex(
                      "00005e00530200005e005301080045000030000100004067ad64c00002010aff"
                      "000221009eff4000000045000014000100000067a042c633640aef010101"), "-n -v",
         "PIMv2, Register, length 28"
         "\n\tchecksum 0x9eff (correct)"
         "\n\t  Flags [Null-Register]"
         "\n\t  IP (tos 0x0, id 1, offset 0, flags [none], proto PIM (103), length 20)"
         "\n    198.51.100.10 > 239.1.1.1:  [bad length 0]"},
        {"register-stop", from_hex(
                      "00005e00530100005e005302080045000026000100004067ad6e0aff0002c000"
                      "02012200c19e01000020ef0101010100c633640a"), "-n -v",
         "PIMv2, Register-Stop, length 18"
         "\n\tchecksum 0xc19e (correct)"
         "\n\t  Group 239.1.1.1/32, Source 198.51.100.10"},
        {"bootstrap", from_hex(
                      "01005e00000d00005e005301080045000038000100000167174fc0000202e000"
                      "000d2400e1e812341e4001000aff000201000008ef0000000101000001000aff"
                      "00020096c000"), "-n -v",
         "PIMv2, Bootstrap, BSR 10.255.0.2, length 36"
         "\n\tchecksum 0xe1e8 (correct)"
         "\n\t  Fragment Tag 0x1234, Hash Mask Length 30, BSR Priority 64, BSR 10.255.0.2"
         "\n\t  Group 239.0.0.0/8: RP count 1, fragment RP count 1"
         "\n\t    RP 10.255.0.2, holdtime 150s, priority 192"},
        {"assert", from_hex(
                      "01005e00000d00005e00530108004500002e000100000167175ac0000201e000"
                      "000d2500be1c01000020ef0101010100c633640a0000006e00000014"), "-n -v",
         "PIMv2, Assert, length 26"
         "\n\tchecksum 0xbe1c (correct)"
         "\n\t  Group 239.1.1.1/32, Source 198.51.100.10, RPT-bit clear, Metric Preference 110, Metric 20"},
        {"graft", from_hex(
                      "00005e00530100005e005302080045000036000100000167355dc0000202c000"
                      "02012600f4760100c00002010001000001000020ef0303030001000001000420"
                      "c633640a"), "-n -v",
         "PIMv2, Graft, upstream-neighbor 192.0.2.1, length 34"
         "\n\tchecksum 0xf476 (correct)"
         "\n\t  Upstream Neighbor 192.0.2.1, 1 group, holdtime 0s"
         "\n\t  Group 239.3.3.3/32: 1 joined, 0 pruned"
         "\n\t    Join 198.51.100.10/32 [S]"},
        {"candidate rp", from_hex(
                      "00005e00530200005e00530108004500002a000100004067646c0aff00010aff"
                      "00022800d9a001c0009601000aff000101000008ef000000"), "-n -v",
         "PIMv2, Candidate-RP-Advertisement, length 22"
         "\n\tchecksum 0xd9a0 (correct)"
         "\n\t  Prefix count 1, priority 192, holdtime 150s, RP 10.255.0.1"
         "\n\t    Group 239.0.0.0/8"},
        {"state refresh", from_hex(
                      "01005e00000d00005e0053010800450000380001000001671750c0000201e000"
                      "000d290054cb01000020ef0303030100c633640a0100c00002010000006e0000"
                      "0014200f803c"), "-n -v",
         "PIMv2, State-Refresh, length 36"
         "\n\tchecksum 0x54cb (correct)"
         "\n\t  Group 239.3.3.3/32, Source 198.51.100.10, Originator 192.0.2.1, RPT-bit clear, Metric Preference 110, Metric 20"
         "\n\t  Mask Length 32, TTL 15, Prune indicator set, Interval 60s"},
        {"hello over ipv6", from_hex(
                      "33330000000d00005e00530186dd6000000000126701fe800000000000000000"
                      "000000000001ff02000000000000000000000000000d200043d3000100020069"
                      "00140004deadbeef"), "-n -v",
         "PIMv2, Hello, length 18"
         "\n\tchecksum 0x43d3 (correct)"
         "\n\t  Holdtime (1), length 2: 105s"
         "\n\t  Generation ID (20), length 4: 0xdeadbeef"},
        {"frr hello", from_hex(
                      "01005e00000dc2691d379b99080045c0004c000300000167167ac0000201e000"
                      "000d200035560001000200050002000401f409c4001300040000000100140004"
                      "3fdce5f1001800120200fe80000000000000c0691dfffe379b99"), "-n -v",
         "PIMv2, Hello, length 56"
         "\n\tchecksum 0x3556 (correct)"
         "\n\t  Holdtime (1), length 2: 5s"
         "\n\t  LAN Prune Delay (2), length 4: T-bit clear, LAN delay 500ms, Override interval 2500ms"
         "\n\t  DR Priority (19), length 4: 1"
         "\n\t  Generation ID (20), length 4: 0x3fdce5f1"
         "\n\t  Address List (24), length 18: fe80::c069:1dff:fe37:9b99"},
    };
    // The table is built on the first call and lives until the program ends, so callers may keep
    // references into it, as the tests below do.
    return rows;
}

TEST(Pim, Messages)
{
    run(pim_rows(), "PIMv2");
}

TEST(Pim, SummaryAndDamage)
{
    // 62 bytes of PIM: the header is at 0, the upstream neighbor at 4, the group count at 11 and
    // the holdtime at 12. The offsets added to pim_at below rely on this layout.
    const bytes &jp = pim_rows()[0].frame;
    const bytes &bootstrap = pim_rows()[4].frame;
    // Apart from the two summaries, each row changes one byte of the join/prune message. Family 9
    // has no known address size, so the groups behind it cannot be located and the text stops
    // there. A count of 3 still prints the two real groups, then fails on the third, and the bad
    // length shown is that of the whole message, 62. The byte 0x33 keeps type 3 but claims version
    // 3, for which only the length is printed. The mark is "PIMv" and not "PIMv2" so that this row
    // is found too.
    run({
            {"join/prune summary", jp, "-n", "PIMv2, Join/Prune, upstream-neighbor 192.0.2.1, length 62"},
            {"bootstrap summary", bootstrap, "-n", "PIMv2, Bootstrap, BSR 10.255.0.2, length 36"},
            {"checksum wrong", with(jp, pim_at + 3, {0x01}), "-n -v",
             "PIMv2, Join/Prune, upstream-neighbor 192.0.2.1, length 62"
             "\n\tchecksum 0xc301 (incorrect)"
             "\n\t  Upstream Neighbor 192.0.2.1, 2 groups, holdtime 210s"
             "\n\t  Group 239.1.1.1/32: 1 joined, 0 pruned"
             "\n\t    Join 10.255.0.2/32 [SWR]"
             "\n\t  Group 239.2.2.2/32: 1 joined, 1 pruned"
             "\n\t    Join 198.51.100.10/32 [S]"
             "\n\t    Prune 198.51.100.11/32 [SR]"},
            // An address family it cannot size ends the message.
            {"unknown address family", with(jp, pim_at + 4, {0x09}), "-n -v",
             "PIMv2, Join/Prune, upstream-neighbor [family 9, encoding 0], length 62"
             "\n\tchecksum 0xc300 (incorrect)"
             "\n\t  Upstream Neighbor [family 9, encoding 0]"},
            // A group count beyond the message.
            {"group count too large", with(jp, pim_at + 11, {0x03}), "-n -v",
             "PIMv2, Join/Prune, upstream-neighbor 192.0.2.1, length 62"
             "\n\tchecksum 0xc300 (incorrect)"
             "\n\t  Upstream Neighbor 192.0.2.1, 3 groups, holdtime 210s"
             "\n\t  Group 239.1.1.1/32: 1 joined, 0 pruned"
             "\n\t    Join 10.255.0.2/32 [SWR]"
             "\n\t  Group 239.2.2.2/32: 1 joined, 1 pruned"
             "\n\t    Join 198.51.100.10/32 [S]"
             "\n\t    Prune 198.51.100.11/32 [SR]"
             "\n\t  Group  [bad length 62]"},
            {"version 3", with(jp, pim_at, {0x33}), "-n", "PIMv3, length 62"},
        },
        "PIMv");
}

// Cut at every byte: each text is the full one up to some point, then the
// marker (the checksum verdict needs the whole message).
TEST(Pim, TruncationSweep)
{
    const bytes &jp = pim_rows()[0].frame;
    // Removes the verdict, 10 characters with its leading space, so that the full text can be
    // compared with texts that have none. An " (incorrect)" verdict is left in place and would
    // make the prefix comparison fail.
    auto strip = [](std::string s) {
        size_t at = s.find(" (correct)");
        if (at != std::string::npos)
            s.erase(at, 10);
        return s;
    };
    const std::string full = strip(text_from(jp, "-n -v", "PIMv2"));
    // The first cut keeps one byte of the PIM message. That byte holds the version and type, so
    // "PIMv2" can be expected in each of the texts.
    std::vector<std::string> cuts = print_every_cut(DLT_EN10MB, jp, "-n -v", unsigned(pim_at + 1));
    // The last entry is the complete packet, which carries no marker, so it is left out.
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        std::string text = cuts[i];
        size_t at = text.find("PIMv2");
        // ASSERT rather than EXPECT, as substr would throw on npos.
        ASSERT_NE(at, std::string::npos) << "cut " << i << ": " << text;
        text = strip(text.substr(at));
        const std::string marker = " [|pim]";
        // Guards the subtractions below: on a text shorter than the marker the unsigned difference
        // would wrap.
        ASSERT_GE(text.size(), marker.size()) << "cut " << i;
        EXPECT_EQ(text.substr(text.size() - marker.size()), marker) << "cut " << i << ": " << text;
        std::string before = text.substr(0, text.size() - marker.size());
        // What precedes the marker must be a prefix of the full text, so a cut may shorten the
        // output but not change or invent a value. If before is longer than full, substr returns
        // all of full and the comparison fails.
        EXPECT_EQ(full.substr(0, before.size()), before) << "cut " << i;
    }
}

// IGMP type 0x13 carries DVMRP and 0x14 carries PIM version 1, with the next byte as the message
// code. The version is stored minor byte first, so ff 03 prints as 3.255. The probe's capability
// byte 0x2e is 0x02 Prune, 0x04 GenID, 0x08 Mtrace and 0x20 Netmask; the neighbors message has
// 0x0e and so lacks Netmask.
TEST(Igmp, DvmrpAndPimVersion1)
{
    run({
        {"dvmrp probe", from_hex(
                      "01005e00000400005e00530108004500002400010000010217d2c0000201e000"
                      "0004130144d4002eff0305f5e100c0000202"), "-n -v",
         "igmp dvmrp Probe, version 3.255, Capabilities [Prune, GenID, Mtrace, Netmask], generation id 0x05f5e100, 1 neighbor, length 16"
         "\n\t  Neighbor 192.0.2.2"},
        {"dvmrp report", from_hex(
                      "01005e00000400005e00530108004500002d00010000010217c9c0000201e000"
                      "00041302a7920000ff03ffff00c6336401cb007182ff00000a0183"), "-n -v",
         "igmp dvmrp Report, length 25"
         "\n\t  198.51.100.0/24, metric 1"
         "\n\t  203.0.113.0/24, metric 2"
         "\n\t  10.1.0.0/16, metric 3"},
        {"dvmrp prune", from_hex(
                      "01005e00000400005e00530108004500002c00010000010235ccc0000202c000"
                      "02011307b8920000ff03c633640aef01010100001c20ffffff00"), "-n -v",
         "igmp dvmrp Prune, source 198.51.100.10, group 239.1.1.1, lifetime 7200s, source mask /24, length 24"},
        {"dvmrp graft", from_hex(
                      "01005e00000400005e00530108004500002400010000010235d4c0000202c000"
                      "02011308d3b20000ff03c633640aef010101"), "-n -v",
         "igmp dvmrp Graft, source 198.51.100.10, group 239.1.1.1, length 16"},
        {"dvmrp graft ack", from_hex(
                      "01005e00000400005e00530108004500002400010000010235d4c0000201c000"
                      "02021309d3b10000ff03c633640aef010101"), "-n -v",
         "igmp dvmrp Graft Ack, source 198.51.100.10, group 239.1.1.1, length 16"},
        {"dvmrp neighbors 2", from_hex(
                      "01005e00000400005e00530108004500002800010000010235c9c0000201c000"
                      "0209130628e1000eff03c000020101014001c0000202"), "-n -v",
         "igmp dvmrp Neighbors 2, version 3.255, Capabilities [Prune, GenID, Mtrace], length 20"
         "\n\t  Local 192.0.2.1, metric 1, threshold 1, Flags [Querier]"
         "\n\t    Neighbor 192.0.2.2"},
        {"pimv1 query", from_hex(
                      "01005e00000400005e00530108004500002000010000010217d8c0000201e000"
                      "00021400cb961000000010000069"), "-n -v",
         "igmp pimv1 Query, mode sparse (1), holdtime 105s, length 12"},
        {"pimv1 join/prune", from_hex(
                      "01005e00000400005e00530108004500003a00010000010217bec0000201e000"
                      "0002140312fe10000000c0000202000000d200040401ef010101ffffffff0001"
                      "000007200aff0002"), "-n -v",
         "igmp pimv1 Join/Prune, version 1, length 38"
         "\n\t  Upstream Neighbor 192.0.2.2, 1 group, holdtime 210s"
         "\n\t  Group 239.1.1.1/32: 1 joined, 0 pruned"
         "\n\t    Join 10.255.0.2/32 [SWR]"},
        {"pimv1 rp-reachable", from_hex(
                      "01005e00000400005e00530108004500002c000100000102cecc0aff0002e000"
                      "00021404dfe910000000ef010101ffffffff0aff00020000010e"), "-n -v",
         "igmp pimv1 RP-Reachable, version 1, length 24"
         "\n\t  Group 239.1.1.1/32, RP 10.255.0.2, holdtime 270s"},
        {"pimv1 assert", from_hex(
                      "01005e00000400005e00530108004500003000010000010217c8c0000201e000"
                      "00021405413710000000ef010101ffffffffc633640a8000006e00000014"), "-n -v",
         "igmp pimv1 Assert, version 1, length 28"
         "\n\t  Group 239.1.1.1/32, Source 198.51.100.10, RPT-bit set, Metric Preference 110, Metric 20"},
        },
        "igmp");
}

} // namespace
