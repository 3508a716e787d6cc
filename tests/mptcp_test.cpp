// MPTCP option (TCP option kind 30): every subtype, its length and flag
// rules, printed inside a TCP segment's option list.
#include "tests/builders.h"

#include <gtest/gtest.h>

namespace {

// Bits of the TCP flags byte, combined with | where a row needs both: SYN | ACK is 0x12.
constexpr unsigned SYN = 0x02, ACK = 0x10;

// The option list of a segment carrying opt (padded with NOPs), from
// ", options [" to the end of the line.
std::string option_list(bytes opt, unsigned flags)
{
    // The TCP header length counts 4-byte words, so the list must fill whole words. Kind 1 is NOP
    // and each one added shows up in the text: a 10-byte add-addr gets two and its row ends in
    // ",nop,nop". The option is a copy, so the caller's bytes stay unpadded.
    while (opt.size() % 4 != 0)
        opt.push_back(1);
    bytes frame = eth_ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, tcp(40000, 5001, 1, 0, flags, 502, opt));
    std::string out = print_packet(DLT_EN10MB, frame, "-n");
    size_t at = out.find(", options [");
    // When no option list was printed the whole line is returned, which makes the mismatch
    // readable.
    return at == std::string::npos ? out : out.substr(at);
}

// Joins the pieces of an option in order. The length byte is written by hand in the first piece
// and is not adjusted: a 4-byte start and an 8-byte key need 12 there.
bytes cat(std::initializer_list<bytes> parts)
{
    bytes b;
    for (const bytes &p : parts)
        put_bytes(b, p);
    return b;
}

TEST(Mptcp, Subtypes)
{
    // The first key begins with a zero digit on purpose of the format: 8-byte values print as
    // numbers, so it appears as 0x102030405060708 without that digit.
    const bytes key1 = from_hex("0102030405060708"), key2 = from_hex("a1a2a3a4a5a6a7a8");
    // The HMAC prints byte by byte, so its leading 00 stays in the expected text, unlike that of
    // an 8-byte key.
    const bytes hmac20 = from_hex("000102030405060708090a0b0c0d0e0f10111213");
    // The third option byte holds the subtype in its high half and a version or flags in its low
    // half: 0x34 is add-addr for IPv4, 0x51 is prio with the backup bit. Lengths follow from the
    // flags. The 64-bit dss row has flags 0x0f and takes 4 + 8 + 8 + 4 + 2 = 26 (0x1a) bytes, and
    // its ack 0x000000010000000a is 2^32 + 10 = 4294967306.
    const struct {
        const char *name;
        bytes opt;
        // The TCP flags select which form of an option is valid: a join of 16 bytes is accepted on
        // SYN | ACK and rejected on SYN alone.
        unsigned flags;
        // A well-formed list runs on to "], length 0". After a bad option the rest of the list is
        // given up, so those rows lack the segment length.
        std::string list;
    } rows[] = {
        {"capable on SYN with checksum", cat({{30, 12, 0x00, 0x81}, key1}), SYN,
         ", options [mptcp capable csum {0x102030405060708}], length 0"},
        {"capable with both keys", cat({{30, 20, 0x00, 0x01}, key1, key2}), ACK,
         ", options [mptcp capable {0x102030405060708,0xa1a2a3a4a5a6a7a8}], length 0"},
        {"capable of length 12 without SYN", cat({{30, 12, 0x00, 0x01}, key1}), ACK,
         ", options [mptcp capable[bad opt]"},
        {"capable of length 20 on SYN", cat({{30, 20, 0x00, 0x01}, key1, key2}), SYN | ACK,
         ", options [mptcp capable[bad opt]"},
        {"capable, unknown version", cat({{30, 12, 0x01, 0x81}, key1}), SYN,
         ", options [mptcp capable Unknown Version (1)], length 0"},
        {"join on SYN", from_hex("1e0c1105 aabbccdd 11223344"), SYN,
         ", options [mptcp join backup id 5 token 0xaabbccdd nonce 0x11223344], length 0"},
        {"join on SYN-ACK", cat({{30, 16, 0x10, 0x02}, key2, {0, 0, 0, 9}}), SYN | ACK,
         ", options [mptcp join id 2 hmac 0xa1a2a3a4a5a6a7a8 nonce 0x9], length 0"},
        {"join on the third ACK", cat({{30, 24, 0x10, 0x00}, hmac20}), ACK,
         ", options [mptcp join hmac 0x000102030405060708090a0b0c0d0e0f10111213], length 0"},
        {"join of length 16 without ACK", cat({{30, 16, 0x10, 0x02}, key2, {0, 0, 0, 9}}), SYN,
         ", options [mptcp join[bad opt]"},
        {"dss with only F", {30, 4, 0x20, 0x10}, ACK, ", options [mptcp dss fin], length 0"},
        {"dss on SYN", {30, 4, 0x20, 0x00}, SYN, ", options [mptcp dss[bad opt]"},
        // The option ends the header and the datagram: its flags byte would
        // lie past the capture.
        {"dss without a flags byte", {1, 30, 3, 0x20}, ACK, ", options [nop,mptcp dss[bad opt]>"},
        {"dss 32-bit ack and mapping with checksum", from_hex("1e142005 00000001 00000002 00000003 0004 0005"),
         ACK, ", options [mptcp dss ack 1 seq 2 subseq 3 len 4 csum 0x5], length 0"},
        {"dss 64-bit ack and mapping",
         from_hex("1e1a200f 000000010000000a 0000000100000014 00000003 0004"), ACK,
         ", options [mptcp dss ack 4294967306 seq 4294967316 subseq 3 len 4,nop,nop], length 0"},
        {"dss ack only, wrong length", from_hex("1e0a2001 00000001 0000"), ACK, ", options [mptcp dss[bad opt]"},
        {"add-addr IPv4", {30, 8, 0x34, 0x07, 10, 0, 0, 5}, ACK,
         ", options [mptcp add-addr id 7 10.0.0.5], length 0"},
        {"add-addr IPv4 with port", {30, 10, 0x34, 0x07, 10, 0, 0, 5, 0x1f, 0x90}, ACK,
         ", options [mptcp add-addr id 7 10.0.0.5:8080,nop,nop], length 0"},
        {"add-addr IPv6 with port", cat({{30, 22, 0x36, 0x01}, from_hex("20010db8000000000000000000000001"), {1, 0xbb}}),
         ACK, ", options [mptcp add-addr id 1 2001:db8::1:443,nop,nop], length 0"},
        {"add-addr IPv4 of IPv6 length", cat({{30, 20, 0x34, 0x01}, bytes(16, 0)}), ACK,
         ", options [mptcp add-addr[bad opt]"},
        {"rem-addr of length 6", {30, 6, 0x40, 1, 2, 3}, ACK, ", options [mptcp rem-addr id 1 2 3,nop,nop], length 0"},
        {"rem-addr without an id", {30, 3, 0x40}, ACK, ", options [mptcp rem-addr[bad opt]"},
        {"prio backup", {30, 3, 0x51}, ACK, ", options [mptcp prio backup,nop], length 0"},
        {"prio with id", {30, 4, 0x50, 9}, ACK, ", options [mptcp prio non-backup id 9], length 0"},
        {"prio too long", {30, 5, 0x50, 9, 9}, ACK, ", options [mptcp prio[bad opt]"},
        {"fail", from_hex("1e0c6000 000000000000002a"), ACK, ", options [mptcp fail seq 42], length 0"},
        {"fast-close", cat({{30, 12, 0x70, 0}, key2}), ACK,
         ", options [mptcp fast-close key 0xa1a2a3a4a5a6a7a8], length 0"},
        {"fast-close too short", {30, 8, 0x70, 0, 0, 0, 0, 0}, ACK, ", options [mptcp fast-close[bad opt]"},
        {"subtype 12", {30, 4, 0xc0, 0}, ACK, ", options [mptcp unknown], length 0"},
        {"no subtype byte", {30, 2, 1, 1}, ACK, ", options [mptcp[bad opt]"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(option_list(r.opt, r.flags), r.list) << r.name;
}

// The option is decoded only once all of it was captured.
TEST(Mptcp, CutOption)
{
    // Twelve bytes fill three words, so no padding is needed, and with no payload the option's
    // last byte is also the frame's last byte.
    bytes opt = from_hex("1e0c6000 000000000000002a");
    bytes frame = eth_ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, tcp(40000, 5001, 1, 0, ACK, 502, opt));
    // Leaving out a single byte cuts the option's final byte and nothing else. The subtype byte
    // was captured, yet "fail" must not be printed.
    std::string out = print_packet(DLT_EN10MB, frame, "-n", unsigned(frame.size() - 1));
    EXPECT_NE(out.find(", options [mptcp[|tcp]"), std::string::npos) << out;
}

} // namespace
