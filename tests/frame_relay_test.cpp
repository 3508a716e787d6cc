// Frame relay and multilink frame relay frames through the real print path
// (data-link types 107 and 182): Q.922 addresses of each size, Cisco and
// multiprotocol encapsulation, Q.933 LMI, FRF.15, FRF.16 control messages
// and fragments, invalid addresses and truncation.
#include "names/names.h"
#include "printers/link/frame_relay.h"
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct row {
    const char *name;
    bytes data;
    const char *options;
    std::string expected;
    unsigned caplen = ~0u;
};

void run(int dlt, const std::vector<row> &rows)
{
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(print_packet(dlt, r.data, r.options, r.caplen), r.expected);
    }
}

bytes cat(bytes a, const bytes &b)
{
    put_bytes(a, b);
    return a;
}

// A 24-byte IPv4 datagram of protocol 253.
bytes ip253()
{
    return cat(ipv4(253, {10, 0, 0, 1}, {10, 0, 0, 2}, 4), {1, 2, 3, 4});
}
const std::string ip_bare = "10.0.0.1 > 10.0.0.2:  ip-proto-253 4";
const std::string ip_text = "IP " + ip_bare;

// DLCI 100 in a 2-byte address.
const bytes dlci100 = {0x18, 0x41};
// DLCI 6401 in a 3-byte address, D/C set.
const bytes dlci6401 = {0x18, 0x40, 0x07};
// DLCI 819265 in a 4-byte address.
const bytes dlci819265 = {0x18, 0x40, 0x02, 0x05};

bytes fr(const bytes &address, std::initializer_list<uint8_t> header, const bytes &payload)
{
    bytes b = address;
    put_bytes(b, header);
    put_bytes(b, payload);
    return b;
}

// ANSI LMI over DLCI 0: control 0x03, NLPID 0x08, then the Q.933 message.
bytes lmi(std::initializer_list<uint8_t> message)
{
    return fr({0x00, 0x01}, {0x03, 0x08}, bytes(message));
}

TEST(FrameRelay, AddressesAndEncapsulations)
{
    run(DLT_FRELAY, {
        {"2-byte address, IPv4", fr(dlci100, {0x03, 0xcc}, ip253()), "", ip_text},
        {"2-byte address -e", fr(dlci100, {0x03, 0xcc}, ip253()), "-e",
         "Q.922, hdr-len 2, DLCI 100, Flags [none], NLPID IPv4 (0xcc), length 28: " + ip_bare},
        {"all address flags", fr({0x1a, 0x4f}, {0x03, 0xcc}, ip253()), "-e",
         "Q.922, hdr-len 2, DLCI 100, Flags [C!, DE, BECN, FECN], NLPID IPv4 (0xcc), length 28: " + ip_bare},
        {"quiet header", fr(dlci100, {0x03, 0xcc}, ip253()), "-e -q",
         "Q.922, DLCI 100, length 28: " + ip_bare},
        {"unexpected pad", fr(dlci100, {0x03, 0x00, 0xcc}, ip253()), "", "Pad! " + ip_text},
        {"3-byte address with pad", fr(dlci6401, {0x03, 0x00, 0xcc}, ip253()), "-e",
         "Q.922, hdr-len 3, DLCI 6401, Flags [sdlcore], NLPID IPv4 (0xcc), length 30: " + ip_bare},
        {"3-byte address without pad", fr(dlci6401, {0x03, 0xcc}, ip253()), "", "No pad! " + ip_text},
        {"4-byte address", fr(dlci819265, {0x03, 0xcc}, ip253()), "-e",
         "Q.922, hdr-len 4, DLCI 819265, Flags [none], NLPID IPv4 (0xcc), length 30: " + ip_bare},
        {"Cisco ethertype", fr(dlci100, {0x08, 0x00}, ip253()), "", ip_text},
        {"Cisco ethertype -e", fr(dlci100, {0x08, 0x00}, ip253()), "-e",
         "Q.922, hdr-len 2, DLCI 100, Flags [none], cisco-ethertype IPv4 (0x0800), length 28: " + ip_bare},
        {"unknown NLPID", fr(dlci100, {0x03, 0x42}, {0xaa, 0xbb}), "-x",
         "Q.922, hdr-len 2, DLCI 100, Flags [none], NLPID unknown (0x42), length 6: \n\t0x0000:  aabb"},
        {"unknown ethertype falls back to UI", fr(dlci100, {0x12, 0x34}, {0xaa}), "-x",
         "UI 12! Q.922, hdr-len 2, DLCI 100, Flags [none], NLPID unknown (0x34), length 5: \n\t0x0000:  aa"},
        {"FRF.15 fragment", fr(dlci100, {0x03, 0xb1}, {0xc3, 0x05, 0xaa, 0xbb}), "",
         "FRF.15, seq 0x105, Flags [Begin, End],Interface Fragmentation, length 4"},
        {"FRF.15 end-to-end", fr(dlci100, {0x03, 0xb1}, {0x02, 0x10}), "",
         "FRF.15, seq 0x110, Flags [none],End-to-End Fragmentation, length 2"},
    });
}

TEST(FrameRelay, NlpidPayloads)
{
    const bytes v6 = cat(ipv6(59, bytes(16, 0), bytes(16, 0), 0), {});
    const std::string v6_text = print_packet(DLT_RAW, v6, "");
    ASSERT_FALSE(v6_text.empty());
    EXPECT_EQ(print_packet(DLT_FRELAY, fr(dlci100, {0x03, 0x8e}, v6), ""), v6_text);

    // SNAP with OUI 0 carries an ethertype.
    EXPECT_EQ(print_packet(DLT_FRELAY, fr(dlci100, {0x03, 0x80, 0x00, 0x00, 0x00, 0x08, 0x00}, ip253()), ""),
              ip_text);
}

TEST(FrameRelay, InvalidAndTruncated)
{
    const bytes frame = fr(dlci6401, {0x03, 0x00, 0xcc}, ip253());
    run(DLT_FRELAY, {
        {"first byte with EA", fr({0x19, 0x41}, {0x03, 0xcc}, ip253()), "", "Q.922, invalid address"},
        {"4-byte address whose last byte lacks EA", fr({0x18, 0x40, 0x02, 0x04, 0x07}, {0x03, 0xcc}, ip253()), "",
         "Q.922, invalid address"},
        {"under 4 bytes captured", frame, "", "[|fr]", 3},
        {"NLPID not captured", frame, "", "[|fr]", 5},
        {"FRF.15 header not captured", fr(dlci100, {0x03, 0xb1}, {0xc3, 0x05}), "", "[|fr]", 5},
    });

    // The address parser on its own: lengths shorter than the address.
    dissect_context *ctx = harness_context();
    const uint8_t addr[4] = {0x18, 0x40, 0x02, 0x05};
    ctx->packet_start = addr;
    ctx->snapend = addr + sizeof addr;
    unsigned dlci = 0, n = 0;
    uint32_t flags = 0;
    EXPECT_EQ(parse_q922_address(ctx, addr, 3, &dlci, &n, &flags), -1);
    EXPECT_EQ(parse_q922_address(ctx, addr, 4, &dlci, &n, &flags), 1);
    EXPECT_EQ(dlci, 819265u);
    EXPECT_EQ(n, 4u);
    EXPECT_STREQ(q922_string(ctx, addr, 4), "DLCI 819265");
    EXPECT_STREQ(q922_string(ctx, addr, 2), "");
    ctx->packet_start = ctx->snapend = nullptr;
}

TEST(FrameRelay, Q933Lmi)
{
    const bytes enquiry = lmi({0x00, 0x75, 0x95, 0x01, 0x01, 0x00, 0x03, 0x02, 0x05, 0x04});
    const bytes status = lmi({0x00, 0x7d, 0x95, 0x01, 0x01, 0x00, 0x03, 0x02, 0x06, 0x05, 0x07, 0x03, 0x06,
                              0xa0, 0x8a});
    run(DLT_FRELAY, {
        {"ANSI status enquiry", enquiry, "",
         "Q.933, ANSI, codeset 5, Status Enquiry, TX Seq:   5, RX Seq:   4, length 10"},
        {"ANSI status enquiry -v", enquiry, "-v",
         "Q.933, ANSI, codeset 5, Status Enquiry (0x75), length 10"
         "\n\tANSI Report Type IE (0x01), length 1: Full Status (0)"
         "\n\tANSI Link Verify IE (0x03), length 2: TX Seq:   5, RX Seq:   4"},
        {"ANSI status", status, "",
         "Q.933, ANSI, codeset 5, Status Reply, TX Seq:   6, RX Seq:   5, DLCI 100: status New, Active, length 15"},
        {"ANSI status -v", status, "-v",
         "Q.933, ANSI, codeset 5, Status Reply (0x7d), length 15"
         "\n\tANSI Report Type IE (0x01), length 1: Full Status (0)"
         "\n\tANSI Link Verify IE (0x03), length 2: TX Seq:   6, RX Seq:   5"
         "\n\tANSI PVC Status IE (0x07), length 3: DLCI 100: status New, Active"},
        {"ANSI status -e", status, "-e",
         "Q.922, hdr-len 2, DLCI 0, Flags [none], NLPID Q.933 (0x08), length 19: ANSI, codeset 5, Status Reply, "
         "TX Seq:   6, RX Seq:   5, DLCI 100: status New, Active, length 15"},
        {"invalid PVC status decoded anyway",
         lmi({0x00, 0x7d, 0x95, 0x03, 0x02, 0x06, 0x05, 0x07, 0x03, 0x06, 0x20, 0x02}), "",
         "Q.933, ANSI, codeset 5, Status Reply, TX Seq:   6, RX Seq:   5, Invalid DLCI IEDLCI 100: status Active, "
         "length 12"},
        {"4-byte PVC status DLCI", lmi({0x00, 0x7d, 0x95, 0x07, 0x04, 0x06, 0x20, 0x85, 0x80}), "",
         "Q.933, ANSI, codeset 5, Status Reply, DLCI 6402: status Inactive, length 9"},
        {"CCITT, call reference, unknown message",
         lmi({0x02, 0x99, 0x51, 0x01, 0x01, 0x53, 0x02, 0x01, 0x00}), "",
         "Q.933, CCITT, codeset 1, Call Ref: 0x02, unknown message 0x99, TX Seq:   1, RX Seq:   0, length 9"},
        {"unknown message -v", lmi({0x00, 0x99, 0x95, 0x03, 0x02, 0x01, 0x02, 0x00, 0x00, 0x00}), "-v",
         "Q.933, ANSI, codeset 5, unknown message (0x99), length 10"
         "\n\tANSI Link Verify IE (0x03), length 2: TX Seq:   1, RX Seq:   2"
         "\n\tunknown IE (0x00), length 0: "},
        {"element overruns the message", lmi({0x00, 0x75, 0x95, 0x03, 0x02, 0x01, 0x02, 0x01, 0x09, 0x00}), "",
         "Q.933, ANSI, codeset 5, Status Enquiry, TX Seq:   1, RX Seq:   2, length 10"},
        {"element overruns the message -v", lmi({0x00, 0x75, 0x95, 0x03, 0x02, 0x01, 0x02, 0x01, 0x09, 0x00}), "-v",
         "Q.933, ANSI, codeset 5, Status Enquiry (0x75), length 10"
         "\n\tANSI Link Verify IE (0x03), length 2: TX Seq:   1, RX Seq:   2\n[|q.933]"},
        {"message too short", lmi({0x00, 0x75, 0x95, 0x01, 0x01, 0x00}), "", "[|q.933]"},
        {"element cut by the capture", enquiry, "", "Q.933, ANSI, codeset 5, Status Enquiry[|q.933]", 12},
    });
}

TEST(FrameRelay, MultilinkFrames)
{
    const bytes hello = {0xe1, 0x00, 0x04, 0x01, 0x06, 'a', 'b', 'c', 'd',
                         0x03, 0x06, 0xde, 0xad, 0xbe, 0xef};
    run(DLT_MFR, {
        {"Hello", hello, "", "FRF.16 Control, Flags [Begin, End, Control], Hello, length 15"},
        {"Hello -v", hello, "-v",
         "FRF.16 Control, Flags [Begin, End, Control], Hello, length 15"
         "\n\tIE Bundle ID (1), length 6: abcd\n\tIE Magic Number (3), length 6: 0xdeadbeef"},
        {"element cut by the capture", hello, "-v",
         "FRF.16 Control, Flags [Begin, End, Control], Hello, length 15\n\tIE Bundle ID (1), length 6: [|mfr]", 7},
        {"element shorter than its header", {0xe1, 0x00, 0x01, 0x01, 0x02, 0x00, 0x00}, "-v",
         "FRF.16 Control, Flags [Begin, End, Control], Add Link, length 7\n\tIE Bundle ID (1), length 2: "},
        {"unknown message", {0xe1, 0x00, 0x09, 0x00}, "",
         "FRF.16 Control, Flags [Begin, End, Control], Unknown Message (0x09), length 4"},
        {"data fragment", cat({0xc0, 0x05}, fr(dlci100, {0x03, 0xcc}, ip253())), "",
         "FRF.16 Frag, seq 5, Flags [Begin, End], " + ip_text},
        {"under 4 bytes captured", hello, "", "[|mfr]", 3},
    });
    // A time stamp element (two 32-bit words in the sender's order) with
    // -ttt: printed as its distance from the packet's own time, while the
    // next packet's delta still counts from this packet.
    const bytes stamped = {0xe1, 0x00, 0x04, 0x01, 0x06, 'a', 'b', 'c', 'd',
                           0x05, 0x0a, 0x32, 0x00, 0x00, 0x00, 0x20, 0xa1, 0x07, 0x00};
    const std::vector<std::string> texts =
        print_packets(DLT_MFR, {{stamped, 0, ~0u, 100, 0}, {hello, 0, ~0u, 101, 500}}, "-v -ttt");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "00:00:00.000000 FRF.16 Control, Flags [Begin, End, Control], Hello, length 19"
                        "\n\tIE Bundle ID (1), length 6: abcd\n\tIE Timestamp (5), length 10: -00:00:49.500000 ");
    EXPECT_EQ(texts[1].substr(0, 16), "00:00:01.000500 ");
    // A middle fragment is dumped whole.
    const std::string middle = print_packet(DLT_MFR, {0x02, 0x07, 0xaa, 0xbb}, "");
    EXPECT_EQ(middle.rfind("FRF.16 Frag, seq 263, Flags [none]\n\t", 0), 0u) << middle;
}

} // namespace
