// IPv6 printer: fixed-header checks, the -v block, the extension-header
// walk (options, routing, fragment), the next-header demultiplexer and the
// pseudo-header checksum.
#include "tests/builders.h"

#include "printers/printers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds IPv6 datagrams piece by piece and compares the printed text exactly or by its telling
// parts. The header helpers produce single extension headers, cat joins them, and v6 puts the
// fixed header in front; the caller links the chain by passing each helper the number of the part
// that follows. show then prints the result as an Ethernet payload. The routing test also calls
// the printer directly, because it has to look at the packet buffer afterwards, and the last test
// looks only at memory access.
bytes addr(unsigned last)
{
    bytes a(16, 0);
    // Only the low 16 bits of last are used: 0xb gives ::b, and 0x10001 would give ::1 again.
    a[14] = uint8_t(last >> 8);
    a[15] = uint8_t(last);
    return a;
}

// ::1 > ::2 datagram with the given next header and payload.
bytes v6(unsigned next, const bytes &payload)
{
    // The payload length always matches the bytes appended, so a truncated datagram has to be made
    // with show's caplen or wire argument.
    bytes b = ipv6(uint8_t(next), addr(1), addr(2), unsigned(payload.size()));
    put_bytes(b, payload);
    return b;
}

// Joins the parts in order and changes nothing in them: a wrong next-header number in one part is
// not noticed here.
bytes cat(std::initializer_list<bytes> parts)
{
    bytes b;
    for (const bytes &part : parts)
        put_bytes(b, part);
    return b;
}

// Hop-by-hop or destination options header holding the option bytes, which
// must fill it to a multiple of 8 with the first two bytes.
bytes options_header(unsigned next, const bytes &options)
{
    bytes b;
    put8(b, next);
    // The length byte counts 8-byte units beyond the first: 6 option bytes give 8 / 8 - 1 = 0, and
    // 22 give 24 / 8 - 1 = 2.
    put8(b, unsigned((options.size() + 2) / 8 - 1));
    put_bytes(b, options);
    // Reports an option list of the wrong size but still returns the header, since a fatal ASSERT
    // can't be used in a function that returns a value.
    EXPECT_EQ(b.size() % 8, 0u);
    return b;
}

bytes routing_header(unsigned next, unsigned type, unsigned segleft, const std::vector<unsigned> &hops,
                     uint32_t reserved = 0)
{
    bytes b;
    put8(b, next);
    // Each 16-byte address is two 8-byte units and the first 8 bytes are not counted, so two hops
    // give 4 in a header of 40 bytes. segleft is written as given and isn't checked against the
    // hops.
    put8(b, unsigned(hops.size() * 2));
    put8(b, type);
    put8(b, segleft);
    put32(b, reserved);
    for (unsigned h : hops)
        put_bytes(b, addr(h));
    return b;
}

// offset_flags is the raw 16-bit field: the offset in 8-byte units sits above three low bits, the
// lowest of which says that more fragments follow. A byte offset divisible by 8 leaves those bits
// clear, so 1448 | 1 can be passed directly.
bytes fragment_header(unsigned next, unsigned offset_flags, uint32_t id)
{
    bytes b;
    put8(b, next);
    put8(b, 0);
    put16(b, offset_flags);
    put32(b, id);
    return b;
}

std::string show(const bytes &ip, const char *options = "-n", unsigned caplen = ~0u, unsigned wire = 0)
{
    bytes f = ether(0x86dd);
    put_bytes(f, ip);
    // 14 is the Ethernet header. The defaults ~0u and 0 are passed through without it, as adding
    // 14 to ~0u would wrap round.
    return print_packet(DLT_EN10MB, f, options, caplen == ~0u ? ~0u : 14 + caplen, wire == 0 ? 0 : 14 + wire);
}

// There is no wire length here; cases that need one call show directly.
struct ip6_case {
    const char *name;
    bytes ip;
    const char *options;
    unsigned caplen;
    const char *expected;
};

void run_cases(const std::vector<ip6_case> &cases)
{
    for (const ip6_case &c : cases)
        EXPECT_EQ(show(c.ip, c.options, c.caplen), c.expected) << c.name;
}

const unsigned all = ~0u;
// An empty payload: v6(59, nothing) is the 40-byte fixed header alone.
const bytes nothing;

} // namespace

TEST(Ipv6, FixedHeader)
{
    bytes plain = v6(253, {1, 2, 3, 4});
    bytes v5 = plain;
    v5[0] = 0x50;
    bytes classy = plain;
    // The traffic class straddles two bytes: the low nibble of 0x6b and the high nibble of 0x81
    // make 0xb8. The remaining 20 bits, 1 23 45, are the flow label 0x12345.
    classy[0] = 0x6b;
    classy[1] = 0x81;
    classy[2] = 0x23;
    classy[3] = 0x45;
    bytes long_payload = v6(253, bytes(100, 0));
    // 39 is one byte less than the fixed header. A short capture and a short wire length are told
    // apart: the first gives the truncation mark, the second a message with the length.
    EXPECT_EQ(show(plain, "-n", 39), "[|ip6]");
    EXPECT_EQ(show(plain, "-n", all, 39), "truncated-ip6 39");
    EXPECT_EQ(show(v5), "IP6 version error: 5 != 6");
    EXPECT_EQ(show(plain), "IP6 ::1 > ::2: ip-proto-253 4");
    // The datagram is 40 + 100 = 140 bytes and the wire length 60, so 80 are missing; the payload
    // is still dispatched with its full length of 100.
    EXPECT_EQ(show(long_payload, "-n", 60, 60), "IP6 truncated-ip6 - 80 bytes missing!::1 > ::2: ip-proto-253 100");
    EXPECT_EQ(show(plain, "-v -n"), "IP6 (hlim 64, next-header unknown (253) payload length: 4) ::1 > ::2: ip-proto-253 4");
    EXPECT_EQ(show(classy, "-v -n"),
              "IP6 (class 0xb8, flowlabel 0x12345, hlim 64, next-header unknown (253) payload length: 4) "
              "::1 > ::2: ip-proto-253 4");
    std::string linked = show(plain, "-n -e");
    // With -e the word "IP6 " is left out, as the link-layer text comes first.
    EXPECT_EQ(linked.find("IP6 "), std::string::npos) << linked;
    EXPECT_NE(linked.find("::1 > ::2: ip-proto-253 4"), std::string::npos) << linked;
}

TEST(Ipv6, PaddingAfterTheDatagramIsNotPayload)
{
    // A 4-byte mobility header (it needs 6) in a padded frame.
    bytes f = ether(0x86dd);
    put_bytes(f, v6(135, {59, 0, 5, 0}));
    // The datagram ends at 14 + 44 = 58, so 42 zero bytes follow it. If they counted as payload,
    // the mobility header would seem long enough and the bad length would not be reported.
    f.resize(100, 0);
    EXPECT_EQ(print_packet(DLT_EN10MB, f, "-n -q"), "IP6 ::1 > ::2:  [bad length 4]");
}

TEST(Ipv6, NextHeaderDemultiplexer)
{
    bytes inner4 = ipv4(253, {10, 0, 0, 1}, {10, 0, 0, 2}, 0);
    // Numbers 135 and 62 must give the same mobility text. The 4-byte OSPFv3 case stops at the
    // length check, before the router and area fields that the 16-byte case shows.
    run_cases({
        {"no next header", v6(59, nothing), "-n", all, "IP6 ::1 > ::2: no next header"},
        {"unknown", v6(253, {1, 2, 3, 4}), "-n", all, "IP6 ::1 > ::2: ip-proto-253 4"},
        {"IPv4 in IPv6", v6(4, inner4), "-n", all, "IP6 ::1 > ::2: IP 10.0.0.1 > 10.0.0.2:  ip-proto-253 0"},
        {"IPv6 in IPv6", v6(41, v6(59, nothing)), "-n", all, "IP6 ::1 > ::2: IP6 ::1 > ::2: no next header"},
        {"mobility", v6(135, {59, 0, 0, 0, 0, 0, 0, 0}), "-n -q", all,
         "IP6 ::1 > ::2: mobility: Binding Refresh Request, length 8"},
        {"old mobility", v6(62, {59, 0, 0, 0, 0, 0, 0, 0}), "-n -q", all,
         "IP6 ::1 > ::2: mobility: Binding Refresh Request, length 8"},
        {"OSPFv3", v6(89, from_hex("0301 0010 01020304 00000000 0000 0700")), "-n -q", all,
         "IP6 ::1 > ::2: OSPFv3, Hello, router 1.2.3.4, area 0.0.0.0, length 16"},
        {"OSPFv3 shorter than its header", v6(89, from_hex("0301 0010")), "-n -q", all,
         "IP6 ::1 > ::2: OSPFv3 [bad length 4]"},
        {"RSVP", v6(46, from_hex("1001 0000 3f00 0008")), "-n -q", all,
         "IP6 ::1 > ::2: RSVPv1, Path, ttl 63, length 8"},
        {"PGM", v6(113, from_hex("1000 2000 0c00 0000 000000000000 0000")), "-n -q", all,
         "IP6 ::1 > ::2: PGM, 4096 > 8192, SPMR, gsi 000000000000, length 16"},
    });
}

TEST(Ipv6, PimChecksumOverThePseudoHeader)
{
    bytes msg = {0x20, 0x00, 0x00, 0x00};
    // The checksum bytes in msg are still zero while the sum is taken, as they must be. The fixed
    // header passed in supplies the addresses; over IPv6 the PIM sum covers the pseudo-header.
    set16(msg, 2, pseudo_checksum(v6(103, msg), msg, 103));
    bytes good = v6(103, msg);
    bytes bad = good;
    // Byte 43 is the low byte of the checksum: the fixed header takes 40 bytes and the field
    // starts at offset 2 of the message.
    bad[43] ^= 1;
    auto expected = [](const bytes &ip, const char *verdict) {
        char field[8];
        // Reads the checksum back from the datagram, so one helper serves both the good and the
        // damaged one. %02x keeps leading zeros, giving four digits that fit field with the
        // terminator.
        snprintf(field, sizeof field, "%02x%02x", ip[42], ip[43]);
        return std::string("IP6 (hlim 64, next-header PIM (103) payload length: 4) ::1 > ::2: "
                           "PIMv2, Hello, length 4\n\tchecksum 0x") +
               field + verdict;
    };
    EXPECT_EQ(show(good, "-q -n"), "IP6 ::1 > ::2: PIMv2, Hello, length 4");
    EXPECT_EQ(show(good, "-q -n -v"), expected(good, " (correct)"));
    EXPECT_EQ(show(bad, "-q -n -v"), expected(bad, " (incorrect)"));
}

TEST(Ipv6, UpperLayerPrintsItsOwnAddresses)
{
    // TCP and UDP print the endpoints with their ports: no pair from IPv6.
    bytes seg = tcp(1000, 2000, 1, 0, 0x02, 512);
    std::string t = show(v6(6, seg));
    // A search backwards from position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(t.rfind("IP6 ", 0), 0u) << t;
    EXPECT_EQ(t.find("::1 > ::2: "), std::string::npos) << t;
    // After an extension header the pair comes before it.
    std::string u = show(v6(0, cat({options_header(17, {1, 4, 0, 0, 0, 0}), udp(1000, 2000, {})})));
    // The pair has to be printed before the extension header's text, when the UDP header further
    // on has not been reached yet.
    EXPECT_EQ(u.rfind("IP6 ::1 > ::2: HBH ", 0), 0u) << u;
}

TEST(Ipv6, OptionHeaders)
{
    // A router alert with value 0 takes 4 bytes and an empty padn 2, which makes the 6 bytes that
    // fill an 8-byte header.
    bytes rtalert_padn = {5, 2, 0, 0, 1, 0};
    // The options header occupies bytes 40 to 47 of the datagram. A capture of 47 lacks its last
    // byte and one of 41 lacks even the length byte, and both print just the mark. With a payload
    // length of 0 nothing is left for the header, so it too is marked as cut.
    run_cases({
        {"hop-by-hop", v6(0, options_header(59, rtalert_padn)), "-n", all, "IP6 ::1 > ::2: HBH no next header"},
        {"hop-by-hop, verbose", v6(0, options_header(59, rtalert_padn)), "-v -n", all,
         "IP6 (hlim 64, next-header Options (0) payload length: 8) ::1 > ::2: HBH (rtalert: 0x0000) (padn) "
         "no next header"},
        {"destination options", v6(60, options_header(59, {1, 4, 0, 0, 0, 0})), "-n", all,
         "IP6 ::1 > ::2: DSTOPT no next header"},
        {"hop-by-hop cut", v6(0, options_header(59, rtalert_padn)), "-n", 47, "IP6 ::1 > ::2: [|HBH]"},
        {"hop-by-hop length byte cut", v6(0, options_header(59, rtalert_padn)), "-n", 41, "IP6 ::1 > ::2: [|HBH]"},
        {"destination options cut", v6(60, options_header(59, {1, 4, 0, 0, 0, 0})), "-n", 44,
         "IP6 ::1 > ::2: [|DSTOPT]"},
        {"jumbogram: a zero payload length is taken literally", v6(0, nothing), "-n", all, "IP6 ::1 > ::2: [|HBH]"},
    });
}

TEST(Ipv6, OptionList)
{
    struct row {
        const char *name;
        bytes options;
        const char *text;
    };
    bytes home = addr(5);
    // data_len is written as given, so a row can state a wrong value. A consistent one is 16 for
    // the address plus the size of sub: 20 for four sub-option bytes, which makes 22 bytes in all
    // and fills a 24-byte header.
    auto home_option = [&](unsigned data_len, const bytes &sub) {
        bytes b = {201, uint8_t(data_len)};
        put_bytes(b, home);
        put_bytes(b, sub);
        return b;
    };
    // Each list has 6 or 22 bytes, as options_header requires. In "jumbo short" 4 bytes remain
    // after the padn where 6 are needed, so the shortage is reported before the wrong length 2. In
    // "length byte outside the list" the type 0x3e is the last byte. Sub-options 0, 1, 0, 0 read
    // as pad1, an empty padn and pad1.
    const row rows[] = {
        {"pad1", {0, 0, 0, 0, 0, 0}, "(pad1)(pad1)(pad1)(pad1)(pad1)(pad1) "},
        {"jumbo", {194, 4, 0, 1, 0, 0}, "(jumbo: 65536)  "},
        {"jumbo bad length", {194, 2, 0, 0, 1, 0}, "(jumbo: invalid len 2)[trunc] "},
        {"jumbo short", {1, 0, 194, 2, 0, 0}, "(padn)(jumbo: trunc)[trunc] "},
        {"router alert bad length", {5, 3, 0, 0, 0, 0}, "(rtalert: invalid len 3)[trunc] "},
        {"router alert short", {1, 2, 0, 0, 5, 0}, "(padn)(rtalert: trunc)[trunc] "},
        {"unknown", {0x3e, 4, 1, 2, 3, 4}, "(opt_type 0x3e: len=4) "},
        {"option past the list", {1, 5, 0, 0, 0, 0}, "[trunc] "},
        {"length byte outside the list", {1, 0, 1, 0, 0, 0x3e}, "(padn)(padn)(pad1)[trunc] "},
        {"home address", cat({home_option(16, {}), {1, 2, 0, 0}}), "(homeaddr: ::5)(padn) "},
        {"home address sub-options", home_option(20, {0, 1, 0, 0}), "(homeaddr: ::5, pad1, padn, pad1) "},
        {"home address other sub-option", home_option(20, {9, 0, 0, 0}),
         "(homeaddr: ::5, sopt_type 0x09: len=0, pad1, pad1) "},
        {"home address sub-option past the end", home_option(20, {9, 5, 0, 0}), "(homeaddr: ::5[trunc] ) "},
        {"home address bad length", cat({{201, 14}, bytes(14, 0), {1, 4, 0, 0, 0, 0}}),
         "(homeaddr: invalid len 14)[trunc] "},
        {"home address short", {201, 4, 0, 0, 0, 0}, "(homeaddr: trunc)[trunc] "},
    };
    for (const row &r : rows) {
        bytes header = options_header(59, r.options);
        // "no next header" is expected after a "[trunc]" as well: a bad option ends the list but
        // not the chain, because the header's own length tells where the next one starts.
        EXPECT_EQ(show(v6(60, header), "-v -n"), "IP6 (hlim 64, next-header unknown (60) payload length: " +
                                                     std::to_string(header.size()) + ") ::1 > ::2: DSTOPT " +
                                                     r.text + "no next header")
            << r.name;
    }
}

TEST(Ipv6, RoutingHeader)
{
    bytes two = routing_header(59, 0, 2, {0xa, 0xb});
    // The reserved word is printed when it is not zero or when -v is given. Types 0 and 2 list
    // their addresses, while type 4 stops after segleft. Cutting at 40 + 8 + 16 + 15 leaves the
    // second address one byte short, so the first is still printed. At 40 + 6 the reserved word
    // itself is incomplete.
    run_cases({
        {"type 0, two addresses", v6(43, two), "-n", all,
         "IP6 ::1 > ::2: srcrt (len=4, type=0, segleft=2, [0]::a, [1]::b) no next header"},
        {"reserved word with -v", v6(43, routing_header(59, 2, 1, {0xc})), "-n -v", all,
         "IP6 (hlim 64, next-header Routing (43) payload length: 24) ::1 > ::2: "
         "srcrt (len=2, type=2, segleft=1, rsv=0x0, [0]::c) no next header"},
        {"reserved word not zero", v6(43, routing_header(59, 0, 1, {0xc}, 0x12345678)), "-n", all,
         "IP6 ::1 > ::2: srcrt (len=2, type=0, segleft=1, rsv=0x12345678, [0]::c) no next header"},
        {"other type", v6(43, routing_header(59, 4, 1, {0xc})), "-n", all,
         "IP6 ::1 > ::2: srcrt (len=2, type=4, segleft=1[|srcrt]"},
        {"odd length", v6(43, [] {
             bytes b = routing_header(59, 0, 1, {0xc});
             // A length of 3 claims 24 bytes of addresses, one and a half of them, and no address
             // is printed.
             b[1] = 3;
             return b;
         }()),
         "-n", all, "IP6 ::1 > ::2: srcrt (len=3, type=0, segleft=1[|srcrt]"},
        {"address cut", v6(43, two), "-n", 40 + 8 + 16 + 15, "IP6 ::1 > ::2: srcrt (len=4, type=0, segleft=2, [0]::a[|srcrt]"},
        {"reserved word cut with -v", v6(43, two), "-n -v", 40 + 6,
         "IP6 (hlim 64, next-header Routing (43) payload length: 40) ::1 > ::2: srcrt (len=4, type=0, "
         "segleft=2[|srcrt]"},
        {"segments left cut", v6(43, two), "-n", 43, "IP6 ::1 > ::2: [|srcrt]"},
    });
}

TEST(Ipv6, RoutingHeaderGivesTheFinalDestination)
{
    // The last address replaces the destination in the fixed header: the
    // TCP checksum, summed by the sender over ::b, verifies, and a later
    // dump of the packet shows ::b at bytes 24-39.
    bytes seg = tcp(1000, 2000, 1, 0, 0x02, 512);
    // Offset 16 is the TCP checksum. It is computed with a separate header naming ::b, while the
    // datagram below is addressed to ::2, so it can verify only if the printer takes the last hop
    // as destination.
    set16(seg, 16, pseudo_checksum(ipv6(6, addr(1), addr(0xb), 0), seg, 6));
    bytes ip = v6(43, cat({routing_header(6, 0, 2, {0xa, 0xb}), seg}));
    std::string text = show(ip, "-n -v -x");
    EXPECT_NE(text.find("srcrt (len=4, type=0, segleft=2, rsv=0x0, [0]::a, [1]::b) "), std::string::npos) << text;
    EXPECT_NE(text.find(" (correct)"), std::string::npos) << text;
    // The source address ends at byte 23 with 0001. The destination fills bytes 24 to 39, so its
    // last word is at the end of the first half of the 0x0020 line, where 000b is expected in
    // place of 0002.
    EXPECT_NE(text.find("\n\t0x0010:  0000 0000 0000 0001 0000 0000 0000 0000"
                        "\n\t0x0020:  0000 0000 0000 000b "),
              std::string::npos)
        << text;

    // ipv6_pseudo_checksum then sums the final destination.
    bytes final_ip = ipv6(17, addr(1), addr(0xb), 0);
    bytes seg_u = udp(1000, 2000, {1, 2, 3});
    set16(seg_u, 6, pseudo_checksum(final_ip, seg_u, 17));
    bytes packet = v6(43, cat({routing_header(17, 0, 1, {0xb}), seg_u}));
    // Printing changes the destination inside the buffer. The copy takes that change, and packet
    // keeps ::2 for the comparison at the end.
    bytes copy = packet;
    dissect_context *ctx = harness_context();
    apply_options(ctx, "-n");
    ctx->packet_start = copy.data();
    ctx->snapend = copy.data() + copy.size();
#ifdef PACSIFT_CHECKED
    // Stays set across the print call and both sums, and is cleared once the last of them has read
    // its buffer.
    checked_context = ctx;
#endif
    // Has to run before the sum below, since this call is what writes ::b into the copy's fixed
    // header.
    print_ipv6(ctx, copy.data(), unsigned(copy.size()));
    // 40 bytes of fixed header and 24 of routing header, 8 plus one address, come before the UDP
    // segment.
    const uint8_t *data = copy.data() + 40 + 24;
    EXPECT_EQ(ipv6_pseudo_checksum(copy.data(), data, unsigned(seg_u.size()), unsigned(seg_u.size()), 17), 0);
    // The untouched datagram still names ::2.
    ctx->packet_start = packet.data();
    // The capture bounds must follow the buffer being read, and the next sum reads packet instead
    // of copy.
    ctx->snapend = packet.data() + packet.size();
    EXPECT_NE(ipv6_pseudo_checksum(packet.data(), packet.data() + 64, unsigned(seg_u.size()),
                                   unsigned(seg_u.size()), 17),
              0);
#ifdef PACSIFT_CHECKED
    checked_context = nullptr;
#endif
    char sink[4096];
    // Discards the text print_ipv6 produced, so that it doesn't remain for the next test.
    while (output_take(sink, sizeof sink) != 0) {
    }
}

TEST(Ipv6, FragmentHeader)
{
    // Field value 0x0001 is offset 0 with more fragments to come. The payload length of 12 less
    // the 8-byte header leaves the 4 shown after the bar.
    bytes first = v6(44, cat({fragment_header(59, 0x0001, 0xabcd), {1, 2, 3, 4}}));
    // Offset 1448 is not zero, so the data is not handed to the UDP printer although the header
    // names 17.
    bytes later = v6(44, cat({fragment_header(17, 1448 | 1, 0xabcd), {1, 2, 3, 4}}));
    // The identification is printed with -v, and a capture of 46 cuts it after 2 of its 4 bytes.
    // In that case the whole header is replaced by the mark, offset and length included.
    run_cases({
        {"first fragment", first, "-n", all, "IP6 ::1 > ::2: frag (0|4) no next header"},
        {"first fragment, verbose", first, "-n -v", all,
         "IP6 (hlim 64, next-header Fragment (44) payload length: 12) ::1 > ::2: frag (0x0000abcd:0|4) "
         "no next header"},
        {"later fragment", later, "-n", all, "IP6 ::1 > ::2: frag (1448|4)"},
        {"nothing after the header", v6(44, fragment_header(59, 0, 7)), "-n", all, "IP6 ::1 > ::2: frag (0|0) "},
        {"header cut", first, "-n", 43, "IP6 ::1 > ::2: [|frag]"},
        {"identification cut with -v", first, "-n -v", 46,
         "IP6 (hlim 64, next-header Fragment (44) payload length: 12) ::1 > ::2: [|frag]"},
    });
}

TEST(Ipv6, ExtensionHeaderChain)
{
    // The numbers link the chain: v6 starts with 0, then 60, 43, 44 and finally 59. Offset 0 in
    // the fragment header lets the walk continue past it.
    bytes chain = cat({options_header(60, {1, 4, 0, 0, 0, 0}), options_header(43, {1, 4, 0, 0, 0, 0}),
                       routing_header(44, 0, 1, {0xa}), fragment_header(59, 0x0001, 9), {1, 2, 3, 4}});
    EXPECT_EQ(show(v6(0, chain)),
              "IP6 ::1 > ::2: HBH DSTOPT srcrt (len=2, type=0, segleft=1, [0]::a) frag (0|4) no next header");
    // Cut inside the routing header.
    EXPECT_EQ(show(v6(0, chain), "-n", 40 + 16 + 20),
              "IP6 ::1 > ::2: HBH DSTOPT srcrt (len=2, type=0, segleft=1[|srcrt]");
}

TEST(Ipv6, CheckedSweepEveryCaptureLengthStaysInsideTheCapture)
{
    CHECKED_SWEEP();
    // Cut each datagram at every length; the checked build aborts on any
    // read past the captured bytes.
    bytes home = {201, 20};
    put_bytes(home, addr(5));
    // Sub-options after the address: a pad1, an empty padn, and then type 9 as the very last byte,
    // with no room for its length byte.
    put_bytes(home, {0, 1, 0, 9});
    // Runs through hop-by-hop, destination options, routing and fragment headers to a 4-byte PIM
    // message, so a growing capture ends inside each of them in turn.
    bytes chain = cat({options_header(60, {5, 2, 0, 0, 1, 0}), options_header(43, home),
                       routing_header(44, 0, 1, {0xa}), fragment_header(103, 0x0001, 9), {0x20, 0, 0, 0}});
    // Offset 8 with no more fragments: a last fragment whose 4 bytes are not parsed as TCP.
    bytes later = cat({fragment_header(6, 8, 9), {1, 2, 3, 4}});
    // The text is not compared here. The loop exists for the reads it causes, from an empty
    // capture up to and including the whole datagram.
    for (const bytes &ip : {v6(0, chain), v6(44, later), v6(135, {59, 0, 5, 0, 0, 0, 0, 0})})
        for (unsigned caplen = 0; caplen <= ip.size(); ++caplen)
            for (const char *opts : {"-n", "-v -n", "-vvv -n -q"})
                show(ip, opts, caplen);
}
