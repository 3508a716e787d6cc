// Babel printer: packets babeld sent while two nodes met (hellos, IHUs,
// updates with a next hop and the router id, a full-dump request), and a
// packet with every TLV of RFC 8966 and 8967 built to their layout and
// checked against another decoder: prefix compression, the router id from
// a prefix, sub-TLVs, the packet trailer; bad lengths and a truncation
// sweep.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests refer to some of these by position in rows(), so the frame serves both as a case of
// its own and as raw material for damaged copies.
struct row {
    const char *name;
    bytes frame;
    const char *options;
    std::string expected;
};

// Runs the whole frame through the Ethernet printer and returns the text from the protocol name
// on. The caplen counts from the start of the frame, not from the Babel header.
std::string babel_text(const bytes &frame, const char *options, unsigned caplen = ~0u)
{
    std::string text = print_packet(DLT_EN10MB, frame, options, caplen);
    size_t at = text.find("Babel");
    // A missing name gives a text that can't match an expected one, with the full output kept for
    // the failure message.
    return at == std::string::npos ? "<no Babel> " + text : text.substr(at);
}

// Overwrites bytes in a copy and leaves the original frame intact. It does not grow the vector, so
// at plus the number of values must stay within the frame. Checksums and outer lengths are not
// adjusted.
bytes with(bytes b, size_t at, std::initializer_list<uint8_t> v)
{
    for (uint8_t x : v)
        b[at++] = x;
    return b;
}

constexpr size_t babel_at = 14 + 40 + 8; // the Babel header in these frames

// Built on the first call and kept until the program ends, so references into it stay valid. Order
// matters: Damage takes its frames from indexes 1 and 2, and TruncationSweep from index 2. Add new
// rows at the end.
const std::vector<row> &rows()
{
    // Intervals are in hundredths of a second, so 0x0190 prints as 4.00s. In the row with the
    // whole TLV set, the second update is a /64 that omits six bytes and carries 0005; the six
    // come from the earlier update flagged 0x80, giving 2001:db8:1:5::/64. The update flagged 0x40
    // takes its router id from the last eight bytes of its own prefix. The body is 165 bytes, and
    // 4 + 165 + 26 of trailer make 195.
    static const std::vector<row> r = {
        {"babeld full update", from_hex(
                      "33330001000616b5f6d4511f86dd6c05c46800641101fe8000000000000014b5"
                      "f6fffed4511fff0200000000000000000000000100061a281a28006459a92a02"
                      "0058040600009e5e0064080a00000000ffff9a89ffff060a00001c652f735b2e"
                      "ac05081a0280800001909a89000020010db800ff000000000000000000010706"
                      "0100c0000201080e0100200001909a8900000aff000109020000"), "-n -v",
         "Babel v2, Hello, Update, Router-Id, Update, Next Hop, Update, Route Request, length 92"
         "\n\tbody length 88"
         "\n\t  Hello (4), length 6: seqno 40542, interval 1.00s"
         "\n\t  Update (8), length 10: any, metric infinity (retraction), seqno 39561, interval 655.35s"
         "\n\t  Router-Id (6), length 10: 1c65:2f73:5b2e:ac05"
         "\n\t  Update (8), length 26: 2001:db8:ff::1/128, metric 0, seqno 39561, interval 4.00s, Flags [Default Prefix], router-id 1c65:2f73:5b2e:ac05"
         "\n\t  Next Hop (7), length 6: 192.0.2.1"
         "\n\t  Update (8), length 14: 10.255.0.1/32, metric 0, seqno 39561, interval 4.00s, router-id 1c65:2f73:5b2e:ac05"
         "\n\t  Route Request (9), length 2: any (full dump)"},
        {"babeld hello and ihu", from_hex(
                      "333300010006c28a1a2f956e86dd6c0a8a9c00241101fe80000000000000c08a"
                      "1afffe2f956eff0200000000000000000000000100061a281a2800246ce82a02"
                      "00180406000002f70064050e03000060012c14b5f6fffed4511f"), "-n -v",
         "Babel v2, Hello, IHU, length 28"
         "\n\tbody length 24"
         "\n\t  Hello (4), length 6: seqno 759, interval 1.00s"
         "\n\t  IHU (5), length 14: fe80::14b5:f6ff:fed4:511f, rxcost 96, interval 3.00s"},
        {"every tlv", from_hex(
                      "33330001000600005e00530186dd6000000000cb1101fe800000000000000000"
                      "000000000001ff0200000000000000000000000100061a281a2800cbe3172a02"
                      "00a5040c80000064019003040001e24002060000004d012c0302004d05180300"
                      "006004b0000100020003000403080000000a00000014060a0000021122334455"
                      "667708100280300001900007006020010db80001080c02004006019000070080"
                      "000508240240800001900008010020010db800ff000000000000000000098008"
                      "3820010db800770009050118c633640a1201200009400002112233445566770a"
                      "ff00090102000011060000002a01021010000102030405060708090a0b0c0d0e"
                      "0f"), "-n -v",
         "Babel v2, Hello, Acknowledgment Request, Acknowledgment, IHU, Router-Id, Update x3, Route Request, Seqno Request, length 195"
         "\n\tbody length 165"
         "\n\t  Hello (4), length 12: seqno 100, interval 4.00s, Flags [Unicast]"
         "\n\t    Timestamp (3), length 4: transmit 123456"
         "\n\t  Acknowledgment Request (2), length 6: nonce 77, interval 3.00s"
         "\n\t  Acknowledgment (3), length 2: nonce 77"
         "\n\t  IHU (5), length 24: fe80::1:2:3:4, rxcost 96, interval 12.00s"
         "\n\t    Timestamp (3), length 8: origin 10, receive 20"
         "\n\t  Router-Id (6), length 10: 0211:2233:4455:6677"
         "\n\t  Update (8), length 16: 2001:db8:1::/48, metric 96, seqno 7, interval 4.00s, Flags [Default Prefix], router-id 0211:2233:4455:6677"
         "\n\t  Update (8), length 12: 2001:db8:1:5::/64, metric 128, seqno 7, interval 4.00s, router-id 0211:2233:4455:6677"
         "\n\t  Update (8), length 36: 2001:db8:ff::9/128, metric 256, seqno 8, interval 4.00s, Flags [Router-Id], router-id 0000:0000:0000:0009"
         "\n\t    Source Prefix (128), length 8: from 2001:db8:77::/56"
         "\n\t  Route Request (9), length 5: 198.51.100.0/24"
         "\n\t  Seqno Request (10), length 18: 10.255.0.9/32, seqno 9, hop count 64, router-id 0211:2233:4455:6677"
         "\n\t  PadN (1), length 2"
         "\n\tpacket trailer, length 26"
         "\n\t  PC (17), length 6: pc 42, index 0102"
         "\n\t  MAC (16), length 16: 000102030405060708090a0b0c0d0e0f"},
        {"summary", from_hex(
                      "33330001000600005e00530186dd6000000000cb1101fe800000000000000000"
                      "000000000001ff0200000000000000000000000100061a281a2800cbe3172a02"
                      "00a5040c80000064019003040001e24002060000004d012c0302004d05180300"
                      "006004b0000100020003000403080000000a00000014060a0000021122334455"
                      "667708100280300001900007006020010db80001080c02004006019000070080"
                      "000508240240800001900008010020010db800ff000000000000000000098008"
                      "3820010db800770009050118c633640a1201200009400002112233445566770a"
                      "ff00090102000011060000002a01021010000102030405060708090a0b0c0d0e"
                      "0f"), "-n",
         "Babel v2, Hello, Acknowledgment Request, Acknowledgment, IHU, Router-Id, Update x3, Route Request, Seqno Request, length 195"},
    };
    return r;
}

TEST(Babel, Packets)
{
    // The last two rows share one frame and differ in options, which ties the one-line summary to
    // the first line of the verbose text.
    for (const row &r : rows())
        EXPECT_EQ(babel_text(r.frame, r.options), r.expected) << r.name;
}

TEST(Babel, Damage)
{
    // A short packet with a Hello and an IHU: four header bytes and a 24-byte body.
    const bytes &hello = rows()[1].frame;
    const bytes &every = rows()[2].frame;
    struct damage {
        const char *name;
        bytes frame;
        const char *options;
        std::string expected;
    };
    // Offsets count from the Babel header: 0 magic, 1 version, 2 body length, 4 the first TLV. The
    // Hello length at 5 becomes 48 while 24 - 2 = 22 bytes remain, hence bad length 22. In the
    // long packet 82 bytes of TLVs come before the second update, and the omitted count is the
    // sixth byte of that TLV. A /64 prefix has eight bytes, so nine can't be omitted.
    const std::vector<damage> cases = {
        {"bad magic", with(hello, babel_at, {43}), "-n", "Babel, bad magic 43, length 28"},
        {"version 1", with(hello, babel_at + 1, {1}), "-n", "Babel v1, length 28"},
        {"body longer than the datagram", with(hello, babel_at + 2, {0x00, 0x40}), "-n",
         "Babel v2, Hello, IHU, length 28 [bad body length 64]"},
        {"tlv longer than the body", with(hello, babel_at + 5, {0x30}), "-n -v",
         "Babel v2, length 28"
         "\n\tbody length 24"
         "\n\t  Hello (4), length 48 [bad length 22]"},
        // The second update omits more bytes than its prefix has.
        {"omitted bytes beyond the prefix", with(every, babel_at + 4 + 82 + 5, {0x09}), "-n -v",
         ""},
    };
    for (const damage &d : cases) {
        std::string text = babel_text(d.frame, d.options);
        // A row with no expected text is checked by two fragments instead of the whole output.
        if (d.expected.empty()) {
            EXPECT_NE(text.find("Update (8), length 12: [bad prefix: 9 bytes omitted of 8]"),
                      std::string::npos)
                << d.name << ": " << text;
            // The walk goes on with the next TLV.
            EXPECT_NE(text.find("Source Prefix (128)"), std::string::npos) << d.name;
        } else {
            EXPECT_EQ(text, d.expected) << d.name;
        }
    }
}

// Cut at every byte: each text is the full one up to some point, then the
// marker.
TEST(Babel, TruncationSweep)
{
    const bytes &every = rows()[2].frame;
    // Does the same cutting as babel_text, but on text that is already printed, since the sweep
    // returns strings and not frames.
    auto strip = [](std::string s) {
        size_t at = s.find("Babel");
        return at == std::string::npos ? s : s.substr(at);
    };
    const std::string full = strip(babel_text(every, "-n -vv"));
    // The cuts start after the four header bytes, so the version and body length are captured and
    // damage to the TLV walk is what gets tested.
    std::vector<std::string> cuts = print_every_cut(DLT_EN10MB, every, "-n -vv", unsigned(babel_at + 4));
    // The last entry is not expected to carry the marker, so it is left out.
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        std::string text = strip(cuts[i]);
        const std::string marker = " [|babel]";
        // Must be fatal: on a shorter text the subtraction below would wrap, and substr would
        // throw instead of reporting the cut.
        ASSERT_GE(text.size(), marker.size()) << "cut " << i;
        EXPECT_EQ(text.substr(text.size() - marker.size()), marker) << "cut " << i << ": " << text;
        // The summary names the TLVs that were captured.
        std::string before = text.substr(text.find("\n"), text.size() - marker.size() - text.find("\n"));
        // Both sides are compared from the first newline on, because the TLV list in the summary
        // line of a cut packet may be shorter and so is no prefix of the full one.
        std::string full_rest = full.substr(full.find("\n"));
        // Cutting the full text to the length of the partial one makes this a prefix test. Output
        // that differs, or runs on past the full text, fails.
        EXPECT_EQ(full_rest.substr(0, before.size()), before) << "cut " << i;
    }
}

} // namespace
