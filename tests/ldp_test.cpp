// LDP printer: PDU headers and their errors, several PDUs in one segment,
// the messages with a TLV walk and the dumped ones, every TLV decoder with
// its minimum length, the FEC elements (prefixes, pseudowires with their
// interface parameters), UDP, the -vv dumps, and the snapshot end.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Stands for a whole capture. show passes it on unchanged, because adding the header size would
// wrap: 54 + 0xffffffff is 53 in 32 bits, which would cut the frame inside its own headers.
const unsigned all = ~0u;
// Ethernet, IPv4 and TCP without options, 54 bytes. This must match the frame that show builds, or
// every caplen would count from the wrong byte.
constexpr unsigned headers = 14 + 20 + 20;

// The text after the TCP line's ", length N"; caplen counts from the payload.
std::string show(const bytes &payload, const char *options = "-v -n", unsigned caplen = all)
{
    // Port 646 is the LDP port, here as the destination, so the payload reaches the LDP printer.
    bytes f = eth_ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, tcp(40000, 646, 1, 2, 0x18, 100, {}, payload));
    // A cut of 9 becomes a snapshot of 63 bytes, so the headers stay whole and only the payload is
    // shortened.
    std::string out = print_packet(DLT_EN10MB, f, options, caplen == all ? all : headers + caplen);
    // Built from the full payload size even when the frame is cut, since the TCP line gives the
    // length on the wire. LDP's own lines write "length: " with a colon, so they cannot match this
    // mark.
    std::string mark = ", length " + std::to_string(payload.size());
    size_t at = out.find(mark);
    // A missing TCP line returns the whole output behind a label, so the comparison fails and the
    // failure shows what was printed.
    return at == std::string::npos ? "<no TCP line> " + out : out.substr(at + mark.size());
}

// The length counts the value alone, not the 4 bytes of type and length: tlv(0x0601, 05dc) gives
// 0601 0002 05dc. The two top bits of type are the unknown and forward flags, so 0xc601 is the MTU
// TLV with both set.
bytes tlv(unsigned type, const bytes &value)
{
    bytes b;
    put16(b, type);
    put16(b, unsigned(value.size()));
    put_bytes(b, value);
    return b;
}

// Joins the parts in order with nothing between them and leaves their lengths alone, so it serves
// for TLVs in a message, messages in a PDU, PDUs in a segment and deliberately stray bytes.
bytes cat(std::initializer_list<bytes> parts)
{
    bytes b;
    for (const bytes &p : parts)
        put_bytes(b, p);
    return b;
}

// The top bit of type is the flag for unknown messages, so 0x8201 is a Keepalive with it set. The
// TLVs are taken as they are, which lets a test pass damaged ones.
bytes msg(unsigned type, uint32_t id, const bytes &tlvs)
{
    bytes b;
    put16(b, type);
    // The length covers the 4-byte message ID and the TLVs but not the type and length fields.
    // With no TLVs the field is 4 and the message takes 8 bytes.
    put16(b, unsigned(4 + tlvs.size()));
    put32(b, id);
    put_bytes(b, tlvs);
    return b;
}

// Wraps messages in a version 1 PDU. Tests that need a bad version or length overwrite the first
// four bytes of the result.
bytes pdu(const bytes &messages, unsigned label_space = 0)
{
    bytes b;
    put16(b, 1);
    // The 6 is the 4-byte router ID and the 2-byte label space, which the length includes; the
    // version and the length field itself are left out. An 8-byte Keepalive gives 14, in a PDU of
    // 18 bytes.
    put16(b, unsigned(6 + messages.size()));
    put_bytes(b, from_hex("0a000001"));
    put16(b, label_space);
    put_bytes(b, messages);
    return b;
}

// The header line as printed from -v on, where each PDU starts a new line; without -v the same
// text follows ": " on the TCP line. p must be a single PDU without trailing bytes, because the
// length is worked out from its size.
std::string pdu_line(const bytes &p, unsigned label_space = 0)
{
    // Takes off the version and length fields: a 42-byte PDU prints pdu-length 38.
    return "\n\tLDP, Label-Space-ID: 10.0.0.1:" + std::to_string(label_space) +
           ", pdu-length: " + std::to_string(p.size() - 4);
}

// The text of one TLV in a Hello message, after its TLV line.
std::string tlv_text(unsigned type, const bytes &value, const char *options = "-v -n")
{
    // The type may carry the flag bits and the value may be too short for its decoder; the length
    // fields around it still agree, so only the value is at fault.
    bytes p = pdu(msg(0x0100, 1, tlv(type, value)));
    std::string text = show(p, options);
    // The message line ends in " if unknown]" as well, so the search starts at the TLV line. If
    // there is no TLV line the inner find gives npos, the outer search from there fails too, and
    // the fallback below reports it.
    size_t at = text.find(" if unknown]", text.find(" TLV (0x"));
    return at == std::string::npos ? "<no TLV line> " + text : text.substr(at + strlen(" if unknown]"));
}

// Three TLVs of 8 bytes each: message length 4 + 24 = 28, and 38 for the PDU around it.
const bytes hello = msg(0x0100, 1, cat({tlv(0x0400, from_hex("000f 8000")), tlv(0x0401, from_hex("0a000001")),
                                         tlv(0x0402, from_hex("00000007"))}));
// Starts at the message line, so it can follow any pdu_line. In the first TLV 000f is the hold
// time of 15 seconds and the top bit of 8000 marks a targeted Hello.
const std::string hello_text =
    "\n\t  Hello Message (0x0100), length: 28, Message ID: 0x00000001, Flags: [ignore if unknown]"
    "\n\t    Common Hello Parameters TLV (0x0400), length: 4, Flags: [ignore and don't forward if unknown]"
    "\n\t      Hold Time: 15s, Flags: [Targeted Hello]"
    "\n\t    IPv4 Transport Address TLV (0x0401), length: 4, Flags: [ignore and don't forward if unknown]"
    "\n\t      IPv4 Transport Address: 10.0.0.1"
    "\n\t    Configuration Sequence Number TLV (0x0402), length: 4, Flags: [ignore and don't forward if unknown]"
    "\n\t      Sequence Number: 7";

// Covers what is decided before any message is read: the verbosity, the minimum size, the version
// and the PDU length.
TEST(Ldp, PduHeaders)
{
    bytes p = pdu(hello, 5);
    // Without -v only the PDU header is printed, with no message lines.
    EXPECT_EQ(show(p, "-n"), ": LDP, Label-Space-ID: 10.0.0.1:5, pdu-length: 38");
    EXPECT_EQ(show(p), pdu_line(p, 5) + hello_text);
    // two PDUs in one segment; a short tail after the last is ignored
    EXPECT_EQ(show(cat({p, p, from_hex("0001 0002")})), pdu_line(p, 5) + hello_text + pdu_line(p, 5) + hello_text);
    // fewer than 19 bytes print nothing
    bytes keepalive = pdu(msg(0x0201, 2, {}));
    // 4 + 6 + 8 bytes, one below the minimum. The check guards the case against a change in the
    // builders that would make it miss the limit.
    EXPECT_EQ(keepalive.size(), 18u);
    EXPECT_EQ(show(keepalive), "");
    // One stray byte reaches 19. The PDU length still says 14, so the byte lies outside the PDU,
    // and the expected line is built from keepalive rather than ka.
    bytes ka = cat({keepalive, from_hex("00")});
    EXPECT_EQ(show(ka), pdu_line(keepalive) + "\n\t  Keepalive Message (0x0201), length: 4, Message ID: 0x00000002, "
                                       "Flags: [ignore if unknown]");
    // version and length errors stop the packet
    bytes v2 = p;
    // The low byte of the 16-bit version.
    v2[1] = 2;
    EXPECT_EQ(show(v2), "\n\tLDP version 2 packet not supported");
    EXPECT_EQ(show(v2, "-n"), ": LDP version 2 packet not supported");
    bytes tiny = p;
    // One less than the 6 bytes of router ID and label space that each PDU must hold.
    tiny[2] = 0, tiny[3] = 5;
    EXPECT_EQ(show(tiny), "\n\tLDP, pdu-length: 5 (too short, < 6)");
    EXPECT_EQ(show(tiny, "-n"), ": LDP, pdu-length: 5 (too short, < 6)");
    // a header that is not all captured
    EXPECT_EQ(show(p, "-v -n", 9), "\n\t\t packet exceeded snapshot");
    // over UDP
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(646, 646, p));
    // Compares the whole line, since show looks for a TCP line with a length and the UDP line has
    // none here.
    EXPECT_EQ(print_packet(DLT_EN10MB, f, "-n"), "IP 10.0.0.1.646 > 10.0.0.2.646: LDP, Label-Space-ID: 10.0.0.1:5, "
                                                 "pdu-length: 38");
}

// Covers how messages are walked within a PDU, and which of them have their TLVs decoded or their
// body dumped.
TEST(Ldp, Messages)
{
    // the U bit of a message; a message too short ends the packet
    bytes u = pdu(cat({msg(0x8201, 0xabcdef01, {}), msg(0x0201, 3, {})}));
    // The flag bit is masked off before the type is looked up, so 0x8201 prints as 0x0201 and only
    // the Flags text differs.
    EXPECT_EQ(show(u), pdu_line(u) +
                           "\n\t  Keepalive Message (0x0201), length: 4, Message ID: 0xabcdef01, Flags: [continue "
                           "processing if unknown]"
                           "\n\t  Keepalive Message (0x0201), length: 4, Message ID: 0x00000003, Flags: [ignore if unknown]");
    // The length field says 3, too few for the 4-byte message ID.
    bytes short_msg = pdu(from_hex("0100 0003 00000001 0000 0000 00"));
    // The valid Hello in the second PDU must not appear, which shows that the error ends the whole
    // packet and not just its PDU.
    EXPECT_EQ(show(cat({short_msg, pdu(hello)})),
              pdu_line(short_msg) + "\n\t  Hello Message (0x0100), length: 3 (too short, < 4)");
    // types without a TLV walk are dumped: the body at -v, from the body
    // on at -vv
    bytes request = pdu(msg(0x0401, 4, from_hex("0100 0001 01")));
    const std::string request_line = "\n\t  Label Request Message (0x0401), length: 9, Message ID: 0x00000004, "
                                     "Flags: [ignore if unknown]";
    // The dump starts after the message ID: length 9 is the 4-byte ID and the 5 bytes shown.
    EXPECT_EQ(show(request), pdu_line(request) + request_line + "\n\t  0x0000:  0100 0001 01");
    bytes request2 = cat({request, from_hex("aabbccdd")});
    EXPECT_EQ(show(request2, "-vv -n"), pdu_line(request) + request_line + "\n\t  0x0000:  0100 0001 01aa bbcc dd");
    // A type with no name still has its length and ID printed, and its one body byte is dumped
    // like that of a known type without a walk.
    bytes unknown = pdu(msg(0x3e00, 5, from_hex("ff")));
    EXPECT_EQ(show(unknown), pdu_line(unknown) + "\n\t  Unknown Message (0x3e00), length: 5, Message ID: 0x00000005, "
                                                 "Flags: [ignore if unknown]\n\t  0x0000:  ff");
    // -vv dumps a walked message too
    bytes ka = pdu(cat({msg(0x0201, 2, tlv(0x0601, from_hex("05dc")))}));
    // The TLV is decoded first and its bytes, header included, are dumped after it. Length 10 is
    // the 4-byte ID and the 6-byte TLV.
    EXPECT_EQ(show(ka, "-vv -n"),
              pdu_line(ka) + "\n\t  Keepalive Message (0x0201), length: 10, Message ID: 0x00000002, "
                             "Flags: [ignore if unknown]"
                             "\n\t    MTU TLV (0x0601), length: 2, Flags: [ignore and don't forward if unknown]"
                             "\n\t      MTU: 1500\n\t  0x0000:  0601 0002 05dc");
    // a message longer than the capture; a TLV longer than its message
    EXPECT_EQ(show(pdu(hello), "-v -n", 30), pdu_line(pdu(hello)) +
                                                 "\n\t  Hello Message (0x0100), length: 28, Message ID: 0x00000001, "
                                                 "Flags: [ignore if unknown]\n\t\t packet exceeded snapshot");
    // The second TLV claims 16 bytes where 2 are left. The message length, 4 + 6 + 6 = 16, is
    // correct, so the fault shows up in the TLV walk, after the first TLV has been printed.
    bytes over = pdu(msg(0x0100, 1, cat({tlv(0x0601, from_hex("05dc")), from_hex("0601 0010 0000")})));
    EXPECT_EQ(show(over), pdu_line(over) + "\n\t  Hello Message (0x0100), length: 16, Message ID: 0x00000001, "
                                           "Flags: [ignore if unknown]"
                                           "\n\t    MTU TLV (0x0601), length: 2, Flags: [ignore and don't forward if unknown]"
                                           "\n\t      MTU: 1500\n\t\t TLV contents go past end of message");
}

// One TLV at a time through tlv_text, then the flags, the dump rules and recovery after a short
// value.
TEST(Ldp, TlvValues)
{
    // Some values worked out: label fff00064 keeps its low 20 bits, 0x00064 or 100. Status
    // 80000005 has the fatal bit on top and code 5 below it, and a message ID of zero is left out.
    // In an address list the bytes left over after the last whole address, such as the single 0a,
    // are not printed.
    const struct {
        // May include the two flag bits, as 0xc400 does; the decoder chosen is still that of
        // 0x0400.
        unsigned type;
        // Only the value, in hex; tlv adds a length that fits it, so a short row is a TLV that is
        // really that short.
        const char *value;
        // All that is printed after the TLV line, compared exactly, so a field that should be left
        // out must be missing here.
        const char *text;
    } rows[] = {
        {0xc400, "000f c000", "\n\t      Hold Time: 15s, Flags: [Targeted Hello, Request for targeted Hellos]"},
        {0x0400, "0005 0000", "\n\t      Hold Time: 5s, Flags: [Link Hello]"},
        {0x0401, "0a00", "\n\t\t TLV contents go past end of TLV"},
        {0x0403, "20010db8 00000000 00000000 00000001", "\n\t      IPv6 Transport Address: 2001:db8::1"},
        {0x0200, "fff00064", "\n\t      Label: 100"},
        {0x0200, "0064", "\n\t\t TLV contents go past end of TLV"},
        {0x0300, "80000005 00000009",
         "\n\t      Status: 0x05, Flags: [Fatal error and don't forward], causing Message ID: 0x00000009"},
        {0x0300, "40000019 00000000", "\n\t      Status: 0x19, Flags: [Advisory Notification and do forward]"},
        {0x0500, "0001 00b4 80 00 1000 0a000002 0000",
         "\n\t      Version: 1, Keepalive: 180s, Flags: [Downstream On Demand, Loop Detection Disabled]"},
        {0x0500, "0001 000f 40 00 1000", "\n\t      Version: 1, Keepalive: 15s, Flags: [Downstream Unsolicited, Loop Detection Enabled]"},
        {0x0503, "800f 0000 00000064 00000000",
         "\n\t      Flags: [Reconnect, Save State, All-Label Protection, Sequence Numbered Label Checkpoint, "
         "Re-Learn State], Reconnect Timeout: 100ms"},
        {0x0503, "0000 0000 00000000 0000012c",
         "\n\t      Flags: [No Reconnect, Don't Save State, No All-Label Protection, All Labels Checkpoint, "
         "Don't Re-Learn State], Recovery Time: 300ms"},
        {0x0601, "05", "\n\t\t TLV contents go past end of TLV"},
        {0x0101, "0001 0a000001 0a000002 0a", "\n\t      Address Family: IPv4, addresses 10.0.0.1 10.0.0.2"},
        {0x0101, "0002 20010db8 00000000 00000000 00000001", "\n\t      Address Family: IPv6, addresses 2001:db8::1"},
        {0x0101, "0063 0102", "\n\t      Address Family: Unknown (99), addresses"},
        {0x0101, "00", "\n\t\t TLV contents go past end of TLV"},
        {0x0103, "01", "\n\t      0x0000:  01"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(tlv_text(r.type, from_hex(r.value)), r.text) << std::hex << r.type << " " << r.value;
    // the TLV line's flags; other TLVs are dumped only at -v exactly
    EXPECT_NE(show(pdu(msg(0x0100, 1, tlv(0xc601, from_hex("05dc")))))
                  .find("\n\t    MTU TLV (0x0601), length: 2, Flags: [continue processing and do forward if "
                        "unknown]\n\t      MTU: 1500"),
              std::string::npos);
    // At -vv the unknown TLV gets no dump of its own. The only dump is the message's, which is why
    // it begins with the TLV header 0103 0001.
    EXPECT_EQ(tlv_text(0x0103, from_hex("01"), "-vv -n"), "\n\t  0x0000:  0103 0001 01");
    // a short TLV does not end the walk
    bytes two = pdu(msg(0x0100, 1, cat({tlv(0x0200, from_hex("00")), tlv(0x0601, from_hex("05dc"))})));
    // Length 15 is 4 + 5 + 6. The short label still has a correct TLV length of 1, so the walk
    // knows where the MTU TLV begins.
    EXPECT_EQ(show(two), pdu_line(two) + "\n\t  Hello Message (0x0100), length: 15, Message ID: 0x00000001, "
                                         "Flags: [ignore if unknown]"
                                         "\n\t    Generic Label TLV (0x0200), length: 1, Flags: [ignore and don't "
                                         "forward if unknown]\n\t\t TLV contents go past end of TLV"
                                         "\n\t    MTU TLV (0x0601), length: 2, Flags: [ignore and don't forward if "
                                         "unknown]\n\t      MTU: 1500");
}

// Each row is the value of a FEC TLV, whose first byte selects the element type.
TEST(Ldp, FecElements)
{
    const struct {
        // The pseudowire info length counts the 4-byte VC-ID and the parameters, but not the group
        // ID: 14 hex is 20, or 4 + 4 + 5 + 4 + 3. Each parameter's length includes its own 2-byte
        // header, so MTU has length 4 for a 2-byte value.
        const char *value;
        const char *text;
    } rows[] = {
        {"01", "\n\t      Wildcard FEC (0x01)"},
        {"03 0001 20 0a000001", "\n\t      Host address FEC (0x03)"},
        {"02 0001 10 0a01", "\n\t      Prefix FEC (0x02): IPv4 prefix 10.1.0.0/16"},
        {"02 0001 21 0a010000 00", "\n\t      Prefix FEC (0x02): IPv4 prefix (invalid length)"},
        {"02 0001 18 0a", "\n\t      Prefix FEC (0x02): IPv4 prefix (goes past end of TLV)"},
        {"02 0002 20 20010db8", "\n\t      Prefix FEC (0x02): IPv6 prefix 2001:db8::/32"},
        {"02 0002 81", "\n\t      Prefix FEC (0x02): IPv6 prefix (invalid length)"},
        {"02 0002 40 2001", "\n\t      Prefix FEC (0x02): IPv6 prefix (goes past end of TLV)"},
        {"02 0003 00", "\n\t      Prefix FEC (0x02): Address family 3 prefix"},
        {"02 00", "\n\t      Prefix FEC (0x02)\n\t\t TLV contents go past end of TLV"},
        {"80 8005 00 00000007", "\n\t      Martini VC FEC (0x80): Ethernet, control word, group-ID 7, VC-info-length: 0"},
        {"80 0004 02 00000007 00000064",
         "\n\t      Martini VC FEC (0x80): Ethernet VLAN, no control word, group-ID 7, VC-ID 100, VC-info-length: 2 "
         "(invalid, < 4"},
        {"80 0063 00 00000001", "\n\t      Martini VC FEC (0x80): Unknown, no control word, group-ID 1, VC-info-length: 0"},
        {"80 8005 08 00000007", "\n\t      Martini VC FEC (0x80)\n\t\t TLV contents go past end of TLV"},
        {"80 8005 00 0000", "\n\t      Martini VC FEC (0x80)\n\t\t TLV contents go past end of TLV"},
        {"80 8005 20 00000007 00000064 01040000",
         "\n\t      Martini VC FEC (0x80): Ethernet, control word, group-ID 7, VC-ID 100, VC-info-length: 32"
         "\n\t\t TLV contents go past end of TLV"},
        {"80 8005 14 00000007 00000064 01 04 05dc 03 05 6c6e6b 0c 04 03 06 09 03 aa",
         "\n\t      Martini VC FEC (0x80): Ethernet, control word, group-ID 7, VC-ID 100, VC-info-length: 20"
         "\n\t\tInterface Parameter: MTU (0x01), len 4: 1500"
         "\n\t\tInterface Parameter: Description (0x03), len 5: lnk"
         "\n\t\tInterface Parameter: VCCV (0x0c), len 4"
         "\n\t\t  Control Channels (0x03) = [PWE3 control word, MPLS Router Alert Label]"
         "\n\t\t  CV Types (0x06) = [LSP Ping, BFD]"
         "\n\t\tInterface Parameter: Unknown (0x09), len 3\n\t\t  0x0000:  aa"},
        // a parameter length below 2 or past the rest ends the parameters
        {"80 8005 0b 00000007 00000064 01 04 05dc 03 01 00",
         "\n\t      Martini VC FEC (0x80): Ethernet, control word, group-ID 7, VC-ID 100, VC-info-length: 11"
         "\n\t\tInterface Parameter: MTU (0x01), len 4: 1500"},
        {"80 8005 0a 00000007 00000064 03 09 4142 0000",
         "\n\t      Martini VC FEC (0x80): Ethernet, control word, group-ID 7, VC-ID 100, VC-info-length: 10"},
    };
    // The value serves as the failure label, since the TLV type is the same in each row.
    for (const auto &r : rows)
        EXPECT_EQ(tlv_text(0x0100, from_hex(r.value)), r.text) << r.value;
    // a label mapping with a FEC and a label
    bytes mapping = pdu(msg(0x0400, 9, cat({tlv(0x0100, from_hex("02 0001 18 c0a801")), tlv(0x0200, from_hex("00000010"))})));
    // The FEC value is 1 + 2 + 1 + 3 = 7 bytes, so the message length is 4 + 11 + 8 = 23.
    EXPECT_EQ(show(mapping), pdu_line(mapping) +
                                 "\n\t  Label Mapping Message (0x0400), length: 23, Message ID: 0x00000009, "
                                 "Flags: [ignore if unknown]"
                                 "\n\t    FEC TLV (0x0100), length: 7, Flags: [ignore and don't forward if unknown]"
                                 "\n\t      Prefix FEC (0x02): IPv4 prefix 192.168.1.0/24"
                                 "\n\t    Generic Label TLV (0x0200), length: 4, Flags: [ignore and don't forward if "
                                 "unknown]\n\t      Label: 16");
}

// Every captured length of a segment using each decoder: the checked build
// aborts on any read past the capture; a cut PDU says so.
TEST(Ldp, TruncationSweep)
{
    // Well-formed values only, so that a marker in the sweep can come from the cut alone. Both
    // address families and a pseudowire with several parameters are included to reach the longer
    // decoders.
    bytes tlvs = cat({
        tlv(0x0400, from_hex("000f 8000")), tlv(0x0401, from_hex("0a000001")), tlv(0x0402, from_hex("00000007")),
        tlv(0x0403, from_hex("20010db8 00000000 00000000 00000001")), tlv(0x0200, from_hex("00000064")),
        tlv(0x0300, from_hex("80000005 00000009")), tlv(0x0500, from_hex("0001 00b4 80 00 1000 0a000002 0000")),
        tlv(0x0503, from_hex("800f 0000 00000064 00000001")), tlv(0x0601, from_hex("05dc")),
        tlv(0x0101, from_hex("0001 0a000001 0a000002")), tlv(0x0101, from_hex("0002 20010db8 00000000 00000000 00000001")),
        tlv(0x0100, from_hex("02 0001 10 0a01")), tlv(0x0100, from_hex("02 0002 20 20010db8")),
        tlv(0x0100, from_hex("80 8005 14 00000007 00000064 01 04 05dc 03 05 6c6e6b 0c 04 03 06 09 03 aa")),
        tlv(0x0103, from_hex("01")),
    });
    // The Label Request adds a message that is dumped without a walk, and the second PDU puts cuts
    // beyond the end of a complete first one.
    bytes segment = cat({pdu(cat({msg(0x0100, 1, tlvs), msg(0x0401, 2, from_hex("0102"))})), pdu(hello)});
    std::string whole = show(segment, "-vv -n");
    // The uncut segment must be free of the marker, or the check inside the loop would prove
    // nothing.
    EXPECT_EQ(whole.find("snapshot"), std::string::npos) << whole;
    for (unsigned cut = 0; cut <= segment.size(); ++cut) {
        // The text is dropped; the call is made for its reads alone. It is needed besides the -vv
        // run because an unknown TLV is dumped by itself only at -v.
        show(segment, "-v -n", cut);
        std::string text = show(segment, "-vv -n", cut);
        // The last round captures everything and has no marker to find; it only runs the decoders
        // up to the exact end.
        if (cut < segment.size()) {
            EXPECT_NE(text.find("packet exceeded snapshot"), std::string::npos) << cut;
        }
    }
}

} // namespace
