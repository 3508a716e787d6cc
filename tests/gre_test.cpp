// GRE printer: version 0 optional fields and source routes, the enhanced
// GRE of PPTP, the hand-off by protocol type and truncation of each field.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds GRE packets from small byte pieces, wraps them in an Ethernet and IPv4 frame and compares
// the printed text with expected strings. gre, sre and inner_ipv4 make the pieces, cat joins them,
// and show prints the frame and strips the text up to the IP addresses. Where GRE carries a
// protocol with its own printer, the expected tail mostly comes from inner, which prints the same
// payload directly under an Ethernet header; this tests the hand-off without fixing the inner
// wording. The value all stands for a packet captured whole.
const unsigned all = ~0u;

bytes cat(std::initializer_list<bytes> parts)
{
    // Parts follow each other with no padding, so a field's offset is the sum of the sizes before
    // it; the capture lengths in the Truncation rows rely on this.
    bytes b;
    for (const bytes &p : parts)
        put_bytes(b, p);
    return b;
}

bytes be16(unsigned v)
{
    bytes b;
    put16(b, v);
    return b;
}

bytes be32(uint32_t v)
{
    bytes b;
    put32(b, v);
    return b;
}

// GRE header: flags and version word, protocol type.
bytes gre(unsigned flags_version, unsigned type)
{
    return cat({be16(flags_version), be16(type)});
}

// A UDP datagram from 192.168.0.1.1000 to 192.168.0.2.2000 with 4 bytes.
bytes inner_ipv4()
{
    bytes u = udp(1000, 2000, {1, 2, 3, 4});
    bytes ip = ipv4(17, {192, 168, 0, 1}, {192, 168, 0, 2}, unsigned(u.size()));
    // The checksum covers the IP addresses, so the IP header has to exist first, and it must be in
    // bytes 6 and 7 of the UDP header before u is copied behind ip. The datagram has 20 + 8 + 4 =
    // 32 bytes.
    set16(u, 6, pseudo_checksum(ip, u, 17));
    put_bytes(ip, u);
    return ip;
}

// Source route entry head: family, offset, length, then the hops.
bytes sre(unsigned family, unsigned offset, unsigned length, const bytes &hops = {})
{
    bytes b = be16(family);
    put8(b, offset);
    put8(b, length);
    put_bytes(b, hops);
    return b;
}

// The text after "10.0.0.1 > 10.0.0.2: " of the GRE packet in an IPv4
// datagram; caplen counts from the GRE header.
std::string show(const bytes &packet, const char *options, unsigned caplen = all)
{
    bytes f = ether(0x0800);
    put_bytes(f, ipv4(47, {10, 0, 0, 1}, {10, 0, 0, 2}, unsigned(packet.size())));
    put_bytes(f, packet);
    // 34 is the 14-byte Ethernet header plus the 20-byte IPv4 header. The value all must pass
    // through unchanged: 34 + 0xffffffff would wrap to 33 and cut the frame inside the IP header.
    std::string text = print_packet(DLT_EN10MB, f, options, caplen == all ? all : 34 + caplen);
    const std::string mark = "10.0.0.1 > 10.0.0.2: ";
    size_t at = text.find(mark);
    // A missing mark returns the whole text behind a note, so the failed comparison shows what was
    // printed.
    return at == std::string::npos ? "<no IP line> " + text : text.substr(at + mark.size());
}

// The text a frame of the given ethertype prints (no -e).
std::string inner(unsigned ethertype, const bytes &payload, const char *options)
{
    bytes f = ether(ethertype);
    put_bytes(f, payload);
    return print_packet(DLT_EN10MB, f, options);
}

std::string length_of(const bytes &b)
{
    return std::to_string(b.size());
}

} // namespace

TEST(Gre, VersionZeroKeyAndSequence)
{
    const bytes ip = inner_ipv4();
    // Flag 0x2000 adds a 4-byte key, so the length is 4 + 4 + 32 = 40, and 42 prints as 0x2a.
    bytes keyed = cat({gre(0x2000, 0x0800), be32(42), ip});
    const std::string len = length_of(keyed);
    EXPECT_EQ(show(keyed, "-n"), "GREv0, key=0x2a, length " + len + ": " + inner(0x0800, ip, "-n"));
    EXPECT_EQ(show(keyed, "-v -n"),
              "GREv0, Flags [key present], key=0x2a, length " + len + "\n\t" + inner(0x0800, ip, "-v -n"));
    const std::string with_e = show(keyed, "-e -n");
    // The comparison stops after the first ": ", which ends the GRE part, so the inner text plays
    // no role here.
    EXPECT_EQ(with_e.substr(0, with_e.find(": ") + 2),
              "GREv0, key=0x2a, proto IPv4 (0x0800), length " + len + ": ");

    // 0x9000 is 0x8000 for the checksum plus 0x1000 for the sequence number. The checksum flag
    // brings two 16-bit words, checksum and offset, which makes 4 + 4 + 4 + 32 = 44 bytes. The
    // offset prints without -v too, the checksum 0x1234 just with it.
    bytes sequenced = cat({gre(0x9000, 0x0800), be16(0x1234), be16(0), be32(7), ip});
    const std::string slen = length_of(sequenced);
    EXPECT_EQ(show(sequenced, "-n"), "GREv0, off 0x0, seq 7, length " + slen + ": " + inner(0x0800, ip, "-n"));
    const std::string verbose_head =
        "GREv0, Flags [checksum present, sequence# present], sum 0x1234, off 0x0, seq 7, length " + slen + "\n\t";
    EXPECT_EQ(show(sequenced, "-v -n").substr(0, verbose_head.size()), verbose_head);
    // 21 is the length of the expected text, so the comparison ends right behind the flag list.
    EXPECT_EQ(show(cat({gre(0x0000, 0x0800), ip}), "-v -n").substr(0, 21), "GREv0, Flags [none], ");
}

TEST(Gre, ProtocolTypes)
{
    const bytes ip = inner_ipv4();
    bytes frame = cat({ether(0x0800), ip});
    // One MPLS label stack entry ahead of the datagram: label 16, the bottom-of-stack bit 0x100
    // and TTL 64.
    bytes mpls = cat({be32(16u << 12 | 0x100 | 64), ip});
    bytes osi = {0x83, 0x1b, 0x01, 0x00};
    bytes ddp = from_hex("0000 0000 ff00 0001 00 02 04 06 02");
    struct row {
        const char *name;
        unsigned type;
        bytes payload;
        std::string expected; // after ": "
    };
    const row rows[] = {
        {"IPv4", 0x0800, ip, inner(0x0800, ip, "-n")},
        {"MPLS", 0x8847, mpls, inner(0x8847, mpls, "-n")},
        {"transparent Ethernet bridging", 0x6558, frame, inner(0x0800, ip, "-n")},
        {"OSI", 0x00fe, osi, "IS-IS [bad length 4]"},
        {"AppleTalk", 0x809b, ddp, inner(0x809b, ddp, "-n")},
        {"IPX", 0x8137, ip, "IPX 000203e8.07:d0:00:0c:6e:c4.0102 > 40004011.b9:78:c0:a8:00:01.c0a8: ipx-#c0a8 2"},
        {"unknown", 0x1234, ip, "gre-proto-0x1234"},
    };
    for (const row &r : rows) {
        bytes packet = cat({gre(0, r.type), r.payload});
        EXPECT_EQ(show(packet, "-q -n"), "GREv0, length " + length_of(packet) + ": " + r.expected) << r.name;
    }
    // IPv6 inside.
    bytes src(16, 0), dst(16, 0);
    // The addresses become 2000:: and 2000::2.
    src[0] = dst[0] = 0x20;
    dst[15] = 2;
    bytes u = udp(1000, 2000, {1, 2, 3, 4});
    bytes ip6 = ipv6(17, src, dst, unsigned(u.size()));
    set16(u, 6, pseudo_checksum(ip6, u, 17));
    put_bytes(ip6, u);
    bytes packet = cat({gre(0, 0x86dd), ip6});
    EXPECT_EQ(show(packet, "-n"), "GREv0, length " + length_of(packet) + ": " + inner(0x86dd, ip6, "-n"));
    // -e names the protocol; the encapsulated frame then shows its own header.
    std::string teb = show(cat({gre(0, 0x6558), frame}), "-e -n");
    // 4 bytes of GRE, 14 of Ethernet and 32 of IPv4 make 50.
    EXPECT_EQ(teb.substr(0, teb.find(": ") + 2), "GREv0, proto TEB (0x6558), length 50: ");
    EXPECT_EQ(show(cat({gre(0, 0x1234)}), "-e -n"), "GREv0, proto unknown (0x1234), length 4: gre-proto-0x1234");
}

TEST(Gre, SourceRoutes)
{
    bytes hops = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    struct row {
        const char *name;
        bytes entries;
        std::string text; // between ", off 0x0" and ", length"
    };
    // The offset is a byte position in the hop list and marks the next hop with '*': 4 in a list
    // of 12 selects the second IPv4 address. Offset and length must be multiples of the hop size,
    // 4 for IPv4 and 2 for AS numbers, and an offset equal to the length is already outside. An
    // entry that breaks this prints a note and the walk goes on; a head with both family 0 and
    // length 0 ends it.
    const row rows[] = {
        {"IPv4 hops, the next one marked", cat({sre(0x0800, 4, 12, hops), sre(0, 0, 0)}),
         ", (rtaf=ip 1.1.1.1 *2.2.2.2 3.3.3.3) "},
        {"bad offset, then the next entry", cat({sre(0x0800, 2, 4, {9, 9, 9, 9}), sre(0xfffe, 2, 4, {0xfc, 0, 0xfc, 1}),
                                                 sre(0, 0, 0)}),
         ", (rtaf=ip, badoffset=2) , (rtaf=asn fc00 *fc01) "},
        {"bad length", cat({sre(0x0800, 0, 6, bytes(6, 1)), sre(0, 0, 0)}), ", (rtaf=ip, badlength=6) "},
        {"offset past the entry", cat({sre(0x0800, 8, 8, bytes(8, 1)), sre(0, 0, 0)}),
         ", (rtaf=ip, badoff/len=8/8) "},
        {"AS numbers, odd offset", cat({sre(0xfffe, 1, 4, bytes(4, 1)), sre(0, 0, 0)}), ", (rtaf=asn, badoffset=1) "},
        {"AS numbers, odd length", cat({sre(0xfffe, 0, 3, bytes(3, 1)), sre(0, 0, 0)}), ", (rtaf=asn, badlength=3) "},
        {"other family skipped", cat({sre(0x1234, 0, 4, bytes(4, 1)), sre(0, 0, 0)}), ", (rtaf=0x1234) "},
        {"family 0 with a length is not the end", cat({sre(0, 0, 4, bytes(4, 1)), sre(0, 0, 0)}), ", (rtaf=0x0) "},
    };
    for (const row &r : rows) {
        // The routing flag 0x4000 brings the checksum and offset words even without the checksum
        // flag. Type 0x1234 has no printer, so a fixed tail follows the list.
        bytes packet = cat({gre(0x4000, 0x1234), be16(0), be16(0), r.entries});
        EXPECT_EQ(show(packet, "-n"), "GREv0, off 0x0" + r.text + ", length " + length_of(packet) +
                                          ": gre-proto-0x1234")
            << r.name;
    }
    // An entry longer than the rest of the packet.
    bytes over = cat({gre(0x4000, 0x1234), be16(0), be16(0), sre(0x0800, 0, 12, {1, 1, 1, 1})});
    // The entry claims 12 bytes but 4 follow: the one hop present prints, then the marker takes
    // the place of the length.
    EXPECT_EQ(show(over, "-n"), "GREv0, off 0x0, (rtaf=ip *1.1.1.1) [|gre]");
    // A list with no end.
    bytes endless = cat({gre(0x4000, 0x1234), be16(0), be16(0), sre(0x1234, 0, 0)});
    // Family 0x1234 with length 0 is no terminator, so the walk wants another head and meets the
    // end of the packet.
    EXPECT_EQ(show(endless, "-n"), "GREv0, off 0x0, (rtaf=0x1234) [|gre]");
}

TEST(Gre, EnhancedGreOfPptp)
{
    // An acknowledgement with no payload.
    bytes ack = cat({gre(0x2081, 0x880b), be16(0), be16(7), be32(5)});
    // 0x2081 is the key flag 0x2000, the acknowledgement flag 0x80 and version 1. In version 1 the
    // key holds a payload length and a call id, hence call 7; the length is 4 + 4 + 4 = 12.
    EXPECT_EQ(show(ack, "-n"), "GREv1, call 7, ack 5, no-payload, length 12");
    EXPECT_EQ(show(ack, "-v -n"), "GREv1, Flags [key present, ack present], call 7, ack 5, no-payload, length 12");
    EXPECT_EQ(show(ack, "-e -n"), "GREv1, call 7, ack 5, no-payload, proto PPP (0x880b), length 12");
    // A data packet carries a PPP frame.
    const bytes ip = inner_ipv4();
    // The payload length 36 counts 4 bytes of PPP header and 32 of IPv4. The GRE header with key,
    // sequence and acknowledgement adds 16, which gives 52.
    bytes data = cat({gre(0x3081, 0x880b), be16(36), be16(7), be32(1), be32(2), bytes{0xff, 0x03, 0x00, 0x21}, ip});
    EXPECT_EQ(show(data, "-n"), "GREv1, call 7, seq 1, ack 2, length 52: " + inner(0x0800, ip, "-n"));
    EXPECT_EQ(show(data, "-v -n"), "GREv1, Flags [key present, sequence# present, ack present], call 7, seq 1, ack 2, "
                                   "length 52\n\t" + inner(0x0800, ip, "-v -n"));
    // With a sequence number but no key there is no call to print, and version 1 shows type 0x0800
    // as an unknown protocol.
    bytes other = cat({gre(0x1001, 0x0800), be32(9)});
    EXPECT_EQ(show(other, "-n"), "GREv1, seq 9, length 8: gre-proto-0x800");
}

TEST(Gre, UnknownVersions)
{
    // The version is the low three bits of the first word, so 7 is the largest. The text stops
    // there, without flags even at -v.
    EXPECT_EQ(show(gre(0x0002, 0x0800), "-v -n"), "GREv2 ERROR: unknown-version");
    EXPECT_EQ(show(gre(0x0007, 0x0800), "-n"), "GREv7 ERROR: unknown-version");
}

TEST(Gre, Truncation)
{
    // The key lies at bytes 4 to 7 and the sequence number at 8 to 11, so capture lengths 7 and 11
    // each end one byte short of a field.
    bytes keyed = cat({gre(0x3000, 0x0800), be32(42), be32(7), inner_ipv4()});
    struct row {
        const char *name;
        bytes packet;
        unsigned caplen;
        const char *text;
    };
    // Rows with all have a packet that is itself too short, and they get the same marker as a
    // short capture. The hop row is cut at 18, inside the second hop at 16 to 19, so the
    // parenthesis of the route stays open.
    const row rows[] = {
        {"one byte", keyed, 1, "[|gre]"},
        {"one byte on the wire", bytes{0x20}, all, "[|gre]"},
        {"no protocol type", keyed, 3, "GREv0[|gre]"},
        {"key not captured", keyed, 7, "GREv0[|gre]"},
        {"key beyond the packet's length", gre(0x2000, 0x0800), all, "GREv0[|gre]"},
        {"sequence number not captured", keyed, 11, "GREv0, key=0x2a[|gre]"},
        {"checksum not captured", cat({gre(0x8000, 0x0800), be16(1), be16(0)}), 5, "GREv0[|gre]"},
        {"offset not captured", cat({gre(0x8000, 0x0800), be16(1), be16(0)}), 7, "GREv0[|gre]"},
        {"source route head not captured", cat({gre(0x4000, 0x0800), be32(0), sre(0, 0, 0)}), 10,
         "GREv0, off 0x0[|gre]"},
        {"source route hop not captured", cat({gre(0x4000, 0x0800), be32(0), sre(0x0800, 0, 8, bytes(8, 1))}), 18,
         "GREv0, off 0x0, (rtaf=ip *1.1.1.1[|gre]"},
        {"PPTP call id not captured", cat({gre(0x3001, 0x880b), be16(0), be16(7), be32(1)}), 7, "GREv1[|gre]"},
        {"PPTP sequence not captured", cat({gre(0x3001, 0x880b), be16(0), be16(7), be32(1)}), 11,
         "GREv1, call 7[|gre]"},
        {"PPTP ack not captured", cat({gre(0x3081, 0x880b), be16(0), be16(7), be32(1), be32(2)}), 15,
         "GREv1, call 7, seq 1[|gre]"},
    };
    for (const row &r : rows)
        EXPECT_EQ(show(r.packet, "-n", r.caplen), r.text) << r.name;
}

// Every capture length of headers with each optional field, source routes
// and payload: the checked build aborts on any read past the captured bytes.
TEST(Gre, CheckedSweepEveryCaptureLength)
{
    CHECKED_SWEEP();
    const bytes ip = inner_ipv4();
    // 0xb000 sets the checksum, key and sequence flags together, so the cuts pass through three
    // optional fields in a row.
    const std::vector<bytes> packets = {
        cat({gre(0xb000, 0x0800), be16(1), be16(0), be32(42), be32(7), ip}),
        cat({gre(0x4000, 0x8847), be16(0), be16(0), sre(0x0800, 4, 12, bytes(12, 1)),
             sre(0xfffe, 2, 4, bytes(4, 2)), sre(0x1234, 0, 4, bytes(4, 3)), sre(0, 0, 0),
             be32(16u << 12 | 0x100 | 64), ip}),
        cat({gre(0, 0x6558), ether(0x0800), ip}),
        cat({gre(0, 0x00fe), bytes{0x83, 0x1b, 0x01, 0x00}}),
        cat({gre(0x3081, 0x880b), be16(4), be16(7), be32(1), be32(2), bytes{0xff, 0x03, 0x00, 0x21}}),
    };
    for (const bytes &p : packets)
        for (unsigned cut = 0; cut <= p.size(); ++cut)
            for (const char *options : {"-n", "-v -n", "-e -n"})
                EXPECT_FALSE(show(p, options, cut).empty());
}
