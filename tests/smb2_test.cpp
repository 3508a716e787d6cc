// SMB2/SMB3 printer on frames from a real Samba session: the summary and
// the -v lines of each command, compound chains, encrypted and compressed
// messages, messages cut by the capture or continued in the next segment,
// and NetBIOS session framing on port 139.
#include "tests/builders.h"
#include "tests/harness.h"
#include "tests/smb2_captures.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace smb2_frames;

// The text after the TCP layer ("...], length ").
const char *const tcp_mark = "], length ";

// The SMB2 message of a captured frame (Ethernet, IPv4, TCP with the 12
// bytes of timestamp options, the 4-byte session header).
bytes message_of(const char *frame)
{
    // The Ethernet header takes 14 bytes, IPv4 20, TCP 32 (20 plus 12 of options) and the session
    // header 4, so the message starts at 14 + 20 + 32 + 4 = 70. A frame without TCP options, such
    // as compound_request, would lose its first 12 message bytes here, so pass only frames that
    // carry the timestamp options.
    bytes f = from_hex(frame);
    return bytes(f.begin() + 70, f.end());
}

// A segment from 192.0.2.2.40000 to port dport with the session header
// (type, 24-bit length) and the payload; no TCP options.
bytes smb_segment(const bytes &message, unsigned declared = 0, unsigned dport = 445)
{
    // The TCP segment is built first because the IPv4 header below needs its finished size.
    bytes seg;
    put16(seg, 40000);
    put16(seg, dport);
    put32(seg, 1);
    put32(seg, 1);
    // Data offset 5 in the high nibble: five 32-bit words, a 20-byte header without options. The
    // payload therefore starts at 14 + 20 + 20 = 54 and the message at 58, not at 70 as in the
    // captured frames.
    put8(seg, 0x50);
    // PSH and ACK.
    put8(seg, 0x18);
    // This window is what makes the TCP line read "win 512, length ", the mark that most tests on
    // built segments pass to run_cases. Changing it means changing those marks too.
    put16(seg, 512);
    // The checksum is left at zero rather than computed; the urgent pointer follows it.
    put16(seg, 0);
    put16(seg, 0);
    // The length goes out big-endian as 32 bits, so for any size below 2^24 the top byte is zero,
    // which is the session message type. A declared length of 0 stands for the real size, so a
    // header that announces zero bytes cannot be built with this helper.
    put32(seg, declared != 0 ? declared : unsigned(message.size()));
    put_bytes(seg, message);
    bytes f = ether(0x0800);
    put_bytes(f, ipv4(6, {192, 0, 2, 2}, {192, 0, 2, 1}, unsigned(seg.size())));
    put_bytes(f, seg);
    return f;
}

// Each expected text opens with the TCP payload length, which counts the 4-byte session header:
// 230 is 4 + 226 for the negotiate request. The length at the end is that of the SMB2 message
// alone.
TEST(Smb2Printer, RealSessionSummaries)
{
    // A success status is left out of the summary, while other statuses are named. The failed
    // IOCTL carries an error body in place of its normal one, hence 64 + 9 = 73 bytes and no
    // control code in the text. STATUS_MORE_PROCESSING_REQUIRED is not such a failure: the session
    // setup response keeps its usual body, 64 + 8 + 151 = 223 bytes. The encrypted message shows
    // only its transform header, 52 bytes before the 104 encrypted ones.
    run_cases(
        {
            {"negotiate request", from_hex(negotiate_request), "-n",
             "230: SMB2 NEGOTIATE request, mid 0, dialects 2.0.2, 2.1, 3.0, 3.0.2, 3.1.1, length 226"},
            {"negotiate response", from_hex(negotiate_response), "-n",
             "288: SMB2 NEGOTIATE response, mid 0, dialect 3.1.1, length 284"},
            {"session setup challenge", from_hex(session_setup_challenge), "-n",
             "227: SMB2 SESSION_SETUP response, status STATUS_MORE_PROCESSING_REQUIRED, mid 1, "
             "security blob length 151, length 223"},
            {"tree connect", from_hex(tree_connect_request), "-n",
             "108: SMB2 TREE_CONNECT request, mid 3, share \\\\192.0.2.1\\IPC$, length 104"},
            {"tree connect response", from_hex(tree_connect_response), "-n",
             "84: SMB2 TREE_CONNECT response, mid 3, share type PIPE, length 80"},
            {"ioctl", from_hex(ioctl_request), "-n", "158: SMB2 IOCTL request, mid 4, FSCTL_DFS_GET_REFERRALS, length 154"},
            {"error response", from_hex(ioctl_error_response), "-n",
             "77: SMB2 IOCTL response, status STATUS_NOT_FOUND, mid 4, length 73"},
            {"query directory", from_hex(query_directory_request), "-n",
             "102: SMB2 QUERY_DIRECTORY request, mid 8, FileIdBothDirectoryInformation, pattern *, length 98"},
            {"create", from_hex(create_request), "-n", "144: SMB2 CREATE request, mid 268, file hello.txt, length 140"},
            {"create response", from_hex(create_response), "-n",
             "156: SMB2 CREATE response, mid 268, action FILE_OPENED, length 152"},
            {"query info", from_hex(query_info_request), "-n",
             "109: SMB2 QUERY_INFO request, mid 269, FILE_INFO/FileAllInformation, length 105"},
            {"read", from_hex(read_request), "-n", "117: SMB2 READ request, mid 270, offset 0, data length 11, length 113"},
            {"read response", from_hex(read_response), "-n", "95: SMB2 READ response, mid 270, data length 11, length 91"},
            {"write", from_hex(write_request), "-n",
             "777: SMB2 WRITE request, mid 273, offset 0, data length 661, length 773"},
            {"set info", from_hex(set_info_request), "-n",
             "101: SMB2 SET_INFO request, mid 278, FILE_INFO/FileDispositionInformation, length 97"},
            {"close", from_hex(close_request), "-n", "92: SMB2 CLOSE request, mid 264, length 88"},
            {"encrypted", from_hex(encrypted_request), "-n",
             "160: SMB3 encrypted, session id 0x0000000007c41f38, original size 104, length 156"},
            {"logoff", from_hex(logoff_request), "-n", "72: SMB2 LOGOFF request, mid 10, length 68"},
            {"change notify", from_hex(change_notify_request), "-n",
             "100: SMB2 CHANGE_NOTIFY request, mid 8, watch tree, filter [File name, Dir name, Attributes, Size, "
             "Last write, Last access, Creation, EA, Security, Stream name, Stream size, Stream write], length 96"},
            {"interim response", from_hex(change_notify_pending), "-n",
             "77: SMB2 CHANGE_NOTIFY response, status STATUS_PENDING, mid 8, length 73"},
            {"async response", from_hex(change_notify_response), "-n",
             "104: SMB2 CHANGE_NOTIFY response, mid 8, output length 28, length 100"},
        },
        tcp_mark);
    // This frame has no TCP options, so its TCP line has no closing bracket before the length and
    // needs a mark of its own. The chain shares one session header, so "SMB2" and the length
    // appear once, with the messages separated by semicolons.
    run_cases({{"compound chain", from_hex(compound_request), "-n",
                "348: SMB2 CREATE request, mid 268, file hello.txt; QUERY_INFO request, mid 269, "
                "FILE_INFO/FileAllInformation; CLOSE request, mid 270, length 344"}},
              "win 8192, length ");
}

// In a chain the message lengths must add up to the total: 144 + 112 + 88 = 344. The related
// messages carry a file id of all ones, which stands for the handle that the preceding CREATE
// opens, as the real one is not known when the chain is sent.
TEST(Smb2Printer, VerboseFields)
{
    // Name lengths are in bytes of UTF-16, so the nine characters of hello.txt give 18. The
    // priority is a small number held inside the flags word and is printed apart from the flag
    // names, which is why "[none]" can stand beside "priority 1". With the Async flag set, the
    // header holds an 8-byte async id where the tree id would be, so the interim response prints
    // one in place of the other.
    run_cases(
        {
            {"negotiate request with contexts", from_hex(negotiate_request), "-n -v",
             "230: SMB2, length 226"
             "\n\tNEGOTIATE (0) request, length 226"
             "\n\t  flags [none]"
             "\n\t  credit charge 0"
             "\n\t  credits requested 31"
             "\n\t  message id 0"
             "\n\t  tree id 0x00000000"
             "\n\t  session id 0x0000000000000000"
             "\n\t  security mode [Signing enabled]"
             "\n\t  capabilities [DFS, Leasing, Large MTU, Multi-channel, Persistent handles, Directory leasing, "
             "Encryption]"
             "\n\t  dialects, count 5"
             "\n\t    SMB 2.0.2 (0x0202)"
             "\n\t    SMB 2.1 (0x0210)"
             "\n\t    SMB 3.0 (0x0300)"
             "\n\t    SMB 3.0.2 (0x0302)"
             "\n\t    SMB 3.1.1 (0x0311)"
             "\n\t  negotiate contexts, count 4"
             "\n\t    PREAUTH_INTEGRITY_CAPABILITIES (1), length 38: SHA-512 (1), salt length 32"
             "\n\t    ENCRYPTION_CAPABILITIES (2), length 10: AES-128-GCM (2), AES-128-CCM (1), AES-256-GCM (4), "
             "AES-256-CCM (3)"
             "\n\t    SIGNING_CAPABILITIES (8), length 6: AES-CMAC (1), HMAC-SHA256 (0)"
             "\n\t    NETNAME_NEGOTIATE_CONTEXT_ID (5), length 18: 192.0.2.1"},
            {"create request", from_hex(create_request), "-n -v",
             "144: SMB2, length 140"
             "\n\tCREATE (5) request, length 140"
             "\n\t  flags [none], priority 1"
             "\n\t  credit charge 1"
             "\n\t  credits requested 1"
             "\n\t  message id 268"
             "\n\t  tree id 0x260f00d0"
             "\n\t  session id 0x0000000083aa51a4"
             "\n\t  file, length 18: hello.txt"
             "\n\t  disposition FILE_OPEN (1)"
             "\n\t  options [FILE_NON_DIRECTORY_FILE]"
             "\n\t  desired access 0x00120089"
             "\n\t  file attributes 0x00000000"
             "\n\t  share access 0x00000003"
             "\n\t  oplock None (0)"
             "\n\t  impersonation Impersonation (2)"},
            {"create response", from_hex(create_response), "-n -v",
             "156: SMB2, length 152"
             "\n\tCREATE (5) response, length 152"
             "\n\t  status STATUS_SUCCESS (0x00000000)"
             "\n\t  flags [Response], priority 1"
             "\n\t  credit charge 1"
             "\n\t  credits granted 1"
             "\n\t  message id 268"
             "\n\t  tree id 0x260f00d0"
             "\n\t  session id 0x0000000083aa51a4"
             "\n\t  action FILE_OPENED (1)"
             "\n\t  oplock None (0)"
             "\n\t  allocation size 4096, end of file 11"
             "\n\t  file attributes 0x00000080"
             "\n\t  file id 0x00000000ba7fa751:0x00000000a7b761df"},
            {"encrypted", from_hex(encrypted_request), "-n -v",
             "160: SMB3 transform, length 156"
             "\n\t  nonce 010000000000000030a3b7ee00000000"
             "\n\t  original message size 104"
             "\n\t  flags [Encrypted]"
             "\n\t  session id 0x0000000007c41f38"
             "\n\t  encrypted message, length 104"},
            {"async interim response", from_hex(change_notify_pending), "-n -v",
             "77: SMB2, length 73"
             "\n\tCHANGE_NOTIFY (15) response, length 73"
             "\n\t  status STATUS_PENDING (0x00000103)"
             "\n\t  flags [Response, Async], priority 1"
             "\n\t  credit charge 0"
             "\n\t  credits granted 1"
             "\n\t  message id 8"
             "\n\t  async id 0x0000000000000008"
             "\n\t  session id 0x00000000d400ebd9"
             "\n\t  error response, byte count 0"},
        },
        tcp_mark);
    // The compound chain: each message on its own line with its fields.
    run_cases({{"compound chain", from_hex(compound_request), "-n -v",
                "348: SMB2, length 344"
                "\n\tCREATE (5) request, length 144"
                "\n\t  flags [none], priority 1"
                "\n\t  credit charge 1"
                "\n\t  credits requested 1"
                "\n\t  message id 268"
                "\n\t  tree id 0x260f00d0"
                "\n\t  session id 0x0000000083aa51a4"
                "\n\t  file, length 18: hello.txt"
                "\n\t  disposition FILE_OPEN (1)"
                "\n\t  options [FILE_NON_DIRECTORY_FILE]"
                "\n\t  desired access 0x00120089"
                "\n\t  file attributes 0x00000000"
                "\n\t  share access 0x00000003"
                "\n\t  oplock None (0)"
                "\n\t  impersonation Impersonation (2)"
                "\n\tQUERY_INFO (16) request, length 112"
                "\n\t  flags [Related], priority 1"
                "\n\t  credit charge 1"
                "\n\t  credits requested 1"
                "\n\t  message id 269"
                "\n\t  tree id 0x260f00d0"
                "\n\t  session id 0x0000000083aa51a4"
                "\n\t  info type FILE_INFO (1)"
                "\n\t  info class FileAllInformation (18)"
                "\n\t  output buffer length 65535"
                "\n\t  file id 0xffffffffffffffff:0xffffffffffffffff"
                "\n\tCLOSE (6) request, length 88"
                "\n\t  flags [Related], priority 1"
                "\n\t  credit charge 1"
                "\n\t  credits requested 1"
                "\n\t  message id 270"
                "\n\t  tree id 0x260f00d0"
                "\n\t  session id 0x0000000083aa51a4"
                "\n\t  file id 0xffffffffffffffff:0xffffffffffffffff"}},
              "win 8192, length ");
}

// Compression transform headers as SMB 3.1.1 defines them (unchained with
// the offset of the compressed data, chained with its length), a bad chain
// offset, a header that is not 64 bytes, and an unknown command.
TEST(Smb2Printer, HeadersAndChains)
{
    // The variants below start from a valid message and change only one header field each, so a
    // difference in the text comes from that field.
    bytes create = message_of(create_request);
    // The offset of the next message is a 32-bit little-endian field at byte 20 of the header,
    // counted from the start of that header, and a usable one must pass the 64-byte header. The
    // expected text still has the whole CREATE summary, with the mark in place of the length.
    bytes bad_next = create;
    bad_next[20] = 0x30; // 48: inside the header
    // The structure size is little-endian at bytes 4 and 5. 0x40 is the value it already has; the
    // 0x01 in the high byte turns 64 into 0x0140 = 320. The fields after the header can then not
    // be located, so the expected text stops at the message id and names no file.
    bytes bad_size = create;
    bad_size[4] = 0x40;
    bad_size[5] = 0x01;
    // Byte 12 is the low byte of the command, and the high byte stays zero. The header itself is
    // still valid, so the message id and length are printed as usual.
    bytes unknown = create;
    unknown[12] = 0x30; // command 48
    // Both compression headers are 16 bytes before 8 bytes of data: magic, original size,
    // algorithm, flags and a last word, so 24 bytes, or 28 with the session header. The sizes are
    // little-endian: 00100000 is 0x1000 = 4096. Flags 0 make the last word an offset (40000000 is
    // 64), while flags 1 make it the length of the data (08000000 is 8).
    run_cases(
        {
            {"compressed, unchained", smb_segment(from_hex("fc534d42 00100000 0200 0000 40000000 0011223344556677")),
             "-n", "28: SMB3 compressed, LZ77, original size 4096, length 24"},
            {"compressed, chained, -v", smb_segment(from_hex("fc534d42 00200000 0500 0100 08000000 0011223344556677")),
             "-n -v",
             "28: SMB3 compression, length 24\n\t  original size 8192\n\t  algorithm LZ4 (5)\n\t  flags Chained (1)"
             "\n\t  length 8"},
            {"next command inside the header", smb_segment(bad_next), "-n",
             "144: SMB2 CREATE request, mid 268, file hello.txt [bad next command 48]"},
            {"header size", smb_segment(bad_size), "-n", "144: SMB2 CREATE request, mid 268 [bad header size 320]"},
            {"unknown command", smb_segment(unknown), "-n", "144: SMB2 Unknown command 48 request, mid 268, length 140"},
        },
        "win 512, length ");
}

// LOCK and the server's OPLOCK_BREAK notification, laid out as MS-SMB2
// gives them on the header of the session above (tshark decodes them to
// the same fields).
TEST(Smb2Printer, LockAndOplockBreak)
{
    // A 64-byte header and a 48-byte body holding one lock. The message id 2c01 is 0x012c = 300,
    // and the flags word 0x10 sets no named flag but holds priority 1. The lock ends the body:
    // offset 0, length 0x0a = 10 and flags 0x12, which is exclusive (0x02) plus fail immediately
    // (0x10).
    bytes lock = from_hex("fe534d4240000100000000000a00010010000000000000002c0100000000000000000000d0000f26a451aa83"
                          "0000000000000000000000000000000000000000300001000000000051a77fba00000000df61b7a700000000"
                          "00000000000000000a000000000000001200000000000000");
    // The server sends this without a request, so there is no message id to answer and the field
    // is all ones, printed unsigned as 2^64 - 1. The flags word 1 marks it as a response although
    // nothing was asked. The 24-byte body after the 64-byte header gives the length of 88.
    bytes oplock_break = from_hex("fe534d424000010000000000120001000100000000000000ffffffffffffffff000000000000000000000000"
                                  "0000000000000000000000000000000000000000180001000000000051a77fba00000000df61b7a700000000");
    run_cases(
        {
            {"lock", smb_segment(lock), "-n", "116: SMB2 LOCK request, mid 300, locks 1, length 112"},
            {"lock, -v", smb_segment(lock), "-n -v",
             "116: SMB2, length 112"
             "\n\tLOCK (10) request, length 112"
             "\n\t  flags [none], priority 1"
             "\n\t  credit charge 1"
             "\n\t  credits requested 1"
             "\n\t  message id 300"
             "\n\t  tree id 0x260f00d0"
             "\n\t  session id 0x0000000083aa51a4"
             "\n\t  locks 1"
             "\n\t  lock sequence 0x00000000"
             "\n\t  file id 0x00000000ba7fa751:0x00000000a7b761df"
             "\n\t  lock offset 0, length 10, flags [Exclusive, Fail immediately]"},
            {"oplock break notification", smb_segment(oplock_break), "-n",
             "92: SMB2 OPLOCK_BREAK response, mid 18446744073709551615, oplock Level II, length 88"},
        },
        "win 512, length ");
}

// Messages that follow one another in a segment print in turn; a
// segment whose second message goes on in the next one ends with
// " [continued]".
TEST(Smb2Printer, MessagesInOneSegment)
{
    bytes close = message_of(close_request);
    bytes read = message_of(read_request);
    // The first message gets its session header from smb_segment, and the second needs one written
    // here. The payload is then 4 + 88 + 4 + 113 = 209 bytes.
    bytes two = close;
    put32(two, unsigned(read.size()));
    put_bytes(two, read);
    // The session header announces all 113 bytes of the READ, but only 80 follow, for a payload of
    // 4 + 88 + 4 + 80 = 176. This gap between the announced and the present length is what
    // "[continued]" reports.
    bytes cut = close;
    put32(cut, unsigned(read.size()));
    // 80 bytes are the 64-byte header and the first 16 of the body, which end just after the data
    // length and the file offset. Both can still be printed; a shorter piece would lose one of
    // them from the expected text.
    put_bytes(cut, bytes(read.begin(), read.begin() + 80));
    // The declared length must be that of the CLOSE alone. Left at its default it would cover both
    // messages and the second session header, and the READ would no longer be a message of its
    // own.
    run_cases(
        {
            {"two", smb_segment(two, unsigned(close.size())), "-n",
             "209: SMB2 CLOSE request, mid 264, length 88; SMB2 READ request, mid 270, offset 0, data length 11, "
             "length 113"},
            {"the second continued", smb_segment(cut, unsigned(close.size())), "-n",
             "176: SMB2 CLOSE request, mid 264, length 88; SMB2 READ request, mid 270, offset 0, data length 11 "
             "[continued]"},
        },
        "win 512, length ");
}

// A message longer than its segment prints what the segment holds and
// " [continued]"; one cut by the capture prints " [|smb2]".  Every cut of
// the negotiate request and the compound chain is marked and reads nothing
// past the capture.
TEST(Smb2Printer, SegmentsAndCaptureCuts)
{
    bytes create = message_of(create_request);
    // 100 bytes leave 36 of the CREATE body, which ends before the fields that give the place and
    // length of the name, so the expected text goes from the message id straight to the mark.
    bytes head(create.begin(), create.begin() + 100);
    // The second case captures 200 bytes of the frame. The name starts at 70 + 120 = 190, since
    // the header is 64 bytes and the fixed part of the CREATE 56, so 10 bytes of it remain: the
    // five UTF-16 characters of "hello". One case has TCP options and the other has none, so the
    // mark is the part their TCP lines share.
    run_cases(
        {
            {"name in the next segment", smb_segment(head, 140), "-n",
             "104: SMB2 CREATE request, mid 268 [continued]"},
            {"name cut by the capture", from_hex(create_request), "-n",
             "144: SMB2 CREATE request, mid 268, file hello [|smb2]", 200},
        },
        "length ");
}

TEST(Smb2Printer, CheckedSweepEveryCut)
{
    CHECKED_SWEEP();
    // From the first cut that holds the magic (before it the payload is
    // not recognised, as for any other bytes on the port).
    const struct {
        const char *frame;
        // The magic ends 4 bytes into the message. With TCP options that is 70 + 4 = 74 bytes into
        // the frame; without them, as in the compound chain, it is 58 + 4 = 62.
        unsigned from;
    } frames[] = {{negotiate_request, 74}, {negotiate_response, 74}, {query_directory_request, 74},
                  {compound_request, 62}};
    // Two messages in one segment (a CLOSE and a READ).
    bytes close = message_of(close_request), read = message_of(read_request);
    // Among the cuts of this frame is one that falls exactly between the two messages. The CLOSE
    // is then complete, but the text must still be marked because the segment goes on.
    bytes two = close;
    put32(two, unsigned(read.size()));
    put_bytes(two, read);
    std::vector<std::pair<bytes, unsigned>> cases;
    for (const auto &row : frames)
        cases.push_back({from_hex(row.frame), row.from});
    // smb_segment writes no TCP options, so the sweep starts at 62 here as well.
    cases.push_back({smb_segment(two, unsigned(close.size())), 62});
    for (const auto &[frame, from] : cases) {
        // The texts come back in order of cut length, so index i belongs to a capture of from + i
        // bytes, and the last one is the whole frame.
        std::vector<std::string> texts = print_every_cut(DLT_EN10MB, frame, "-n -v", from);
        // The last text is left out of the loop because nothing is missing from it.
        for (size_t i = 0; i + 1 < texts.size(); ++i)
            EXPECT_TRUE(has_truncation_mark(texts[i])) << "cut at " << from + i << ": " << texts[i];
        // Without this check a printer that put the mark on every message would pass the loop
        // above.
        EXPECT_FALSE(has_truncation_mark(texts.back())) << texts.back();
    }
}

// On port 139 the message follows a NetBIOS session header: the summary
// after "Session Message", and at -vv after the session header's lines.
TEST(Smb2Printer, NetbiosSession)
{
    // The same CREATE as in the port 445 tests. With 0 as the declared length the session header
    // announces the real 140 bytes, and the destination port alone selects the NetBIOS path.
    bytes create = message_of(create_request);
    run_cases(
        {
            {"summary", smb_segment(create, 0, 139), "-n",
             "144 NBT Session Packet: Session Message: SMB2 CREATE request, mid 268, file hello.txt, length 140"},
        },
        "win 512, length ");
    // At this level the IP and TCP lines come first, so the test looks for the seam between the
    // two printers instead of comparing the whole text. The session header's lines end with a
    // newline and the SMB2 line must follow at once, with the same 140 bytes (0x8c) on both sides.
    std::string text = print_packet(DLT_EN10MB, smb_segment(create, 0, 139), "-n -vv");
    EXPECT_NE(text.find("Length=140 (0x8c)\nSMB2, length 140\n\tCREATE (5) request, length 140"), std::string::npos)
        << text;
}

} // namespace
