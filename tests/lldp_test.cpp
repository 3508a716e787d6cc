// LLDP on ethertype 0x88cc: the summary, every basic TLV, the IEEE 802.1,
// IEEE 802.3 and LLDP-MED TLVs, other organisations' TLVs, bad lengths and
// a truncation sweep.  The frames are an advertisement sent by lldpd (as a
// network connectivity device with LLDP-MED location, policy and power
// configured), and two frames built with scapy for the 802.1 and 802.3
// TLVs lldpd does not send on a veth; their values match tshark's decode.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const bytes lldpd_frame = from_hex("0180c200000e02000000110188cc020704020000001101040703020000001101"
                                   "060200040a0b7377312e6578616d706c650c0b54657374207377697463680e04"
                                   "009c0080100c0501c000020102000000020008026c61fe0900120f0301000000"
                                   "00fe0900120f010080000036fe0c00120f020f02041300640064fe070012bb01"
                                   "003f04fe110012bb07372e332e302d66632d76373933fe150012bb03014061b3"
                                   "33334004b33333158000230001fe260012bb0302200246520002667203055061"
                                   "726973060d527565206465205269766f6c69130131fe0f0012bb030330313233"
                                   "343536373839fe080012bb020100c96efe070012bb045200320000");

const std::string lldpd_summary =
    "LLDP, chassis 02:00:00:00:11:01, port 02:00:00:00:11:01, ttl 4s, length 237";

const std::string lldpd_verbose =
    lldpd_summary +
    "\n\tChassis ID (1), length 7: subtype MAC address (4), 02:00:00:00:11:01"
    "\n\tPort ID (2), length 7: subtype MAC address (3), 02:00:00:00:11:01"
    "\n\tTime to Live (3), length 2: TTL 4s"
    "\n\tSystem Name (5), length 11: sw1.example"
    "\n\tSystem Description (6), length 11: Test switch"
    "\n\tSystem Capabilities (7), length 4"
    "\n\t  System capabilities [Bridge, WLAN AP, Router, Station Only] (0x009c)"
    "\n\t  Enabled capabilities [Station Only] (0x0080)"
    "\n\tManagement Address (8), length 12: IPv4 (1) 192.0.2.1"
    "\n\t  Interface numbering ifIndex (2), number 2"
    "\n\tPort Description (4), length 2: la"
    "\n\tOrganization specific (127), length 9: OUI IEEE 802.3 (0x00120f), subtype Link aggregation (3)"
    "\n\t  status [supported] (0x01), port type unspecified, port id 0"
    "\n\tOrganization specific (127), length 9: OUI IEEE 802.3 (0x00120f), subtype MAC/PHY configuration/status (1)"
    "\n\t  autonegotiation [none] (0x00)"
    "\n\t  PMD autonegotiation capability [Other] (0x8000)"
    "\n\t  MAU type 10GBASE-T (54)"
    "\n\tOrganization specific (127), length 12: OUI IEEE 802.3 (0x00120f), subtype Power via MDI (2)"
    "\n\t  port class PSE, PSE MDI power [supported, enabled, pair control] (0x0f), PSE power pair spare (2), "
    "power class 3 (4)"
    "\n\t  power type 2 PSE (0), source primary (1), priority low (3), requested 10.0 W, allocated 10.0 W"
    "\n\tOrganization specific (127), length 7: OUI TIA LLDP-MED (0x0012bb), subtype LLDP-MED capabilities (1)"
    "\n\t  capabilities [LLDP-MED capabilities, network policy, location identification, extended power via "
    "MDI-PSE, extended power via MDI-PD, inventory] (0x003f)"
    "\n\t  device type network connectivity (4)"
    "\n\tOrganization specific (127), length 17: OUI TIA LLDP-MED (0x0012bb), subtype Software revision (7)"
    "\n\t  7.3.0-fc-v793"
    "\n\tOrganization specific (127), length 21: OUI TIA LLDP-MED (0x0012bb), subtype Location identification (3)"
    "\n\t  format coordinate-based LCI (1)"
    "\n\t    latitude 48.850000 N (resolution 16), longitude 2.350000 E (resolution 16)"
    "\n\t    altitude 35.00, type meters (1), resolution 22, datum WGS84 (1)"
    "\n\tOrganization specific (127), length 38: OUI TIA LLDP-MED (0x0012bb), subtype Location identification (3)"
    "\n\t  format civic address LCI (2)"
    "\n\t    what client (2), country FR"
    "\n\t    language (0), length 2: fr"
    "\n\t    city (3), length 5: Paris"
    "\n\t    street (6), length 13: Rue de Rivoli"
    "\n\t    house number (19), length 1: 1"
    "\n\tOrganization specific (127), length 15: OUI TIA LLDP-MED (0x0012bb), subtype Location identification (3)"
    "\n\t  format ECS ELIN (3): 0123456789"
    "\n\tOrganization specific (127), length 8: OUI TIA LLDP-MED (0x0012bb), subtype Network policy (2)"
    "\n\t  application voice (1), flags [none], VLAN 100, priority 5, DSCP 46"
    "\n\tOrganization specific (127), length 7: OUI TIA LLDP-MED (0x0012bb), subtype Extended power via MDI (4)"
    "\n\t  power type PD (1), source PSE (1), priority high (2), value 5.0 W"
    "\n\tEnd (0), length 0";

// Locally assigned chassis, interface-name port, an IPv6 management
// address with an OID, the 802.1 TLVs (the DCB ones of 802.1Qaz among
// them), an 802.1 subtype left undecoded and a Cisco TLV.
const bytes ieee8021_frame = from_hex(
    "0180c200000e02000000220188cc0204077377320405056574683106020078101f110220010db80000000000000000000000010300"
    "000007072b060104018f4bfe060080c2010064fe070080c202060005fe0c0080c203006405766f696365fe070080c2040288ccfe09"
    "0080c2070300000007fe190080c20983012345670a141e28000000000202020200000000fe060080c20b8418fe0b0080c20c006189"
    "06830cbcfe060080c20d0102fe0600000c01dead0000");

const std::string ieee8021_head = "LLDP, chassis sw2, port eth1, ttl 120s, length 167";

std::string ieee8021_body(bool vv)
{
    return "\n\tChassis ID (1), length 4: subtype Locally assigned (7), sw2"
           "\n\tPort ID (2), length 5: subtype Interface name (5), eth1"
           "\n\tTime to Live (3), length 2: TTL 120s"
           "\n\tManagement Address (8), length 31: IPv6 (2) 2001:db8::1"
           "\n\t  Interface numbering System port number (3), number 7"
           "\n\t  OID 1.3.6.1.4.1.1995"
           "\n\tOrganization specific (127), length 6: OUI IEEE 802.1 (0x0080c2), subtype Port VLAN ID (1)"
           "\n\t  PVID 100"
           "\n\tOrganization specific (127), length 7: OUI IEEE 802.1 (0x0080c2), subtype Port and Protocol VLAN "
           "ID (2)"
           "\n\t  flags [supported, enabled] (0x06), PPVID 5"
           "\n\tOrganization specific (127), length 12: OUI IEEE 802.1 (0x0080c2), subtype VLAN name (3)"
           "\n\t  VLAN 100, name voice"
           "\n\tOrganization specific (127), length 7: OUI IEEE 802.1 (0x0080c2), subtype Protocol identity (4)"
           "\n\t  protocol identity 0x88cc"
           "\n\tOrganization specific (127), length 9: OUI IEEE 802.1 (0x0080c2), subtype Link aggregation (7)"
           "\n\t  status [supported, enabled] (0x03), port type unspecified, port id 7"
           "\n\tOrganization specific (127), length 25: OUI IEEE 802.1 (0x0080c2), subtype ETS configuration (9)"
           "\n\t  willing yes, CBS no, max TCs 3"
           "\n\t  Priority to TC: 0 1 2 3 4 5 6 7"
           "\n\t  TC bandwidth: 10% 20% 30% 40% 0% 0% 0% 0%"
           "\n\t  TSA: ETS ETS ETS ETS strict strict strict strict"
           "\n\tOrganization specific (127), length 6: OUI IEEE 802.1 (0x0080c2), subtype PFC configuration (11)"
           "\n\t  willing yes, MBC no, PFC capability 4, enabled [3, 4]"
           "\n\tOrganization specific (127), length 11: OUI IEEE 802.1 (0x0080c2), subtype Application priority "
           "(12)"
           "\n\t  priority 3, selector Ethertype (1), protocol 0x8906"
           "\n\t  priority 4, selector UDP/DCCP port (3), protocol 3260"
           "\n\tOrganization specific (127), length 6: OUI IEEE 802.1 (0x0080c2), subtype EVB (13)" +
           std::string(vv ? "\n\t  0x0000:  0102" : "") +
           "\n\tOrganization specific (127), length 6: OUI Cisco (0x00000c), subtype 1" +
           std::string(vv ? "\n\t  0x0000:  dead" : "") + "\n\tEnd (0), length 0";
}

// A network-address chassis, the MAC/PHY, maximum frame size and 802.3bt
// power via MDI TLVs.
const bytes ieee8023_frame = from_hex(
    "0180c200000e02000000330188cc02060501c000020904070302000000330106020078fe0900120f01036c01001efe0600120f0405"
    "eefe1d00120f020f010551025801f4012c012c00fa00fa5a450a02bc050000000000");

const std::string ieee8023_verbose =
    "LLDP, chassis 192.0.2.9, port 02:00:00:00:33:01, ttl 120s, length 73"
    "\n\tChassis ID (1), length 6: subtype Network address (5), 192.0.2.9"
    "\n\tPort ID (2), length 7: subtype MAC address (3), 02:00:00:00:33:01"
    "\n\tTime to Live (3), length 2: TTL 120s"
    "\n\tOrganization specific (127), length 9: OUI IEEE 802.3 (0x00120f), subtype MAC/PHY configuration/status (1)"
    "\n\t  autonegotiation [supported, enabled] (0x03)"
    "\n\t  PMD autonegotiation capability [10BASE-T hd, 10BASE-T fd, 100BASE-TX hd, 100BASE-TX fd, 1000BASE-T fd] "
    "(0x6c01)"
    "\n\t  MAU type 1000BASE-T fd (30)"
    "\n\tOrganization specific (127), length 6: OUI IEEE 802.3 (0x00120f), subtype Maximum frame size (4)"
    "\n\t  maximum frame size 1518"
    "\n\tOrganization specific (127), length 29: OUI IEEE 802.3 (0x00120f), subtype Power via MDI (2)"
    "\n\t  port class PSE, PSE MDI power [supported, enabled, pair control] (0x0f), PSE power pair signal (1), "
    "power class 4 (5)"
    "\n\t  power type 2 PD (1), source PSE (1), priority critical (1), requested 60.0 W, allocated 50.0 W"
    "\n\t  requested A 30.0 W, B 30.0 W, allocated A 25.0 W, B 25.0 W"
    "\n\t  power status: PSE powering 1, PD powered 1, PSE pairs 2, class A 4, class B 4, class 5"
    "\n\t  system setup: power type 5, PD 4PID 0, PSE maximum available 70.0 W"
    "\n\t  autoclass [PSE support, request] (0x05), power down request 0x00, time 0s"
    "\n\tEnd (0), length 0";

// An LLDPDU of the given TLVs behind an Ethernet header.
bytes lldp_frame(const char *tlvs_hex)
{
    bytes f = ether({0x01, 0x80, 0xc2, 0x00, 0x00, 0x0e}, {0x02, 0, 0, 0, 0x44, 0x01}, 0x88cc);
    put_bytes(f, from_hex(tlvs_hex));
    return f;
}

const char *const leading = "0207 04 020000004401  0403 07 7031  0602 0078";

} // namespace

TEST(Lldp, RealAdvertisements)
{
    run_cases({
        {"lldpd summary", lldpd_frame, "-n", lldpd_summary},
        {"lldpd -v", lldpd_frame, "-v -n", lldpd_verbose},
        {"lldpd -vv has nothing undecoded", lldpd_frame, "-vv -n", lldpd_verbose},
        {"802.1 summary", ieee8021_frame, "-n", ieee8021_head},
        {"802.1 -v skips the undecoded values", ieee8021_frame, "-v -n", ieee8021_head + ieee8021_body(false)},
        {"802.1 -vv dumps them", ieee8021_frame, "-vv -n", ieee8021_head + ieee8021_body(true)},
        {"802.3 -v", ieee8023_frame, "-v -n", ieee8023_verbose},
    });
}

TEST(Lldp, OddAndBadLengths)
{
    const std::string head = "LLDP, chassis 02:00:00:00:44:01, port p1, ttl 120s, length ";
    const std::string basics = "\n\tChassis ID (1), length 7: subtype MAC address (4), 02:00:00:00:44:01"
                               "\n\tPort ID (2), length 3: subtype Locally assigned (7), p1"
                               "\n\tTime to Live (3), length 2: TTL 120s";
    std::string s = leading;
    run_cases({
        {"TTL of one byte", lldp_frame("0207 04 020000004401  0403 07 7031  0601 78  0000"), "-v -n",
         "LLDP, chassis 02:00:00:00:44:01, port p1, length 19"
         "\n\tChassis ID (1), length 7: subtype MAC address (4), 02:00:00:00:44:01"
         "\n\tPort ID (2), length 3: subtype Locally assigned (7), p1"
         "\n\tTime to Live (3), length 1 [bad length 1]"
         "\n\tEnd (0), length 0"},
        {"MAC chassis id of five bytes in hex", lldp_frame("0206 04 0200000044  0403 07 7031  0602 0078 0000"),
         "-n", "LLDP, chassis 0x0200000044, port p1, ttl 120s, length 19"},
        {"TLV longer than the LLDPDU", lldp_frame((s + " 0a20 6e616d65").c_str()), "-v -n",
         head + "24" + basics + "\n\tSystem Name (5), length 32 [bad length 32]"},
        {"management address length 0", lldp_frame((s + " 1006 00 01c0000201 0000").c_str()), "-v -n",
         head + "28" + basics + "\n\tManagement Address (8), length 6: [bad address length 0]\n\tEnd (0), length 0"},
        {"VLAN name longer than its TLV", lldp_frame((s + " fe08 0080c2 03 0064 09 61 0000").c_str()), "-v -n",
         head + "30" + basics +
             "\n\tOrganization specific (127), length 8: OUI IEEE 802.1 (0x0080c2), subtype VLAN name (3)"
             "\n\t  VLAN 100, name a [bad length 8]\n\tEnd (0), length 0"},
        {"unknown TLV type dumped with -vv", lldp_frame((s + " 1202 abcd 0000").c_str()), "-vv -n",
         head + "24" + basics + "\n\tUnknown (9), length 2\n\t  0x0000:  abcd\n\tEnd (0), length 0"},
        {"no End TLV", lldp_frame(leading), "-v -n", head + "18" + basics},
        {"organization TLV too short for its OUI", lldp_frame((s + " fe02 0080 0000").c_str()), "-v -n",
         head + "24" + basics + "\n\tOrganization specific (127), length 2 [bad length 2]\n\tEnd (0), length 0"},
    });
}

// Every cut of the lldpd advertisement: the text up to the cut, then the
// marker; the summary is marked only while the cut is inside the chassis,
// port and TTL TLVs.
TEST(Lldp, TruncationSweep)
{
    const unsigned ttl_end = 14 + 9 + 9 + 4;
    std::vector<std::string> plain = print_every_cut(DLT_EN10MB, lldpd_frame, "-n", 14);
    for (unsigned i = 0; i < plain.size(); ++i) {
        unsigned cut = 14 + i;
        if (cut < ttl_end)
            EXPECT_TRUE(plain[i].ends_with(", length 237 [|LLDP]")) << cut << ": " << plain[i];
        else
            EXPECT_EQ(plain[i], lldpd_summary) << cut;
    }
    std::vector<std::string> verbose = print_every_cut(DLT_EN10MB, lldpd_frame, "-vv -n", 14);
    for (unsigned i = 0; i + 1 < verbose.size(); ++i) {
        const std::string &t = verbose[i];
        ASSERT_GE(t.size(), 8u) << i;
        EXPECT_EQ(t.substr(t.size() - 8), " [|LLDP]") << "cut " << 14 + i << ": " << t;
        // The TLV lines before the one being printed are those of the
        // whole text (the summary above them may be cut short).
        std::string body = t.substr(0, t.size() - 8);
        size_t first = body.find('\n');
        size_t last = body.rfind('\n');
        if (first == std::string::npos)
            continue;
        std::string lines = body.substr(first, last - first);
        EXPECT_EQ(lldpd_verbose.compare(lldpd_verbose.find('\n'), lines.size(), lines), 0)
            << "cut " << 14 + i << ": " << t;
    }
    EXPECT_EQ(verbose.back(), lldpd_verbose);
}
