// Spanning-tree BPDUs through 802.3 frames with LLC SAP 0x42 and through the
// SNAP identifiers that carry them.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An 802.3 frame to the bridge group address carrying an LLC UI frame of
// SAP 0x42 and the BPDU.
bytes stp_frame(const bytes &bpdu)
{
    bytes b = from_hex("0180c2000000 0066778899aa");
    // The 802.3 length counts the three LLC bytes and the BPDU. The BPDU starts at frame offset 14
    // + 3 = 17, which is the 17 in the capture lengths of the tests below.
    put16(b, unsigned(bpdu.size() + 3));
    put_bytes(b, {0x42, 0x42, 0x03});
    put_bytes(b, bpdu);
    return b;
}

bytes snap_frame(const char *oui_pid, const bytes &bpdu)
{
    bytes llc = from_hex("aa aa 03");
    put_bytes(llc, from_hex(oui_pid));
    put_bytes(llc, bpdu);
    bytes b = from_hex("0180c2000000 0066778899aa");
    put16(b, unsigned(llc.size()));
    put_bytes(b, llc);
    return b;
}

// Common part through the forward delay (35 bytes): root 8000.00:11:22:33:44:55
// at cost 4, bridge 8001.00:66:77:88:99:aa, port 8002, timers 1.5/20/2/15 s.
bytes config_bpdu(uint8_t version, uint8_t type, uint8_t flags)
{
    bytes b;
    put16(b, 0);
    put8(b, version);
    put8(b, type);
    put8(b, flags);
    put_bytes(b, from_hex("8000 001122334455"));
    put32(b, 4);
    put_bytes(b, from_hex("8001 0066778899aa"));
    put16(b, 0x8002);
    // Timers are in units of 1/256 second, so 0x0180 is 384 / 256 = 1.5 s, and whole seconds are
    // written as a multiple of 256.
    put16(b, 0x0180);
    put16(b, 20 * 256);
    put16(b, 2 * 256);
    put16(b, 15 * 256);
    return b;
}

// The field is always 32 bytes, filled with zeros after the name. A name of 32 characters or more
// fills it and leaves no terminator.
bytes name32(const char *name)
{
    bytes b(32, 0);
    for (size_t i = 0; name[i] != '\0' && i < 32; ++i)
        b[i] = uint8_t(name[i]);
    return b;
}

// An MST BPDU of the given version with v3len and `records` MSTI records
// (MSTI 5, 6, ...); v1len is the version 1 length byte.
bytes mst_bpdu(uint8_t version, unsigned v3len, unsigned records, uint8_t v1len = 0)
{
    // Flags 0x7c are Learn (0x10), Forward (0x20), Agreement (0x40) and the role bits 0x0c, whose
    // value 3 is Designated. The result is 102 bytes plus 16 for each record.
    bytes b = config_bpdu(version, 2, 0x7c);
    put8(b, v1len);
    // The length is written as given and not worked out from records, so a test can make the two
    // disagree. A consistent value is 64 + 16 * records, because 64 bytes of the fixed part come
    // after this field.
    put16(b, v3len);
    put8(b, 0);
    put_bytes(b, name32("region1"));
    put16(b, 7);
    for (unsigned i = 1; i <= 16; ++i)
        put8(b, i);
    put32(b, 200000);
    put_bytes(b, from_hex("9000 00aabbccddee"));
    put8(b, 20);
    for (unsigned k = 0; k < records; ++k) {
        // Flags 0x3a are Proposal (0x02), Learn, Forward and role bits of value 2, which is Root.
        put8(b, 0x3a);
        // The low 12 bits hold the MSTI number and the top four the priority, so 0x8005 is MSTI 5
        // at priority 8.
        put16(b, 0x8005 + k);
        put_bytes(b, from_hex("001122334455"));
        put32(b, 20000);
        // The bridge and port priorities sit in the upper four bits, so 0x80 prints as 8 and 0x90
        // as 9.
        put8(b, 0x80);
        put8(b, 0x90);
        put8(b, 19);
    }
    return b;
}

// The SPB extension: v4len, auxiliary configuration and agreement fields.
bytes spb_extension(unsigned v4len)
{
    bytes b;
    // The extension is always 87 bytes long. The consistent v4len is 85, as the field does not
    // count its own two bytes.
    put16(b, v4len);
    put8(b, 0);
    put_bytes(b, name32("aux"));
    put16(b, 3);
    for (unsigned i = 0x11; i <= 0x20; ++i)
        put8(b, i);
    // Read from the top, 0x9c is agreement number 2 (two bits), discarded agreement number 1 (two
    // bits), the valid flag and the restricted role flag, with two bits left at zero.
    put8(b, 0x9c);
    put8(b, 0);
    put8(b, 0x21);
    put8(b, 0x13);
    put16(b, 5);
    put_bytes(b, bytes(8, 0));
    for (unsigned i = 0xa0; i <= 0xb3; ++i)
        put8(b, i);
    return b;
}

// The first argument is taken by value, so the caller's bytes stay unchanged and one BPDU can
// serve several rows.
bytes cat(bytes a, const bytes &b)
{
    put_bytes(a, b);
    return a;
}

// The expected string is the complete output for the frame. The default caplen is the largest
// unsigned value, and rows that test a short capture set it to 17 plus the number of BPDU bytes
// kept.
struct row {
    const char *name;
    bytes frame;
    const char *options;
    std::string expected;
    unsigned caplen = ~0u;
};

// The trace adds the row's name to a failure message, and EXPECT_EQ lets the remaining rows run
// after a failure.
void run(const std::vector<row> &rows)
{
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(print_packet(DLT_EN10MB, r.frame, r.options, r.caplen), r.expected);
    }
}

// This must stay above mst_verbose, which copies it during start-up. Objects of one source file
// are initialized in the order of their definitions.
const std::string timers = "\n\tmessage-age 1.50s, max-age 20.00s, hello-time 2.00s, forwarding-delay 15.00s";

const std::string mst_verbose =
    ", CIST Flags [Learn, Forward, Agreement], length %LEN%"
    "\n\tport-role Designated, CIST root-id 8000.00:11:22:33:44:55, CIST ext-pathcost 4 "
    "\n\tCIST regional-root-id 8001.00:66:77:88:99:aa, CIST port-id 8002, " +
    timers;

// The length argument is that of the whole BPDU, while v3len is the value printed from its field.
// The 5 in the replace call is the size of the %LEN% placeholder, which is filled in on a copy.
std::string mst_text(unsigned length, unsigned v3len)
{
    std::string s = mst_verbose;
    s.replace(s.find("%LEN%"), 5, std::to_string(length));
    return s + "\n\tv3len " + std::to_string(v3len) +
           ", MCID Name region1, rev 7, \n\t\tdigest 0102030405060708090a0b0c0d0e0f10, "
           "CIST int-root-pathcost 200000, \n\tCIST bridge-id 9000.00:aa:bb:cc:dd:ee, CIST remaining-hops 20";
}

// Appending the decimal number to "800" matches the hexadecimal output for a single digit only:
// MSTI 5 gives 8005, but 10 would give 80010 instead of 800a.
std::string msti_text(unsigned msti)
{
    return "\n\tMSTI " + std::to_string(msti) +
           ", Flags [Proposal, Learn, Forward], port-role Root"
           "\n\t\tMSTI regional-root-id " + ("800" + std::to_string(msti)) +
           ".00:11:22:33:44:55, pathcost 20000\n\t\tMSTI bridge-prio 8, port-prio 9, hops 19";
}

} // namespace

// Flags 0x81 set the lowest bit, topology change, and the highest, its acknowledgement. The
// printed length is that of all bytes after LLC, so eight bytes of padding turn 35 into 43. A
// configuration needs all 35 bytes, whereas a topology change is complete with 4.
TEST(Stp, ConfigurationAndTopologyChange)
{
    const bytes config = config_bpdu(0, 0, 0x81);
    const std::string line =
        "STP 802.1d, Config, Flags [Topology change, Topology change ACK], bridge-id 8001.00:66:77:88:99:aa.8002";
    run({
        {"configuration", stp_frame(config), "", line + ", length 35"},
        {"configuration, -v", stp_frame(config), "-v",
         line + ", length 35" + timers + "\n\troot-id 8000.00:11:22:33:44:55, root-pathcost 4"},
        {"no flags", stp_frame(config_bpdu(0, 0, 0)), "",
         "STP 802.1d, Config, Flags [none], bridge-id 8001.00:66:77:88:99:aa.8002, length 35"},
        {"configuration padded to the frame minimum", stp_frame(cat(config, bytes(8, 0))), "",
         line + ", length 43"},
        {"34 bytes", stp_frame(bytes(config.begin(), config.end() - 1)), "-v", "STP 802.1d, Config[|stp 34]"},
        {"topology change", stp_frame(from_hex("0000 00 80")), "-v", "STP 802.1d, Topology Change"},
        {"3 bytes", stp_frame(from_hex("0000 00")), "-v", "[|stp 3]"},
        {"protocol identifier not 0", stp_frame(cat(from_hex("0001"), bytes(config.begin() + 2, config.end()))),
         "-v", "unknown STP version, length 35"},
        {"version 1", stp_frame(config_bpdu(1, 0, 0)), "-v", "STP Unknown STP protocol (0x01)"},
        {"unknown BPDU type", stp_frame(config_bpdu(0, 0x55, 0)), "-v", "STP 802.1d, Unknown BPDU Type (0x55)"},
        {"RST type under version 0", stp_frame(config_bpdu(0, 2, 0)), "-v", "STP 802.1d, Rapid STP"},
        {"-e", stp_frame(config), "-e -n",
         "00:66:77:88:99:aa > 01:80:c2:00:00:00, 802.3, length 52: LLC, dsap STP (0x42) Individual, ssap STP "
         "(0x42) Command, ctrl 0x03: " + line + ", length 35"},
    });
}

TEST(Stp, RapidSpanningTree)
{
    // An RST BPDU is the 35 common bytes and a version 1 length of zero, 36 in all; without that
    // last byte it is expected to print as truncated. Flags 0x3e are Proposal, role 3
    // (Designated), Learn and Forward.
    bytes rst = cat(config_bpdu(2, 2, 0x3e), {0});
    const std::string line =
        "STP 802.1w, Rapid STP, Flags [Proposal, Learn, Forward], bridge-id 8001.00:66:77:88:99:aa.8002, length 36";
    run({
        {"RST", stp_frame(rst), "", line},
        {"RST, -v: the port role follows the root", stp_frame(rst), "-v",
         line + timers + "\n\troot-id 8000.00:11:22:33:44:55, root-pathcost 4, port-role Designated"},
        {"RST of 35 bytes", stp_frame(config_bpdu(2, 2, 0x3e)), "-v", "STP 802.1w, Rapid STP[|stp 35]"},
        {"configuration type under version 2 has a port role", stp_frame(config_bpdu(2, 0, 0x04)), "-v",
         "STP 802.1w, Config, Flags [none], bridge-id 8001.00:66:77:88:99:aa.8002, length 35" + timers +
             "\n\troot-id 8000.00:11:22:33:44:55, root-pathcost 4, port-role Alternate"},
    });
}

TEST(Stp, MultipleSpanningTree)
{
    const std::string head = "STP 802.1s, Rapid STP";
    const bytes no_msti = mst_bpdu(3, 64, 0);
    const bytes one_msti = mst_bpdu(3, 80, 1);
    const bytes two_msti = mst_bpdu(3, 96, 2);
    // A v3len of 95 leaves 31 bytes after the fixed 64, enough for one record of 16 and 15 bytes
    // over. Those 15 are really present, making the BPDU 133 bytes, so the case tests the record
    // count and not a truncation.
    const bytes v3len_95 = cat(mst_bpdu(3, 95, 1), bytes(15, 0));
    // The capture length 17 + 60 ends inside the 102-byte fixed part, so no detail is printed.
    // With 17 + 130 the first record, bytes 102 to 117, is whole, but the second would run to byte
    // 133, so the marker follows MSTI 5.
    run({
        {"no -v", stp_frame(two_msti), "", head + ", CIST Flags [Learn, Forward, Agreement], length 134"},
        {"v3len 64: no MSTI", stp_frame(no_msti), "-v", head + mst_text(102, 64)},
        {"v3len 80: one MSTI", stp_frame(one_msti), "-v", head + mst_text(118, 80) + msti_text(5)},
        {"v3len 95: one MSTI", stp_frame(v3len_95), "-v", head + mst_text(133, 95) + msti_text(5)},
        {"v3len 96: two MSTIs", stp_frame(two_msti), "-v",
         head + mst_text(134, 96) + msti_text(5) + msti_text(6)},
        {"version 1 length not 0", stp_frame(mst_bpdu(3, 64, 0, 1)), "-v", head + "[|stp 102]"},
        {"v3len past the BPDU", stp_frame(mst_bpdu(3, 80, 0)), "-v", head + "[|stp 102]"},
        {"101 bytes", stp_frame(bytes(no_msti.begin(), no_msti.end() - 1)), "-v", head + "[|stp 101]"},
        {"fixed part not captured", stp_frame(no_msti), "-v", head + "[|stp 102]", 17 + 60},
        {"MSTI record not captured", stp_frame(two_msti), "-v",
         head + mst_text(134, 96) + msti_text(5) + "[|stp 134]", 17 + 130},
    });
}

TEST(Stp, ShortestPathBridging)
{
    const std::string head = "STP 802.1aq, Rapid STP";
    const std::string spb =
        "\n\tv4len 85 AUXMCID Name aux, Rev 3, \n\t\tdigest 1112131415161718191a1b1c1d1e1f20"
        "\n\tAgreement num 2, Discarded Agreement num 1, Agreement valid-flag 1, "
        "\n\tRestricted role-flag: 1, Format id 2 cap 33, Convention id 1 cap 19, "
        "\n\tEdge count 5, Agreement digest a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3\n";
    const bytes bpdu = cat(mst_bpdu(4, 80, 1), spb_extension(85));
    // One byte is dropped to match the smaller v4len, so the BPDU is consistent at 204 bytes and
    // is turned down only because 84 is below the 85 the extension needs.
    bytes short_v4 = cat(mst_bpdu(4, 80, 1), spb_extension(84));
    short_v4.pop_back();
    // Here v4len claims 86 bytes where 85 follow, one past the end of the BPDU.
    const bytes past_end = cat(mst_bpdu(4, 80, 1), spb_extension(86));
    // The extension starts at BPDU byte 118, after the fixed part and one record. A capture of 17
    // + 150 ends within it, and 17 + 119 splits the two bytes of v4len itself. In the failing rows
    // the MST text is still printed before the marker.
    run({
        {"no -v", stp_frame(bpdu), "", head + ", CIST Flags [Learn, Forward, Agreement], length 205"},
        {"-v", stp_frame(bpdu), "-v", head + mst_text(205, 80) + msti_text(5) + spb},
        {"v4len 84, no -v", stp_frame(short_v4), "",
         head + ", CIST Flags [Learn, Forward, Agreement], length 204[|stp 204]"},
        {"v4len 84, -v: the MST part in full", stp_frame(short_v4), "-v",
         head + mst_text(204, 80) + msti_text(5) + "[|stp 204]"},
        {"v4len past the BPDU", stp_frame(past_end), "",
         head + ", CIST Flags [Learn, Forward, Agreement], length 205[|stp 205]"},
        {"extension not captured", stp_frame(bpdu), "-v",
         head + mst_text(205, 80) + msti_text(5) + "[|stp 205]", 17 + 150},
        {"v4len not captured", stp_frame(bpdu), "",
         head + ", CIST Flags [Learn, Forward, Agreement], length 205[|stp 205]", 17 + 119},
    });
}

// The three identifiers must give the same line as the plain LLC frame, and its length of 35
// leaves out the SNAP header.
TEST(Stp, SnapIdentifiers)
{
    const bytes config = config_bpdu(0, 0, 0);
    const std::string line = "STP 802.1d, Config, Flags [none], bridge-id 8001.00:66:77:88:99:aa.8002, length 35";
    run({
        {"Cisco PVST", snap_frame("00000c 010b", config), "", line},
        {"Cisco VLAN bridge", snap_frame("00000c 010c", config), "", line},
        {"bridged BPDU", snap_frame("0080c2 000e", config), "", line},
    });
}
