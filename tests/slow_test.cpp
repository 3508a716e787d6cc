// Slow protocols on ethertype 0x8809: LACP, marker and marker response,
// every OAMPDU code and ESMC; bad lengths and a truncation sweep.  The
// frames were built with scapy (LACP as the Linux bonding driver sends it
// in 802.3ad mode: system and port priorities 65535 and 255, a 10G key)
// and their fields checked against tshark's decode.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The frame's bytes, zero-padded to size (the PDUs' reserved tails and
// the Ethernet minimum).
bytes frame(const char *hex, size_t size)
{
    bytes b = from_hex(hex);
    // This resize also cuts when size is below the hex length, unlike the one in slow(), so size
    // must cover the bytes a case needs.
    b.resize(size, 0);
    return b;
}

// Destination, source and ethertype: 14 bytes, which the printed PDU lengths leave out.
const char *const head = "0180c2000002 020000005501 8809";

// Puts the Ethernet header before a PDU body. The default of 60 is the Ethernet minimum without
// its check sequence, which is why most bodies print as length 46 (60 - 14). A smaller size gives
// a frame that ends early, but the body itself is not cut.
bytes slow(const char *body_hex, size_t size = 60)
{
    bytes b = from_hex(head);
    put_bytes(b, from_hex(body_hex));
    b.resize(size < b.size() ? b.size() : size, 0);
    return b;
}

// Subtype 1 and version 1, then TLVs whose length byte counts its own two-byte header: 0x14 is 20.
// The hex stops after the collector's type and length (03 10), so the zero padding supplies a max
// delay of 0 and the terminator. State 0x3d is 0x01 + 0x04 + 0x08 + 0x10 + 0x20, the five names
// expected below.
const bytes lacp = frame("0180c2000002020000005501880901010114ffff020000005501000f00ff00013d0000000214ffff0200000066"
                         "01000f00ff00023d0000000310",
                         124);

const std::string lacp_summary = "LACPv1, actor 02:00:00:00:55:01 key 15 port 1, partner 02:00:00:00:66:01 key 15 "
                                 "port 2, length 110";
// The detail lines follow the summary unchanged; the truncation sweep relies on this text to
// compare partial output with its beginning.
const std::string lacp_verbose =
    lacp_summary +
    "\n\tActor Information (1), length 20"
    "\n\t  System 02:00:00:00:55:01, system priority 65535, key 15, port priority 255, port 1"
    "\n\t  State [Activity, Aggregation, Synchronization, Collecting, Distributing] (0x3d)"
    "\n\tPartner Information (2), length 20"
    "\n\t  System 02:00:00:00:66:01, system priority 65535, key 15, port priority 255, port 2"
    "\n\t  State [Activity, Aggregation, Synchronization, Collecting, Distributing] (0x3d)"
    "\n\tCollector Information (3), length 16: max delay 0"
    "\n\tTerminator (0), length 0";

// 0x0050 is 0x10 (Local Stable) plus 0x40 (Remote Stable).
const std::string oam_flags = ", flags [Local Stable, Remote Stable] (0x0050)";

} // namespace

TEST(Slow, LacpAndMarker)
{
    // The two marker frames differ in the TLV type alone, 1 against 2. Transaction 0x1234 prints
    // as 4660.
    const bytes marker = frame("0180c2000002020000005501880902010110000102000000550100001234", 124);
    const bytes response = frame("0180c2000002020000005501880902010210000102000000550100001234", 124);
    // The bad lengths separate three outcomes. Length 1 cannot cover the TLV's own header, so the
    // walk stops there. Length 10 is too short for an actor but still leads to the next TLV, so
    // the terminator is printed after the complaint. Length 20 in an 8-byte PDU, where 6 bytes
    // remain after subtype and version, stops the walk. The last case captures the 14-byte
    // Ethernet header and nothing of the PDU.
    run_cases({
        {"LACP summary", lacp, "-n", lacp_summary},
        {"LACP -v", lacp, "-v -n", lacp_verbose},
        {"marker", marker, "-n",
         "Markerv1, Marker Information, requester 02:00:00:00:55:01 port 1 transaction 4660, length 110"},
        {"marker response -v", response, "-v -n",
         "Markerv1, Marker Response Information, requester 02:00:00:00:55:01 port 1 transaction 4660, length 110"
         "\n\tMarker Response Information (2), length 16"
         "\n\t  Requester system 02:00:00:00:55:01, port 1, transaction id 4660"
         "\n\tTerminator (0), length 0"},
        {"LACPv2 TLV dumped with -vv",
         slow("01 02 0114ffff020000005501000f00ff00013d000000 0406 0080c201 0000"), "-vv -n",
         "LACPv2, actor 02:00:00:00:55:01 key 15 port 1, length 46"
         "\n\tActor Information (1), length 20"
         "\n\t  System 02:00:00:00:55:01, system priority 65535, key 15, port priority 255, port 1"
         "\n\t  State [Activity, Aggregation, Synchronization, Collecting, Distributing] (0x3d)"
         "\n\tPort Algorithm (4), length 6"
         "\n\t  0x0000:  0080 c201"
         "\n\tTerminator (0), length 0"},
        {"TLV length below its header", slow("01 01 0101"), "-v -n",
         "LACPv1, length 46\n\tActor Information (1), length 1 [bad length 1]"},
        {"actor TLV too short", slow("01 01 010a ffff020000005501 0000"), "-v -n",
         "LACPv1, length 46\n\tActor Information (1), length 10 [bad length 10]\n\tTerminator (0), length 0"},
        {"TLV past the PDU", frame("0180c2000002020000005501880901010114ffff0200", 22), "-v -n",
         "LACPv1, length 8\n\tActor Information (1), length 20 [bad length 20]"},
        {"unknown subtype", slow("07 0102"), "-n", "Slow Protocols, subtype Unknown (7), length 46"},
        {"empty", from_hex("0180c2000002 020000005501 8809"), "-n", " [bad length 0]"},
        {"nothing captured", lacp, "-n", " [|slow]", 14},
    });
}

TEST(Slow, Oam)
{
    // Configuration 0x1d lacks the 0x02 bit that adds "unidirectional" in 0x1f. Event timestamps
    // count 100 ms units: 0x0064 is 10.0s and 0x0005 is 0.5s. In a variable response, a width byte
    // with the top bit set carries an indication in place of a value, so 0x81 prints as 0x01. The
    // explicit sizes keep padding out: 25 leaves an 11-byte PDU whose dump is exactly the four
    // data bytes, and 24 leaves two bytes of a four-byte value, which are printed before the bad
    // length.
    run_cases({
        {"information",
         slow("03 0050 00 0110010000001d05ee00120f00000001 0210010000001f05ee00000c00000002"), "-v -n",
         "OAM, Information" + oam_flags + ", length 46"
         "\n\tLocal Information (1), length 16"
         "\n\t  version 1, revision 0, parser forward (0), multiplexer forward"
         "\n\t  configuration [active, remote loopback, link events, variable retrieval] (0x1d), max OAMPDU size 1518"
         "\n\t  OUI IEEE 802.3 Private (0x00120f), vendor information 0x00000001"
         "\n\tRemote Information (2), length 16"
         "\n\t  version 1, revision 0, parser forward (0), multiplexer forward"
         "\n\t  configuration [active, unidirectional, remote loopback, link events, variable retrieval] (0x1f), "
         "max OAMPDU size 1518"
         "\n\t  OUI Cisco (0x00000c), vendor information 0x00000002"},
        {"event summary", slow("03 0050 01 0007 021a0064000a0000000100000005000000000000000900000002"), "-n",
         "OAM, Event Notification" + oam_flags + ", seq 7, length 46"},
        {"event -v", slow("03 0050 01 0007 021a0064000a0000000100000005000000000000000900000002"), "-v -n",
         "OAM, Event Notification" + oam_flags + ", seq 7, length 46"
         "\n\tErrored Frame Event (2), length 26"
         "\n\t  timestamp 10.0s, window 10, threshold 1, errors 5, error running total 9, event running total 2"},
        {"dying gasp, errored symbol period",
         slow("03 0002 01 0001 0128 0005 0000000000000064 0000000000000001 0000000000000003 0000000000000004 "
              "00000001"),
         "-v -n",
         "OAM, Event Notification, flags [Dying Gasp] (0x0002), seq 1, length 46"
         "\n\tErrored Symbol Period Event (1), length 40"
         "\n\t  timestamp 0.5s, window 100, threshold 1, errors 3, error running total 4, event running total 1"},
        {"variable request", slow("03 0050 02 070002 070003"), "-v -n",
         "OAM, Variable Request" + oam_flags + ", length 46"
         "\n\t  branch Attribute (7), leaf 2\n\t  branch Attribute (7), leaf 3"},
        {"variable response", slow("03 0050 03 070002 04 00001234 070003 81"), "-v -n",
         "OAM, Variable Response" + oam_flags + ", length 46"
         "\n\t  branch Attribute (7), leaf 2, width 4: 0x00001234"
         "\n\t  branch Attribute (7), leaf 3, indication 0x01"},
        {"loopback control", slow("03 0050 04 01"), "-v -n",
         "OAM, Loopback Control" + oam_flags + ", length 46\n\t  command Enable Remote Loopback (1)"},
        {"organization specific -vv", slow("03 0050 fe 00120f deadbeef", 25), "-vv -n",
         "OAM, Organization Specific" + oam_flags + ", length 11"
         "\n\t  OUI IEEE 802.3 Private (0x00120f)\n\t  0x0000:  dead beef"},
        {"information TLV cut by its length", slow("03 0050 00 0110 0100", 22), "-v -n",
         "OAM, Information" + oam_flags + ", length 8\n\tLocal Information (1), length 16 [bad length 16]"},
        {"variable value cut", slow("03 0050 03 070002 04 0000", 24), "-v -n",
         "OAM, Variable Response" + oam_flags + ", length 10"
         "\n\t  branch Attribute (7), leaf 2, width 4: 0x0000 [bad length 10]"},
    });
}

TEST(Slow, Esmc)
{
    // The byte after the OSSP subtype holds version 1 in its high nibble and the event flag in
    // 0x08, so 0x18 is an event and 0x10 below is plain information. TLV lengths take two bytes
    // here and count the three-byte header: 0x0014 is 3 + 1 + 8 + 3 + 5 reserved.
    const bytes esmc = slow("0a 0019a7 0001 18000000 01 0004 0b 02 0014 ff 0200005effff5501 00 01 00 0000000000");
    run_cases({
        {"summary", esmc, "-n", "ESMCv1, Event, QL-EEC1/SEC (0xb), length 46"},
        {"-v", esmc, "-v -n",
         "ESMCv1, Event, QL-EEC1/SEC (0xb), length 46"
         "\n\tQuality Level (1), length 4: SSM code QL-EEC1/SEC (0xb)"
         "\n\tExtended Quality Level (2), length 20: enhanced SSM code none (0xff), clock identity "
         "0x0200005effff5501"
         "\n\t  flags [none] (0x00), cascaded eEECs 1, cascaded EECs 0"},
        {"information PDU", slow("0a 0019a7 0001 10000000 01 0004 02"), "-n",
         "ESMCv1, Information, QL-PRC (0x2), length 46"},
        {"other OSSP organisation", slow("0a 00000c 0005 aabb"), "-n",
         "OSSP, OUI Cisco (0x00000c), subtype 5, length 46"},
    });
}

// Every cut of the LACPDU and of an OAM information PDU: the summary while
// it can be printed, then the TLVs up to the cut and the marker.
TEST(Slow, TruncationSweep)
{
    // The first cut keeps 15 bytes, one past the Ethernet header, so element i belongs to a
    // capture of 15 + i bytes.
    std::vector<std::string> texts = print_every_cut(DLT_EN10MB, lacp, "-v -n", 15);
    for (unsigned i = 0; i < texts.size(); ++i) {
        unsigned cut = 15 + i;
        const std::string &t = texts[i];
        // Ethernet header, subtype and version, actor, partner, collector and terminator end at
        // byte 74. Losing the padding after it must not change the text.
        if (cut >= 14 + 2 + 20 + 20 + 16 + 2) {
            EXPECT_EQ(t, lacp_verbose) << cut;
            continue;
        }
        EXPECT_TRUE(t.ends_with(" [|LACP]")) << cut << ": " << t;
        size_t body = t.find('\n');
        if (body != std::string::npos) {
            // The last line may have been broken off by the cut, so the comparison stops before
            // it. With a single newline the range is empty and the marker check above does the
            // work.
            std::string lines = t.substr(body, t.rfind('\n') - body);
            EXPECT_EQ(lacp_verbose.compare(lacp_verbose.find('\n'), lines.size(), lines), 0) << cut << ": " << t;
        }
    }
    const bytes info = slow("03 0050 00 0110010000001d05ee00120f00000001");
    std::vector<std::string> oam = print_every_cut(DLT_EN10MB, info, "-v -n", 15);
    // The TLV starts at byte 18 (14 + 4) and ends at 34. The cuts tried run from 15 to 31, so each
    // falls before its end.
    for (unsigned i = 0; i + 1 < 2 + 16; ++i)
        EXPECT_TRUE(oam[i].ends_with(" [|OAM]")) << 15 + i << ": " << oam[i];
}
