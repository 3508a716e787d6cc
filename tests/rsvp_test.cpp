// RSVP printer: a Path message of an RSVP-TE tunnel with its explicit and
// record routes, session attribute and an HMAC-MD5 integrity object, the
// Resv answering it and a PathErr, built to RFC 2205, 2747 and 3209 and
// checked against another decoder; the digest with and without the key,
// bad lengths and a truncation sweep.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One printing case: frame and options go to the printer, and the text from RSVPv onward must
// equal expected. The name labels a failure.
struct row {
    const char *name;
    bytes frame;
    const char *options;
    std::string expected;
};

// Keeps the text from the first RSVPv on, so the expected strings begin at the protocol and
// version. When it is not found, the tag in front makes the comparison fail with the whole text in
// the message.
std::string rsvp_text(const bytes &frame, const char *options)
{
    std::string text = print_packet(DLT_EN10MB, frame, options);
    size_t at = text.find("RSVPv");
    return at == std::string::npos ? "<no RSVP> " + text : text.substr(at);
}

// Returns a copy of the frame with the bytes from at onward overwritten by v. The copy leaves the
// shared rows intact for other tests. The size stays the same and the index is not checked, so at
// plus the number of new bytes must lie within the frame. Checksums are not recomputed, which is
// why the damaged messages below print as incorrect.
bytes with(bytes b, size_t at, std::initializer_list<uint8_t> v)
{
    for (uint8_t x : v)
        b[at++] = x;
    return b;
}

// The RSVP header follows 14 bytes of Ethernet and 20 of IPv4, as RSVP runs directly over IP here.
// Offsets in the damage tests are counted from this byte, 34.
constexpr size_t rsvp_at = 14 + 20;

const std::vector<row> &rows()
{
    // Later tests take the Path as row 0 and the Resv as row 1, so their places must not change.
    // The object lengths in the expected text account for the message lengths: the Path has 8
    // bytes of header and 36 + 16 + 12 + 8 + 8 + 20 + 16 + 12 + 36 + 12 of objects, 184 in all.
    // The Resv has 8 + 16 + 12 + 8 + 8 + 36 + 12 + 8 + 12 = 120 and the PathErr 8 + 16 + 12 + 12 +
    // 36 = 84. The offsets into the Resv further down rest on these lengths.
    static const std::vector<row> r = {
        {"path with integrity", from_hex(
                      "00005e00530200005e0053010800450000cc000100003f2e64fc0aff00010aff"
                      "00091001edd63f0000b800240401000000000000000100000000000003e84dc0"
                      "1e540ff9a341834e4ab98b9b041c001001070aff0009000000110aff0001000c"
                      "0301c00002010000000200080501000075300008130100000800001414010108"
                      "c0000202200081080aff000920000010cf07070704086c73702d746f2d39000c"
                      "0b070aff00010000000100240c0200000007010000067f00000547f42400447a"
                      "00007f80000000000000000005dc000c15010108c00002012000"), "-n -v -M rsvpkey",
         "RSVPv1, Path, ttl 63, length 184"
         "\n\tFlags [none], checksum 0xedd6 (correct)"
         "\n\t  Integrity (4), class type 1, length 36: flags 0x00, key-id 0x000000000001, sequence 1000, digest 4dc01e540ff9a341834e4ab98b9b041c (valid)"
         "\n\t  Session (1), class type 7, length 16: tunnel end-point 10.255.0.9, tunnel-id 0x0011, extended tunnel-id 10.255.0.1"
         "\n\t  RSVP Hop (3), class type 1, length 12: previous/next hop 192.0.2.1, logical interface handle 0x00000002"
         "\n\t  Time Values (5), class type 1, length 8: refresh period 30000ms"
         "\n\t  Label Request (19), class type 1, length 8: L3PID IPv4 (0x0800)"
         "\n\t  Explicit Route (20), class type 1, length 20"
         "\n\t    IPv4 prefix (1), length 8: 192.0.2.2/32, strict"
         "\n\t    IPv4 prefix (1), length 8: 10.255.0.9/32, loose"
         "\n\t  Session Attribute (207), class type 7, length 16: session name \"lsp-to-9\", setup priority 7, holding priority 7, Flags [SE Style desired]"
         "\n\t  Sender Template (11), class type 7, length 12: source 10.255.0.1, lsp-id 1"
         "\n\t  Sender TSpec (12), class type 2, length 36"
         "\n\t    Token Bucket (service 1): rate 125000 bytes/s, size 1000 bytes, peak inf bytes/s, min policed 0, max packet 1500"
         "\n\t  Record Route (21), class type 1, length 12"
         "\n\t    IPv4 prefix (1), length 8: 192.0.2.1/32"},
        {"resv", from_hex(
                      "00005e00530200005e00530108004500008c000100003f2e653c0aff00010aff"
                      "0009100275a63f000078001001070aff0009000000110aff0001000c0301c000"
                      "0202000000030008050100007530000808010000001200240902000000070100"
                      "00067f00000547f42400447a00007f80000000000000000005dc000c0a070aff"
                      "0001000000010008100100000010000c15010108c00002012000"), "-n -v",
         "RSVPv1, Resv, ttl 63, length 120"
         "\n\tFlags [none], checksum 0x75a6 (correct)"
         "\n\t  Session (1), class type 7, length 16: tunnel end-point 10.255.0.9, tunnel-id 0x0011, extended tunnel-id 10.255.0.1"
         "\n\t  RSVP Hop (3), class type 1, length 12: previous/next hop 192.0.2.2, logical interface handle 0x00000003"
         "\n\t  Time Values (5), class type 1, length 8: refresh period 30000ms"
         "\n\t  Style (8), class type 1, length 8: Shared Explicit (0x12)"
         "\n\t  Flowspec (9), class type 2, length 36"
         "\n\t    Token Bucket (service 1): rate 125000 bytes/s, size 1000 bytes, peak inf bytes/s, min policed 0, max packet 1500"
         "\n\t  Filter Spec (10), class type 7, length 12: source 10.255.0.1, lsp-id 1"
         "\n\t  Label (16), class type 1, length 8: 16"
         "\n\t  Record Route (21), class type 1, length 12"
         "\n\t    IPv4 prefix (1), length 8: 192.0.2.1/32"},
        {"patherr", from_hex(
                      "00005e00530200005e005301080045000068000100003f2e65600aff00010aff"
                      "00091003f9333f000054001001070aff0009000000110aff0001000c0601c000"
                      "020200180005000c0b070aff00010000000100240c0200000007010000067f00"
                      "000547f42400447a00007f80000000000000000005dc"), "-n -v",
         "RSVPv1, PathErr, ttl 63, length 84"
         "\n\tFlags [none], checksum 0xf933 (correct)"
         "\n\t  Session (1), class type 7, length 16: tunnel end-point 10.255.0.9, tunnel-id 0x0011, extended tunnel-id 10.255.0.1"
         "\n\t  Error Spec (6), class type 1, length 12: error node 192.0.2.2, flags 0x00, Routing Problem (24), value 5"
         "\n\t  Sender Template (11), class type 7, length 12: source 10.255.0.1, lsp-id 1"
         "\n\t  Sender TSpec (12), class type 2, length 36"
         "\n\t    Token Bucket (service 1): rate 125000 bytes/s, size 1000 bytes, peak inf bytes/s, min policed 0, max packet 1500"},
        {"path summary", from_hex(
                      "00005e00530200005e0053010800450000cc000100003f2e64fc0aff00010aff"
                      "00091001edd63f0000b800240401000000000000000100000000000003e84dc0"
                      "1e540ff9a341834e4ab98b9b041c001001070aff0009000000110aff0001000c"
                      "0301c00002010000000200080501000075300008130100000800001414010108"
                      "c0000202200081080aff000920000010cf07070704086c73702d746f2d39000c"
                      "0b070aff00010000000100240c0200000007010000067f00000547f42400447a"
                      "00007f80000000000000000005dc000c15010108c00002012000"), "-n",
         "RSVPv1, Path, ttl 63, length 184"},
    };
    return r;
}

TEST(Rsvp, Messages)
{
    for (const row &r : rows())
        EXPECT_EQ(rsvp_text(r.frame, r.options), r.expected) << r.name;
}

TEST(Rsvp, IntegrityAndDamage)
{
    const bytes &path = rows()[0].frame;
    // Cuts out the Integrity line up to its newline, so that the digest's verdict can be compared
    // without the rest of the message. A text without that object is returned whole, to be seen in
    // the failure.
    auto integrity_line = [](const std::string &text) {
        size_t at = text.find("Integrity (4)");
        return at == std::string::npos ? text : text.substr(at, text.find('\n', at) - at);
    };
    // The part of the line that the key does not affect; the printed digest is the one carried in
    // the message.
    const std::string head = "Integrity (4), class type 1, length 36: flags 0x00, key-id 0x000000000001, sequence 1000, "
                             "digest 4dc01e540ff9a341834e4ab98b9b041c ";
    // Without -M there is no key to compute with, so the digest is shown but not judged.
    EXPECT_EQ(integrity_line(rsvp_text(path, "-n -v")), head + "(unchecked)");
    // With another key the line gains a second digest between the carried one and the verdict.
    EXPECT_EQ(integrity_line(rsvp_text(path, "-n -v -M wrong")), head + "65f14f68ee1f560b9fa9bb084bf57c20 (invalid)");
    // A changed byte under the digest: the checksum and the digest fail.
    bytes changed = with(path, rsvp_at + 8 + 36 + 4 + 3, {0x0a});
    EXPECT_NE(rsvp_text(changed, "-n -v -M rsvpkey").find("(incorrect)"), std::string::npos);
    EXPECT_NE(integrity_line(rsvp_text(changed, "-n -v -M rsvpkey")).find("(invalid)"), std::string::npos);
    // An object length that is no multiple of 4, and one past the message.
    const bytes &resv = rows()[1].frame;
    // Bytes 8 and 9 are the length of the first object, the Session; its low byte goes from 16 to
    // 14. The object's heading prints with the bad length and nothing after it is decoded.
    EXPECT_EQ(rsvp_text(with(resv, rsvp_at + 9, {0x0e}), "-n -v"),
              "RSVPv1, Resv, ttl 63, length 120"
              "\n\tFlags [none], checksum 0x75a6 (incorrect)"
              "\n\t  Session (1), class type 7, length 14 [bad length 14]");
    // The sum skips the header and the seven objects before the Record Route, 108 bytes, and 1
    // more reaches the low byte of its length. With 12 bytes left in the message the length now
    // claims 64. The 8 in the marker equals those 12 bytes less the 4 byte object header. The
    // objects before it still print in full.
    EXPECT_EQ(rsvp_text(with(resv, rsvp_at + 8 + 16 + 12 + 8 + 8 + 36 + 12 + 8 + 1, {0x40}), "-n -v"),
              "RSVPv1, Resv, ttl 63, length 120"
              "\n\tFlags [none], checksum 0x75a6 (incorrect)"
              "\n\t  Session (1), class type 7, length 16: tunnel end-point 10.255.0.9, tunnel-id 0x0011, extended tunnel-id 10.255.0.1"
              "\n\t  RSVP Hop (3), class type 1, length 12: previous/next hop 192.0.2.2, logical interface handle 0x00000003"
              "\n\t  Time Values (5), class type 1, length 8: refresh period 30000ms"
              "\n\t  Style (8), class type 1, length 8: Shared Explicit (0x12)"
              "\n\t  Flowspec (9), class type 2, length 36"
              "\n\t    Token Bucket (service 1): rate 125000 bytes/s, size 1000 bytes, peak inf bytes/s, min policed 0, max packet 1500"
              "\n\t  Filter Spec (10), class type 7, length 12: source 10.255.0.1, lsp-id 1"
              "\n\t  Label (16), class type 1, length 8: 16"
              "\n\t  Record Route (21), class type 1, length 64 [bad length 8]");
    // Bytes 6 and 7 are the message length, which goes from 120 to 256 while the IP payload stays
    // at 120 bytes. The complaint appears without -v too.
    EXPECT_EQ(rsvp_text(with(resv, rsvp_at + 6, {0x01, 0x00}), "-n"), "RSVPv1, Resv, ttl 63, length 256 [bad length 256]");
}

TEST(Rsvp, TruncationSweep)
{
    const bytes &path = rows()[0].frame;
    // Removes the verdicts, because a cut message cannot be judged like a whole one and the texts
    // would then differ for that reason alone. The space before (unchecked) stays in place in both
    // texts. An (incorrect) is not matched, because the first pattern begins with a space and a
    // bracket, so a wrong verdict on a cut message would still show up. Each erase shortens the
    // string, so the inner loop ends.
    auto strip = [](std::string s) {
        for (const char *v : {" (correct)", "(unchecked)"})
            for (size_t at; (at = s.find(v)) != std::string::npos;)
                s.erase(at, strlen(v));
        return s;
    };
    const std::string full = strip(rsvp_text(path, "-n -v"));
    std::vector<std::string> cuts = print_every_cut(DLT_EN10MB, path, "-n -v", unsigned(rsvp_at + 1));
    // Leaves out the last text, since those checked must carry the truncation marker.
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        std::string text = cuts[i];
        // The search is for the end of the address part instead of RSVPv, as a very short cut may
        // print the protocol's name without a version. The end-point in the Session line is
        // followed by a comma and cannot match.
        const std::string mark = "10.255.0.9: ";
        size_t at = text.find(mark);
        // Stops before the substr below would start past the end of the text.
        ASSERT_NE(at, std::string::npos) << "cut " << i << ": " << text;
        text = strip(text.substr(at + mark.size()));
        const std::string marker = " [|rsvp]";
        ASSERT_GE(text.size(), marker.size()) << "cut " << i;
        EXPECT_EQ(text.substr(text.size() - marker.size()), marker) << "cut " << i << ": " << text;
        std::string before = text.substr(0, text.size() - marker.size());
        if (before == "RSVP")
            continue;
        // Apart from the verdicts, the text before the marker must match the start of the full
        // print character by character.
        EXPECT_EQ(full.substr(0, before.size()), before) << "cut " << i;
    }
}

} // namespace
