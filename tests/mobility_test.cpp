// IPv6 mobility header printer: a binding update behind a Home Address
// option and its acknowledgement behind a type 2 routing header (their
// checksums over the home address), the return routability messages and a
// binding error, all checked against another decoder; options, bad lengths
// and a truncation sweep.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 2001:db8:3::55 (care-of) binds home address 2001:db8:2::100 at
// 2001:db8:1::1: flags A and H, sequence 17, 105 units of 4 s.
const bytes update = from_hex(
    "02000000000202000000000186dd6000000000383c4020010db800030000000000000000005520010db8000100000000000000000001"
    "870201020000c91020010db80002000000000000000001003b03050070430011c00000690100031020010db8000300000000000000000055");
// The status is 0 and flag byte 0x80 is K. Lifetime 0x0069 is 105 units of 4 s, so 420 s, and the
// refresh advice 0x003c is 60 units, so 240 s.
const bytes ack = from_hex(
    "02000000000202000000000186dd6000000000282b4020010db800010000000000000000000120010db8000300000000000000000055"
    "870202010000000020010db80002000000000000000001003b0106005eb90080001100690202003c");
// The header length byte counts 8-byte units after the first, so 0x01 gives (1 + 1) * 8 = 16
// bytes, which is also the IPv6 payload length.
const bytes home_test_init = from_hex(
    "02000000000202000000000186dd600000000010874020010db800020000000000000000010020010db80009000000000000000000093b01"
    "010056cd00000102030405060708");
const bytes care_of_test = from_hex(
    "02000000000202000000000186dd600000000018874020010db800090000000000000000000920010db80003000000000000000000553b02"
    "0400819400031112131415161718a1a2a3a4a5a6a7a8");
const bytes binding_error = from_hex(
    "02000000000202000000000186dd600000000018874020010db800010000000000000000000120010db80003000000000000000000553b02"
    "070030d7020020010db8000200000000000000000100");

constexpr size_t plain_at = 14 + 40; // the mobility header without extension headers

// Takes the frame by value, so patching a row leaves the shared constant intact. Bytes are
// overwritten in place and the length stays the same, so at plus the number of values must stay
// within the frame.
bytes with(bytes b, size_t at, std::initializer_list<uint8_t> v)
{
    for (uint8_t x : v)
        b[at++] = x;
    return b;
}

// Drops the text of the outer headers so that rows compare the mobility part alone. Without that
// part the whole output comes back behind a marker, and the failed comparison then shows what was
// printed instead.
std::string mh_text(const bytes &frame, const char *options, unsigned caplen = ~0u)
{
    std::string text = print_packet(DLT_EN10MB, frame, options, caplen);
    size_t at = text.find("mobility:");
    return at == std::string::npos ? "<no mobility> " + text : text.substr(at);
}

struct row {
    const char *name;
    bytes frame;
    const char *options;
    std::string expected;
};

TEST(Mobility, Messages)
{
    // The summary is shared by the terse and the -v rows, because -v appends lines and leaves the
    // first one as it is.
    const std::string bu = "mobility: Binding Update, seq 17, lifetime 420s, length 32";
    const std::string ba = "mobility: Binding Acknowledgement, Binding Update accepted (0), seq 17, lifetime 420s, "
                           "length 16";
    const std::string be = "mobility: Binding Error, Unrecognized MH Type value (2), home 2001:db8:2::100, length 24";
    // The patched rows change one or two bytes and keep the stored checksum, so those that still
    // print it report it as incorrect. Header length 5 claims (5 + 1) * 8 = 48 bytes where 24 are
    // present. Length 0 claims 8 bytes, which fit the payload but end before the sequence number
    // of a binding update. The -vv dump begins at byte 6, after the checksum, and so holds 24 - 6
    // = 18 bytes.
    const std::vector<row> rows = {
        {"binding update", update, "-n", bu},
        {"binding update -v", update, "-n -v",
         bu + "\n\tchecksum 0x7043 (correct)\n\tFlags [A, H]\n\t  PadN (1), length 0"
              "\n\t  Alternate Care-of Address (3), length 16: 2001:db8:3::55"},
        {"binding acknowledgement -v", ack, "-n -v",
         ba + "\n\tchecksum 0x5eb9 (correct)\n\tFlags [K]\n\t  Binding Refresh Advice (2), length 2: refresh 240s"},
        {"bad checksum", with(ack, 14 + 40 + 24 + 4, {0x5e, 0xba}), "-n -v",
         ba + "\n\tchecksum 0x5eba (incorrect)\n\tFlags [K]\n\t  Binding Refresh Advice (2), length 2: refresh 240s"},
        {"home test init -v", home_test_init, "-n -v",
         "mobility: Home Test Init, init cookie 0x0102030405060708, length 16\n\tchecksum 0x56cd (correct)"},
        {"care-of test", care_of_test, "-n",
         "mobility: Care-of Test, nonce index 3, init cookie 0x1112131415161718, keygen token 0xa1a2a3a4a5a6a7a8, "
         "length 24"},
        {"binding error -v", binding_error, "-n -v", be + "\n\tchecksum 0x30d7 (correct)"},
        {"unknown type -vv", with(binding_error, plain_at + 2, {0x0d}), "-n -vv",
         "mobility: Heartbeat, length 24\n\tchecksum 0x30d7 (incorrect)"
         "\n\t  0x0000:  0200 2001 0db8 0002 0000 0000 0000 0000\n\t  0x0010:  0100"},
        {"binding refresh advice of a wrong length", with(ack, 14 + 40 + 24 + 13, {0x03}), "-n -v",
         ba + "\n\tchecksum 0x5eb9 (incorrect)\n\tFlags [K]\n\t  Binding Refresh Advice (2), length 3 [bad length 3]"},
        {"header length past the payload", with(binding_error, plain_at + 1, {0x05}), "-n",
         "mobility: Binding Error [bad length 48]"},
        {"header too short for a binding update", with(binding_error, plain_at + 1, {0x00, 0x05}), "-n",
         "mobility: Binding Update [bad length 8]"},
    };
    for (const row &r : rows)
        EXPECT_EQ(mh_text(r.frame, r.options), r.expected) << r.name;
}

TEST(Mobility, CheckedSweepBindingUpdate)
{
    CHECKED_SWEEP();
    // The sweep starts at offset 78, where the mobility header begins behind the 24-byte
    // destination options header, so cuts inside the outer headers are not tested here.
    std::vector<std::string> cuts = print_every_cut(DLT_EN10MB, update, "-n -vv", unsigned(14 + 40 + 24));
    // The last entry is exempt from the mark. Comparing i + 1 with the size avoids size() - 1,
    // which would wrap round on an empty vector.
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
        EXPECT_TRUE(has_truncation_mark(cuts[i])) << "cut " << i << ": " << cuts[i];
}

} // namespace
