// Ethernet header line, 802.3 length vs ethertype, VLAN tag stacks, the
// netANALYZER link types and the ethertype demultiplexer.
#include "tests/builders.h"

#include "printers/printers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Frames from 00:66:77:88:99:aa to 00:11:22:33:44:55 (the builders' pair).
const char *const macs = "00:66:77:88:99:aa > 00:11:22:33:44:55";

// An ARP request for 10.0.0.2 from 10.0.0.1: its own text is short and
// known, so it serves as the payload whose hand-off is checked.
bytes arp_request()
{
    return from_hex("0001 0800 06 04 0001 006677 8899aa 0a000001 000000 000000 0a000002");
}
const char *const arp_text = "Request who-has 10.0.0.2 tell 10.0.0.1, length 28";

bytes frame(unsigned type, const bytes &payload)
{
    bytes b = ether(type);
    put_bytes(b, payload);
    return b;
}

// A VLAN tag: TCI and the type of what follows.
bytes tag(unsigned tci, unsigned type)
{
    bytes b;
    put16(b, tci);
    put16(b, type);
    return b;
}

struct row {
    const char *name;
    bytes data;
    const char *options;
    std::string expected;
    unsigned caplen = ~0u;
};

void run(const std::vector<row> &rows, int dlt = DLT_EN10MB)
{
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(print_packet(dlt, r.data, r.options, r.caplen), r.expected);
    }
}

} // namespace

TEST(Ethernet, HeaderLine)
{
    const std::string m = macs;
    const bytes unknown = frame(0x1234, from_hex("de ad be ef"));
    const std::string dump = "\n\t0x0000:  dead beef                                ....";
    run({
        {"known type, no -e: payload text only", frame(0x0806, arp_request()), "-n", std::string("ARP, ") + arp_text},
        {"known type, -e", frame(0x0806, arp_request()), "-n -e",
         m + ", ethertype ARP (0x0806), length 42: " + arp_text},
        {"known type, -e -q", frame(0x0806, arp_request()), "-n -e -q", m + ", ARP, length 42: " + arp_text},
        {"unknown type, -e", unknown, "-n -e", m + ", ethertype Unknown (0x1234), length 18: " + dump},
        {"unknown type, -e -q: no dump", unknown, "-n -e -q", m + ", Unknown Ethertype (0x1234), length 18: "},
        {"unknown type, no -e: header line and dump", unknown, "-n",
         m + ", ethertype Unknown (0x1234), length 18: " + dump},
        {"names: vendor and broadcast",
         ether({0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, {0x00, 0x00, 0x0c, 0x12, 0x34, 0x56}, 0x1234), "-e -q",
         "00:00:0c:12:34:56 (oui Cisco) > Broadcast, Unknown Ethertype (0x1234), length 14: "},
        {"PPP, empty payload: handled, nothing printed", frame(0x880b, {}), "-n", ""},
        {"PPP, empty payload, -e: the header line alone", frame(0x880b, {}), "-n -e",
         m + ", ethertype PPP (0x880b), length 14: "},
    });
}

TEST(Ethernet, LengthOrType)
{
    const std::string m = macs;
    // SNA UI frame: an LLC frame printed by the LLC printer itself.
    const bytes llc = from_hex("04 04 03");
    run({
        {"1500 is a length", frame(1500, llc), "-n -e",
         m + ", 802.3, length 17: LLC, dsap SNA (0x04) Individual, ssap SNA (0x04) Command, ctrl 0x03: "
             "Unnumbered, ui, Flags [Command], length 3"},
        {"1500 without -e", frame(1500, llc), "-n", m + " SNA Unnumbered, ui, Flags [Command], length 3"},
        {"1501 is an ethertype", frame(1501, llc), "-n -e",
         m + ", ethertype Unknown (0x05dd), length 17: \n\t0x0000:  0404 03                                  ..."},
        {"1501 with -q", frame(1501, llc), "-n -e -q", m + ", Unknown Ethertype (0x05dd), length 17: "},
        {"jumbo type carries LLC", frame(0x8870, llc), "-n -e",
         m + ", ethertype Jumbo (0x8870), length 17: LLC, dsap SNA (0x04) Individual, ssap SNA (0x04) Command, "
             "ctrl 0x03: Unnumbered, ui, Flags [Command], length 3"},
    });
}

TEST(Ethernet, VlanTags)
{
    const std::string m = macs;
    bytes qinq = frame(0x88a8, tag(0x2064, 0x8100));
    put_bytes(qinq, tag(0x30c8, 0x0806));
    put_bytes(qinq, arp_request());

    bytes unknown_inner = frame(0x9100, tag(0x0005, 0x1234));
    put_bytes(unknown_inner, from_hex("cafe"));

    bytes tagged_llc = frame(0x9200, tag(0x0007, 3));
    put_bytes(tagged_llc, from_hex("04 04 03"));

    run({
        {"QinQ, -e: both tags, DEI on the second", qinq, "-n -e",
         m + ", ethertype 802.1Q-QinQ (0x88a8), length 50: vlan 100, p 1, ethertype 802.1Q, "
             "vlan 200, p 1, DEI, ethertype ARP, " + arp_text},
        {"QinQ without -e: payload only", qinq, "-n", std::string("ARP, ") + arp_text},
        {"unknown inner type, -e", unknown_inner, "-n -e",
         m + ", ethertype 802.1Q-9100 (0x9100), length 20: vlan 5, p 0, ethertype 0x1234, "
             "\n\t0x0000:  cafe                                     .."},
        {"unknown inner type without -e: dump after the tag", unknown_inner, "-n",
         m + ", ethertype 802.1Q-9100 (0x9100), length 20: \n\t0x0000:  cafe                                     .."},
        {"inner length: LLC, no ethertype text", tagged_llc, "-n -e",
         m + ", ethertype 802.1Q-9200 (0x9200), length 21: vlan 7, p 0, LLC, dsap SNA (0x04) Individual, "
             "ssap SNA (0x04) Command, ctrl 0x03: Unnumbered, ui, Flags [Command], length 3"},
        {"tag cut short, -e", frame(0x8100, from_hex("0064 08")), "-n -e",
         m + ", ethertype 802.1Q (0x8100), length 17: [|vlan]"},
        {"tag cut short", frame(0x8100, from_hex("0064 08")), "-n", "[|vlan]"},
        {"second tag not captured", qinq, "-n", "[|vlan]", 20},
    });
}

TEST(Ethernet, ShortFrames)
{
    const bytes full = frame(0x0806, arp_request());
    run({
        {"13 bytes", bytes(full.begin(), full.begin() + 13), "-n -e", "[|ether]"},
        {"13 captured of 42", full, "-n -e", "[|ether]", 13},
        {"header only", bytes(full.begin(), full.begin() + 14), "-n", "[|ARP]"},
    });
    // The link printer reports 14 header bytes even for a short frame: -x
    // dumps nothing behind it.
    EXPECT_EQ(print_packet(DLT_EN10MB, bytes(full.begin(), full.begin() + 13), "-x"), "[|ether]");
}

TEST(Ethernet, NetAnalyzer)
{
    bytes pseudo = from_hex("01020304");
    bytes na = pseudo;
    put_bytes(na, frame(0x0806, arp_request()));
    bytes nat = pseudo;
    put_bytes(nat, from_hex("55555555555555d5"));
    put_bytes(nat, frame(0x0806, arp_request()));
    const std::string m = macs;
    run({
        {"frame", na, "-n -e", m + ", ethertype ARP (0x0806), length 42: " + arp_text},
        {"pseudo-header cut short", from_hex("010203"), "-n", "[|netanalyzer]"},
        {"frame cut short", bytes(na.begin(), na.begin() + 10), "-n", "[|ether]"},
    }, DLT_NETANALYZER);
    run({
        {"frame", nat, "-n -e", m + ", ethertype ARP (0x0806), length 42: " + arp_text},
        {"pseudo-header cut short", bytes(nat.begin(), nat.begin() + 11), "-n", "[|netanalyzer-transparent]"},
    }, DLT_NETANALYZER_TRANSPARENT);

    // Header lengths: 18 and 26 bytes, so -x dumps from the ARP header on;
    // a short pseudo-header is all header.
    const std::string arp_dump = print_packet(DLT_EN10MB, frame(0x0806, arp_request()), "-n -x");
    EXPECT_EQ(print_packet(DLT_NETANALYZER, na, "-n -x"), arp_dump);
    EXPECT_EQ(print_packet(DLT_NETANALYZER_TRANSPARENT, nat, "-n -x"), arp_dump);
    EXPECT_EQ(print_packet(DLT_NETANALYZER, from_hex("010203"), "-x"), "[|netanalyzer]");
}

TEST(Ethernet, DispatchEthertype)
{
    dissect_context *ctx = harness_context();
    apply_options(ctx, "-n -q");
    const uint8_t payload[64] = {};
    ctx->packet_start = payload;
    ctx->snapend = payload + sizeof payload;
    // Tag protocol identifiers and the jumbo type are print_ethernet's,
    // never the demultiplexer's; unknown types are the caller's to print.
    for (unsigned type : {0x8100u, 0x9100u, 0x88a8u, 0x9200u, 0x8870u, 0x1234u, 0x05ddu}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(dispatch_ethertype(ctx, uint16_t(type), payload + 14, 50, 50), 0);
    }
    // A listed type is handled whatever its printer made of the bytes.
    EXPECT_EQ(dispatch_ethertype(ctx, 0x88cc, payload + 14, 0, 0), 1);
    EXPECT_EQ(dispatch_ethertype(ctx, 0x0806, payload + 14, 3, 3), 1);
    EXPECT_EQ(dispatch_ethertype(ctx, 0x880b, payload + 14, 0, 0), 1);
    output_discard();
    ctx->packet_start = ctx->snapend = nullptr;
}

// Every ethertype of the table, fed a frame cut at every length: each
// printer must stop at the captured bytes (the checked build aborts on a
// read past them).
TEST(Ethernet, CheckedSweepEveryEthertypeStopsAtTheCapture)
{
    CHECKED_SWEEP();
    const unsigned types[] = {0x0800, 0x86dd, 0x0806, 0x8035, 0x6003, 0x809b, 0x80f3, 0x8137, 0x880b,
                              0x8808, 0x8809, 0x8847, 0x8848, 0x8863, 0x8864, 0x3c12, 0x3c13, 0x888e,
                              0x8899, 0x886f, 0x88a2, 0x88cc, 0x88ca, 0x8902, 0xabcd, 0x0707, 0x8947,
                              0x1111, 0x9000, 0xfefe, 0x8100, 0x8870};
    // Zeros make every length and count field small, so that the fields
    // behind them are reached; the pattern makes them large.
    bytes zeros(40, 0), pattern;
    for (unsigned i = 0; i < 40; ++i)
        pattern.push_back(uint8_t(i * 37 + 1));
    for (unsigned type : types) {
        for (const bytes *payload : {&zeros, &pattern}) {
            const bytes full = frame(type, *payload);
            for (unsigned caplen = 0; caplen <= full.size(); ++caplen) {
                SCOPED_TRACE(std::to_string(type) + " cut at " + std::to_string(caplen));
                for (const char *options : {"-n", "-n -e -v"})
                    print_packet(DLT_EN10MB, bytes(full.begin(), full.begin() + caplen), options, ~0u,
                                 unsigned(full.size()));
            }
        }
    }
}
