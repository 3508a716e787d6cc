// Sun RPC and NFS printers: NFS version 2 and 3 calls by procedure, the
// file-handle layouts, replies decoded through the remembered call (and
// not decoded when no call matches), rejected and failed replies, -T rpc
// with its own address lines, NFS over TCP after the record marker, and
// running out of data anywhere in a call or a reply.
#include "printers/application/sunrpc_nfs.h"
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Stands for no capture limit. The value is passed straight through as the capture length or
// skipped, so it must not have the frame header size added to it, which would wrap around to a
// tiny number.
const unsigned all = ~0u;
// Ethernet, IPv4 without options and UDP take 42 bytes. Adding this to a count of RPC bytes gives
// a frame offset, which holds for the UDP over IPv4 frames only and not for the TCP or IPv6 ones.
constexpr unsigned udp_headers = 14 + 20 + 8;

// Each value becomes one 32-bit XDR word, most significant byte first, so a list of numbers reads
// like the message layout in the protocol.
bytes words(std::initializer_list<uint32_t> ws)
{
    bytes b;
    for (uint32_t w : ws)
        put32(b, w);
    return b;
}

bytes cat(std::initializer_list<bytes> parts)
{
    bytes b;
    for (const bytes &p : parts)
        put_bytes(b, p);
    return b;
}

// The high word goes first, as XDR orders a 64-bit number: 0x100000010 becomes the words 1 and
// 0x10.
bytes u64(uint64_t v)
{
    return words({uint32_t(v >> 32), uint32_t(v)});
}

// An XDR string: length, text, padding to 4.
bytes name(const char *s)
{
    bytes b;
    // The length counts the text alone, without the padding.
    put32(b, uint32_t(strlen(s)));
    for (const char *c = s; *c != '\0'; ++c)
        put8(b, uint8_t(*c));
    // The four length bytes already in the buffer leave the remainder unchanged, so the whole size
    // can be tested. "foo" takes 4 + 3 + 1 = 8 bytes, and an empty string is just its length word
    // of zero.
    while (b.size() % 4)
        put8(b, 0);
    return b;
}

// A 32-byte handle of the Auspex layout (first word zero): device 8,3,
// inode 1111.
const bytes handle = from_hex("00000000 00000803 00000000 00000457 00000000 00000000 00000000 00000000");
// A version 2 handle is 32 bytes with no length in front, while a version 3 handle carries a
// length word, 36 bytes in all. These constants are built from one another at start-up in the
// order they are written, so the handle has to stay above the ones derived from it.
const bytes fh2 = handle;
const bytes fh3 = cat({words({32}), handle});
// The device word 0x0803 gives 8,3 and the inode word 0x457 is 1111. The leading space belongs to
// the text, since the printer sets it between the procedure name and the handle.
const char fh_text[] = " fh 8,3/1111";

// A call of program 100003 with an AUTH_UNIX-sized credential of 8 bytes
// and an empty verifier: 48 bytes before the arguments.
bytes rpc_call(uint32_t xid, uint32_t version, uint32_t procedure, const bytes &args, uint32_t program = 100003,
               uint32_t rpc_version = 2)
{
    // In order: xid, message type 0 for a call, RPC version, program, program version, procedure,
    // then the credential (flavor 1, length 8, two words of body) and the verifier (flavor 0,
    // length 0). A getattr with a version 3 handle is therefore 48 + 36 = 84 bytes long, the
    // figure the printed header shows.
    return cat({words({xid, 0, rpc_version, program, version, procedure, 1, 8, 0x11111111, 0x22222222, 0, 0}),
                args});
}

// An accepted reply with an empty verifier: 24 bytes before the results.
bytes rpc_reply(uint32_t xid, const bytes &results, uint32_t accept_status = 0)
{
    // In order: xid, message type 1 for a reply, 0 for accepted, a verifier of flavor 0 and length
    // 0, and the accept status. A successful version 3 getattr adds a status word and 84 bytes of
    // attributes, which gives the length 112 seen in many expected texts.
    return cat({words({xid, 1, 0, 0, 0, accept_status}), results});
}

// The source comes first here. The addresses can be changed so that the matching test can send the
// same message between other hosts; the ports stay at 800 for the client and 2049 for NFS.
bytes call_frame(const bytes &msg, std::initializer_list<uint8_t> client = {10, 0, 0, 1},
                 std::initializer_list<uint8_t> server = {10, 0, 0, 2})
{
    return eth_ipv4(17, client, server, udp(800, 2049, msg));
}

// The server comes first because it is now the source, the reverse of the parameter order in
// call_frame. With the defaults the two frames are a matching call and reply.
bytes reply_frame(const bytes &msg, std::initializer_list<uint8_t> server = {10, 0, 0, 2},
                  std::initializer_list<uint8_t> client = {10, 0, 0, 1})
{
    return eth_ipv4(17, server, client, udp(2049, 800, msg));
}

// The text from "NFS " on.
std::string from_nfs(const std::string &text)
{
    // When the marker text is not found the whole output is kept behind a tag, so a failed
    // comparison shows what was printed instead.
    size_t at = text.find("NFS ");
    return at == std::string::npos ? "<no NFS> " + text : text.substr(at);
}

// The text after "NFS request xid %u %u" of a call; captured counts from
// the RPC message.
std::string request(const bytes &msg, const char *options = "-n", unsigned captured = all)
{
    // The printer remembers calls between packets, so each request starts from an empty memory and
    // cannot be influenced by rows printed earlier.
    reset_nfs_calls();
    std::string text = print_packet(DLT_EN10MB, call_frame(msg), options,
                                    captured == all ? all : udp_headers + captured);
    // The header is rebuilt from the message itself: its first word in decimal and its full size.
    // Every use of this helper thus also checks the xid and the length, since a wrong one yields
    // the "<no request>" text.
    std::string head = "NFS request xid " + std::to_string(get_be32(msg.data())) + " " +
                       std::to_string(msg.size());
    size_t at = text.find(head);
    return at == std::string::npos ? "<no request> " + text : text.substr(at + head.size());
}

// The text after "NFS reply xid %u reply ok %u" of a reply printed after
// its call.
std::string reply(const bytes &call, const bytes &msg, const char *options = "-n", unsigned captured = all)
{
    // Forgetting earlier calls first matters here, because many tests reuse one xid with different
    // procedures and a leftover call could decode the reply wrongly.
    reset_nfs_calls();
    // Both frames go through one run in order, the call first, because a reply does not name its
    // procedure and can be decoded only through the remembered call. Only the second text is
    // returned, so the call's own line is not checked here.
    std::vector<test_packet> packets(2);
    packets[0].data = call_frame(call);
    packets[1].data = reply_frame(msg);
    if (captured != all)
        packets[1].caplen = udp_headers + captured;
    std::string text = print_packets(DLT_EN10MB, packets, options)[1];
    std::string head = "NFS reply xid " + std::to_string(get_be32(msg.data())) + " reply ok " +
                       std::to_string(msg.size());
    size_t at = text.find(head);
    return at == std::string::npos ? "<no reply> " + text : text.substr(at + head.size());
}

// File attributes: a version 3 regular file and a version 2 directory.
const bytes fattr3 = cat({words({1, 0644, 2, 100, 200}), u64(0x100000010ull), u64(8192), words({3, 4}), u64(0x11),
                          u64(0x1234), words({1000, 5, 2000, 6, 3000, 7})});
// The size 0x100000010 is 4294967312, which does not fit in 32 bits, so a printer that read only
// one word of it would show 16 or 1 instead.
const char fattr3_v1[] = " REG 644 ids 100/200 sz 4294967312";
// The longer form shows fsid 0x11 and fileid 0x1234 in hex without a prefix, and the second word
// of each time as six digits, so 1000 and 5 become 1000.000005. The 8192 in the data, between size
// and rdev, is not printed.
const char fattr3_v2[] = " REG 644 ids 100/200 sz 4294967312 nlink 2 rdev 3/4 fsid 11 fileid 1234"
                         " a/m/ctime 1000.000005 2000.000006 3000.000007";
// Seventeen words, 68 bytes: type 2, mode, links, uid, gid, size, block size, rdev, blocks, fsid,
// file id and three times of two words. Version 2 sizes and ids take one word each, unlike version
// 3.
const bytes fattr2 = words({2, 040755, 3, 0, 0, 512, 4096, 0, 8, 0x801, 0x99, 10, 1, 20, 2, 30, 3});
// The mode is printed whole in octal, so the directory bits of 040755 stay visible in front of
// 755.
const char fattr2_v1[] = " DIR 40755 ids 0/0 sz 512";
// Version 2 puts 0x before its hex numbers and calls the file id nodeid, whereas version 3 does
// neither. The block size 4096 and the block count 8 do not appear.
const char fattr2_v2[] = " DIR 40755 ids 0/0 sz 512 nlink 3 rdev 0x0 fsid 0x801 nodeid 0x99 a/m/ctime 10.000001"
                         " 20.000002 30.000003";

// Optional attributes start with a flag word, and zero means that none follow.
const bytes no_attr = words({0});
// One flag for the attributes before the operation and one for those after it, both absent. In the
// full form below, the last 1 of the five words is the second flag, which announces the attributes
// that follow.
const bytes wcc_none = words({0, 0});
// Before: size 100, mtime 5.6, ctime 7.8; after: the version 3 attributes.
const bytes wcc_full = cat({words({1}), u64(100), words({5, 6, 7, 8, 1}), fattr3});

// The frame printed at every captured length from `first` to the whole,
// after the frames in `before`; the texts from "NFS " on (the text of cut
// c at [c - first], the whole frame's last).
std::vector<std::string> every_cut(const std::vector<bytes> &before, const bytes &frame, unsigned first,
                                   const char *options)
{
    // The memory is cleared once for the whole series, so a call given in the earlier frames stays
    // available to every cut of the reply.
    reset_nfs_calls();
    std::vector<test_packet> packets;
    for (const bytes &b : before)
        packets.push_back({b});
    // The upper bound includes the full length, which makes the last text the one of the uncut
    // frame that callers compare against.
    for (unsigned cut = first; cut <= frame.size(); ++cut) {
        test_packet tp;
        tp.data = frame;
        // Only the captured length shrinks while the frame keeps its real data and size, so the
        // length fields inside still describe the whole message, as in a real short capture.
        tp.caplen = cut;
        packets.push_back(tp);
    }
    std::vector<std::string> texts = print_packets(DLT_EN10MB, packets, options);
    // Dropping the texts of the earlier frames makes index 0 belong to the first cut. When the
    // first cut is the size of the UDP headers, the index is then the number of RPC bytes
    // captured.
    texts.erase(texts.begin(), texts.begin() + long(before.size()));
    for (std::string &t : texts)
        t = from_nfs(t);
    return texts;
}

bool ends_marked(const std::string &text)
{
    // The marker with its leading space is seven characters long. The size is tested first because
    // the unsigned subtraction would wrap around for a shorter text.
    return text.size() >= 7 && text.compare(text.size() - 7, 7, " [|nfs]") == 0;
}

// The expected text is what request() returns, the part after the xid and length, and so it begins
// with the space before the procedure name.
struct call_row {
    uint32_t version, procedure;
    bytes args;
    const char *options;
    std::string text;
};

TEST(Nfs, CallsByProcedure)
{
    // mode 0755 and atime 1.2 set; mtime to the server's time
    bytes sattr = words({1, 0755, 0, 0, 0, 2, 1, 2, 1});
    // Read as two words with the least significant byte first, these bytes print as
    // 0403020108070605, which is the form in the verbose readdir and readdirplus rows.
    bytes verf = from_hex("0102030405060708");
    // Procedure numbers are those on the wire, which differ between versions: write is 7 in
    // version 3 and 8 in version 2, symlink 10 and 13. Version 3 offsets take two words and
    // version 2 offsets one. Cookies are printed as signed numbers, so 0xfffffffffffffffe gives -2
    // and the version 2 value 0xffffffff gives -1. A write shows the data length first and the
    // count in parentheses. For an access mask outside the known bits, 0x40, the text is the plain
    // hex 0040.
    const call_row rows[] = {
        {3, 0, {}, "-n", " null"},
        {3, 1, fh3, "-n", std::string(" getattr") + fh_text},
        {3, 2, cat({fh3, sattr}), "-n", std::string(" setattr") + fh_text},
        {3, 5, fh3, "-n", std::string(" readlink") + fh_text},
        {3, 18, fh3, "-n", std::string(" fsstat") + fh_text},
        {3, 20, fh3, "-n", std::string(" pathconf") + fh_text},
        {3, 3, cat({fh3, name("foo")}), "-n", std::string(" lookup") + fh_text + " \"foo\""},
        {3, 9, cat({fh3, name("dir1"), sattr}), "-n", std::string(" mkdir") + fh_text + " \"dir1\""},
        {3, 13, cat({fh3, name("")}), "-n", std::string(" rmdir") + fh_text + " \"\""},
        {3, 4, cat({fh3, words({0x3f})}), "-n", std::string(" access") + fh_text + " NFS_ACCESS_FULL"},
        {3, 4, cat({fh3, words({0x05})}), "-n", std::string(" access") + fh_text + " NFS_ACCESS_READ|NFS_ACCESS_MODIFY"},
        {3, 4, cat({fh3, words({0x22})}), "-n",
         std::string(" access") + fh_text + " NFS_ACCESS_LOOKUP|NFS_ACCESS_EXECUTE"},
        {3, 4, cat({fh3, words({0x40})}), "-n", std::string(" access") + fh_text + " 0040"},
        {3, 4, cat({fh3, words({0})}), "-n", std::string(" access") + fh_text},
        {3, 6, cat({fh3, u64(0x100000000ull), words({4096})}), "-n",
         std::string(" read") + fh_text + " 4096 bytes @ 4294967296"},
        {2, 6, cat({fh2, words({8192, 1024, 0})}), "-n", std::string(" read") + fh_text + " 1024 bytes @ 8192"},
        {3, 7, cat({fh3, u64(512), words({100, 2, 100})}), "-n", std::string(" write") + fh_text + " 100 (100) bytes @ 512"},
        {3, 7, cat({fh3, u64(512), words({100, 2, 100})}), "-v -n",
         std::string(" write") + fh_text + " 100 (100) bytes @ 512 <filesync>"},
        {3, 7, cat({fh3, u64(512), words({100, 5, 100})}), "-v -n",
         std::string(" write") + fh_text + " 100 (100) bytes @ 512 <#5>"},
        {2, 8, cat({fh2, words({1, 2048, 300, 200})}), "-v -n",
         std::string(" write") + fh_text + " 200 (300) bytes @ 2048 (1)"},
        {3, 10, cat({fh3, name("ln"), sattr, name("target")}), "-n",
         std::string(" symlink") + fh_text + " \"ln\" ->\"target\""},
        {3, 10, cat({fh3, name("ln"), sattr, name("target")}), "-v -n",
         std::string(" symlink") + fh_text + " \"ln\" ->\"target\" mode 755"},
        {3, 10, cat({fh3, name("ln"), sattr, name("target")}), "-vv -n",
         std::string(" symlink") + fh_text + " \"ln\" ->\"target\" mode 755 atime 1.000002"},
        // a set size is a 64-bit number (RFC 1813 size3)
        {3, 10, cat({fh3, name("ln"), words({0, 1, 7, 0, 1}), u64(9), words({0, 0}), name("t")}), "-v -n",
         std::string(" symlink") + fh_text + " \"ln\" ->\"t\" uid 7"},
        {2, 13, cat({fh2, name("ln"), name("target")}), "-v -n", std::string(" symlink") + fh_text + " \"ln\" ->\"target\""},
        {3, 11, cat({fh3, name("dev"), words({4, 1, 0600, 0, 0, 0, 0, 0, 5, 1})}), "-n",
         std::string(" mknod") + fh_text + " \"dev\" CHR"},
        {3, 11, cat({fh3, name("dev"), words({4, 1, 0600, 0, 0, 0, 0, 0, 5, 1})}), "-v -n",
         std::string(" mknod") + fh_text + " \"dev\" CHR 5/1 mode 600"},
        {3, 11, cat({fh3, name("p"), words({7, 0, 0, 1, 9, 0, 0, 0})}), "-v -n",
         std::string(" mknod") + fh_text + " \"p\" FIFO gid 9"},
        {3, 11, cat({fh3, name("x"), words({9, 0, 0, 0, 0, 0, 0})}), "-n", std::string(" mknod") + fh_text + " \"x\" unk-ft 9"},
        {3, 14, cat({fh3, name("a"), fh3, name("b")}), "-n",
         std::string(" rename") + fh_text + " \"a\" ->" + fh_text + " \"b\""},
        {3, 15, cat({fh3, fh3, name("c")}), "-n", std::string(" link") + fh_text + " ->" + fh_text + " \"c\""},
        {3, 16, cat({fh3, u64(0xfffffffffffffffeull), verf, words({8192})}), "-n",
         std::string(" readdir") + fh_text + " 8192 bytes @ -2"},
        {3, 16, cat({fh3, u64(5), verf, words({8192})}), "-v -n",
         std::string(" readdir") + fh_text + " 8192 bytes @ 5 verf 0403020108070605"},
        {2, 16, cat({fh2, words({0xffffffff, 512})}), "-n", std::string(" readdir") + fh_text + " 512 bytes @ -1"},
        {3, 17, cat({fh3, u64(3), bytes(8, 0), words({1024, 8192})}), "-n",
         std::string(" readdirplus") + fh_text + " 1024 bytes @ 3"},
        {3, 17, cat({fh3, u64(3), verf, words({1024, 8192})}), "-v -n",
         std::string(" readdirplus") + fh_text + " 1024 bytes @ 3 max 8192 verf 0403020108070605"},
        {3, 21, cat({fh3, u64(10), words({20})}), "-n", std::string(" commit") + fh_text + " 20 bytes @ 10"},
        {3, 30, fh3, "-n", " proc-30"},
        // version 2 numbers are mapped: 17 statfs, 3 root, 10 remove
        {2, 17, fh2, "-n", std::string(" fsstat") + fh_text},
        {2, 3, fh2, "-n", " nop"},
        {2, 10, cat({fh2, name("gone")}), "-n", std::string(" remove") + fh_text + " \"gone\""},
        {2, 26, fh2, "-n", " proc-26"},
        // a program version other than 3 is decoded as version 2
        {4, 1, fh2, "-n", std::string(" getattr") + fh_text},
    };
    // The version, procedure and options are added to a failure because the rows share one
    // assertion and could not be told apart otherwise.
    for (const call_row &r : rows)
        EXPECT_EQ(request(rpc_call(7, r.version, r.procedure, r.args), r.options), r.text)
            << "v" << r.version << " proc " << r.procedure << " " << r.options;
}

TEST(Nfs, CredentialAndVerifierAreSkipped)
{
    // a 5-byte credential body is padded to 8, a 4-byte verifier follows
    bytes msg = cat({words({9, 0, 2, 100003, 3, 1, 1, 5}), from_hex("0102030405 000000"), words({1, 4, 0xaabbccdd}),
                     fh3});
    // The handle starts at byte 52: 32 bytes of words, 8 for the padded credential and 12 for the
    // verifier with its body. If the three padding bytes were not skipped, or the verifier length
    // were ignored, the handle would be read from the wrong place.
    EXPECT_EQ(request(msg), std::string(" getattr") + fh_text);
    // a credential or verifier length that is not below the message length
    bytes long_cred = words({9, 0, 2, 100003, 3, 1, 1, 400, 0});
    // The message is 36 bytes long and the credential claims 400. The procedure number lies before
    // the credential, so its name is still printed and only the arguments give way to the marker.
    EXPECT_EQ(request(long_cred), " getattr [|nfs]");
    bytes long_verf = words({9, 0, 2, 100003, 3, 1, 1, 0, 0, 400, 0});
    // The same outcome one field later: the empty credential is accepted, and the verifier's 400
    // is then too large for a message of 44 bytes.
    EXPECT_EQ(request(long_verf), " getattr [|nfs]");
}

TEST(Nfs, FileHandleLayouts)
{
    // The layout is guessed from the bytes, and each one splits the device differently. The word
    // 0x01020304 is 64,131844 when the upper 14 bits are the major number (SUNOS5) and 1,131844
    // when the upper 8 bits are (HPUX9). OSF reads it little-endian: 05003001 is 0x01300005, whose
    // upper 12 bits are 19 and whose lower 20 are 5. In the VMS rows the file number 77881 is
    // 0x13039, taken from bytes 27, 23 and 22, and a space ends the device name.
    const struct {
        const char *hex;
        const char *text;
    } rows[] = {
        {"00000000 00000803 00000000 00000457", " fh 8,3/1111"},
        {"00000000 00000803 00000000 80000001", " fh 8,3/-2147483647"},
        {"01020304 05060708 090a0b0c 0d0e0f10 11121314 15161718 191a1b1c 1d1e1f20",
         " fh Unknown/0102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F20"},
        {"0002ff00 00000000 00000000 00000000", " fh Unknown/0002FF0000000000000000000000000000000000000000000000000000000000"},
        // VMS: printable text from byte 1 names the device
        {"05444b41 31303000 00000000 00000000 00000000 00003930 00000001", " fh DKA100/77881"},
        {"05444b41 20313030 00000000 00000000 00000000 00003930 00000001", " fh DKA/77881"},
        {"01020304 00000001 000a0000 0000002a", " fh 64,131844/42"},   // SUNOS5
        {"01020304 00000000 000a0000 0000002a", " fh 1,131844/42"},    // HPUX9
        {"05003001 00000000 0c000000 2a000000", " fh 19,5/42"},        // OSF
        {"00001000 01000000 0c000000 2a000000", " fh 1,0/42"},         // OSF, first bytes zero
        {"07090000 00000000 00000000 2a000000", " fh 9,7/42"},         // BSD 4.4
        {"07090000 2a000001 00000000 00000000", " fh 9,7/16777258"},   // Ultrix
        {"07090000 2a000001 000a0000 00000000 00000000 00ff00ff", " fh 450,65536/0"},  // SUNOS5, not Ultrix
        {"07090000 2a000001 00000000 00000000 00000000 00ff00ff", " fh Unknown/070900002A00000100000000000000000000000000FF00FF0000000000000000"},
        {"00000304 00080000 0000002a 00000000", " fh 3,4/42"},         // IRIX4
        {"00000304 01010000 00000000 0000002a", " fh 3,4/42"},         // SUNOS4
    };
    for (const auto &r : rows) {
        bytes h = from_hex(r.hex);
        // The rows list only the leading words. A version 2 handle has a fixed size of 32 bytes,
        // so the rest is filled with zeros, and these zeros take part in telling the layouts
        // apart.
        h.resize(32, 0);
        EXPECT_EQ(request(rpc_call(1, 2, 1, h)), std::string(" getattr") + r.text) << r.hex;
    }
    // A version 3 handle shorter than the probed bytes: zeros behind it,
    // and the hex text of an unknown one ends with the handle.
    EXPECT_EQ(request(rpc_call(1, 3, 1, cat({words({8}), from_hex("0102030405060708")}))),
              " getattr fh Unknown/0102030405060708");
    // With no handle bytes at all the probe sees only zeros, which is read as the layout with a
    // zero first word, device 0,0 and inode 0.
    EXPECT_EQ(request(rpc_call(1, 3, 1, words({0}))), " getattr fh 0,0/0");
    // a length that is not a multiple of 4 counts whole words only
    EXPECT_EQ(request(rpc_call(1, 3, 3, cat({words({7}), from_hex("01020304"), name("n")}))),
              " lookup fh Unknown/01020304 \"n\"");
    // -u: the words least significant byte first
    EXPECT_EQ(request(rpc_call(1, 2, 1, fh2), "-n -u"), " getattr fh[0:3080000:0:57040000:0:0:0:0]");
    // In the raw form an empty handle has no words to list, so the brackets stay empty where the
    // decoded form above gives 0,0/0.
    EXPECT_EQ(request(rpc_call(1, 3, 1, words({0})), "-n -u"), " getattr fh[]");
}

// The results are the bytes after the accepted reply header, usually starting with the NFS status
// word, and the text is what reply() returns after the length.
struct reply_row {
    uint32_t version, procedure;
    bytes results;
    const char *options;
    std::string text;
};

// The call is sent without arguments, because decoding a reply needs only the version and
// procedure remembered from it. Both messages carry xid 77 so that they match.
void check_replies(const std::vector<reply_row> &rows)
{
    for (const reply_row &r : rows)
        EXPECT_EQ(reply(rpc_call(77, r.version, r.procedure, {}), rpc_reply(77, r.results), r.options), r.text)
            << "v" << r.version << " proc " << r.procedure << " " << r.options;
}

TEST(Nfs, AttributeAndLookupReplies)
{
    // The detail of attributes depends on the procedure as well as on the options: getattr keeps
    // the short form even at -vv, while lookup prints none at first, the short form at -v and the
    // long form at -vv. A failed version 3 lookup can still carry the directory's attributes after
    // the status. Version 3 readlink has optional attributes before its text and version 2 has
    // not, hence the additional flag word.
    check_replies({
        {3, 1, cat({words({0}), fattr3}), "-n", std::string(" getattr") + fattr3_v1},
        {3, 1, cat({words({0}), fattr3}), "-vv -n", std::string(" getattr") + fattr3_v1},
        {2, 1, cat({words({0}), fattr2}), "-n", std::string(" getattr") + fattr2_v1},
        {3, 1, words({2}), "-n", " getattr ERROR: No such file or directory"},
        {3, 1, words({12345}), "-n", " getattr ERROR: unk 12345"},
        {3, 2, cat({words({0}), wcc_full}), "-n", " setattr"},
        {3, 2, cat({words({0}), wcc_full}), "-v -n", std::string(" setattr POST:") + fattr3_v1},
        {3, 2, cat({words({0}), wcc_full}), "-vv -n",
         std::string(" setattr PRE: sz 100 mtime 5.000006 ctime 7.000008 POST:") + fattr3_v2},
        {2, 2, cat({words({0}), fattr2}), "-vv -n", std::string(" setattr") + fattr2_v1},
        {3, 3, cat({words({0}), fh3, words({1}), fattr3, no_attr}), "-n", std::string(" lookup") + fh_text},
        {3, 3, cat({words({0}), fh3, words({1}), fattr3, no_attr}), "-v -n", std::string(" lookup") + fh_text + fattr3_v1},
        {3, 3, cat({words({0}), fh3, words({1}), fattr3, words({1}), fattr3}), "-vv -n",
         std::string(" lookup") + fh_text + fattr3_v2 + " post dattr:" + fattr3_v2},
        {3, 3, cat({words({2}), no_attr}), "-n", " lookup ERROR: No such file or directory"},
        {3, 3, cat({words({2}), words({1}), fattr3}), "-vv -n",
         std::string(" lookup ERROR: No such file or directory post dattr:") + fattr3_v2},
        {2, 4, cat({words({0}), fh2, fattr2}), "-n", std::string(" lookup") + fh_text},
        {2, 4, cat({words({0}), fh2, fattr2}), "-vv -n", std::string(" lookup") + fh_text + fattr2_v2},
        {2, 4, words({70}), "-n", " lookup ERROR: Stale NFS file handle"},
        {3, 4, cat({words({0}), no_attr, words({0x1f})}), "-n", " access c 001f"},
        {3, 4, cat({words({0}), no_attr, words({0x1f})}), "-v -n", " access attr: c 001f"},
        {3, 4, cat({words({13}), no_attr}), "-v -n", " access ERROR: Permission denied attr:"},
        {3, 5, cat({words({0}), no_attr, name("/tmp")}), "-n", " readlink \"/tmp\""},
        {2, 5, cat({words({0}), name("/tmp")}), "-n", " readlink \"/tmp\""},
        {3, 5, words({22}), "-n", " readlink ERROR: Invalid argument"},
    });
    // -q drops the error text and the attributes of a GETATTR reply
    // (reached through -T rpc, which ignores -q).
    reset_nfs_calls();
    // No reset separates this run from the next one. The remembered call outlives a run and its
    // options, and the replies printed below depend on that.
    print_packets(DLT_EN10MB, {{call_frame(rpc_call(5, 3, 1, fh3))}}, "-n");
    // Both replies are matched to the one stored call, so using it for a reply does not remove it.
    auto later = print_packets(DLT_EN10MB,
                               {{reply_frame(rpc_reply(5, cat({words({0}), fattr3})))},
                                {reply_frame(rpc_reply(5, words({2})))}},
                               "-n -q -T rpc");
    EXPECT_EQ(later[0], "IP 10.0.0.2.2049 > 10.0.0.1.5: reply ok 112 getattr");
    // The length 28 is the 24-byte header and the status word. Status 2 would normally add an
    // error text, which is absent here.
    EXPECT_EQ(later[1], "IP 10.0.0.2.2049 > 10.0.0.1.5: reply ok 28 getattr");
}

TEST(Nfs, DataAndDirectoryReplies)
{
    bytes verf = from_hex("0102030405060708");
    // At plain detail most procedures print just their name or handle, and the optional parts
    // appear with -v and -vv. In the create replies the word after the status says whether a
    // handle follows; with zero there, nothing more is printed even at -vv. A write reply holds
    // the count and then the commit level, so 50 and 1 give "50 bytes <datasync>". The spaces in
    // the version 2 readdir texts are intended: the separator before "eof" is printed even when
    // the end flag is zero.
    check_replies({
        {3, 6, cat({words({0}), no_attr, words({100, 1})}), "-n", " read"},
        {3, 6, cat({words({0}), no_attr, words({100, 1})}), "-v -n", " read 100 bytes EOF"},
        {3, 6, cat({words({0}), words({1}), fattr3, words({100, 0})}), "-v -n", std::string(" read") + fattr3_v1 + " 100 bytes"},
        {3, 6, cat({words({5}), no_attr}), "-v -n", " read ERROR: Input/output error"},
        {2, 6, cat({words({0}), fattr2}), "-v -n", std::string(" read") + fattr2_v1},
        {3, 7, cat({words({0}), wcc_none, words({50, 1}), verf}), "-n", " write"},
        {3, 7, cat({words({0}), wcc_none, words({50, 1}), verf}), "-v -n", " write POST: 50 bytes"},
        {3, 7, cat({words({0}), wcc_none, words({50, 1}), verf}), "-vv -n", " write PRE: POST: 50 bytes <datasync>"},
        {3, 7, cat({words({28}), wcc_none}), "-v -n", " write ERROR: No space left on device POST:"},
        {2, 8, cat({words({0}), fattr2}), "-vv -n", std::string(" write") + fattr2_v2},
        {3, 8, cat({words({0}), words({1}), fh3, no_attr, wcc_none}), "-n", std::string(" create") + fh_text},
        {3, 8, cat({words({0}), words({1}), fh3, words({1}), fattr3, wcc_none}), "-v -n",
         std::string(" create") + fh_text + fattr3_v1},
        {3, 8, cat({words({0}), words({1}), fh3, no_attr, wcc_none}), "-vv -n",
         std::string(" create") + fh_text + " dir attr: PRE: POST:"},
        {3, 8, cat({words({0}), words({0}), no_attr, wcc_none}), "-vv -n", " create"},
        {3, 9, cat({words({17}), wcc_none}), "-v -n", " mkdir ERROR: File exists POST:"},
        {2, 14, cat({words({0}), fh2, fattr2}), "-v -n", std::string(" mkdir") + fh_text + fattr2_v1},
        {3, 10, cat({words({0}), words({1}), fh3, no_attr, wcc_none}), "-n", std::string(" symlink") + fh_text},
        {2, 13, words({30}), "-n", " symlink ERROR: Read-only file system"},
        {3, 11, cat({words({0}), words({1}), fh3, no_attr, wcc_none}), "-n", std::string(" mknod") + fh_text},
        {3, 12, cat({words({0}), wcc_none}), "-v -n", " remove POST:"},
        {2, 15, words({66}), "-n", " rmdir ERROR: Directory not empty"},
        {3, 14, cat({words({0}), wcc_none, wcc_none}), "-n", " rename"},
        {3, 14, cat({words({0}), wcc_none, wcc_none}), "-v -n", " rename from: POST: to: POST:"},
        {2, 11, words({18}), "-v -n", " rename ERROR: Cross-device link"},
        {3, 15, cat({words({0}), no_attr, wcc_none}), "-n", " link"},
        {3, 15, cat({words({0}), no_attr, wcc_none}), "-v -n", " link file POST: dir: POST:"},
        {3, 16, cat({words({0}), no_attr, verf}), "-n", " readdir"},
        {3, 16, cat({words({0}), no_attr, verf}), "-v -n", " readdir POST: verf 0403020108070605"},
        {3, 16, cat({words({10003}), no_attr}), "-v -n", " readdir ERROR: READDIR/READDIRPLUS cookie is stale POST:"},
        {3, 17, cat({words({0}), no_attr, verf}), "-v -n", " readdirplus POST: verf 0403020108070605"},
        {2, 16, cat({words({0}), words({0x10, 20, 1})}), "-n", " readdir offset 0x10 size 20  eof"},
        {2, 16, cat({words({0}), words({0x10, 20, 0})}), "-n", " readdir offset 0x10 size 20 "},
        {3, 21, cat({words({0}), wcc_none, verf}), "-v -n", " commit POST:"},
        {3, 0, {}, "-n", " null"},
        {2, 7, {}, "-n", " nop"},
    });
}

TEST(Nfs, FileSystemReplies)
{
    // Six 64-bit counters, for bytes and then files as total, free and available, followed by one
    // word: 52 bytes.
    bytes fsstat3 = cat({u64(1000), u64(500), u64(400), u64(10), u64(5), u64(4), words({0})});
    // Seven transfer sizes in the order rtmax, rtpref, rtmult, wtmax, wtpref, wtmult, dtpref, then
    // the largest file size, the time step and the property bits, 48 bytes in all. The multiples
    // are printed later than they are read and only with -v. The size 1 << 40 appears as
    // 1099511627776, the step of 0 and 1 as 0.000001, and the property word 0x1b not at all.
    bytes fsinfo = cat({words({65536, 32768, 4096, 65536, 32768, 4096, 8192}), u64(1ull << 40), words({0, 1, 0x1b})});
    // Link and name limits, then the flags notrunc, chownres, igncase and keepcase. Each flag has
    // its own separator even when its name is left out, so 1, 0, 0, 1 prints three spaces between
    // "notrunc" and "keepcase".
    bytes pathconf = words({32000, 255, 1, 0, 0, 1});
    check_replies({
        {3, 18, cat({words({0}), no_attr, fsstat3}), "-n", " fsstat tbytes 1000 fbytes 500 abytes 400"},
        {3, 18, cat({words({0}), no_attr, fsstat3}), "-v -n",
         " fsstat POST: tbytes 1000 fbytes 500 abytes 400 tfiles 10 ffiles 5 afiles 4 invar 0"},
        {3, 18, cat({words({0}), words({1}), fattr3, fsstat3}), "-n", " fsstat tbytes 1000 fbytes 500 abytes 400"},
        {3, 18, cat({words({70}), no_attr}), "-v -n", " fsstat ERROR: Stale NFS file handle POST:"},
        {2, 17, cat({words({0}), words({8192, 1024, 100, 50, 40})}), "-n",
         " fsstat tsize 8192 bsize 1024 blocks 100 bfree 50 bavail 40"},
        {2, 17, words({5}), "-v -n", " fsstat ERROR: Input/output error"},
        {3, 19, cat({words({0}), no_attr, fsinfo}), "-n",
         " fsinfo rtmax 65536 rtpref 32768 wtmax 65536 wtpref 32768 dtpref 8192"},
        {3, 19, cat({words({0}), no_attr, fsinfo}), "-v -n",
         " fsinfo POST: rtmax 65536 rtpref 32768 wtmax 65536 wtpref 32768 dtpref 8192 rtmult 4096 wtmult 4096"
         " maxfsz 1099511627776 delta 0.000001 "},
        {3, 19, cat({words({10006}), no_attr}), "-n", " fsinfo ERROR: Unspecified error on server"},
        {3, 20, cat({words({0}), no_attr, pathconf}), "-n", " pathconf linkmax 32000 namemax 255 notrunc   keepcase"},
        {3, 20, cat({words({0}), no_attr, words({1, 14, 0, 1, 1, 0})}), "-v -n",
         " pathconf POST: linkmax 1 namemax 14  chownres igncase "},
    });
}

TEST(Nfs, RejectedAndFailedReplies)
{
    // None of the rows below sends a call, so after this the memory stays empty and the last row
    // shows an accepted reply that cannot be decoded.
    reset_nfs_calls();
    // The third word is 1 for a rejected reply and the fourth the reason: 0 carries the lowest and
    // highest supported RPC version, shown as (2-3), and 1 an authentication code. ERR is followed
    // by the message length. A code without a text is shown as a number, and a missing word gives
    // the marker after whatever was printed before it.
    const struct {
        bytes msg;
        const char *text;
    } rows[] = {
        {words({3, 1, 1, 0, 2, 3}), "NFS reply xid 3 reply ERR 24: RPC Version mismatch (2-3)"},
        {words({3, 1, 1, 1, 5}), "NFS reply xid 3 reply ERR 20: Auth Credentials are too weak"},
        {words({3, 1, 1, 1, 9}), "NFS reply xid 3 reply ERR 20: Auth Invalid failure code 9"},
        {words({3, 1, 1, 7}), "NFS reply xid 3 reply ERR 16: Unknown reason for rejecting rpc message 7"},
        {words({3, 1, 1}), "NFS reply xid 3 reply ERR 12:  [|nfs]"},
        {words({3, 1, 1, 0, 2}), "NFS reply xid 3 reply ERR 20:  [|nfs]"},
        {words({3, 1, 5}), "NFS reply xid 3 reply Unknown rpc response code=5 12"},
        {words({3, 1}), "NFS reply xid 3  [|nfs]"},
        // no call seen: the status and the length only
        {rpc_reply(3, cat({words({0}), fattr3})), "NFS reply xid 3 reply ok 112"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(from_nfs(print_packet(DLT_EN10MB, reply_frame(r.msg), "-n")), r.text);

    // A failed accept status ends the reply without the truncation marker.
    bytes call = rpc_call(4, 3, 1, fh3);
    // The procedure name comes first, because the call was matched before the accept status was
    // read. Status 9 in the next check has no name and is printed as a number.
    EXPECT_EQ(reply(call, rpc_reply(4, {}, 1)), " getattr PROG_UNAVAIL");
    EXPECT_EQ(reply(call, rpc_reply(4, {}, 9)), " getattr ar_stat 9");
    // The verifier claims 400 bytes in a message of 24, so the accept status cannot be located and
    // the marker takes its place.
    EXPECT_EQ(reply(call, words({4, 1, 0, 0, 400, 0})), " getattr [|nfs]");
    // So does a parse cut off after an error status; without one it marks.
    bytes lookup = rpc_call(4, 3, 3, {});
    EXPECT_EQ(reply(lookup, rpc_reply(4, words({2})), "-vv -n"), " lookup ERROR: No such file or directory post dattr:");
    // With status 0 a handle has to follow and is missing, so the message counts as cut off. The
    // check above has the same length but an error status, which ends the text normally.
    EXPECT_EQ(reply(lookup, rpc_reply(4, words({0})), "-vv -n"), " lookup [|nfs]");
}

TEST(Nfs, RepliesMatchTheirCalls)
{
    bytes getattr = rpc_call(1, 3, 1, fh3);
    bytes answer = rpc_reply(1, cat({words({0}), fattr3}));
    // The frames are printed in the given order after a reset and only the last text is returned,
    // so the reply under test has to be the final frame.
    auto run = [](const std::vector<bytes> &frames) {
        std::vector<test_packet> packets;
        for (const bytes &f : frames)
            packets.push_back({f});
        reset_nfs_calls();
        return from_nfs(print_packets(DLT_EN10MB, packets, "-n").back());
    };
    // The two expected texts differ only in what follows the length. An unmatched reply is still
    // printed, but without the procedure name and results.
    const std::string decoded = std::string("NFS reply xid 1 reply ok 112 getattr") + fattr3_v1;
    const std::string undecoded = "NFS reply xid 1 reply ok 112";
    EXPECT_EQ(run({call_frame(getattr), reply_frame(answer)}), decoded);
    // another server, or the reply to another client
    EXPECT_EQ(run({call_frame(getattr), reply_frame(answer, {10, 0, 0, 3})}), undecoded);
    // The server and the xid agree here, so it is the client address alone that prevents the
    // match.
    EXPECT_EQ(run({call_frame(getattr), reply_frame(answer, {10, 0, 0, 2}, {10, 0, 0, 9})}), undecoded);
    // a call whose reply returns the other way round does not match
    EXPECT_EQ(run({call_frame(getattr, {10, 0, 0, 2}, {10, 0, 0, 1}), reply_frame(answer)}), undecoded);

    // The ring keeps the last 64 calls.
    std::vector<bytes> frames = {call_frame(getattr)};
    // Xids 100 to 162 are 63 calls. Together with the getattr they fill the 64 places exactly, so
    // the oldest call is still there.
    for (uint32_t xid = 100; xid < 163; ++xid)
        frames.push_back(call_frame(rpc_call(xid, 3, 0, {})));
    frames.push_back(reply_frame(answer));
    EXPECT_EQ(run(frames), decoded);
    // The reply at the end is replaced by a 65th call, which pushes out the getattr, and the reply
    // is then added again to look for it.
    frames.back() = call_frame(rpc_call(163, 3, 0, {}));
    frames.push_back(reply_frame(answer));
    EXPECT_EQ(run(frames), undecoded);
    // the later of two calls with one xid answers first found from the hint
    EXPECT_EQ(run({call_frame(rpc_call(1, 3, 0, {})), call_frame(getattr), reply_frame(rpc_reply(1, {}))}),
              "NFS reply xid 1 reply ok 24 null");

    // IPv6: the 16-byte addresses, and no match across IP versions.
    const bytes client6 = from_hex("20010db8000000000000000000000001");
    const bytes server6 = from_hex("20010db8000000000000000000000002");
    // Builds an Ethernet frame with type 0x86dd and a plain IPv6 header. The segment length goes
    // into that header, so the segment has to be complete before it is passed in.
    auto v6 = [](const bytes &src, const bytes &dst, const bytes &seg) {
        bytes b = ether(0x86dd);
        put_bytes(b, ipv6(17, src, dst, unsigned(seg.size())));
        put_bytes(b, seg);
        return b;
    };
    bytes call6 = v6(client6, server6, udp(800, 2049, getattr));
    EXPECT_EQ(run({call6, v6(server6, client6, udp(2049, 800, answer))}), decoded);
    // The reply comes from the right server but goes to the server's own address instead of the
    // client's.
    EXPECT_EQ(run({call6, v6(server6, server6, udp(2049, 800, answer))}), undecoded);
    // Same xid, message and ports, but the addresses are IPv4 while the remembered call used IPv6.
    EXPECT_EQ(run({call6, reply_frame(answer)}), undecoded);
}

TEST(Nfs, ForcedRpcType)
{
    // Port 111 is not the NFS port, so the output depends on the -T rpc option choosing the
    // printer.
    auto show = [](const bytes &msg, const char *options, uint16_t sport = 1023, uint16_t dport = 111) {
        return print_packet(DLT_EN10MB, eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(sport, dport, msg)), options);
    };
    // the program and version of the call header (a getport's arguments
    // are not printed)
    bytes getport = rpc_call(0x1234, 2, 3, words({100003, 3, 17, 0}), 100000);
    // The length is 48 bytes of header and 16 of arguments. The xid takes the place of the source
    // port and is written in hex, and 0x6f is the destination port 111.
    EXPECT_EQ(show(getport, "-n -T rpc"), "IP 10.0.0.1.0x1234 > 10.0.0.2.0x6f: 64 getport 100000.2");
    // A call shows its xid in hex and a reply in decimal, which is why 0xab appears as 171 in the
    // reply rows. The RPC version is mentioned only when it is not 2, and 0x12345678 is 305419896.
    // With the xid alone captured the address line can still be printed, but with two bytes there
    // is no xid, and only the marker remains.
    const struct {
        bytes msg;
        const char *options;
        const char *text;
    } rows[] = {
        {rpc_call(0x1234, 2, 4, {}, 100000), "-n -T rpc", "IP 10.0.0.1.0x1234 > 10.0.0.2.0x6f: 48 dump"},
        {rpc_call(0x1234, 2, 9, {}, 100000), "-n -T rpc", "IP 10.0.0.1.0x1234 > 10.0.0.2.0x6f: 48  proc #9"},
        {rpc_call(0x1234, 2, 1, {}, 0x12345678, 3), "-n -T rpc",
         "IP 10.0.0.1.0x1234 > 10.0.0.2.0x6f: 48 set [rpcver 3] 305419896.2"},
        // without -n: the service name, and "#" and the number of a
        // program without a name
        {rpc_call(0xab, 1, 2, {}, 0x12345678), "-T rpc", "IP 10.0.0.1.0xab > 10.0.0.2.sunrpc: 48 unset #305419896.1"},
        {words({0xab, 0, 2}), "-n -T rpc", "IP [|rpc]"},
        // anything but a call is an NFS reply with an address line: the
        // network header's source with the NFS port, its destination with
        // the xid
        {words({0xab, 1, 0, 0, 0, 0}), "-n -T rpc", "IP 10.0.0.1.2049 > 10.0.0.2.171: reply ok 24"},
        {words({0xab, 1, 0, 0, 0, 0}), "-T rpc", "IP 10.0.0.1.nfs > 10.0.0.2.171: reply ok 24"},
        {words({0xab, 2}), "-n -T rpc", "IP 10.0.0.1.2049 > 10.0.0.2.171:  [|nfs]"},
        {words({0xab}), "-n -T rpc", "IP 10.0.0.1.2049 > 10.0.0.2.171:  [|nfs]"},
        {from_hex("0000"), "-n -T rpc", "IP  [|nfs]"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(show(r.msg, r.options), r.text) << r.options;
}

TEST(Nfs, OverTcp)
{
    // The source and destination are given separately from the ports, so both have to be swapped
    // by hand for a reply. The flags 0x18 are PSH and ACK.
    auto seg = [](unsigned sport, unsigned dport, const bytes &data, std::initializer_list<uint8_t> src,
                  std::initializer_list<uint8_t> dst) {
        return eth_ipv4(6, src, dst, tcp(sport, dport, 1, 1, 0x18, 100, {}, data));
    };
    bytes call = rpc_call(21, 3, 1, fh3);
    bytes answer = rpc_reply(21, cat({words({0}), fattr3}));
    reset_nfs_calls();
    // All three segments go through one run, since both replies rely on the call in the first one.
    // The top bit of a record marker means last fragment and the remaining bits are its length:
    // the second marker claims 0xff = 255 bytes over a reply of 112, and the third 0x18 = 24, just
    // the reply header.
    auto texts = print_packets(DLT_EN10MB,
                               {{seg(900, 2049, cat({words({0x80000000u | unsigned(call.size())}), call}), {10, 0, 0, 1},
                                     {10, 0, 0, 2})},
                                {seg(2049, 900, cat({words({0x800000ffu}), answer}), {10, 0, 0, 2}, {10, 0, 0, 1})},
                                {seg(2049, 900, cat({words({0x80000018u}), answer}), {10, 0, 0, 2}, {10, 0, 0, 1})}},
                               "-n -S");
    // the fragment length, lowered to what the segment holds
    EXPECT_EQ(from_nfs(texts[0]), std::string("NFS request xid 21 84 getattr") + fh_text);
    // The 255 of the marker has become 112, the bytes that follow it in the segment.
    EXPECT_EQ(from_nfs(texts[1]), std::string("NFS reply xid 21 reply ok 112 getattr") + fattr3_v1);
    // the record's length is the message length shown; the results are read
    // as far as they were captured
    EXPECT_EQ(from_nfs(texts[2]), "NFS reply xid 21 reply ok 24 getattr" + std::string(fattr3_v1));
}

// Every captured length of calls and replies of every procedure, at each
// detail level: the checked build aborts on a read past the capture, and a
// cut-off message ends in the marker (or in an error text).
TEST(Nfs, TruncationSweep)
{
    // Every optional attribute is set: mode, uid 1, gid 2, size 9 and both times given by the
    // client. This is the longest form, 15 words, and gives the cuts the most fields to fall into.
    bytes sattr = words({1, 0755, 1, 1, 1, 2, 1, 0, 9, 2, 1, 2, 2, 3, 4});
    bytes verf = from_hex("0102030405060708");
    // The list includes one getattr whose handle claims 30 bytes while only 26 follow, so the
    // length in the message reaches past the data even before any cut. The order matters to the
    // TCP case at the end of this test, which picks an entry by index.
    std::vector<bytes> calls = {
        rpc_call(1, 3, 1, fh3),
        rpc_call(1, 3, 3, cat({fh3, name("name")})),
        rpc_call(1, 3, 4, cat({fh3, words({0x3f})})),
        rpc_call(1, 3, 6, cat({fh3, u64(1), words({2})})),
        rpc_call(1, 2, 6, cat({fh2, words({1, 2, 3})})),
        rpc_call(1, 3, 7, cat({fh3, u64(1), words({2, 2, 2})})),
        rpc_call(1, 2, 8, cat({fh2, words({1, 2, 3, 4})})),
        rpc_call(1, 3, 10, cat({fh3, name("ln"), sattr, name("target")})),
        rpc_call(1, 3, 11, cat({fh3, name("dev"), words({3}), sattr, words({1, 2})})),
        rpc_call(1, 3, 14, cat({fh3, name("a"), fh3, name("b")})),
        rpc_call(1, 3, 15, cat({fh3, fh3, name("c")})),
        rpc_call(1, 3, 16, cat({fh3, u64(1), verf, words({2})})),
        rpc_call(1, 2, 16, cat({fh2, words({1, 2})})),
        rpc_call(1, 3, 17, cat({fh3, u64(1), verf, words({2, 3})})),
        rpc_call(1, 3, 21, cat({fh3, u64(1), words({2})})),
        rpc_call(1, 3, 1, cat({words({30}), from_hex("05444b41 31303000 00000000 00000000 00000000 00393000 0000")})),
    };
    for (const bytes &c : calls)
        for (const char *options : {"-n", "-v -n", "-vv -n", "-n -u"}) {
            // Starting at the header size makes the index equal to the number of RPC bytes
            // captured.
            std::vector<std::string> texts = every_cut({}, call_frame(c), udp_headers, options);
            // Shorter cuts are still printed, and so exercised, but their text is not checked
            // until the xid and message type are both present at 8 bytes.
            for (unsigned cut = 8; cut < c.size(); ++cut) {
                // A cut may fall in bytes that this detail level does not print, such as the
                // attributes of a symlink at -n. The text can then equal the full one and needs no
                // marker.
                if (texts[cut] != texts.back()) {
                    EXPECT_TRUE(ends_marked(texts[cut])) << options << " " << cut << ": " << texts[cut];
                }
            }
        }

    bytes post = cat({words({1}), fattr3});
    bytes wcc = wcc_full;
    // Blocks filled with the byte 1 have the exact size of their results, such as 52 for version 3
    // fsstat, and make every flag in them nonzero. The values themselves do not matter, since each
    // cut is compared only with the text of the whole reply.
    const struct {
        uint32_t version, procedure;
        bytes results;
    } replies[] = {
        {3, 1, cat({words({0}), fattr3})},
        {2, 1, cat({words({0}), fattr2})},
        {3, 2, cat({words({0}), wcc})},
        {3, 3, cat({words({0}), fh3, post, post})},
        {3, 3, cat({words({2}), post})},
        {2, 4, cat({words({0}), fh2, fattr2})},
        {3, 4, cat({words({0}), post, words({0x1f})})},
        {3, 5, cat({words({0}), post, name("/x")})},
        {3, 6, cat({words({0}), post, words({1, 1})})},
        {3, 7, cat({words({0}), wcc, words({1, 1}), verf})},
        {3, 8, cat({words({0}), words({1}), fh3, post, wcc})},
        {3, 8, cat({words({17}), wcc})},
        {3, 14, cat({words({0}), wcc, wcc})},
        {3, 15, cat({words({0}), post, wcc})},
        {3, 16, cat({words({0}), post, verf})},
        {2, 16, cat({words({0}), words({1, 2, 3})})},
        {3, 18, cat({words({0}), post, bytes(52, 1)})},
        {2, 17, cat({words({0}), bytes(20, 1)})},
        {3, 19, cat({words({0}), post, bytes(48, 1)})},
        {3, 20, cat({words({0}), post, bytes(24, 1)})},
        {3, 21, cat({words({0}), wcc, verf})},
    };
    for (const auto &r : replies) {
        bytes call = rpc_call(9, r.version, r.procedure, {});
        bytes msg = rpc_reply(9, r.results);
        for (const char *options : {"-n", "-v -n", "-vv -n"}) {
            // The call is printed once in front and stays remembered, so every cut of the reply is
            // decoded and not just reported by its length.
            std::vector<std::string> texts = every_cut({call_frame(call)}, reply_frame(msg), udp_headers, options);
            // The checks start at 12 bytes, when the xid, the message type and the reply status
            // are captured.
            for (unsigned cut = 12; cut < msg.size(); ++cut) {
                if (texts[cut] != texts.back()) {
                    // An error text is accepted as well, because a parse that runs out after an
                    // error status ends without the marker.
                    EXPECT_TRUE(ends_marked(texts[cut]) || texts[cut].find(" ERROR: ") != std::string::npos)
                        << options << " " << cut << ": " << texts[cut];
                }
            }
        }
    }
    // the -T rpc printers and TCP records at every length
    bytes getport = rpc_call(5, 2, 3, words({100003, 3, 17, 0}), 100000);
    bytes ok = rpc_reply(5, words({0}));
    // The returned texts are ignored on purpose; printing every cut to its end is the test. The
    // cuts start at 0, so they also fall inside the Ethernet, IP and UDP headers, and the two
    // source ports include the NFS port.
    for (const bytes &m : {getport, ok})
        for (unsigned sport : {1023u, 2049u})
            every_cut({}, eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(sport, 111, m)), 0, "-n -T rpc");
    // Entry 9 is the rename call, which holds two handles and two names in 136 bytes. Adding a
    // call in front of it in the list would change what is tested here. The marker gives the true
    // length with the last-fragment bit set.
    bytes record = cat({words({0x80000000u | unsigned(calls[9].size())}), calls[9]});
    // Cutting from 0 covers the TCP header and the record marker as well as the message, at the
    // highest detail level used here.
    every_cut({}, eth_ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, tcp(900, 2049, 1, 1, 0x18, 100, {}, record)), 0, "-vv -n");
}

} // namespace
