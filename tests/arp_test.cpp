// ARP, RARP, inverse ARP and ATM ARP, through Ethernet frames.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An ordinary ARP packet: fixed header, then SHA SPA THA TPA.
bytes arp(unsigned hrd, unsigned pro, unsigned op, const bytes &sha, const bytes &spa, const bytes &tha,
          const bytes &tpa)
{
    bytes b;
    put16(b, hrd);
    put16(b, pro);
    // Both length bytes come from the sender's addresses, so the target addresses must have the
    // same sizes or the packet contradicts its header. Six and four give 8 + 2 * (6 + 4) = 28
    // bytes.
    put8(b, unsigned(sha.size()));
    put8(b, unsigned(spa.size()));
    put16(b, op);
    put_bytes(b, sha);
    put_bytes(b, spa);
    put_bytes(b, tha);
    put_bytes(b, tpa);
    return b;
}

// The same address as the Ethernet source in arp_frame.
const bytes mac_a = from_hex("006677 8899aa");
const bytes mac_b = from_hex("00005e 000102");
// As the target of a request it stands for "not known", and the printer then leaves out the
// address in brackets that mac_b would produce.
const bytes zero_mac = bytes(6, 0);
const bytes ip_a = {10, 0, 0, 1};
const bytes ip_b = {10, 0, 0, 2};

bytes arp_frame(const bytes &packet, unsigned type = 0x0806)
{
    // No padding is added, so the printed length is the size of the ARP packet itself unless a
    // case resizes the frame.
    bytes b = from_hex("001122334455 0066778899aa");
    put16(b, type);
    put_bytes(b, packet);
    return b;
}

// An ATM ARP packet: 12-byte header, then source number, subaddress and
// protocol address, target number, subaddress and protocol address.
bytes atm_arp(unsigned op, const bytes &src_num, const bytes &src_sub, const bytes &src_pa, const bytes &tgt_num,
              const bytes &tgt_sub, const bytes &tgt_pa)
{
    bytes b;
    put16(b, 19);
    put16(b, 0x0800);
    put8(b, 0x40 | unsigned(src_num.size()));    // type bit set: only the low 6 bits are the length
    put8(b, unsigned(src_sub.size()));
    // The operation sits at bytes 6 and 7, as in ordinary ARP, though the length bytes around it
    // differ.
    put16(b, op);
    put8(b, unsigned(src_pa.size()));
    put8(b, unsigned(tgt_num.size()));
    put8(b, unsigned(tgt_sub.size()));
    put8(b, unsigned(tgt_pa.size()));
    // The order must match the length bytes above. An empty part adds no bytes, and its length is
    // already written as 0.
    for (const bytes *part : {&src_num, &src_sub, &src_pa, &tgt_num, &tgt_sub, &tgt_pa})
        put_bytes(b, *part);
    return b;
}

// Builds the expected dump independently of the printer: 16 bytes a line, in pairs, followed by
// the text column. An odd last byte stands alone as two digits.
std::string hex_ascii(const bytes &data)
{
    std::string out;
    char line[128];
    for (size_t at = 0; at < data.size(); at += 16) {
        std::string hex, ascii;
        for (size_t i = at; i < data.size() && i < at + 16; i += 2) {
            if (i + 1 < data.size() && i + 1 < at + 16)
                snprintf(line, sizeof line, " %02x%02x", data[i], data[i + 1]);
            else
                snprintf(line, sizeof line, " %02x", data[i]);
            hex += line;
        }
        // A space (0x20) is shown as a dot too, since the lower bound is exclusive.
        for (size_t i = at; i < data.size() && i < at + 16; ++i)
            ascii += data[i] > 0x20 && data[i] < 0x7f ? char(data[i]) : '.';
        // Eight pairs of five characters fill the 40 columns exactly, and shorter lines are padded
        // so the text column stays aligned.
        snprintf(line, sizeof line, "\n\t0x%04zx: %-40s  %s", at, hex.c_str(), ascii.c_str());
        out += line;
    }
    return out;
}

struct row {
    const char *name;
    bytes data;
    const char *options;
    std::string expected;
    // The default leaves the frame uncut, so only truncation cases need to set it.
    unsigned caplen = ~0u;
};

void run(const std::vector<row> &rows)
{
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(print_packet(DLT_EN10MB, r.data, r.options, r.caplen), r.expected);
    }
}

} // namespace

TEST(Arp, Operations)
{
    const bytes request = arp(1, 0x0800, 1, mac_a, ip_a, zero_mac, ip_b);
    // A request names the target hardware address only when it is not all zero. Reverse and
    // inverse operations swap which addresses are asked for and given, so sender and target differ
    // in all of them. The padded frame prints length 46, that is 60 - 14: what follows the
    // Ethernet header, not the 28 bytes ARP needs.
    run({
        {"request", arp_frame(request), "-n", "ARP, Request who-has 10.0.0.2 tell 10.0.0.1, length 28"},
        {"request with a target address", arp_frame(arp(1, 0x0800, 1, mac_a, ip_a, mac_b, ip_b)), "-n",
         "ARP, Request who-has 10.0.0.2 (00:00:5e:00:01:02) tell 10.0.0.1, length 28"},
        {"request, -v", arp_frame(request), "-n -v",
         "ARP, Ethernet (len 6), IPv4 (len 4), Request who-has 10.0.0.2 tell 10.0.0.1, length 28"},
        {"request, -e: no ARP prefix", arp_frame(request), "-n -e",
         "00:66:77:88:99:aa > 00:11:22:33:44:55, ethertype ARP (0x0806), length 42: "
         "Request who-has 10.0.0.2 tell 10.0.0.1, length 28"},
        {"reply", arp_frame(arp(1, 0x0800, 2, mac_a, ip_a, mac_b, ip_b)), "-n",
         "ARP, Reply 10.0.0.1 is-at 00:66:77:88:99:aa, length 28"},
        {"reverse request", arp_frame(arp(1, 0x0800, 3, mac_a, ip_a, mac_b, ip_b), 0x8035), "-n",
         "ARP, Reverse Request who-is 00:00:5e:00:01:02 tell 00:66:77:88:99:aa, length 28"},
        {"reverse reply", arp_frame(arp(1, 0x0800, 4, mac_a, ip_a, mac_b, ip_b), 0x8035), "-n",
         "ARP, Reverse Reply 00:00:5e:00:01:02 at 10.0.0.2, length 28"},
        {"inverse request", arp_frame(arp(1, 0x0800, 8, mac_a, ip_a, mac_b, ip_b)), "-n",
         "ARP, Inverse Request who-is 00:00:5e:00:01:02 tell 00:66:77:88:99:aa, length 28"},
        {"inverse reply", arp_frame(arp(1, 0x0800, 9, mac_a, ip_a, mac_b, ip_b)), "-n",
         "ARP, Inverse Reply 00:66:77:88:99:aa at 10.0.0.1, length 28"},
        {"trailer protocol is decoded", arp_frame(arp(1, 0x1000, 2, mac_a, ip_a, mac_b, ip_b)), "-n",
         "ARP, Reply 10.0.0.1 is-at 00:66:77:88:99:aa, length 28"},
        {"Ethernet padding counts in the length", [&] { bytes f = arp_frame(request); f.resize(60); return f; }(),
         "-n", "ARP, Request who-has 10.0.0.2 tell 10.0.0.1, length 46"},
    });
    // An operation not described: the captured packet is dumped instead.
    const bytes op5 = arp(1, 0x0800, 5, mac_a, ip_a, mac_b, ip_b);
    // The dump replaces the length suffix and covers the ARP packet only, without the Ethernet
    // header.
    EXPECT_EQ(print_packet(DLT_EN10MB, arp_frame(op5), "-n"), "ARP, Unknown (5) " + hex_ascii(op5));
    EXPECT_EQ(print_packet(DLT_EN10MB, arp_frame(op5), "-n -v"),
              "ARP, Ethernet (len 6), IPv4 (len 4), Unknown (5) " + hex_ascii(op5));
}

TEST(Arp, UnusualTypesAndLengths)
{
    const bytes ip6_a = from_hex("20010db8000000000000000000000001");
    const bytes ip6_b = from_hex("20010db8000000000000000000000002");
    const bytes eui64 = from_hex("0102030405060708");
    // Unusual types or lengths give only a description, but -v goes on to the operation if the
    // protocol is IPv4. With protocol length 2, the sender address 10.0 borrows two zero bytes
    // from mac_b and prints as 10.0.0.0. The target address starts at byte 22 of 24, so reading 4
    // bytes there would pass the end. The reply does not print that address and succeeds, while
    // the request needs it and is marked.
    run({
        {"IPv6 protocol: description only", arp_frame(arp(1, 0x86dd, 1, mac_a, ip6_a, zero_mac, ip6_b)), "-n",
         "ARP, Ethernet (len 6), IPv6 (len 16), length 52"},
        {"unknown hardware and protocol", arp_frame(arp(99, 0x1234, 1, mac_a, ip_a, zero_mac, ip_b)), "-n",
         "ARP, Unknown Hardware (99) (len 6), Unknown Protocol (0x1234) (len 4), length 28"},
        {"hardware length 0", arp_frame(arp(1, 0x0800, 1, {}, ip_a, {}, ip_b)), "-n",
         "ARP, Ethernet (len 0), IPv4 (len 4), length 16"},
        {"hardware length 0, -v", arp_frame(arp(1, 0x0800, 2, {}, ip_a, {}, ip_b)), "-n -v",
         "ARP, Ethernet (len 0), IPv4 (len 4), Reply 10.0.0.1 is-at <empty>, length 16"},
        {"8-byte hardware addresses", arp_frame(arp(24, 0x0800, 2, eui64, ip_a, eui64, ip_b)), "-n",
         "ARP, Reply 10.0.0.1 is-at 01:02:03:04:05:06:07:08, length 32"},
        // Protocol length 2 under -v: the addresses still print as IPv4,
        // from 4 bytes each, while those are captured.
        {"protocol length 2, -v", arp_frame(arp(1, 0x0800, 2, mac_a, {10, 0}, mac_b, {0, 1})), "-n -v",
         "ARP, Ethernet (len 6), IPv4 (len 2), Reply 10.0.0.0 is-at 00:66:77:88:99:aa, length 24"},
        {"protocol length 2, -v, last address runs past the capture",
         arp_frame(arp(1, 0x0800, 1, mac_a, {10, 0}, mac_b, {0, 1})), "-n -v",
         "ARP, Ethernet (len 6), IPv4 (len 2), Request [|ARP]"},
    });
}

TEST(Arp, Truncation)
{
    const bytes request = arp(1, 0x0800, 1, mac_a, ip_a, zero_mac, ip_b);
    const bytes frame = arp_frame(request);
    // Seven bytes are one short of the fixed header, so there is nothing but the mark. From 8
    // bytes on, the header gives the packet's size, and when the addresses are incomplete the
    // captured bytes are dumped behind the mark. The second case lacks just the last of 28 bytes.
    run({
        {"fixed header not captured", frame, "-n", "[|ARP]", 14 + 7},
        {"target address not captured", frame, "-n", "[|ARP]" + hex_ascii(bytes(request.begin(), request.end() - 1)),
         14 + 27},
        {"only the header captured, -e", frame, "-n -e",
         "00:66:77:88:99:aa > 00:11:22:33:44:55, ethertype ARP (0x0806), length 42: [|ARP]" +
             hex_ascii(bytes(request.begin(), request.begin() + 8)),
         14 + 8},
    });
}

TEST(Arp, AtmArp)
{
    const bytes num_a = from_hex("0a0b0c");
    const bytes num_b = from_hex("0d0e");
    const bytes sub = from_hex("ff");
    // With no target number or subaddress the size is 12 + 3 + 4 + 4 = 23. It serves both the full
    // and the cut cases.
    const bytes nack = atm_arp(10, num_a, {}, ip_a, {}, {}, ip_b);
    // The subaddress is printed after a comma, but only behind a number: an empty target number
    // prints as "<No address>" even though a subaddress is present. A NACK names the sender's
    // protocol address. Cutting at 11 bytes leaves the 12-byte ATM header incomplete, so no dump
    // follows; cutting two bytes off the end does give one.
    run({
        {"request", arp_frame(atm_arp(1, num_a, {}, ip_a, {}, {}, ip_b)), "-n",
         "ARP, Request who-has 10.0.0.2 tell 10.0.0.1, length 23"},
        {"request with a target ATM address", arp_frame(atm_arp(1, num_a, {}, ip_a, num_b, sub, ip_b)), "-n",
         "ARP, Request who-has 10.0.0.2 (0d:0e,ff) tell 10.0.0.1, length 26"},
        {"reply", arp_frame(atm_arp(2, num_a, sub, ip_a, {}, {}, ip_b)), "-n",
         "ARP, Reply 10.0.0.1 is-at 0a:0b:0c,ff, length 24"},
        {"inverse request", arp_frame(atm_arp(8, num_a, sub, ip_a, {}, sub, ip_b)), "-n",
         "ARP, Inverse Request who-is <No address> tell 0a:0b:0c,ff, length 25"},
        {"inverse reply", arp_frame(atm_arp(9, num_a, {}, ip_a, num_b, {}, ip_b)), "-n",
         "ARP, Inverse Reply 0a:0b:0c at 10.0.0.1, length 25"},
        {"NACK", arp_frame(nack), "-n", "ARP, NACK Reply for 10.0.0.1, length 23"},
        {"NACK, -v", arp_frame(nack), "-n -v", "ARP, ATM, IPv4 (len 4/4), NACK Reply for 10.0.0.1, length 23"},
        {"protocol length 16: description only", arp_frame(atm_arp(1, num_a, {}, bytes(16, 1), {}, {}, ip_b)), "-n",
         "ARP, ATM, IPv4 (len 16/4), length 35"},
        {"header not captured", arp_frame(nack), "-n", "[|ARP]", 14 + 11},
        {"target protocol address not captured", arp_frame(nack), "-n",
         "[|ARP]" + hex_ascii(bytes(nack.begin(), nack.end() - 2)), unsigned(14 + nack.size() - 2)},
    });
    // Operation 3 has a name but no ATM description, so its name is followed by a dump instead of
    // addresses.
    const bytes op3 = atm_arp(3, num_a, {}, ip_a, {}, {}, ip_b);
    EXPECT_EQ(print_packet(DLT_EN10MB, arp_frame(op3), "-n"), "ARP, Reverse Request " + hex_ascii(op3));
}

// Packets of every format and odd lengths, cut at every length: the checked
// build aborts on any read past the captured bytes.
TEST(Arp, CheckedSweepEveryFormatStopsAtTheCapture)
{
    CHECKED_SWEEP();
    const bytes num = from_hex("0a0b0c");
    const bytes sub = from_hex("ff");
    // Odd and short address lengths matter here because the addresses then start at unaligned
    // offsets, and a 4-byte read of a 1- or 2-byte protocol address can run past the end. The last
    // packet has hardly anything behind its header.
    const bytes packets[] = {
        arp(1, 0x0800, 1, mac_a, ip_a, mac_b, ip_b),
        arp(1, 0x0800, 1, mac_a, {10, 0}, mac_b, {0, 1}),
        arp(1, 0x0800, 2, mac_a, {10}, mac_b, {1}),
        arp(15, 0x0800, 9, from_hex("0401"), ip_a, from_hex("0402"), ip_b),
        arp(1, 0x86dd, 3, mac_a, bytes(16, 1), mac_b, bytes(16, 2)),
        atm_arp(1, num, sub, ip_a, num, sub, ip_b),
        atm_arp(9, num, {}, {10, 0}, {}, {}, {1}),
        atm_arp(10, {}, {}, {10}, {}, {}, {}),
    };
    for (const bytes &packet : packets) {
        const bytes full = arp_frame(packet);
        // Starts at 0, so cuts inside the Ethernet header are covered too, and ends with the whole
        // frame.
        for (unsigned caplen = 0; caplen <= full.size(); ++caplen) {
            // Byte 7 is the low byte of the operation in both formats, which identifies the packet
            // when a step fails.
            SCOPED_TRACE(std::to_string(packet[7]) + " cut at " + std::to_string(caplen));
            // The copy holds just the captured bytes, with the full size passed separately, so
            // nothing valid lies behind the cut. No text is compared: the sweep passes if every
            // call returns.
            for (const char *options : {"-n", "-n -v", "-n -e -v"})
                print_packet(DLT_EN10MB, bytes(full.begin(), full.begin() + caplen), options, ~0u,
                             unsigned(full.size()));
        }
    }
}
