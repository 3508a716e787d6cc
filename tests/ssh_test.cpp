// SSH transport printer on an OpenSSH key exchange: identification strings,
// the clear-text packets by name and with their fields at -v, NEWKEYS
// remembered per direction, and segments that are not recognisable left
// alone.
#include "tests/builders.h"
#include "tests/harness.h"
#include "tests/ssh_captures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The text after the TCP layer of the captured frames (which carry
// timestamps) and of the built ones (no options).
const char *const captured_mark = "], length ";
// The built segments have a window of 512 and no options, so the window field comes directly
// before the length. The text after either mark starts with the TCP payload length, which is why
// each expected string opens with a number such as 16 or 1088.
const char *const built_mark = "win 512, length ";

// A segment from 192.0.2.1.40000 to 192.0.2.2.22 (or back, with from_server).
bytes ssh_segment(const bytes &payload, bool from_server = false)
{
    // Port 22 is always the server's, so swapping the ports together with the addresses below
    // yields the reverse direction of the same connection, not a second connection.
    unsigned sport = from_server ? 22 : 40000, dport = from_server ? 40000 : 22;
    if (from_server)
        return eth_ipv4(6, {192, 0, 2, 2}, {192, 0, 2, 1}, tcp(sport, dport, 1, 1, 0x18, 512, {}, payload));
    return eth_ipv4(6, {192, 0, 2, 1}, {192, 0, 2, 2}, tcp(sport, dport, 1, 1, 0x18, 512, {}, payload));
}

// The TCP payload of a captured frame (Ethernet, IPv4, TCP with 12 bytes
// of timestamp option), its first n bytes when n is given.
bytes captured_payload(const char *frame, size_t n = ~size_t(0))
{
    bytes f = from_hex(frame);
    // The offset 66 is 14 bytes of Ethernet, 20 of IPv4, 20 of TCP and 12 of options. A frame with
    // other header sizes would give the wrong bytes, and one shorter than 66 bytes would make the
    // iterator range invalid.
    bytes p(f.begin() + 66, f.end());
    // The default n is the largest size_t, so the comparison fails and the whole payload is kept.
    // An n beyond the payload also leaves it as it is instead of growing it with zeros.
    if (n < p.size())
        p.resize(n);
    return p;
}

// An SSH string: length, bytes.
void put_string(bytes &b, const std::string &s)
{
    // The length is a 32-bit count with no terminator after the bytes, so an empty string is four
    // zero bytes and a string may contain NUL.
    put32(b, uint32_t(s.size()));
    for (char ch : s)
        put8(b, uint8_t(ch));
}

// A clear-text binary packet around a payload, padded to a multiple of 8
// with at least 4 bytes of padding, as RFC 4253 section 6 has it.
bytes clear_packet(const bytes &payload)
{
    // The 5 stands for the packet length field and the padding length byte. The first result lies
    // between 1 and 8, and adding 8 to those below 4 gives a final range of 4 to 11. For a
    // one-byte NEWKEYS payload, 6 % 8 leaves 2, which becomes 10, and the packet takes 4 + 1 + 1 +
    // 10 = 16 bytes.
    unsigned pad = 8 - (5 + payload.size()) % 8;
    if (pad < 4)
        pad += 8;
    bytes b;
    // The packet length leaves out its own four bytes but counts the padding length byte. That is
    // why a 16-byte segment is expected to print as "length 12".
    put32(b, uint32_t(1 + payload.size() + pad));
    put8(b, pad);
    put_bytes(b, payload);
    // Zero padding keeps the built packets the same from run to run. None of the expected texts
    // show the padding bytes, only their number.
    for (unsigned i = 0; i < pad; ++i)
        put8(b, 0);
    return b;
}

// These lines follow the cookie line in the -v output of the captured KEXINIT. An empty list
// prints its length without a colon, as the two language lists show, and the two fields after the
// lists share the last line.
const char *const server_kexinit_lists =
    "\n\t  kex_algorithms, length 317: sntrup761x25519-sha512,sntrup761x25519-sha512@openssh.com,curve25519-sha256,"
    "curve25519-sha256@libssh.org,ecdh-sha2-nistp256,ecdh-sha2-nistp384,ecdh-sha2-nistp521,"
    "diffie-hellman-group-exchange-sha256,diffie-hellman-group16-sha512,diffie-hellman-group18-sha512,"
    "diffie-hellman-group14-sha256,kex-strict-s-v00@openssh.com"
    "\n\t  server_host_key_algorithms, length 11: ssh-ed25519"
    "\n\t  encryption_algorithms_client_to_server, length 108: chacha20-poly1305@openssh.com,aes128-ctr,aes192-ctr,"
    "aes256-ctr,aes128-gcm@openssh.com,aes256-gcm@openssh.com"
    "\n\t  encryption_algorithms_server_to_client, length 108: chacha20-poly1305@openssh.com,aes128-ctr,aes192-ctr,"
    "aes256-ctr,aes128-gcm@openssh.com,aes256-gcm@openssh.com"
    "\n\t  mac_algorithms_client_to_server, length 213: umac-64-etm@openssh.com,umac-128-etm@openssh.com,"
    "hmac-sha2-256-etm@openssh.com,hmac-sha2-512-etm@openssh.com,hmac-sha1-etm@openssh.com,umac-64@openssh.com,"
    "umac-128@openssh.com,hmac-sha2-256,hmac-sha2-512,hmac-sha1"
    "\n\t  mac_algorithms_server_to_client, length 213: umac-64-etm@openssh.com,umac-128-etm@openssh.com,"
    "hmac-sha2-256-etm@openssh.com,hmac-sha2-512-etm@openssh.com,hmac-sha1-etm@openssh.com,umac-64@openssh.com,"
    "umac-128@openssh.com,hmac-sha2-256,hmac-sha2-512,hmac-sha1"
    "\n\t  compression_algorithms_client_to_server, length 21: none,zlib@openssh.com"
    "\n\t  compression_algorithms_server_to_client, length 21: none,zlib@openssh.com"
    "\n\t  languages_client_to_server, length 0"
    "\n\t  languages_server_to_client, length 0"
    "\n\t  first_kex_packet_follows 0, reserved 0";

// The numbers can be checked against each other. The reply segment is 4 + 1228, then 4 + 12, then
// 316 encrypted bytes, 1564 in all. Clear packets print their packet length field, while the
// encrypted rest prints its full byte count, since no length can be read from it. At -v the detail
// lines come after the complete summary line and cover the clear packets only.
TEST(SshPrinter, OpenSshKeyExchange)
{
    run_cases(
        {
            {"identification", from_hex(ssh_client_identification), "-n",
             "41: SSH identification SSH-2.0-OpenSSH_9.2p1 Debian-2+deb12u10"},
            {"identification at -v adds nothing", from_hex(ssh_client_identification), "-n -v",
             "41: SSH identification SSH-2.0-OpenSSH_9.2p1 Debian-2+deb12u10"},
            {"KEXINIT", from_hex(ssh_server_kexinit), "-n", "1088: SSHv2 KEXINIT, length 1084"},
            {"KEXINIT at -v: the ten lists", from_hex(ssh_server_kexinit), "-n -v",
             std::string("1088: SSHv2 KEXINIT, length 1084"
                         "\n\tKEXINIT (20), packet length 1084, padding length 9"
                         "\n\t  cookie 102f7716e3c811b5c546f383def22da3") +
                 server_kexinit_lists},
            {"KEXDH_INIT", from_hex(ssh_client_kexdh_init), "-n -v",
             "1208: SSHv2 KEXDH_INIT, length 1204"
             "\n\tKEXDH_INIT (30), packet length 1204, padding length 8"
             "\n\t  public value, length 1190"},
            {"KEXDH_REPLY, NEWKEYS and what follows NEWKEYS", from_hex(ssh_server_reply_newkeys), "-n",
             "1564: SSHv2 KEXDH_REPLY, length 1228, NEWKEYS, length 12, encrypted, length 316"},
            {"the same at -v: the host key's and the signature's algorithm", from_hex(ssh_server_reply_newkeys),
             "-n -v",
             "1564: SSHv2 KEXDH_REPLY, length 1228, NEWKEYS, length 12, encrypted, length 316"
             "\n\tKEXDH_REPLY (31), packet length 1228, padding length 9"
             "\n\t  host key ssh-ed25519, length 51"
             "\n\t  public value, length 1071"
             "\n\t  signature ssh-ed25519, length 83"
             "\n\tNEWKEYS (21), packet length 12, padding length 10"},
            {"an encrypted packet without the NEWKEYS before it is not guessed at", from_hex(ssh_client_encrypted),
             "-n", "44"},
        },
        captured_mark);
}

// NEWKEYS is remembered for its direction only: the client's later
// packets are encrypted, the server's are still read as clear text until
// its own NEWKEYS; an identification starts the direction afresh.
TEST(SshPrinter, NewKeysPerDirection)
{
    // An IGNORE message is type 2 and one string. With "x" its payload is 6 bytes, the padding is
    // 5, the packet length 12 and the whole packet 16 bytes.
    bytes server_ignore;
    put8(server_ignore, 2);
    put_string(server_ignore, "x");
    // The order of the frames is the test: all go through one print_packets call, so what an
    // earlier packet sets up affects the later ones. Two encrypted packets in a row show that the
    // state outlasts the first of them, and the identification then clears it.
    std::vector<std::string> texts = print_packets(DLT_EN10MB,
                                                   {{from_hex(ssh_client_newkeys)},
                                                    {from_hex(ssh_client_encrypted)},
                                                    {from_hex(ssh_client_encrypted)},
                                                    {from_hex(ssh_client_identification)},
                                                    {from_hex(ssh_client_encrypted)}},
                                                   "-n");
    // The assertion stops the test before the indexing below if the number of texts is not the
    // number of frames.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(text_after(texts[0], captured_mark), "16: SSHv2 NEWKEYS, length 12");
    EXPECT_EQ(text_after(texts[1], captured_mark), "44: SSHv2 encrypted, length 44");
    EXPECT_EQ(text_after(texts[2], captured_mark), "44: SSHv2 encrypted, length 44");
    // With the state cleared, the same frame that printed as encrypted above prints its bare TCP
    // length again.
    EXPECT_EQ(text_after(texts[4], captured_mark), "44");

    // A payload of the single byte 21 is a complete NEWKEYS, as the message has no fields.
    bytes to_server = ssh_segment(clear_packet({21}));
    bytes from_server = ssh_segment(clear_packet(server_ignore), true);
    texts = print_packets(DLT_EN10MB, {{to_server}, {from_server}}, "-n");
    // Had the client's NEWKEYS been applied to both directions, this would read "encrypted, length
    // 16".
    EXPECT_EQ(text_after(texts[1], built_mark), "16: SSHv2 IGNORE, length 12");
}

// Over IPv6 the direction is told by the whole addresses: a NEWKEYS from
// one client leaves another client with the same ports in clear text.
TEST(SshPrinter, NewKeysOverIpv6)
{
    // The two clients used below differ only in the last of the 16 address bytes, and the ports
    // are fixed. A lookup by ports or by part of the address would therefore mix them up.
    auto segment6 = [](uint8_t client_last, const bytes &payload) {
        bytes src(16, 0), dst(16, 0);
        src[0] = dst[0] = 0x20;
        src[1] = dst[1] = 0x01;
        src[2] = dst[2] = 0x0d;
        src[3] = dst[3] = 0xb8;
        src[15] = client_last;
        dst[15] = 2;
        bytes seg = tcp(40000, 22, 1, 1, 0x18, 512, {}, payload);
        bytes f = ether(0x86dd);
        // The IPv6 header needs the length of the TCP segment, so the segment is built first and
        // appended after the header.
        put_bytes(f, ipv6(6, src, dst, unsigned(seg.size())));
        put_bytes(f, seg);
        return f;
    };
    bytes ignore{2};
    put_string(ignore, "x");
    std::vector<std::string> texts = print_packets(
        DLT_EN10MB,
        {{segment6(1, clear_packet({21}))}, {segment6(1, clear_packet(ignore))}, {segment6(3, clear_packet(ignore))}},
        "-n");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(text_after(texts[0], built_mark), "16: SSHv2 NEWKEYS, length 12");
    EXPECT_EQ(text_after(texts[1], built_mark), "16: SSHv2 encrypted, length 16");
    // The third packet has the same payload as the second. Only the client differs, so reading it
    // as IGNORE shows that no NEWKEYS is on record for client 3.
    EXPECT_EQ(text_after(texts[2], built_mark), "16: SSHv2 IGNORE, length 12");
}

// Message numbers 30 and 31 each have more than one meaning, and the cases show that the fields
// decide: a lone 32-bit number after 30 is REQUEST_OLD, while two strings after 31 are a GROUP,
// where the captured KEXDH_REPLY has three. A first packet that does not parse leaves just the TCP
// length. Once a packet has been accepted, what follows it is reported as undecoded.
TEST(SshPrinter, BuiltMessages)
{
    bytes disconnect{1};
    put32(disconnect, 3);
    put_string(disconnect, "no matching host key type found");
    put_string(disconnect, "");
    bytes gex_request{34};
    put32(gex_request, 2048);
    put32(gex_request, 8192);
    put32(gex_request, 8192);
    bytes gex_group{31};
    // The explicit size 5 is needed because the value starts with a NUL, at which a plain literal
    // would end. That leading zero keeps an SSH multiple-precision integer positive when its next
    // byte has the top bit set.
    put_string(gex_group, std::string("\x00\xff\xff\xff\xff", 5));
    put_string(gex_group, "\x02");
    bytes gex_request_old{30};
    put32(gex_request_old, 4096);
    // The identification takes 11 bytes and the cut packet 100, hence the 111 expected. Of those
    // 100, 26 are used up to and including the length of the first list, leaving 74 characters of
    // names, which end in "curve25519-sha25".
    bytes ident_and_kexinit = {'S', 'S', 'H', '-', '2', '.', '0', '-', 'x', '\r', '\n'};
    put_bytes(ident_and_kexinit, captured_payload(ssh_server_kexinit, 100));
    // After the type byte only six bytes remain, too few for the 16-byte cookie of a KEXINIT. The
    // packet framing itself is valid, so it is the fields that make the printer reject it.
    bytes short_kexinit = clear_packet({20, 0, 0, 0, 0, 0, 0});
    // The IGNORE with an empty string is 16 bytes long. The eight letters after it would give an
    // enormous packet length, so they cannot be taken for another packet.
    bytes ignore_then_junk = clear_packet({2, 0, 0, 0, 0});
    put_bytes(ignore_then_junk, {'j', 'u', 'n', 'k', 'j', 'u', 'n', 'k'});
    // Lower-case letters read as a packet length give 0x61626364, far more than any segment holds.
    bytes text(64);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = uint8_t('a' + i % 26);
    run_cases(
        {
            {"DISCONNECT at -v: the reason by name", ssh_segment(clear_packet(disconnect), true), "-n -v",
             "56: SSHv2 DISCONNECT, length 52"
             "\n\tDISCONNECT (1), packet length 52, padding length 7"
             "\n\t  reason KEY_EXCHANGE_FAILED (3)"
             "\n\t  description, length 31: no matching host key type found"
             "\n\t  language, length 0"},
            {"group exchange REQUEST", ssh_segment(clear_packet(gex_request)), "-n -v",
             "24: SSHv2 KEX_DH_GEX_REQUEST, length 20"
             "\n\tKEX_DH_GEX_REQUEST (34), packet length 20, padding length 6"
             "\n\t  min 2048, preferred 8192, max 8192"},
            {"31 with two values is the group exchange's GROUP", ssh_segment(clear_packet(gex_group), true), "-n -vv",
             "24: SSHv2 KEX_DH_GEX_GROUP, length 20"
             "\n\tKEX_DH_GEX_GROUP (31), packet length 20, padding length 4"
             "\n\t  prime, length 5"
             "\n\t    0x0000:  00ff ffff ff"
             "\n\t  generator, length 1"
             "\n\t    0x0000:  02"},
            {"30 with one number is REQUEST_OLD", ssh_segment(clear_packet(gex_request_old)), "-n -v",
             "16: SSHv2 KEX_DH_GEX_REQUEST_OLD, length 12"
             "\n\tKEX_DH_GEX_REQUEST_OLD (30), packet length 12, padding length 6"
             "\n\t  preferred 4096"},
            {"identification and a packet going on past the segment", ssh_segment(ident_and_kexinit, true), "-n -v",
             "111: SSH identification SSH-2.0-x, KEXINIT, length 1084 [continued]"
             "\n\tKEXINIT (20), packet length 1084, padding length 9"
             "\n\t  cookie 102f7716e3c811b5c546f383def22da3"
             "\n\t  kex_algorithms, length 317: "
             "sntrup761x25519-sha512,sntrup761x25519-sha512@openssh.com,curve25519-sha25 [continued]"},
            {"identification going on past the segment", ssh_segment({'S', 'S', 'H', '-', '2', '.', '0'}), "-n",
             "7: SSH identification SSH-2.0 [continued]"},
            {"a packet whose fields do not fill it is not SSH", ssh_segment(short_kexinit), "-n", "16"},
            {"a packet then bytes that are none", ssh_segment(ignore_then_junk), "-n",
             "24: SSHv2 IGNORE, length 12, undecoded, length 8"},
            {"a string running past its packet is not SSH", ssh_segment(clear_packet({2, 0, 0, 0, 9})), "-n -v", "16"},
            {"text in the middle of a stream", ssh_segment(text), "-n", "64"},
        },
        built_mark);
}

// Every cut of a segment prints a truncation marker once the first
// packet's header is there, up to the encrypted bytes (which are not
// read); the checked build aborts on any read past the cut.
TEST(SshPrinter, TruncationSweep)
{
    CHECKED_SWEEP();
    struct sweep {
        const char *frame;
        // The offset counts from the start of the Ethernet frame, like the cuts, and not from the
        // start of the TCP payload.
        size_t clear_end; // the end of the clear-text bytes in the frame
    };
    // Each end is 66 bytes of headers plus the clear text: 66 + 41 = 107 for the identification
    // and 66 + 1088 = 1154 for the KEXINIT. The third adds the reply (1232) and NEWKEYS (16) and
    // stops short of the 316 encrypted bytes.
    for (const sweep &s : {sweep{ssh_client_identification, 107}, sweep{ssh_server_kexinit, 1154},
                           sweep{ssh_server_reply_newkeys, 66 + 1232 + 16}}) {
        bytes f = from_hex(s.frame);
        std::vector<std::string> texts = print_every_cut(DLT_EN10MB, f, "-n -vv", 66);
        // Entry i belongs to the cut at 66 + i. Six bytes hold the packet length, the padding
        // length and the message type. The bound is strict because a cut exactly at clear_end
        // loses no clear text and need not print a marker.
        for (size_t i = 6; 66 + i < s.clear_end; ++i)
            EXPECT_NE(texts[i].find("[|ssh]"), std::string::npos) << "cut at " << 66 + i << ": " << texts[i];
        // The last text must carry no truncation marker of any protocol, hence the search for "[|"
        // alone.
        EXPECT_EQ(texts.back().find("[|"), std::string::npos) << texts.back();
    }
}

} // namespace
