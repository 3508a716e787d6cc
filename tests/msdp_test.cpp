// MSDP printer: a segment holding each TLV of RFC 3618 (a Source-Active
// with two entries, a keepalive, an SA request and a notification), built
// to its layout and checked against another decoder; bad lengths and a
// truncation sweep.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The frame is given whole, from the Ethernet header on, and the name serves to identify a failing
// row.
struct row {
    const char *name;
    bytes frame;
    const char *options;
    std::string expected;
};

// Cuts off the text of the outer headers, or marks the whole output when the printer was not
// reached.
std::string msdp_text(const bytes &frame, const char *options)
{
    std::string text = print_packet(DLT_EN10MB, frame, options);
    size_t at = text.find("MSDP");
    return at == std::string::npos ? "<no MSDP> " + text : text.substr(at);
}

// Offset of the first TLV: Ethernet, then IPv4 and TCP headers of 20 bytes, neither with options.
constexpr size_t msdp_at = 14 + 20 + 20;

// Row 0 is also the base of the bad-length and truncation tests, so it must stay the frame with
// the four TLVs and the -v options.
const std::vector<row> &rows()
{
    // The TLV lengths include their 3-byte headers and add up to the 48 bytes of the segment: 32 +
    // 3 + 8 + 5. The Source-Active has 8 fixed bytes and two entries of 12. Notification byte 0x84
    // is the open bit 0x80 with code 4.
    static const std::vector<row> r = {
        {"every tlv", from_hex(
                      "00005e00530200005e005301080045000058000100004006649f0aff00010aff"
                      "00029c40027f000000010000000150180200050d0000010020020aff00010000"
                      "0020ef010101c633640a00000020ef020202c633640b04000302000800ef0303"
                      "030500058400"), "-n -v",
         "MSDP"
         "\n\t  Source-Active (1), length 32: RP 10.255.0.1, 2 entries"
         "\n\t    (198.51.100.10/32, 239.1.1.1)"
         "\n\t    (198.51.100.11/32, 239.2.2.2)"
         "\n\t  Keepalive (4), length 3"
         "\n\t  SA Request (2), length 8: group 239.3.3.3"
         "\n\t  Notification (5), length 5: Hold Timer Expired (4), subcode 0, open bit"},
        {"summary", from_hex(
                      "00005e00530200005e005301080045000058000100004006649f0aff00010aff"
                      "00029c40027f000000010000000150180200050d0000010020020aff00010000"
                      "0020ef010101c633640a00000020ef020202c633640b04000302000800ef0303"
                      "030500058400"), "-n",
         "MSDP Source-Active: RP 10.255.0.1, 2 entries, Keepalive, SA Request: group 239.3.3.3, Notification: Hold Timer Expired (4), subcode 0, open bit"},
    };
    return r;
}

TEST(Msdp, Tlvs)
{
    for (const row &r : rows())
        EXPECT_EQ(msdp_text(r.frame, r.options), r.expected) << r.name;
}

TEST(Msdp, BadLengths)
{
    // A copy, because rows() returns a reference to data the other tests share.
    bytes f = rows()[0].frame;
    f[msdp_at + 2] = 2; // a TLV length below its header
    // Two bytes cannot cover the TLV's own header, so the start of the next TLV is unknown and
    // printing ends here.
    EXPECT_EQ(msdp_text(f, "-n"), "MSDP Source-Active [bad length 2]");
    f[msdp_at + 2] = 0x40; // beyond the segment
    // The reported number is what remains after the 3-byte header, 48 - 3 = 45, and not the
    // claimed 64.
    EXPECT_EQ(msdp_text(f, "-n -v"),
              "MSDP\n\t  Source-Active (1), length 64 [bad length 45]");
}

TEST(Msdp, TruncationSweep)
{
    const bytes &f = rows()[0].frame;
    const std::string full = msdp_text(f, "-n -v");
    std::vector<std::string> cuts = print_every_cut(DLT_EN10MB, f, "-n -v", unsigned(msdp_at));
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        std::string text = cuts[i];
        size_t at = text.find("MSDP");
        // Stops the test at this cut, since substr() with npos would throw.
        ASSERT_NE(at, std::string::npos) << "cut " << i << ": " << text;
        text = text.substr(at);
        const std::string marker = " [|msdp]";
        // Guards the unsigned subtraction below against a text shorter than the marker.
        ASSERT_GE(text.size(), marker.size()) << "cut " << i;
        EXPECT_EQ(text.substr(text.size() - marker.size()), marker) << "cut " << i << ": " << text;
        std::string before = text.substr(0, text.size() - marker.size());
        // What was printed before the marker must be an exact prefix of the full text, so a cut
        // may shorten the output but must not alter a value already shown.
        EXPECT_EQ(full.substr(0, before.size()), before) << "cut " << i;
    }
}

} // namespace
