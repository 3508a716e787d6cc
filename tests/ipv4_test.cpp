// IPv4 printer: header checks, the -v block, options, header checksum,
// fragments, the protocol demultiplexer and the pseudo-header checksum.
#include "tests/builders.h"

#include "printers/printers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// IPv4 header with options (padded to a multiple of 4 with EOL) for a
// payload of payload_len bytes; checksum filled in.
bytes ip4(unsigned proto, const bytes &options, unsigned payload_len, unsigned frag = 0, unsigned ttl = 64,
          unsigned id = 1, unsigned tos = 0)
{
    bytes opts = options;
    while (opts.size() % 4)
        opts.push_back(0);
    // The header length is stored as a count of 4-byte words in the low nibble: 14 option bytes
    // are padded to 16, so hlen is 36 and the first byte 0x49. Options may take at most 40 bytes;
    // with 44 the count 16 would spill into the version nibble and give 0x50.
    unsigned hlen = 20 + unsigned(opts.size());
    bytes b;
    put8(b, 0x40 | hlen / 4);
    put8(b, tos);
    // Only the length is recorded here. The caller appends the payload itself, and a different
    // number of bytes makes the datagram look truncated or padded.
    put16(b, hlen + payload_len);
    put16(b, id);
    put16(b, frag);
    put8(b, ttl);
    put8(b, proto);
    // The checksum field must be zero while the header is summed; the result is stored at offset
    // 10 once the options are in place.
    put16(b, 0);
    put_bytes(b, {10, 0, 0, 1});
    put_bytes(b, {10, 0, 0, 2});
    put_bytes(b, opts);
    set16(b, 10, test_checksum(b.data(), hlen));
    return b;
}

// Appends the bytes 0, 1, 2 and so on, wrapping after 255. The header is left as it was, so n
// should equal the payload_len given to ip4.
bytes with_payload(bytes ip, unsigned n)
{
    for (unsigned i = 0; i < n; ++i)
        ip.push_back(uint8_t(i));
    return ip;
}

bytes in_ether(const bytes &ip)
{
    bytes f = ether(0x0800);
    put_bytes(f, ip);
    return f;
}

// The datagram through the real print path, as the payload of an Ethernet
// frame; caplen and wire length count from the IP header.
std::string show(const bytes &ip, const char *options = "-n", unsigned caplen = ~0u, unsigned wire = 0)
{
    // The ~0u default is passed on as it is, because adding the 14 bytes of Ethernet header would
    // wrap it to 13. A wire value of 0 stands for the default too, so a wire length of zero cannot
    // be asked for here.
    return print_packet(DLT_EN10MB, in_ether(ip), options, caplen == ~0u ? ~0u : 14 + caplen,
                        wire == 0 ? 0 : 14 + wire);
}

// One call of show and its exact output. The caplen and wire members follow show's conventions:
// all and 0 select the defaults, other values count from the IP header.
struct ip_case {
    const char *name;
    bytes ip;
    const char *options;
    unsigned caplen;
    unsigned wire;
    const char *expected;
};

void run_cases(const std::vector<ip_case> &cases)
{
    // EXPECT_EQ lets the remaining cases run after a mismatch, and the name tells which one
    // failed.
    for (const ip_case &c : cases)
        EXPECT_EQ(show(c.ip, c.options, c.caplen, c.wire), c.expected) << c.name;
}

// Works on its own copy, so the caller's datagram can be reused for further variants. The header
// checksum is not recomputed; a changed header byte would therefore show up as a bad checksum
// under -v.
bytes set_byte(bytes b, size_t at, uint8_t v)
{
    b[at] = v;
    return b;
}

const unsigned all = ~0u;

bytes with_addresses(bytes ip, std::initializer_list<uint8_t> src, std::initializer_list<uint8_t> dst)
{
    std::copy(src.begin(), src.end(), ip.begin() + 12);
    std::copy(dst.begin(), dst.end(), ip.begin() + 16);
    // The old checksum has to be cleared before summing, or it would be counted in the new one.
    // The length comes from the header's low nibble, so options are covered as well.
    set16(ip, 10, 0);
    set16(ip, 10, test_checksum(ip.data(), (ip[0] & 0x0f) * 4u));
    return ip;
}

// Calls fn on an exact-size copy of data, framed the way the print handler
// frames a packet, and returns what it printed.
template <typename Fn>
std::string direct(const bytes &data, const char *options, Fn fn)
{
    dissect_context *ctx = harness_context();
    apply_options(ctx, options);
    bytes copy = data;
    // Gives an empty input allocated storage too, so that data() does not hand fn a null pointer.
    // For other inputs the capacity is already at least 1 and nothing changes.
    copy.reserve(1);
    ctx->packet_start = copy.data();
    // Points one past the last byte; as the copy has exactly the size of data, the capture ends
    // where the buffer ends.
    ctx->snapend = copy.data() + copy.size();
#ifdef PACSIFT_CHECKED
    // Set just for the duration of fn, because the context refers to the local copy, which is gone
    // once this function returns.
    checked_context = ctx;
#endif
    fn(ctx, copy.data());
#ifdef PACSIFT_CHECKED
    checked_context = nullptr;
#endif
    std::string text;
    char chunk[4096];
    size_t n;
    // Text may arrive in several chunks, so reading goes on until 0 comes back. Stopping earlier
    // would leave output behind for a later caller to pick up.
    while ((n = output_take(chunk, sizeof chunk)) != 0)
        text.append(chunk, n);
    return text;
}

// Expected -v text of a datagram from ip4(253, options, 0).
std::string verbose_options(unsigned length, const std::string &options)
{
    // The fixed part mirrors the defaults of ip4: tos 0, ttl 64, id 1 and no fragment bits.
    // Changing those defaults means changing this text as well.
    return "IP (tos 0x0, ttl 64, id 1, offset 0, flags [none], proto unknown (253), length " +
           std::to_string(length) + ", options (" + options + "))\n    10.0.0.1 > 10.0.0.2:  ip-proto-253 0";
}

} // namespace

TEST(Ipv4, HeaderChecksInOrder)
{
    // The variants alter one header field each. The first byte holds version and header length:
    // 0x65 and 0x55 change the version and keep 20 bytes, while 0x44 keeps version 4 and gives 4 *
    // 4 = 16 bytes. Their stale checksums don't matter, since no case uses -v.
    bytes plain = with_payload(ip4(253, {}, 4), 4);
    bytes v6 = set_byte(plain, 0, 0x65);
    bytes v5 = set_byte(plain, 0, 0x55);
    bytes hlen16 = set_byte(plain, 0, 0x44);
    // Total length is 20 + 80 = 100. With 60 bytes on the wire, 40 are reported missing and the
    // addresses are still printed.
    bytes long_total = with_payload(ip4(253, {}, 80), 80);
    bytes short_total = plain;
    // Sets the total length to 10, less than the 20-byte header, which ends the output at bad-len.
    set16(short_total, 2, 10);
    run_cases({
        {"nothing captured", plain, "-n", 0, 0, "[|ip]"},
        {"short capture", plain, "-n", 19, 0, "IP [|ip]"},
        {"version 5 goes on as IPv4", v5, "-n", 10, 0, "IP5 [|ip]"},
        {"version 6 goes on as IPv4", v6, "-n", all, 0,
         "IP6, wrong link-layer encapsulation 10.0.0.1 > 10.0.0.2:  ip-proto-253 4"},
        {"wire length below 20", plain, "-n", all, 16, "IP truncated-ip 16"},
        {"header length 16", hlen16, "-n", all, 0, "IP bad-hlen 16"},
        {"total length beyond the wire", long_total, "-n", 60, 60,
         "IP truncated-ip - 40 bytes missing! 10.0.0.1 > 10.0.0.2:  ip-proto-253 80"},
        {"total length below the header", short_total, "-n", all, 0, "IP bad-len 10"},
        {"zero-length payload", ip4(253, {}, 0), "-n", all, 0, "IP 10.0.0.1 > 10.0.0.2:  ip-proto-253 0"},
    });
}

TEST(Ipv4, LinkHeaderOptionOmitsIpWord)
{
    // With -e the Ethernet printer prints its header, then the IP text
    // follows without "IP ".
    std::string text = show(with_payload(ip4(253, {}, 4), 4), "-n -e");
    EXPECT_EQ(text.find("IP "), std::string::npos) << text;
    EXPECT_NE(text.find("10.0.0.1 > 10.0.0.2:  ip-proto-253 4"), std::string::npos) << text;
}

TEST(Ipv4, PaddingAfterTheDatagramIsNotPayload)
{
    // 8 bytes of EGP (its header needs 10) in a frame padded to 60 bytes:
    // the EGP printer must not see the padding.
    bytes ip = with_payload(ip4(8, {}, 8), 8);
    bytes frame = in_ether(ip);
    // The frame is 14 + 28 = 42 bytes before this, so 18 bytes of 0x55 follow the datagram.
    // Counted as payload they would make 26 bytes, and the EGP length check would no longer fail.
    frame.resize(60, 0x55);
    EXPECT_EQ(print_packet(DLT_EN10MB, frame, "-n"), "IP 10.0.0.1 > 10.0.0.2:  [bad length 8]");
    // The counterpart with exactly the 10 bytes needed: the same printer now decodes AS 100 and
    // sequence number 7.
    bytes egp = ip4(8, {}, 10);
    put_bytes(egp, {2, 3, 0, 0, 0xff, 0xff, 0, 100, 0, 7});
    EXPECT_EQ(show(egp), "IP 10.0.0.1 > 10.0.0.2: EGPv2, AS 100, seq 7, Neighbor Acquisition Request, length 10");
}

TEST(Ipv4, VerboseHeaderBlock)
{
    // The low two bits of tos select the ECN word: 3 is CE, 1 is ECT(1), 2 (as in 0xba) is ECT(0),
    // and 0 (as in 0xb8) prints none. In the fragment field 0x8000 is the reserved flag, 0x4000 DF
    // and 0x2000 MF, shown as "+". A ttl of 0 drops the ttl item altogether.
    run_cases({
        {"DF and CE", ip4(27, {}, 0, 0x4000, 64, 1234, 0x03), "-v -n", all, 0,
         "IP (tos 0x3,CE, ttl 64, id 1234, offset 0, flags [DF], proto unknown (27), length 20)\n"
         "    10.0.0.1 > 10.0.0.2:  ip-proto-27 0"},
        {"ECT(1)", ip4(253, {}, 0, 0, 1, 7, 0x01), "-v -n", all, 0,
         "IP (tos 0x1,ECT(1), ttl 1, id 7, offset 0, flags [none], proto unknown (253), length 20)\n"
         "    10.0.0.1 > 10.0.0.2:  ip-proto-253 0"},
        {"ECT(0), no ttl, MF and DF", ip4(253, {}, 0, 0x6000, 0, 7, 0xbA), "-v -n", all, 0,
         "IP (tos 0xba,ECT(0), id 7, offset 0, flags [+, DF], proto unknown (253), length 20)\n"
         "    10.0.0.1 > 10.0.0.2:  ip-proto-253 0"},
        {"reserved flag, TOS without ECN", ip4(253, {}, 0, 0x8000, 255, 65535, 0xb8), "-v -n", all, 0,
         "IP (tos 0xb8, ttl 255, id 65535, offset 0, flags [rsvd], proto unknown (253), length 20)\n"
         "    10.0.0.1 > 10.0.0.2:  ip-proto-253 0"},
    });
}

TEST(Ipv4, HeaderChecksum)
{
    bytes good = ip4(253, {}, 0);
    unsigned stored = unsigned(good[10] << 8 | good[11]);
    bytes bad = good;
    // Flipping one bit of the stored checksum leaves the rest of the header intact, so the value
    // the printer computes is still the original one.
    set16(bad, 10, stored ^ 0x0001);
    char expected[200];
    // The message shows the stored value first and the computed one after the arrow. Both are
    // built at run time with %x, which drops leading zeros.
    snprintf(expected, sizeof expected,
             "IP (tos 0x0, ttl 64, id 1, offset 0, flags [none], proto unknown (253), length 20, "
             "bad cksum %x (->%x)!)\n    10.0.0.1 > 10.0.0.2:  ip-proto-253 0",
             stored ^ 1, stored);
    EXPECT_EQ(show(bad, "-v -n"), expected);
    // With -K the same damaged header prints without a verdict.
    EXPECT_EQ(show(bad, "-v -n -K"),
              "IP (tos 0x0, ttl 64, id 1, offset 0, flags [none], proto unknown (253), length 20)\n"
              "    10.0.0.1 > 10.0.0.2:  ip-proto-253 0");
    // Without -v nothing is verified.
    EXPECT_EQ(show(bad, "-n"), "IP 10.0.0.1 > 10.0.0.2:  ip-proto-253 0");
}

TEST(Ipv4, Options)
{
    // Each row is the raw option list and the text expected between the parentheses. ip4 pads the
    // list with zero bytes, which the printer reads as end of options: the first row has 14 bytes,
    // gets 2 more and so ends in ",EOL".
    struct row {
        const char *name;
        bytes options;
        const char *text;
    };
    // Pointers count from 1 at the option's type byte. In the overflow row pointer 13 is offset
    // 12, where the second 8-byte entry starts, so "^" stands before it; flag byte 0x21 means 2
    // hops not recorded and type 1, timestamps with addresses. For routes, a comma follows a hop
    // that lies before the pointer. With length 10, the second timestamp takes 0xaa, 0xbb and the
    // two following NOPs, giving 0xaabb0101, or -1430585087 signed; the walk then resumes at
    // offset 10 and prints those NOPs again.
    const row rows[] = {
        {"NOP, NOP, timestamp only, stops at EOL",
         {1, 1, 68, 12, 5, 0, 0, 0, 0, 100, 0, 0, 0, 200}, "NOP,NOP,timestamp TS{TSONLY ^ 100@ 200@},EOL"},
        {"timestamp full", {68, 12, 13, 0, 0, 0, 0, 100, 0xff, 0xff, 0xff, 0xfe},
         "timestamp TS{TSONLY 100@ -2@ ^ }"},
        {"timestamp with addresses and overflow",
         {68, 20, 13, 0x21, 10, 0, 0, 9, 0, 0, 0, 1, 10, 0, 0, 10, 0, 0, 0, 2},
         "timestamp TS{TS+ADDR 1@10.0.0.9 ^ 2@10.0.0.10 [2 hops not recorded]} "},
        {"timestamp prespecified", {68, 12, 5, 3, 10, 0, 0, 9, 0, 0, 0, 7}, "timestamp TS{PRESPEC ^ 7@10.0.0.9}"},
        {"timestamp prespecified 2.0", {68, 12, 13, 2, 10, 0, 0, 9, 0, 0, 0, 7},
         "timestamp TS{PRESPEC2.0 7@10.0.0.9 ^ }"},
        {"timestamp bad type", {68, 8, 5, 5, 0, 0, 0, 0}, "timestamp TS{[bad length 8][bad ts type 5]}"},
        {"timestamp shorter than 4", {68, 3, 5, 1}, "timestamp[bad length 3],NOP"},
        {"timestamp bad pointer", {68, 8, 6, 0, 0, 0, 0, 9}, "timestamp TS{[bad ptr 6]TSONLY 9@}"},
        // Entries are read at every offset below a bad length, into the
        // bytes after the option.
        {"timestamp entry past a bad length", {68, 10, 5, 0, 0, 0, 0, 1, 0xaa, 0xbb, 1, 1},
         "timestamp TS{[bad length 10]TSONLY ^ 1@ -1430585087@},NOP,NOP"},
        {"timestamp entry past the capture", {1, 1, 68, 10, 5, 0, 0, 0, 0, 1, 0xaa, 0xbb},
         "NOP,NOP,timestamp TS{[bad length 10]TSONLY ^ 1@[|ip]"},
        {"record route", {7, 11, 8, 10, 0, 0, 3, 10, 0, 0, 4, 1}, "RR 10.0.0.3, 10.0.0.4,NOP"},
        {"loose source route", {131, 7, 4, 10, 0, 0, 5, 1}, "LSRR 10.0.0.5,NOP"},
        {"strict source route, hop done", {137, 7, 8, 10, 0, 0, 6, 1}, "SSRR 10.0.0.6,,NOP"},
        {"route bad pointer", {7, 7, 5, 10, 0, 0, 3, 1}, "RR [bad ptr 5] 10.0.0.3,,NOP"},
        {"route length 2", {7, 2, 1, 1}, "RR [bad length 2],NOP,NOP"},
        {"route hop past a bad length", {7, 8, 4, 10, 0, 0, 3, 0xee, 1, 1, 1, 1},
         "RR [bad length 8] 10.0.0.3 238.1.1.1,NOP,NOP,NOP,NOP"},
        {"route hop past the capture", {7, 8, 8, 10, 0, 0, 3, 0xee}, "RR [bad length 8] 10.0.0.3,[|ip]"},
        {"router alert", {148, 4, 0, 0}, "RA"},
        {"router alert with value", {148, 4, 0, 5}, "RA value 5"},
        {"router alert too short", {148, 3, 0, 1}, "RA [bad length 3],NOP"},
        {"security and unknown", {130, 4, 0, 0, 200, 4, 0, 0}, "security,unknown 200"},
        {"length below 2 ends the list", {7, 1, 0, 0}, "RR [bad length 1]"},
        {"length beyond the header ends the list", {7, 12, 4, 10, 0, 0, 3, 1}, "RR [bad length 12]"},
    };
    for (const row &r : rows) {
        // There is no payload, so the datagram's size, padding included, is also its total length.
        // ip4 fills in a valid checksum, which keeps a "bad cksum" note out of the expected text.
        bytes ip = ip4(253, r.options, 0);
        EXPECT_EQ(show(ip, "-v -n"), verbose_options(unsigned(ip.size()), r.text)) << r.name;
    }
}

TEST(Ipv4, OptionsTruncatedByTheCapture)
{
    // The header is not wholly captured, so there is no checksum check;
    // the closing parenthesis and the payload still follow.
    bytes ip = ip4(253, {1, 7, 7, 4, 10, 0, 0, 5}, 0);
    // Offsets 20 to 27 hold a NOP and a 7-byte record route. With 21 bytes captured the next type
    // byte is missing, so no name is printed. With 22 the type is there but not the length, and
    // with 25 the option's body is incomplete; both give "RR[|ip]". The total length of 28 is
    // still printed from the fixed header.
    EXPECT_EQ(show(ip, "-v -n", 21), verbose_options(28, "NOP,[|ip]"));
    EXPECT_EQ(show(ip, "-v -n", 22), verbose_options(28, "NOP,RR[|ip]"));
    EXPECT_EQ(show(ip, "-v -n", 25), verbose_options(28, "NOP,RR[|ip]"));
}

TEST(Ipv4, LaterFragments)
{
    // 0x20b9 is the MF flag plus offset 0xb9, which is 185 units of 8 bytes, or 1480. A later
    // fragment doesn't start with an upper-layer header, so just the protocol is named. MF with
    // offset 0, as in the last case, is a first fragment and is dispatched normally.
    bytes later = with_payload(ip4(6, {}, 4, 0x20b9), 4);
    run_cases({
        {"numeric", later, "-n", all, 0, "IP 10.0.0.1 > 10.0.0.2: ip-proto-6"},
        // (The test harness answers no host names, so addresses stay numeric.)
        {"named from the protocol database", later, "", all, 0, "IP 10.0.0.1 > 10.0.0.2: tcp"},
        {"unnamed protocol", with_payload(ip4(253, {}, 4, 0x0010), 4), "", all, 0,
         "IP 10.0.0.1 > 10.0.0.2: ip-proto-253"},
        {"-q", later, "-q -n", all, 0, "IP 10.0.0.1 > 10.0.0.2: ip-proto-6"},
        {"-qq", later, "-qq -n", all, 0, "IP "},
        {"verbose", later, "-v -n", all, 0,
         "IP (tos 0x0, ttl 64, id 1, offset 1480, flags [+], proto TCP (6), length 24)\n"
         "    10.0.0.1 > 10.0.0.2: ip-proto-6"},
        {"first fragment is dispatched", with_payload(ip4(253, {}, 4, 0x2000), 4), "-qq -n", all, 0,
         "IP 10.0.0.1 > 10.0.0.2:  ip-proto-253 4"},
    });
}

TEST(Ipv4, ProtocolDemultiplexer)
{
    // The payload length of 20 is the size of the inner datagram, which is a bare header. The
    // inner one gets addresses of its own, so the output shows which header each pair was read
    // from.
    bytes ipip = ip4(4, {}, 20);
    put_bytes(ipip, with_addresses(ip4(253, {}, 0), {10, 0, 0, 3}, {10, 0, 0, 4}));
    // 40 is the size of the fixed IPv6 header; next header 59 ends the inner datagram there.
    bytes six = ip4(41, {}, 40);
    put_bytes(six, ipv6(59, from_hex("00000000000000000000000000000001"), from_hex("00000000000000000000000000000002"),
                        0));
    run_cases({
        {"IP in IP", ipip, "-n", all, 0,
         "IP 10.0.0.1 > 10.0.0.2: IP 10.0.0.3 > 10.0.0.4:  ip-proto-253 0 (ipip-proto-4)"},
        {"IP in IP, verbose", ipip, "-v -n", all, 0,
         "IP (tos 0x0, ttl 64, id 1, offset 0, flags [none], proto IPIP (4), length 40)\n"
         "    10.0.0.1 > 10.0.0.2: IP (tos 0x0, ttl 64, id 1, offset 0, flags [none], proto unknown (253), "
         "length 20)\n    10.0.0.3 > 10.0.0.4:  ip-proto-253 0"},
        {"IPv6 in IP", six, "-n", all, 0, "IP 10.0.0.1 > 10.0.0.2: IP6 ::1 > ::2: no next header"},
        {"nd", with_payload(ip4(77, {}, 4), 4), "-n", all, 0, "IP 10.0.0.1 > 10.0.0.2:  nd 4"},
        {"default row, named", ip4(27, {}, 0), "", all, 0, "IP 10.0.0.1 > 10.0.0.2:  rdp 0"},
        {"default row, numeric", ip4(27, {}, 0), "-n", all, 0, "IP 10.0.0.1 > 10.0.0.2:  ip-proto-27 0"},
    });
}

TEST(Ipv4, SummaryPrinters)
{
    // The payload is hex text and the expected text starts after the address pair. Short payloads
    // are paired with complete ones to show the length each printer insists on.
    struct row {
        unsigned proto;
        const char *payload;
        const char *text;
    };
    // In the mobile rows the second byte decides the length needed. With 0x80 set a source address
    // follows the destination, so 12 bytes are required and 8 are refused; with 0 the same 8 bytes
    // are complete. The destination comes first in the data but is printed last.
    const row rows[] = {
        {9, "1203 0064 0001 0002 0003 0000",
         "IGRP v1, Request, AS 100, edition 3, 1 interior, 2 system, 3 exterior, length 12"},
        {9, "1203 0064", "IGRP [bad length 4]"},
        {46, "1001 0000 3f00 0008", "RSVPv1, Path, ttl 63, length 8"},
        {46, "1001", "RSVP [bad length 2]"},
        {55, "0680 0000 0a000009 0a000008", "mobile: proto 6, 10.0.0.8 > 10.0.0.9, length 12"},
        {55, "0600 0000 0a000009", "mobile: proto 6 > 10.0.0.9, length 8"},
        {55, "0680 0000 0a000009", "mobile: proto 6 [bad length 8]"},
        {55, "0680 0000", " [bad length 4]"},
        {88, "0205 0000 00000001 00000002 00000003 00000064",
         "EIGRP v2, Hello, AS 100, seq 2, ack 3, length 20"},
        {88, "0205 0000", "EIGRP [bad length 4]"},
        {103, "2000 dfff", "PIMv2, Hello, length 4"},
        {103, "20", "PIMv2 [bad length 1]"},
        {113, "1000 2000 0c00 0000 000000000000 0000", "PGM, 4096 > 8192, SPMR, gsi 000000000000, length 16"},
        {113, "1000 2000", " [bad length 4]"},
    };
    for (const row &r : rows) {
        bytes payload = from_hex(r.payload);
        // The total length is taken from the decoded bytes, so a "bad length" in the output comes
        // from the protocol's own printer and not from the IP checks.
        bytes ip = ip4(r.proto, {}, unsigned(payload.size()));
        put_bytes(ip, payload);
        EXPECT_EQ(show(ip, "-q -n"), std::string("IP 10.0.0.1 > 10.0.0.2: ") + r.text) << r.proto << " " << r.payload;
    }
    // PIM verifies its checksum over the whole message with -v.
    bytes pim = ip4(103, {}, 4);
    // 0x2000 + 0xdfff is 0xffff, the sum of a message whose checksum is right. No pseudo-header
    // takes part over IPv4.
    put_bytes(pim, {0x20, 0x00, 0xdf, 0xff});
    EXPECT_EQ(show(pim, "-v -q -n"),
              "IP (tos 0x0, ttl 64, id 1, offset 0, flags [none], proto PIM (103), length 24)\n"
              "    10.0.0.1 > 10.0.0.2: PIMv2, Hello, length 4\n\tchecksum 0xdfff (correct)");
}

TEST(Ipv4, ByVersion)
{
    // The length argument is separate from the number of bytes in data, so a length of 3 can be
    // claimed while all 20 bytes are present.
    auto by_version = [](const bytes &data, unsigned length) {
        return direct(data, "-n", [&](dissect_context *ctx, const uint8_t *p) { print_ip_by_version(ctx, p, length); });
    };
    bytes v4 = ip4(253, {}, 0);
    bytes v6 = ipv6(59, bytes(16, 0), bytes(16, 0), 0);
    EXPECT_EQ(by_version(v4, 3), "truncated-ip 3");
    EXPECT_EQ(by_version(v4, 20), "IP 10.0.0.1 > 10.0.0.2:  ip-proto-253 0");
    EXPECT_EQ(by_version(v6, 40), "IP6 :: > ::: no next header");
    // The high nibble alone picks the printer: 4 and 6 are handled, and 0x55 is reported as
    // version 5.
    EXPECT_EQ(by_version(set_byte(v4, 0, 0x55), 20), "unknown ip 5");
}

TEST(Ipv4, PseudoHeaderChecksumUsesTheFinalDestination)
{
    // Three data bytes after the 8-byte UDP header make 11, an odd size, so the sums also have to
    // deal with a last byte that has no partner.
    bytes seg = udp(1000, 2000, {1, 2, 3});
    // Takes seg by reference, so each call sees the checksum written most recently. The text
    // gathered by direct is dropped; the sum comes back through result.
    auto sum_of = [&](const bytes &ip, unsigned caplen) {
        bytes packet = ip;
        put_bytes(packet, seg);
        packet.resize(caplen);
        uint16_t result = 0;
        direct(packet, "-n", [&](dissect_context *ctx, const uint8_t *p) {
            // Uses the header length from the packet, because routed has 12 option bytes and its
            // segment starts at 32 instead of 20.
            const uint8_t *data = p + (p[0] & 0x0f) * 4;
            result = ipv4_pseudo_checksum(ctx, p, data, unsigned(seg.size()), unsigned(seg.size()), 17);
        });
        return result;
    };
    // Sender's checksum against 10.0.0.8, the last hop of the route.
    bytes routed = ip4(17, {1, 131, 11, 4, 10, 0, 0, 7, 10, 0, 0, 8}, unsigned(seg.size()));
    bytes final_hop = with_addresses(ip4(17, {}, 0), {10, 0, 0, 1}, {10, 0, 0, 8});
    set16(seg, 6, pseudo_checksum(final_hop, seg, 17));
    bytes full_segment = routed;
    put_bytes(full_segment, seg);
    // Summing a segment together with its own correct checksum gives 0, so 0 means that it
    // verifies.
    EXPECT_EQ(sum_of(routed, unsigned(full_segment.size())), 0);
    // Without a source route the header's destination is summed.
    bytes plain = ip4(17, {}, unsigned(seg.size()));
    EXPECT_NE(sum_of(plain, unsigned(plain.size() + seg.size())), 0);
    // Clears the earlier checksum first; otherwise it would become part of the new sum.
    set16(seg, 6, 0);
    set16(seg, 6, pseudo_checksum(plain, seg, 17));
    EXPECT_EQ(sum_of(plain, unsigned(plain.size() + seg.size())), 0);
}


TEST(Ipv4, CheckedSweepEveryCaptureLengthStaysInsideTheCapture)
{
    CHECKED_SWEEP();
    // Cut each datagram at every length; the checked build aborts on any
    // read past the captured bytes.
    bytes options = ip4(253, {1, 68, 20, 13, 0x21, 10, 0, 0, 9, 0, 0, 0, 1, 10, 0, 0, 10, 0, 0, 0, 2,
                              7, 11, 8, 10, 0, 0, 3, 10, 0, 0, 4, 148, 4, 0, 1},
                        0);
    // The list is 1 + 20 + 11 + 4 = 36 bytes, so the header is 56 bytes, 14 words, and no padding
    // is added. The assertion stops the test if an edit to the list changes that.
    ASSERT_EQ(options[0], 0x4e);
    // 28 is the inner header's 20 bytes plus 8. Those last 8 bytes are just the start of an IPv6
    // header, so the innermost printer runs short even when nothing is cut off.
    bytes ipip = ip4(4, {}, 28);
    put_bytes(ipip, ip4(41, {}, 8));
    put_bytes(ipip, {0x60, 0, 0, 0, 0, 0, 59, 64});
    bytes egp = ip4(8, {}, 10);
    put_bytes(egp, {2, 3, 0, 0, 0xff, 0xff, 0, 100, 0, 7});
    // The upper bound is inclusive, so the uncut datagram is printed too. The three option strings
    // take the brief, verbose and quiet paths over the same bytes.
    for (const bytes &ip : {options, ipip, egp})
        for (unsigned caplen = 0; caplen <= ip.size(); ++caplen)
            for (const char *opts : {"-n", "-v -n", "-vvv -n -q"}) {
                std::string text = show(ip, opts, caplen);
                // A cut inside the fixed IP header is marked.
                if (caplen < 20) {
                    EXPECT_TRUE(has_truncation_mark(text)) << caplen << " " << opts << ": " << text;
                }
            }
}
