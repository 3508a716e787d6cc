// RPKI to router protocol printer: a cache's answer (cache response,
// IPv4 and IPv6 prefixes, end of data with the version 1 intervals) and an
// error report carrying the PDU it refuses, built to RFC 8210's layout
// and checked against another decoder; bad lengths and a truncation sweep.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One printing case: the frame is printed with these options, and the text from the protocol's
// name onward must equal expected. The name serves failure messages.
struct row {
    const char *name;
    bytes frame;
    const char *options;
    std::string expected;
};

// Drops the Ethernet, IP and TCP text in front of the first RPKI-RTR. Without that name the whole
// text comes back behind a tag that no expected string starts with, so the comparison fails and
// shows what was printed.
std::string rpki_text(const bytes &frame, const char *options)
{
    std::string text = print_packet(DLT_EN10MB, frame, options);
    size_t at = text.find("RPKI-RTR");
    return at == std::string::npos ? "<no RPKI-RTR> " + text : text.substr(at);
}

// The first PDU follows 14 bytes of Ethernet, 20 of IPv4 and 20 of TCP without options, so it
// starts at byte 54.
constexpr size_t rpki_at = 14 + 20 + 20;

const std::vector<row> &rows()
{
    // The later tests take rows 0 and 1 by index, so new rows belong at the end. Row 0 carries 8 +
    // 20 + 20 + 32 + 24 = 104 bytes of PDUs, row 1 a report of 8 + 4 + 12 + 4 + 9 = 37.
    static const std::vector<row> r = {
        {"cache response to end of data", from_hex(
                      "00005e00530200005e005301080045000090000100004006f65bc000020ac000"
                      "020101439c40000000010000000150180200dfee00000103004d000000080104"
                      "00000000001401181800c63364000000fbf4010400000000001400101800cb00"
                      "00000000fbf501060000000000200120300020010db800000000000000000000"
                      "00000000fbf60107004d000000180000002a00000e100000025800001c20"), "-n -v",
         "RPKI-RTR"
         "\n\t  Cache Response (3), version 1, length 8, session id 77"
         "\n\t  IPv4 Prefix (4), version 1, length 20: announce 198.51.100.0/24-24, AS 64500"
         "\n\t  IPv4 Prefix (4), version 1, length 20: withdraw 203.0.0.0/16-24, AS 64501"
         "\n\t  IPv6 Prefix (6), version 1, length 32: announce 2001:db8::/32-48, AS 64502"
         "\n\t  End of Data (7), version 1, length 24, session id 77, serial 42, refresh 3600s, retry 600s, expire 7200s"},
        {"error report", from_hex(
                      "00005e00530200005e00530108004500004d000100004006f69ec000020ac000"
                      "020101439c40000000690000000150180200727a0000010a0003000000250000"
                      "000c0101004d0000000c0000002900000009626164207175657279"), "-n -v",
         "RPKI-RTR"
         "\n\t  Error Report (10), version 1, length 37, error Invalid Request (3)"
         "\n\t    erroneous PDU:"
         "\n\t      Serial Query (1), version 1, length 12, session id 77, serial 41"
         "\n\t    text \"bad query\""},
        {"summary", from_hex(
                      "00005e00530200005e005301080045000090000100004006f65bc000020ac000"
                      "020101439c40000000010000000150180200dfee00000103004d000000080104"
                      "00000000001401181800c63364000000fbf4010400000000001400101800cb00"
                      "00000000fbf501060000000000200120300020010db800000000000000000000"
                      "00000000fbf60107004d000000180000002a00000e100000025800001c20"), "-n",
         "RPKI-RTR Cache Response, IPv4 Prefix x2, IPv6 Prefix, End of Data"},
    };
    return r;
}

TEST(RpkiRtr, Pdus)
{
    for (const row &r : rows())
        EXPECT_EQ(rpki_text(r.frame, r.options), r.expected) << r.name;
}

TEST(RpkiRtr, BadLengths)
{
    bytes f = rows()[0].frame;
    // Byte 7 is the low byte of the 32-bit length, so 8 becomes 4. The PDU's name still prints,
    // but the PDUs after it do not.
    f[rpki_at + 7] = 4; // a PDU length below its header
    EXPECT_EQ(rpki_text(f, "-n"), "RPKI-RTR Cache Response [bad length 4]");
    EXPECT_EQ(rpki_text(f, "-n -v"), "RPKI-RTR\n\t  Cache Response (3), version 1, length 4, session id 77 [bad length 4]");
    bytes e = rows()[1].frame;
    // Bytes 8 to 11 of the report hold the encapsulated length, so 12 becomes 64, more than the 37
    // bytes of the whole report.
    e[rpki_at + 11] = 0x40; // the encapsulated PDU's length beyond the report
    EXPECT_EQ(rpki_text(e, "-n -v"),
              "RPKI-RTR\n\t  Error Report (10), version 1, length 37, error Invalid Request (3) [bad encapsulated length 64]");
}

TEST(RpkiRtr, TruncationSweep)
{
    const bytes &f = rows()[0].frame;
    const std::string full = rpki_text(f, "-n -v");
    std::vector<std::string> cuts = print_every_cut(DLT_EN10MB, f, "-n -v", unsigned(rpki_at));
    // The last text is left out, because each one checked here has to end in the truncation
    // marker.
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        std::string text = cuts[i];
        size_t at = text.find("RPKI-RTR");
        // Has to end the test on failure, since substr(npos) below would throw.
        ASSERT_NE(at, std::string::npos) << "cut " << i << ": " << text;
        text = text.substr(at);
        const std::string marker = " [|RPKI-RTR]";
        // Keeps the subtraction below from wrapping round on a text shorter than the marker.
        ASSERT_GE(text.size(), marker.size()) << "cut " << i;
        EXPECT_EQ(text.substr(text.size() - marker.size()), marker) << "cut " << i << ": " << text;
        std::string before = text.substr(0, text.size() - marker.size());
        // A cut may shorten the output but not alter it: what stands before the marker must be a
        // prefix of the full print.
        EXPECT_EQ(full.substr(0, before.size()), before) << "cut " << i;
    }
}

} // namespace
