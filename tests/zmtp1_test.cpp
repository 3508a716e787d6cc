// ZMTP/1.0 frames in a TCP payload with -T zmtp1 (short and long lengths,
// flags, verbose dumps and their limits, truncation) and the PGM datagram
// form through its entry point.
#include "printers/other/zmtp1.h"
#include "tests/builders.h"
#include "tests/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const unsigned all = ~0u;

// The text after the TCP length; caplen counts from the payload.
std::string show(const bytes &payload, const char *options, unsigned caplen = all)
{
    bytes f = eth_ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, tcp(40000, 5555, 1, 0, 0x18, 100, {}, payload));
    std::string text = print_packet(DLT_EN10MB, f, options, caplen == all ? all : 54 + caplen);
    const std::string mark = "length " + std::to_string(payload.size());
    size_t at = text.find(mark);
    if (at == std::string::npos)
        return "<no TCP line> " + text;
    return text.substr(at + mark.size());
}

bytes frame(unsigned flags, unsigned body_len)
{
    bytes b = {uint8_t(body_len + 1), uint8_t(flags)};
    for (unsigned i = 0; i < body_len; ++i)
        b.push_back(uint8_t('a' + i % 26));
    return b;
}

struct zmtp_case {
    const char *name;
    bytes payload;
    const char *options;
    unsigned caplen;
    std::string expected;
};

TEST(Zmtp1, Frames)
{
    bytes long_form = {0xff, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x01};
    for (unsigned i = 0; i < 255; ++i)
        long_form.push_back(0);
    bytes two = frame(0x01, 2);
    put_bytes(two, frame(0x00, 0));
    const zmtp_case cases[] = {
        {"short frame", frame(0, 5), "-n -T zmtp1", all,
         ": ZMTP/1.0\n\t frame flags+body  (8-bit) length 6, flags 0x00"},
        {"short frame verbose", frame(0, 5), "-n -T zmtp1 -v", all,
         ": ZMTP/1.0\n\t frame flags+body  (8-bit) length 6, flags 0x00 (-|-|-|-|-|-|-|-), first 5 byte(s) of body:"
         "\n\t 0x0000:  6162 6364 65                             abcde\n"},
        {"MORE and MBZ flags", frame(0x81, 0), "-n -T zmtp1 -v", all,
         ": ZMTP/1.0\n\t frame flags+body  (8-bit) length 1, flags 0x81 (MBZ|-|-|-|-|-|-|MORE)"},
        {"two frames", two, "-n -T zmtp1", all,
         ": ZMTP/1.0\n\t frame flags+body  (8-bit) length 3, flags 0x01\n\t frame flags+body  (8-bit) length 1, "
         "flags 0x00"},
        {"zero length", bytes{0x00}, "-n -T zmtp1", all, ": ZMTP/1.0\n\t"},
        {"long form", long_form, "-n -T zmtp1", all,
         ": ZMTP/1.0\n\t frame flags+body (64-bit) length 256, flags 0x01"},
        {"long form zero length", bytes{0xff, 0, 0, 0, 0, 0, 0, 0, 0}, "-n -T zmtp1", all, ": ZMTP/1.0\n\t frame flags+body (64-bit) length"},
        {"long form length cut", bytes{0xff, 0, 0, 0, 0, 0}, "-n -T zmtp1", all,
         ": ZMTP/1.0\n\t frame flags+body (64-bit) length [|zmtp1]"},
        {"body past the capture", frame(0, 9), "-n -T zmtp1", 6,
         ": ZMTP/1.0\n\t frame flags+body  (8-bit) length 10 (5 captured), flags 0x00 [|zmtp1]"},
        {"flags byte past the capture", frame(0, 9), "-n -T zmtp1", 1,
         ": ZMTP/1.0\n\t frame flags+body  (8-bit) length 10 [|zmtp1]"},
        // A 64-bit length beyond every pointer must not wrap the end test.
        {"huge 64-bit length", bytes{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00, 'x'}, "-n -T zmtp1",
         all,
         ": ZMTP/1.0\n\t frame flags+body (64-bit) length 18446744073709551615 (2 captured), flags 0x00 [|zmtp1]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(show(c.payload, c.options, c.caplen), c.expected) << c.name;
}

TEST(Zmtp1, VerboseDumpLimit)
{
    bytes big = {0xff, 0, 0, 0, 0, 0, 0, 0x03, 0xe9, 0x00};
    for (unsigned i = 0; i < 1000; ++i)
        big.push_back(uint8_t(i));
    std::string v = show(big, "-n -T zmtp1 -v");
    EXPECT_NE(v.find(", first 128 byte(s) of body:"), std::string::npos) << v;
    EXPECT_NE(v.find("0x0070:"), std::string::npos);
    EXPECT_EQ(v.find("0x0080:"), std::string::npos);
    std::string vv = show(big, "-n -T zmtp1 -vv");
    EXPECT_NE(vv.find(", first 1000 byte(s) of body:"), std::string::npos) << vv;
    EXPECT_NE(vv.find("0x03e0:"), std::string::npos);
}

// The datagram entry point, run directly over a packet-sized buffer.
std::string datagram(const bytes &d, int verbose, unsigned captured = all)
{
    dissect_context *ctx = harness_context();
    apply_options(ctx, "-n");
    ctx->verbose = verbose;
    ctx->packet_start = d.data();
    ctx->snapend = d.data() + (captured == all ? d.size() : captured);
    output_discard();
    print_zmtp1_datagram(ctx, d.data(), unsigned(d.size()));
    char buf[4096];
    size_t n = output_take(buf, sizeof buf);
    ctx->packet_start = nullptr;
    ctx->snapend = nullptr;
    return std::string(buf, n);
}

TEST(Zmtp1, Datagrams)
{
    EXPECT_EQ(datagram({0xff, 0xff, 'a', 'b', 0x02, 0x00, 'c'}, 0),
              "\n\t frame offset 0xffff\n\t frame intermediate part, 5 bytes");
    EXPECT_EQ(datagram({0x00, 0x02, 'a', 'b', 0x02, 0x01, 'c'}, 0),
              "\n\t frame offset 0x0002\n\t frame intermediate part, 2 bytes"
              "\n\t frame flags+body  (8-bit) length 2, flags 0x01");
    EXPECT_EQ(datagram({0x00, 0x00, 0x01, 0x00}, 0), "\n\t frame offset 0x0000\n\t frame flags+body  (8-bit) length 1, flags 0x00");
    EXPECT_EQ(datagram({0x00, 0x09, 'a'}, 0), "\n\t frame offset 0x0009 (exceeds datagram declared length) [|zmtp1]");
    EXPECT_EQ(datagram({0x00, 0x04, 'a', 'b', 'c', 'd'}, 0, 4),
              "\n\t frame offset 0x0004\n\t frame intermediate part, 4 bytes (2 captured)");
    EXPECT_EQ(datagram({0x00, 0x03, 'a', 'b', 'c'}, 1),
              "\n\t frame offset 0x0003\n\t frame intermediate part, 3 bytes, first 3 byte(s):"
              "\n\t 0x0000:  6162 63                                  abc\n");
    EXPECT_EQ(datagram({0x00}, 0), " [|zmtp1]");
}

} // namespace
