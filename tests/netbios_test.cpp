// NetBIOS transports: the session service on TCP 139 and SMB over TCP 445
// (packet types, reject reasons, continuation and short-capture warnings),
// the name service on UDP 137 (summary, header, questions, address and
// node-status records, the corrupt-count guard), the datagram service on
// UDP 138, NetBIOS Frames over LLC and NetBIOS over IPX, and every capture
// length of each.
#include "tests/builders.h"

#include "printers/application/smb.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <cstring>
#include <string>

namespace {

// Default for the captured arguments, meaning the packet is not cut. The helpers test for it
// before adding their header size, because with a 32-bit unsigned ~0u + 54 would wrap to 53 and
// cut the packet inside its headers.
const unsigned all = ~0u;
// Starts and ends with a newline, so expected texts append it directly after the label of the
// field that could not be read.
const char short_warning[] = "\nWARNING: Short packet. Try increasing the snap length\n";

// First-level encoding (RFC 1001 14.1) of a name padded to 15 characters
// and its type byte, as one label and the root.
bytes encoded_name(const char *name, unsigned type)
{
    // The result is 34 bytes: the length 32, two letters for each of the 16 name bytes, and the
    // closing zero. The name may have at most 15 characters, since the copy is not bounded and the
    // type byte takes the last place.
    bytes b;
    put8(b, 32);
    char padded[16];
    memset(padded, ' ', 15);
    memcpy(padded, name, strlen(name));
    padded[15] = char(type);
    for (char c : padded) {
        // Each half byte becomes a letter from A to P: 'S' (0x53) gives "FD" and a space (0x20)
        // gives "CA". The cast keeps a byte of 0x80 or more from being sign-extended before the
        // shift where char is signed.
        put8(b, 'A' + (uint8_t(c) >> 4));
        put8(b, 'A' + (uint8_t(c) & 0x0f));
    }
    put8(b, 0);
    return b;
}

// A minimal SMB echo request (word count 1, no data).
bytes smb_echo(unsigned flags = 0)
{
    // 12 bytes here, 20 zeros and 5 more make 37 bytes, the length that the tests below count on.
    // The flags argument lands at offset 9.
    bytes b = {0xff, 'S', 'M', 'B', 0x2b, 0, 0, 0, 0, uint8_t(flags), 0, 0};
    put_bytes(b, bytes(20, 0));
    // Word count 1, the word 3 with its low byte first, and a byte count of 0; the detailed output
    // shows them as ReverbCount=3 and smb_bcc=0.
    put_bytes(b, {1, 3, 0, 0, 0});
    return b;
}

const std::string echo_summary = "SMB PACKET: SMBecho (REQUEST)\n";

// Text after the transport line.  TCP: after ", length N"; UDP: after the
// endpoints and the checksum remark.
// The last n characters of text (all of it when shorter): a suffix check.
std::string tail(const std::string &text, size_t n)
{
    return text.size() > n ? text.substr(text.size() - n) : text;
}

// Sends the payload to the given port in a complete Ethernet frame and returns what is printed
// after the TCP length. The captured argument counts payload bytes only; 54 is 14 bytes of
// Ethernet, 20 of IPv4 and 20 of TCP without options.
std::string show_tcp(unsigned port, const bytes &payload, const char *options, unsigned captured = all)
{
    bytes f = eth_ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, tcp(40000, port, 1, 1, 0x18, 1000, {}, payload));
    std::string text = print_packet(DLT_EN10MB, f, options, captured == all ? all : 54 + captured);
    std::string marker = ", length " + std::to_string(payload.size());
    // The last match is taken because the marker can also be the start of a longer number: for a
    // 4-byte payload ", length 4" would match an earlier ", length 44" as well.
    size_t at = text.rfind(marker);
    // Without the marker the whole output is returned behind a label, so the failing comparison
    // shows what was printed.
    return at == std::string::npos ? "<no tcp line> " + text : text.substr(at + marker.size());
}

// The UDP counterpart of show_tcp: 42 is 14 bytes of Ethernet, 20 of IPv4 and 8 of UDP, and
// captured again counts payload bytes only.
std::string show_udp(unsigned port, const bytes &payload, const char *options, unsigned captured = all)
{
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(port, port, payload));
    std::string text = print_packet(DLT_EN10MB, f, options, captured == all ? all : 42 + captured);
    char marker_text[16];
    snprintf(marker_text, sizeof marker_text, ".%u: ", port);
    const std::string marker = marker_text;
    // Both ends use the same port, but only the destination is followed by a colon, so the marker
    // ".137: " skips the source endpoint.
    size_t at = text.find(marker);
    if (at == std::string::npos)
        return "<no udp line> " + text;
    text = text.substr(at + marker.size());
    const std::string sum = "[udp sum ok] ";
    // The remark is removed only when it comes first, so the same expected text serves whether or
    // not the checksum was verified, as in captures that are cut.
    return text.compare(0, sum.size(), sum) == 0 ? text.substr(sum.size()) : text;
}

// Builds the 4-byte session header (type, zero flags, 16-bit length) and the body. A negative
// length_field means the true body size; any other value is written as it is, which lets a test
// announce more data than it sends.
bytes session(unsigned type, const bytes &body, int length_field = -1)
{
    bytes b;
    put8(b, type);
    put8(b, 0);
    put16(b, length_field < 0 ? unsigned(body.size()) : unsigned(length_field));
    put_bytes(b, body);
    return b;
}

// ---------------------------------------------------------------------------
// Session service and SMB over TCP.

TEST(Netbios, SessionSummary)
{
    // At -v a session message is only named and its SMB content is not printed. The reject reason
    // is the byte after the 4-byte header, so a reject without a body ends in the truncation mark.
    // The unknown type 0x42 is dumped from its second byte on: 5 of its 6 bytes.
    const struct {
        bytes packet;
        const char *text;
    } rows[] = {
        {session(0x00, smb_echo()), " NBT Session Packet: Session Message"},
        {session(0x81, bytes(68, 'A')), " NBT Session Packet: Session Request"},
        {session(0x82, {}), " NBT Session Packet: Session Granted"},
        {session(0x85, {}), " NBT Session Packet: Session Keepalive"},
        {session(0x83, {0x80}), " NBT Session Packet: Session Reject, Not listening on called name"},
        {session(0x83, {0x83}), " NBT Session Packet: Session Reject, Called name present, but insufficient resources"},
        {session(0x83, {0x8f}), " NBT Session Packet: Session Reject, Unspecified error 0x8F"},
        {session(0x83, {}), " NBT Session Packet: [|SMB]"},
        {session(0x42, {1, 2}), " NBT Session Packet: Unknown packet type 0x42Data: (5 bytes)\n"
                                "[000] 00 00 02 01 02                                    \\0x00\\0x00\\0x02\\0x01\\0x02 \n"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(show_tcp(139, r.packet, "-v -n"), r.text);
    // Three bytes are less than the session header, so not even the "NBT Session Packet" label
    // appears.
    EXPECT_EQ(show_tcp(139, {0, 0, 0}, "-n"), "[|SMB]");
}

TEST(Netbios, SessionDetail)
{
    // A session message carrying an SMB message.
    std::string text = show_tcp(139, session(0x00, smb_echo()), "-vv -n");
    // The 82 characters run through the words "SMB PACKET"; the end of the message is checked
    // separately, which leaves the SMB fields in between out of this test.
    EXPECT_EQ(text.substr(0, 82), "\n>>> NBT Session Packet\nNBT Session Message\nFlags=0x0\nLength=37 (0x25)\n\n"
                                  "SMB PACKET");
    EXPECT_NE(text.find("ReverbCount=3 (0x3)\nsmb_bcc=0\n\n\n"), std::string::npos) << text;
    // The second half of a message.
    EXPECT_EQ(show_tcp(139, session(0x00, {1, 2, 3, 4, 5}), "-vv -n"),
              "\n>>> NBT Session Packet\nNBT Session Message\nFlags=0x0\nLength=5 (0x5)\n"
              "Session packet:(raw data or continuation?)\n\n");
    // A message longer than this segment, and one cut by the snap length.
    text = show_tcp(139, session(0x00, smb_echo(), 100), "-vv -n");
    // The header announces 100 bytes but only 37 follow, and nothing was cut by the capture. That
    // gives the continuation warning rather than the snap length one, and the SMB message is still
    // decoded.
    EXPECT_NE(text.find("Length=100 (0x64)\nWARNING: Packet is continued in later TCP segments\n\nSMB PACKET"),
              std::string::npos)
        << text;
    // Keeps the session header and 33 of the 37 message bytes, so the warning has to ask for 37 -
    // 33 = 4 more.
    text = show_tcp(139, session(0x00, smb_echo()), "-vv -n", 4 + 33);
    EXPECT_NE(text.find("Length=37 (0x25)\nWARNING: Short packet. Try increasing the snap length by 4\n\nSMB PACKET"),
              std::string::npos)
        << text;
    // The other types lay out the whole packet.
    bytes request = encoded_name("SERVER", 0x20);
    // Two encoded names of 34 bytes each give the length 68 (0x44) expected below.
    put_bytes(request, encoded_name("CLIENT", 0x00));
    EXPECT_EQ(show_tcp(139, session(0x81, request), "-vv -n"),
              "\n>>> NBT Session Packet\nNBT Session Request\nFlags=0x0\nLength=68 (0x44)\n"
              "Destination=SERVER          NameType=0x20 (Server)\n"
              "Source=CLIENT          NameType=0x00 (Workstation)\n\n");
    EXPECT_EQ(show_tcp(139, session(0x83, {0x82}), "-vv -n"),
              "\n>>> NBT Session Packet\nNBT SessionReject\nFlags=0x0\nLength=1 (0x1)\nReason=0x82\n"
              "Called name not present\n\n");
    EXPECT_EQ(show_tcp(139, session(0x85, {}), "-vv -n"),
              "\n>>> NBT Session Packet\nNBT Session Keepalive\nFlags=0x0\nLength=0 (0x0)\n\n");
    // An unknown type gets no flags or length line. The dump begins after the type byte, so with
    // an empty body it shows the 3 remaining header bytes.
    EXPECT_EQ(show_tcp(139, session(0x99, {}), "-vv -n"),
              "\n>>> NBT Session Packet\nNBT - Unknown packet type\nType=0x99\n"
              "Data: (3 bytes)\n[000] 00 00 00                                          \\0x00\\0x00\\0x00 \n\n");
    // A name cut by the capture.
    EXPECT_EQ(show_tcp(139, session(0x81, request), "-vv -n", 20),
              std::string("\n>>> NBT Session Packet\nNBT Session Request\nFlags=0x0\nLength=68 (0x44)\n"
                          "Destination=") +
                  short_warning);
}

// On port 445 the SMB summary is printed already at -v, unlike on port 139. The length warnings
// come before it and do not stop the decoding.
TEST(Netbios, SmbOverTcp)
{
    bytes framed = {0, 0, 0, 37};
    put_bytes(framed, smb_echo());
    EXPECT_EQ(show_tcp(445, framed, "-v -n"), " " + echo_summary);
    bytes continued = framed;
    // Raises the announced length to 200 while the message stays at 37 bytes, so the rest counts
    // as still to come.
    continued[3] = 200;
    EXPECT_EQ(show_tcp(445, continued, "-v -n"), " WARNING: Packet is continued in later TCP segments\n" + echo_summary);
    // Here 20 of the 37 message bytes are captured, hence the 17 in the warning.
    EXPECT_EQ(show_tcp(445, framed, "-v -n", 4 + 20),
              " WARNING: Short packet. Try increasing the snap length by 17\n" + echo_summary);
    // The length is right, but the body does not start with 0xff "SMB", so it is reported as raw
    // data and not decoded.
    EXPECT_EQ(show_tcp(445, {0, 0, 0, 4, 1, 2, 3, 4}, "-v -n"), " SMB-over-TCP packet:(raw data or continuation?)\n");
    EXPECT_EQ(show_tcp(445, {0, 0, 0}, "-v -n"), "[|SMB]");
}

// ---------------------------------------------------------------------------
// Name service.

bytes name_service(unsigned flags, unsigned qd, unsigned an, unsigned ns, unsigned ar, const bytes &body)
{
    bytes b;
    put16(b, 0x1234);
    put16(b, flags);
    put16(b, qd);
    put16(b, an);
    put16(b, ns);
    put16(b, ar);
    put_bytes(b, body);
    return b;
}

bytes query_question()
{
    // 38 bytes: the 34-byte name, then question type 0x20 and class 1.
    bytes q = encoded_name("WORKGROUP", 0x1d);
    put16(q, 0x20);
    put16(q, 1);
    return q;
}

TEST(Netbios, NameServiceSummary)
{
    // The top bit of the flags marks a response, the next four bits are the opcode, 0x10 is
    // broadcast and the low four bits are the result code. So 0x2910 is opcode 5, a registration,
    // sent as broadcast, and 0x8503 is a response with code 3, printed as NEGATIVE.
    const struct {
        unsigned flags;
        const char *text;
    } rows[] = {
        {0x0110, "NBT UDP PACKET(137): QUERY; REQUEST; BROADCAST"},
        {0x8500, "NBT UDP PACKET(137): QUERY; POSITIVE; RESPONSE; UNICAST"},
        {0x8503, "NBT UDP PACKET(137): QUERY; NEGATIVE; RESPONSE; UNICAST"},
        {0x2910, "NBT UDP PACKET(137): REGISTRATION; REQUEST; BROADCAST"},
        {0x3000, "NBT UDP PACKET(137): RELEASE; REQUEST; UNICAST"},
        {0x4000, "NBT UDP PACKET(137): REFRESH(8); REQUEST; UNICAST"},
        {0x7800, "NBT UDP PACKET(137): MULTIHOMED REGISTRATION; REQUEST; UNICAST"},
        {0x1000, "NBT UDP PACKET(137): OPUNKNOWN; REQUEST; UNICAST"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(show_udp(137, name_service(r.flags, 1, 0, 0, 0, query_question()), "-v -n"), r.text);
    // One byte less than the 12-byte header gives the truncation mark, while the empty datagram in
    // the next check prints nothing.
    EXPECT_EQ(show_udp(137, name_service(0x0110, 1, 0, 0, 0, {}), "-n", 11), "[|SMB]");
    EXPECT_EQ(show_udp(137, {}, "-n"), "");
}

TEST(Netbios, NameServiceDetail)
{
    // Shared start of the answer to flags 0x8580. NmFlags is the seven bits above the result code:
    // 0x8580 shifted right by 4 and masked with 0x7f is 0x58.
    const std::string header = "\n>>> NBT UDP PACKET(137): QUERY; POSITIVE; RESPONSE; UNICAST\n"
                               "TrnID=0x1234\nOpCode=0\nNmFlags=0x58\nRcode=0\n";
    // A query: one question.
    EXPECT_EQ(show_udp(137, name_service(0x0110, 1, 0, 0, 0, query_question()), "-vv -n"),
              "\n>>> NBT UDP PACKET(137): QUERY; REQUEST; BROADCAST\n"
              "TrnID=0x1234\nOpCode=0\nNmFlags=0x11\nRcode=0\nQueryCount=1\nAnswerCount=0\nAuthorityCount=0\n"
              "AddressRecCount=0\n"
              "QuestionRecords:\n"
              "Name=WORKGROUP       NameType=0x1D (Master Browser)\nQuestionType=0x20\nQuestionClass=0x1\n\n");
    // A positive answer with an address record, then trailing bytes.
    bytes answer = encoded_name("HOST", 0x00);
    // Type 0x20, class 1, a TTL of 0x000493e0 = 300000, 6 data bytes, then the address flags
    // 0x6000 and the address 10.0.0.7.
    put_bytes(answer, {0x00, 0x20, 0x00, 0x01, 0x00, 0x04, 0x93, 0xe0, 0x00, 0x06, 0x60, 0x00, 10, 0, 0, 7});
    // This byte lies beyond the 6 data bytes of the record, so it must turn up under
    // AdditionalData and not in the address.
    put_bytes(answer, {0xab});
    EXPECT_EQ(show_udp(137, name_service(0x8580, 0, 1, 0, 0, answer), "-vv -n"),
              header + "QueryCount=0\nAnswerCount=1\nAuthorityCount=0\nAddressRecCount=0\n"
                       "\nResourceRecords:\n"
                       "Name=HOST            NameType=0x00 (Workstation)\n"
                       "ResType=0x20\nResClass=0x1\nTTL=300000 (0x493e0)\n"
                       "ResourceLength=6\nResourceData=\n"
                       "AddrType=0x6000\nAddress=10 (0xa).0 (0x0).0 (0x0).7 (0x7)\n"
                       "AdditionalData:\nData: (1 bytes)\n"
                       "[000] AB                                                \\0xab \n"
                       "\n");
    // A node-status answer lists each name and its flags; a compression
    // pointer names the record.
    bytes status = encoded_name("*", 0x00);
    put_bytes(status, {0x00, 0x21, 0x00, 0x01});
    bytes node = status;
    // The pointer 0xc00c refers to offset 12 of the message, just behind the header, where the
    // name of the question starts. The record therefore prints the name "*" without carrying it.
    // The last byte, 2, is the number of names that follow.
    put_bytes(node, {0xc0, 0x0c, 0x00, 0x21, 0x00, 0x01, 0, 0, 0, 0, 0x00, 0x27, 0x02});
    // Names inside a status record are 16 plain bytes, 15 padded with spaces and the type, not the
    // letter pairs of encoded_name.
    bytes name1(15, ' ');
    memcpy(name1.data(), "HOST", 4);
    name1.push_back(0x20);
    bytes name2(15, ' ');
    memcpy(name2.data(), "WORKGROUP", 9);
    name2.push_back(0x1e);
    put_bytes(node, name1);
    put_bytes(node, {0x04, 0x00});
    put_bytes(node, name2);
    // 0xe600 combines group (0x8000), both node type bits (0x6000, printed as "_"), active
    // (0x0400) and permanent (0x0200). The 0x0400 of the first name is active only, with node type
    // 0, printed as "B".
    put_bytes(node, {0xe6, 0x00});
    std::string text = show_udp(137, name_service(0x8400, 1, 1, 0, 0, node), "-vv -n");
    size_t at = text.find("\nResourceRecords:\n");
    // Has to be an ASSERT: calling substr with npos would throw instead of reporting the text.
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at), "\nResourceRecords:\n"
                               "Name=*               NameType=0x00 (Workstation)\n"
                               "ResType=0x21\nResClass=0x1\nTTL=0 (0x0)\n"
                               "ResourceLength=39\nResourceData=\n"
                               "NumNames=0x2\n"
                               "Name=HOST            NameType=0x20 (Server)\tB <ACTIVE> \n"
                               "Name=WORKGROUP       NameType=0x1E (Browser Server)\t<GROUP> _ <ACTIVE> <PERMANENT> \n"
                               "\n");
    // Other record types are dumped.
    bytes other = encoded_name("HOST", 0x00);
    put_bytes(other, {0x00, 0x0a, 0x00, 0x01, 0, 0, 0, 0, 0x00, 0x02, 0xbe, 0xef});
    // The record is counted only in the last header field, which shows that records of that
    // section are printed too.
    text = show_udp(137, name_service(0x8400, 0, 0, 0, 1, other), "-vv -n");
    EXPECT_NE(text.find("ResourceLength=2\nResourceData=\n[000] BE EF                                             "
                        "\\0xbe\\0xef \n\n"),
              std::string::npos)
        << text;
    // Counts beyond 100.
    text = show_udp(137, name_service(0x0000, 101, 0, 0, 0, {}), "-vv -n");
    // 101 questions are over the limit. The last 35 characters are the 18 of the count line and
    // the 17 of the message, so nothing may follow it.
    EXPECT_EQ(text.substr(text.size() - 35), "AddressRecCount=0\nCorrupt packet??\n");
    // The three record counts are judged by their sum: 50 + 50 + 1 = 101 is refused although each
    // one alone is below 100.
    text = show_udp(137, name_service(0x0000, 0, 50, 50, 1, {}), "-vv -n");
    EXPECT_EQ(text.substr(text.size() - 35), "AddressRecCount=1\nCorrupt packet??\n");
    // Exactly at both limits, 100 questions and 50 + 50 records. Questions and records are not
    // added together, or these 200 would be refused.
    text = show_udp(137, name_service(0x0000, 100, 50, 50, 0, {}), "-vv -n");
    EXPECT_EQ(text.find("Corrupt"), std::string::npos) << text;
    // A question cut short.
    text = show_udp(137, name_service(0x0110, 1, 0, 0, 0, query_question()), "-vv -n", 12 + 35);
    EXPECT_EQ(text.substr(text.size() - 13 - strlen(short_warning) - 1),
              std::string("QuestionType=") + short_warning + "\n");
}

// ---------------------------------------------------------------------------
// Datagram service.

bytes datagram(const bytes &payload)
{
    // The first two bytes are printed together as Res=0x1102; the ID, the source address and port
    // 138 (0x8a) follow.
    bytes b = {0x11, 0x02, 0x80, 0x01, 10, 0, 0, 1, 0x00, 0x8a};
    // The length covers the two 34-byte names and the payload but not the 14-byte header: 68 when
    // empty, 105 with the echo request.
    put16(b, unsigned(68 + payload.size()));
    put16(b, 0);
    put_bytes(b, encoded_name("SRC", 0x00));
    put_bytes(b, encoded_name("DST", 0x1d));
    put_bytes(b, payload);
    return b;
}

TEST(Netbios, Datagram)
{
    EXPECT_EQ(show_udp(138, datagram({}), "-v -n"), "NBT UDP PACKET(138)");
    // Builds the expected lines up to the destination name. The caller passes the length as
    // printed, decimal and hex, and it must equal 68 plus the payload size.
    auto head = [](const char *length) {
        return std::string("\n>>> NBT UDP PACKET(138) Res=0x1102 ID=0x8001 IP=10 (0xa).0 (0x0).0 (0x0).1 (0x1) "
                           "Port=138 (0x8a) Length=") +
               length + " Res2=0x0\nSourceName=SRC             NameType=0x00 (Workstation)\n"
                        "DestName=DST             NameType=0x1D (Master Browser)\n";
    };
    EXPECT_EQ(show_udp(138, datagram({}), "-vv -n"), head("68 (0x44)") + "\n");
    std::string text = show_udp(138, datagram(smb_echo()), "-vv -n");
    // 31 is the length of the SMB summary line with its two newlines; the end of the message is
    // compared on its own below.
    EXPECT_EQ(text.substr(0, head("105 (0x69)").size() + 31), head("105 (0x69)") + "\nSMB PACKET: SMBecho (REQUEST)\n");
    const std::string echo_end = "ReverbCount=3 (0x3)\nsmb_bcc=0\n\n\n";
    EXPECT_EQ(tail(text, echo_end.size()), echo_end);
    // Bytes that are no SMB message are not shown.
    EXPECT_EQ(show_udp(138, datagram({1, 2, 3, 4}), "-vv -n"), head("72 (0x48)") + "\n");
    // The capture holds the 14-byte header and 6 bytes of the source name. The first 124
    // characters of head end right after "Res2=0x0" and its newline, so only the label of the name
    // follows.
    EXPECT_EQ(show_udp(138, datagram({}), "-vv -n", 20),
              head("68 (0x44)").substr(0, 124) + "SourceName=" + short_warning + "\n");
}

// ---------------------------------------------------------------------------
// NetBIOS Frames over LLC, NetBIOS over IPX.

// An 802.3 frame with the LLC header F0 F0 and the given control bytes.
bytes nbf_frame(const bytes &control, const bytes &nbf)
{
    bytes b = from_hex("001122334455 0066778899aa");
    // The 802.3 length counts the two F0 bytes, the control bytes and the NetBIOS frame, but not
    // the Ethernet header.
    put16(b, unsigned(2 + control.size() + nbf.size()));
    put_bytes(b, {0xf0, 0xf0});
    put_bytes(b, control);
    put_bytes(b, nbf);
    return b;
}

bytes nbf(unsigned command, const bytes &fields, const bytes &payload = {})
{
    bytes b;
    // The length covers itself, the signature, the command and the fields, but not the payload. It
    // is stored low byte first, as is the signature, so ff ef prints as 0xEFFF.
    unsigned length = unsigned(5 + fields.size());
    put8(b, length & 0xff);
    put8(b, length >> 8);
    put_bytes(b, {0xff, 0xef});
    put8(b, command);
    put_bytes(b, fields);
    put_bytes(b, payload);
    return b;
}

bytes raw_name(const char *name, unsigned type)
{
    // Unlike encoded_name this gives 16 plain bytes. The name may have at most 15 characters,
    // because the copy is not bounded.
    bytes b(15, ' ');
    memcpy(b.data(), name, strlen(name));
    b.push_back(uint8_t(type));
    return b;
}

TEST(Netbios, NetbiosFrames)
{
    // Name Query: the short form below -vv.
    bytes query = {0, 0, 0, 0, 0, 0x12, 0x34};
    // The name asked for comes first, the sender second. With the 7 bytes before them the fields
    // are 39 bytes long, so the frame reports 5 + 39 = 44. The correlator bytes 12 34 print as
    // 0x3412, low byte first.
    put_bytes(query, raw_name("SERVER", 0x20));
    put_bytes(query, raw_name("ME", 0x00));
    EXPECT_EQ(print_packet(DLT_EN10MB, nbf_frame({0x03}, nbf(0x0a, query)), "-n"),
              "NBF Packet: Name Query, Name=SERVER          NameType=0x20 (Server)");
    EXPECT_EQ(print_packet(DLT_EN10MB, nbf_frame({0x03}, nbf(0x1f, {})), "-n"), "NBF Packet: Session Alive");
    EXPECT_EQ(print_packet(DLT_EN10MB, nbf_frame({0x03}, nbf(0x04, {})), "-n"), "NBF Packet: Unknown NBF Command");
    // The cut keeps 14 Ethernet bytes, 3 LLC bytes and 4 of the 5 header bytes, so the command
    // byte is the one missing.
    EXPECT_EQ(print_packet(DLT_EN10MB, nbf_frame({0x03}, nbf(0x0a, {})), "-n", 14 + 3 + 4), "[|SMB]");
    // The full form.
    EXPECT_EQ(print_packet(DLT_EN10MB, nbf_frame({0x03}, nbf(0x0a, query)), "-vv -n"),
              "\n>>> NBF Packet\nType=0x3 Length=44 (0x2c) Signature=0xEFFF Command=0xA\n"
              "Name Query:\nSessionNumber=0x0\nNameType=0x0\nResponseCorrelator=0x3412\n"
              "Name=SERVER          NameType=0x20 (Server)\nName of sender=ME              NameType=0x00 (Workstation)\n"
              "\n");
    EXPECT_EQ(print_packet(DLT_EN10MB, nbf_frame({0x03}, nbf(0x1f, {})), "-vv -n"),
              "\n>>> NBF Packet\nType=0x3 Length=5 (0x5) Signature=0xEFFF Command=0x1F\nSession Alive:\n\n\n");
    // Data Only/Last in an I frame (two control bytes), with the SMB
    // message four bytes into its payload.
    bytes data_fields = {0x0a, 0, 0, 0, 0, 0x22, 0x11, 7, 9};
    bytes payload = {0, 0, 0, 0};
    put_bytes(payload, smb_echo());
    // The two control bytes are read low byte first, hence Type=0x140A. The length is 5 + 9 = 14
    // because the payload is not counted.
    std::string text = print_packet(DLT_EN10MB, nbf_frame({0x0a, 0x14}, nbf(0x16, data_fields, payload)), "-vv -n");
    const std::string fields =
              "\n>>> NBF Packet\nType=0x140A Length=14 (0xe) Signature=0xEFFF Command=0x16\n"
              "Data Only/Last:\nFlags=NO_ACK PIGGYBACK_ACK_INCLUDED \nResyncIndicator=0x0\nResponseCorelator=0x1122\n"
              "RemoteSessionNumber=0x7\nLocalSessionNumber=0x9\n";
    EXPECT_EQ(text.substr(0, fields.size()), fields);
    // The four zeros put before the echo request are what the search must skip; it reports the
    // offset at which it found the message.
    EXPECT_NE(text.find("LocalSessionNumber=0x9\nfound SMB packet at 4\n\nSMB PACKET: SMBecho (REQUEST)\n"),
              std::string::npos)
        << text;
}

bytes ipx(unsigned socket, const bytes &payload)
{
    bytes b = ether(0x8137);
    put16(b, 0xffff);
    // 30 is the size of the IPX header itself. The printed length leaves it out, as in 39 for the
    // 2 + 37 payload bytes below.
    put16(b, unsigned(30 + payload.size()));
    put8(b, 0);
    put8(b, 4);
    put32(b, 0xaabbccdd);
    put_bytes(b, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff});
    // This is the destination socket, which selects the printer; the source socket is fixed at
    // 0x4000.
    put16(b, socket);
    put32(b, 1);
    put_bytes(b, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
    put16(b, 0x4000);
    put_bytes(b, payload);
    return b;
}

TEST(Netbios, OverIpx)
{
    // Ends in a dot so that each check can append its own destination socket.
    const std::string addrs = "(NOV-ETHII) IPX 00000001.00:11:22:33:44:55.4000 > aabbccdd.ff:ff:ff:ff:ff:ff.";
    bytes payload = {0xaa, 0xbb};
    put_bytes(payload, smb_echo());
    EXPECT_EQ(print_packet(DLT_EN10MB, ipx(0x0553, payload), "-n"),
              addrs + "0553: ipx-nwlink-dgm 39\n>>> IPX transport Data: (2 bytes)\n"
                      "[000] AA BB                                             \\0xaa\\0xbb \n"
                      "SMB PACKET: SMBecho (REQUEST)\n\n");
    // With the message at offset 0 there are no skipped bytes, so no data dump comes before the
    // summary.
    EXPECT_EQ(print_packet(DLT_EN10MB, ipx(0x0455, smb_echo()), "-n"),
              addrs + "0455: ipx-netbios 37\n>>> IPX transport SMB PACKET: SMBecho (REQUEST)\n\n");
    // 128 offsets without a message (131 bytes and more) make it unknown.
    bytes none(131, 0x01);
    // The signature is 4 bytes long, so testing offset 127, the last of 128, needs bytes 127 to
    // 130, which makes 131 bytes. The next check, with 130, runs out at that offset.
    std::string text = print_packet(DLT_EN10MB, ipx(0x0455, none), "-n");
    const std::string unknown = addrs + "0455: ipx-netbios 131\n>>> Unknown IPX Data: (131 bytes)\n";
    EXPECT_EQ(text.substr(0, unknown.size()), unknown);
    // Running out of bytes before finding a message prints nothing more.
    EXPECT_EQ(print_packet(DLT_EN10MB, ipx(0x0455, bytes(130, 1)), "-n"), addrs + "0455: ipx-netbios 130");
}

// Every captured length of each transport's packets: the checked build
// aborts on any read outside the capture.
TEST(Netbios, CheckedSweepEveryCaptureLength)
{
    CHECKED_SWEEP();
    bytes request = encoded_name("SERVER", 0x20);
    // A pointer to offset 4, the first name behind the session header, so the sweep also cuts
    // through a pointer in a session request.
    put_bytes(request, {0xc0, 0x04});
    bytes node = encoded_name("*", 0x00);
    // One question and a record whose name points back to it at offset 12. The data length 0x13 =
    // 19 is the count byte, one 16-byte name and its 2 flag bytes.
    put_bytes(node, {0x00, 0x21, 0x00, 0x01, 0xc0, 0x0c, 0x00, 0x21, 0x00, 0x01, 0, 0, 0, 0, 0x00, 0x13, 0x01});
    put_bytes(node, raw_name("HOST", 0x20));
    put_bytes(node, {0x84, 0x00});
    bytes address = encoded_name("HOST", 0x00);
    put_bytes(address, {0x00, 0x20, 0x00, 0x01, 0, 0, 0, 0, 0x00, 0x06, 0x60, 0x00, 10, 0, 0, 7});
    bytes payload = {0, 0, 0, 0};
    put_bytes(payload, smb_echo());
    bytes framed = {0, 0, 0, 37};
    put_bytes(framed, smb_echo());

    // Same framing as show_tcp, but the whole frame is returned, since the sweep also cuts inside
    // the Ethernet, IP and TCP headers.
    auto over_tcp = [](unsigned port, const bytes &p) {
        return eth_ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, tcp(40000, port, 1, 1, 0x18, 1000, {}, p));
    };
    auto over_udp = [](unsigned port, const bytes &p) {
        return eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(port, port, p));
    };
    const bytes frames[] = {
        over_tcp(139, session(0x00, smb_echo())),
        over_tcp(139, session(0x81, request)),
        over_tcp(139, session(0x83, {0x80})),
        over_tcp(139, session(0x77, {1})),
        over_tcp(445, framed),
        over_udp(137, name_service(0x8400, 1, 1, 0, 0, node)),
        over_udp(137, name_service(0x8400, 0, 1, 0, 0, address)),
        over_udp(137, name_service(0x0110, 1, 0, 0, 0, query_question())),
        over_udp(138, datagram(smb_echo())),
        nbf_frame({0x0a, 0x14}, nbf(0x16, {0x0c, 0, 0, 0, 0, 0x22, 0x11, 7, 9}, payload)),
        nbf_frame({0x03}, nbf(0x08, bytes(39, 0x41), smb_echo())),
        nbf_frame({0x03}, nbf(0x00, bytes(39, 0x41))),
        ipx(0x0553, payload),
    };
    std::vector<test_packet> cuts;
    // Both ends are included: a frame of n bytes gives n + 1 captures, from the empty one to the
    // uncut one.
    for (const bytes &f : frames)
        for (unsigned n = 0; n <= f.size(); ++n)
            cuts.push_back({f, 0, n});
    // Only the number of results is compared, one for each capture; what they say is left to the
    // other tests. Both levels are run because -vv decodes fields that -v does not reach.
    for (const char *options : {"-v -n", "-vv -n"})
        EXPECT_EQ(print_packets(DLT_EN10MB, cuts, options).size(), cuts.size());
}

} // namespace
