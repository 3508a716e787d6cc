// LLC frame types, SAP hand-offs and SNAP dispatch, through 802.3 frames.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string macs = "00:66:77:88:99:aa > 00:11:22:33:44:55";

// An 802.3 frame: the length field counts the LLC bytes.
bytes llc_frame(const bytes &llc)
{
    bytes b = from_hex("001122334455 0066778899aa");
    put16(b, unsigned(llc.size()));
    put_bytes(b, llc);
    return b;
}

bytes llc_frame(const char *hex)
{
    return llc_frame(from_hex(hex));
}

const char *const arp_hex = "0001 0800 06 04 0001 006677 8899aa 0a000001 000000 000000 0a000002";
const char *const arp_text = "Request who-has 10.0.0.2 tell 10.0.0.1, length 28";

bytes snap_frame(const char *oui_pid, const char *payload)
{
    bytes llc = from_hex("aa aa 03");
    put_bytes(llc, from_hex(oui_pid));
    put_bytes(llc, from_hex(payload));
    return llc_frame(llc);
}

struct row {
    const char *name;
    bytes data;
    const char *options;
    std::string expected;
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

TEST(Llc, FrameTypes)
{
    run({
        {"U frame, equal SAPs", llc_frame("04 04 03"), "-n", macs + " SNA Unnumbered, ui, Flags [Command], length 3"},
        {"U frame, SAPs differ, response", llc_frame("10 05 f3"), "-n",
         "00:66:77:88:99:aa SNA > 00:11:22:33:44:55 Unknown DSAP 0x10 Unnumbered, test, Flags [Final], length 3"},
        {"U frame, unknown command, poll", llc_frame("04 04 3f"), "-n",
         macs + " SNA Unnumbered, 2f, Flags [Poll], length 3"},
        {"I frame", llc_frame("04 04 0a 14"), "-n",
         macs + " SNA Information, send seq 5, rcv seq 10, Flags [Command], length 4"},
        {"I frame, poll bit, response", llc_frame("04 05 0a 15"), "-n",
         macs + " SNA Information, send seq 5, rcv seq 10, Flags [Final], length 4"},
        {"S frame", llc_frame("04 04 05 03"), "-n",
         macs + " SNA Supervisory, Receiver not Ready, rcv seq 1, Flags [Poll], length 4"},
        {"S frame, unknown function", llc_frame("04 04 0d 00"), "-n",
         macs + " SNA Supervisory, ?, rcv seq 0, Flags [Command], length 4"},
        {"XID with the 802.2 format", llc_frame("42 43 bf 81 01 00"), "-n",
         macs + " STP Unnumbered, xid, Flags [Final], length 6: 01 00"},
        {"XID of another format", llc_frame("04 04 af 82 01 00"), "-n",
         macs + " SNA Unnumbered, xid, Flags [Command], length 6"},
        {"XID format field cut short", llc_frame("04 04 af 81 01 00"), "-n",
         macs + " SNA Unnumbered, xid, Flags [Command], length 6 [|llc]", 19},
        {"-e, U frame, group DSAP", llc_frame("05 04 03"), "-n -e",
         macs + ", 802.3, length 17: LLC, dsap SNA (0x04) Group, ssap SNA (0x04) Command, ctrl 0x03: "
                "Unnumbered, ui, Flags [Command], length 3"},
        {"-e, I frame", llc_frame("04 05 0a 14"), "-n -e",
         macs + ", 802.3, length 18: LLC, dsap SNA (0x04) Individual, ssap SNA (0x04) Response, ctrl 0x140a: "
                "Information, send seq 5, rcv seq 10, Flags [Response], length 4"},
        {"-e, unknown SAPs", llc_frame("10 12 03"), "-n -e",
         macs + ", 802.3, length 17: LLC, dsap Unknown (0x10) Individual, ssap Unknown (0x12) Command, "
                "ctrl 0x03: Unnumbered, ui, Flags [Command], length 3"},
    });
}

TEST(Llc, Truncation)
{
    run({
        {"2 bytes", llc_frame("aa aa"), "-n", "[|llc]\n\t0x0000:  aaaa                                     .."},
        {"2-byte control not captured", llc_frame("04 04 00"), "-n",
         "[|llc]\n\t0x0000:  0404 00                                  ..."},
        {"IP over 802.2 without a datagram", llc_frame("06 06 03"), "-n",
         "[|llc]\n\t0x0000:  0606 03                                  ..."},
        {"SNAP header cut short", llc_frame("aa aa 03 00 00 00 08"), "-n", "[|snap]"},
        {"bridge pad not captured", snap_frame("0080c2 0007", "00"), "-n", "[|snap]"},
    });
}

TEST(Llc, IpOver8022HandsOnFromOffset3)
{
    bytes ip = ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, 8);
    put_bytes(ip, udp(1000, 2000, {}));
    bytes llc = from_hex("06 06 03");
    put_bytes(llc, ip);
    bytes ethernet_ii = ether(0x0800);
    put_bytes(ethernet_ii, ip);
    const std::string ip_text = print_packet(DLT_EN10MB, ethernet_ii, "-n");
    ASSERT_FALSE(ip_text.empty());
    EXPECT_EQ(print_packet(DLT_EN10MB, llc_frame(llc), "-n"), ip_text);
}

TEST(Llc, Snap)
{
    const std::string snap_e = macs + ", 802.3, length ";
    const std::string llc_e = ": LLC, dsap SNAP (0xaa) Individual, ssap SNAP (0xaa) Command, ctrl 0x03: ";
    bytes bridged = from_hex("0000");
    put_bytes(bridged, ether(0x0806));
    put_bytes(bridged, from_hex(arp_hex));
    bytes bridged_llc = from_hex("aa aa 03 0080c2 0007");
    put_bytes(bridged_llc, bridged);
    run({
        {"OUI 0: the ethertype's printer", snap_frame("000000 0806", arp_hex), "-n", std::string("ARP, ") + arp_text},
        {"OUI 0, -e", snap_frame("000000 0806", arp_hex), "-n -e",
         snap_e + "50" + llc_e + "oui Ethernet (0x000000), ethertype ARP (0x0806): " + arp_text},
        {"OUI 0, unknown ethertype: a plain UI frame", snap_frame("000000 1234", "00"), "-n",
         macs + " SNAP Unnumbered, ui, Flags [Command], length 9"},
        {"Cisco, unknown pid", snap_frame("00000c 9999", "00"), "-n",
         macs + " SNAP Unnumbered, ui, Flags [Command], length 9"},
        {"Cisco, unknown pid, -e", snap_frame("00000c 9999", "00"), "-n -e",
         snap_e + "23" + llc_e + "oui Cisco (0x00000c), pid Unknown (0x9999): Unnumbered, ui, Flags [Command], "
                                 "length 9"},
        {"Cisco VTP", snap_frame("00000c 2003", "01 01"), "-n -q",
         "VTPv1, Summary advertisement, length 2 [bad length 2]"},
        {"vendor OUI, -e", snap_frame("00e02b 00bb", "00"), "-n -e",
         snap_e + "23" + llc_e + "oui Unknown (0x00e02b), pid Unknown (0x00bb): Unnumbered, ui, Flags [Command], "
                                 "length 9"},
        {"Appletalk OUI, other pid: not dispatched", snap_frame("080007 0806", arp_hex), "-n",
         macs + " SNAP Unnumbered, ui, Flags [Command], length 36"},
        {"bridged Ethernet", llc_frame(bridged_llc), "-n", std::string("ARP, ") + arp_text},
        {"bridged Ethernet, -e", llc_frame(bridged_llc), "-n -e",
         snap_e + "66" + llc_e + "oui Ethernet bridged (0x0080c2), pid Ethernet w/o FCS (0x0007): " + macs +
             ", ethertype ARP (0x0806), length 42: " + arp_text},
        {"bridged, unknown pid", snap_frame("0080c2 00ff", "00"), "-n -e",
         snap_e + "23" + llc_e + "oui Ethernet bridged (0x0080c2), pid Unknown (0x00ff): Unnumbered, ui, "
                                 "Flags [Command], length 9"},
    });
}

// LLC and SNAP frames of every hand-off, cut at every length: the checked
// build aborts on any read past the captured bytes.
TEST(Llc, CheckedSweepEveryHandOffStopsAtTheCapture)
{
    CHECKED_SWEEP();
    bytes bridged = from_hex("aa aa 03 0080c2 0001 0000");
    put_bytes(bridged, from_hex("001122334455 0066778899aa 0806"));
    put_bytes(bridged, from_hex(arp_hex));
    const bytes frames[] = {
        llc_frame("04 04 af 81 01 00"),
        llc_frame("04 04 0a 14 00"),
        llc_frame("06 06 03 45 00 00 14 00 01 00 00 40 11 00 00 0a 00 00 01 0a 00 00 02"),
        llc_frame("fe fe 03 83 1b 01 00 14 01 00 00"),
        snap_frame("000000 0806", arp_hex),
        snap_frame("0000f8 0800", "45 00 00 14"),
        snap_frame("080007 809b", "00 14 00 00 00 01 00 02 03 04 05 06 07 00"),
        snap_frame("00000c 2003", "01 01 00 00"),
        snap_frame("00000c 2004", "01 00 01 00 05"),
        snap_frame("00000c 0111", "21 00 00 00 00 01"),
        llc_frame(bridged),
    };
    for (const bytes &full : frames) {
        for (unsigned caplen = 0; caplen <= full.size(); ++caplen) {
            SCOPED_TRACE(std::to_string(full[16]) + " cut at " + std::to_string(caplen));
            for (const char *options : {"-n", "-n -e -v"})
                print_packet(DLT_EN10MB, bytes(full.begin(), full.begin() + caplen), options, ~0u,
                             unsigned(full.size()));
        }
    }
}
