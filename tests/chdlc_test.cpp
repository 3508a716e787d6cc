// Cisco HDLC frames and SLARP through the real print path (data-link type
// 104), with and without -e, every SLARP message and each truncation.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One frame and its expected text. Rows without a caplen expect the output for the complete frame.
struct row {
    const char *name;
    bytes data;
    const char *options;
    std::string expected;
    unsigned caplen = ~0u;
};

// Prints each row as Cisco HDLC; a mismatch is reported under the row's name and the remaining
// rows still run.
void run(const std::vector<row> &rows)
{
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(print_packet(DLT_C_HDLC, r.data, r.options, r.caplen), r.expected);
    }
}

bytes cat(bytes a, const bytes &b)
{
    put_bytes(a, b);
    return a;
}

// The 4-byte link header: address, a zero byte and the 16-bit protocol. The -e lengths include it.
bytes chdlc(unsigned address, unsigned protocol)
{
    bytes b;
    put8(b, address);
    put8(b, 0);
    put16(b, protocol);
    return b;
}

// A 20-byte IPv4 header and 4 bytes of payload. The length given to ipv4() must match the bytes
// appended; with the link header the frame is 28 bytes, the figure in the -e rows.
bytes ip253()
{
    return cat(ipv4(253, {10, 0, 0, 1}, {10, 0, 0, 2}, 4), {1, 2, 3, 4});
}
// The IPv4 printer names itself only when no link header was printed.
const std::string ip253_bare = "10.0.0.1 > 10.0.0.2:  ip-proto-253 4";
// Built from ip253_bare, which has to be defined first: strings like these are initialized in the
// order they appear in the file.
const std::string ip253_text = "IP " + ip253_bare;

// The code takes 4 bytes, so a 10-byte body gives the SLARP length of 14 that most rows print. The
// address is 0x8f, shown as bcast with -e.
bytes slarp(uint32_t code, const bytes &body)
{
    bytes b = chdlc(0x8f, 0x8035);
    put32(b, code);
    put_bytes(b, body);
    return b;
}

// A keepalive: mineseen 1, yourseen 2, reliability 0xffff, then extra
// bytes (the uptime and anything after it).
bytes keepalive(std::initializer_list<uint8_t> extra)
{
    bytes b = slarp(2, bytes{0, 0, 0, 1, 0, 0, 0, 2, 0xff, 0xff});
    put_bytes(b, extra);
    return b;
}

// A printf format, not finished text: with_length() fills in the %u, since the same keepalive is
// tested at 14, 18 and 20 bytes.
const std::string keepalive_text =
    "SLARP (length: %u), keepalive: mineseen=0x00000001, yourseen=0x00000002, reliability=0xffff";

// The format must hold exactly one conversion, a %u. The result is cut at 255 characters, well
// above the length of keepalive_text.
std::string with_length(const std::string &fmt, unsigned length)
{
    char buffer[256];
    snprintf(buffer, sizeof buffer, fmt.c_str(), length);
    return buffer;
}

// 1 day 2 hours 3 minutes 4 seconds and 5 ms: 93784005 ms.
constexpr std::initializer_list<uint8_t> uptime = {0x05, 0x97, 0x07, 0xc5};

TEST(Chdlc, FramesWithAndWithoutLinkHeader)
{
    // With -e the protocol is named in the link header, so the IPv4 text follows without its "IP "
    // prefix, and an unknown protocol leaves nothing after the colon.
    run({
        {"IPv4", cat(chdlc(0x0f, 0x0800), ip253()), "-n", ip253_text},
        {"IPv4 broadcast with -e", cat(chdlc(0x8f, 0x0800), ip253()), "-n -e",
         "bcast, ethertype IPv4 (0x0800), length 28: " + ip253_bare},
        {"unknown address with -e", cat(chdlc(0x42, 0x0800), ip253()), "-n -e",
         "0x42, ethertype IPv4 (0x0800), length 28: " + ip253_bare},
        {"unknown protocol", cat(chdlc(0x0f, 0x1234), {1, 2}), "-n", "unknown CHDLC protocol (0x1234)"},
        {"unknown protocol with -e", cat(chdlc(0x0f, 0x1234), {1, 2}), "-n -e",
         "unicast, ethertype Unknown (0x1234), length 6: "},
        {"header of 3 bytes", chdlc(0x0f, 0x0800), "-n", "[|chdlc]", 3},
        {"header only", chdlc(0x0f, 0x0800), "-n -e", "unicast, ethertype IPv4 (0x0800), length 4: [|ip]"},
    });
}

TEST(Chdlc, Slarp)
{
    // Capture lengths count the link header. 17 bytes leave 13 of the 14 that SLARP needs, so no
    // message is printed; 21 leave the 14 and three of the four uptime bytes, so the keepalive
    // appears before the marker. The 13-byte message is too short even when fully captured.
    run({
        {"request", slarp(0, bytes(10, 0)), "-n", "SLARP (length: 14), request"},
        {"reply", slarp(1, bytes{192, 0, 2, 1, 255, 255, 255, 252, 0, 0}), "-n",
         "SLARP (length: 14), reply 192.0.2.1/255.255.255.252"},
        {"keepalive of 14 bytes: no uptime", keepalive({}), "-n", with_length(keepalive_text, 14)},
        {"keepalive of 18 bytes: uptime", keepalive(uptime), "-n",
         with_length(keepalive_text, 18) + ", link uptime=1d2h3m4s"},
        {"keepalive of 20 bytes with -v: trailing junk", keepalive({0x05, 0x97, 0x07, 0xc5, 0xaa, 0xbb}), "-n -v",
         with_length(keepalive_text, 20) + ", link uptime=1d2h3m4s, (trailing junk: 2 bytes)"},
        {"keepalive of 20 bytes without -v", keepalive({0x05, 0x97, 0x07, 0xc5, 0xaa, 0xbb}), "-n",
         with_length(keepalive_text, 20) + ", link uptime=1d2h3m4s"},
        {"keepalive with -e", keepalive({}), "-n -e",
         "bcast, ethertype Reverse ARP (0x8035), length 18: " + with_length(keepalive_text, 14)},
        {"unknown code", slarp(7, bytes(10, 0)), "-n -v", "SLARP (length: 14), 0x07 unknown\n\t0x0000:  0000 0000 0000 0000 0000"},
        {"too short", slarp(0, bytes(9, 0)), "-n", "SLARP (length: 13), [|slarp]"},
        {"14 bytes not captured", slarp(0, bytes(10, 0)), "-n", "SLARP (length: 14), [|slarp]", 17},
        {"uptime not captured", keepalive(uptime), "-n", with_length(keepalive_text, 18) + "[|slarp]", 21},
    });
}

TEST(Chdlc, OsiSkipsPadBeforeNetworkLayerId)
{
    // The OSI printer sees the NLPID first in both frames, so the text
    // after the -e header is the same.
    const std::string plain = print_packet(DLT_C_HDLC, cat(chdlc(0x0f, 0xfefe), {0x83, 0x1b, 1, 0}), "-n");
    const std::string padded = print_packet(DLT_C_HDLC, cat(chdlc(0x0f, 0xfefe), {0x00, 0x83, 0x1b, 1, 0}), "-n");
    EXPECT_EQ(padded, plain);
    // The counterpart to the check above: another identifier after the pad must change the text,
    // so the match can't come from output that ignores these bytes.
    EXPECT_NE(print_packet(DLT_C_HDLC, cat(chdlc(0x0f, 0xfefe), {0x00, 0x84, 0x1b, 1, 0}), "-n"), plain);
}

TEST(Chdlc, PppSerialHandsCiscoFramesOn)
{
    // The same frame under the PPP serial link type must print exactly as in the broadcast -e row
    // above.
    EXPECT_EQ(print_packet(DLT_PPP_SERIAL, cat(chdlc(0x8f, 0x0800), ip253()), "-n -e"),
              "bcast, ethertype IPv4 (0x0800), length 28: " + ip253_bare);
}

} // namespace
