// PGM on IP protocol 113 and, with -T pgm, in UDP: each packet type with
// its type header and options at each verbosity, the checksum, ZMTP/1.0
// payloads with -T pgm_zmtp1, option and address faults, and truncation.
// The messages are as an RFC 3208 sender builds them (checksums included);
// their fields agree with tshark's decode of the same bytes.
#include "tests/builders.h"
#include "tests/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the text printed for PGM messages written as hex strings. The constants hold whole
// messages, from the common header to the payload; show wraps one in Ethernet and IPv4 with
// protocol 113, prints it and returns what follows the addresses. The table tests hand show and
// the shared prefix to run_message_cases, so their rows start at the packet type name. Carriage in
// UDP has its own frame, and the last test cuts four of the messages short at successive lengths.
const unsigned all = ~0u;

// Source port 40000, destination port 7500, global source id 0a0b0c0d0e0f.
const char *const spm = "9c401d4c000190250a0b0c0d0e0f0000 000000010000000000000000 000100000a000001"
                        "0004000c 8808000200000008";
// After the 16-byte common header come sequence 3, round 0, sub-type 0 and the address, then the
// back-off 0x3e8 = 1000, the random value and the mask. Those last three fields are expected only
// with -v.
const char *const poll = "9c401d4c010075c10a0b0c0d0e0f0000 0000000300000000000100000a000001"
                         "000003e8deadbeef0000ffff";
const char *const polr = "9c401d4c020020470a0b0c0d0e0f0000 0000000300020000";
// The 0x80 bit in an option's type byte marks the last option, so 0x81 is type 1, the fragment
// option. The options total 0x14 = 20 bytes, 4 for the length option and 16 for the fragment,
// which makes the message 16 + 8 + 20 + 5 = 49 bytes long.
const char *const odata = "9c401d4c040159360a0b0c0d0e0f0005 0000000500000001 00040014"
                          "8110000000000005000000000000000a 68656c6c6f";
// Two options that carry no value: 0x0d is SYN (13) without the end bit, 0x8e is FIN (14) with it.
const char *const rdata = "9c401d4c0501344a0a0b0c0d0e0f0005 0000000600000001 0004000c0d0400008e040000 776f726c64";
// The body names sequence 7, and the NAK list option adds more: its 12 bytes are a 4-byte option
// header and the two sequence numbers 8 and 9.
const char *const nak = "9c401d4c08019e0c0a0b0c0d0e0f0000 00000007000100000a00000100010000ef010101"
                        "00040010 820c00000000000800000009";
// Same body as the NAK, but with type 0x0a and no options: 16 + 4 + two addresses of 8 bytes each
// = 36. The bad checksum case repeats these bytes with one checksum digit changed.
const char *const ncf = "9c401d4c0a001e3f0a0b0c0d0e0f0000 00000007000100000a00000100010000ef010101";
const char *const spmr = "9c401d4c0c00164c0a0b0c0d0e0f0000";
// 0x93 is the end bit plus type 19. Its timestamp 0x4d prints as 77.
const char *const ack = "9c401d4c0d01776e0a0b0c0d0e0f0000 00000064ffffffff 00040014"
                        "931000000000004d000100000a000002";
// ODATA whose payload is a ZMTP/1.0 datagram: frame offset 0, one frame.
const char *const zodata = "9c401d4c0400d4660a0b0c0d0e0f0009 0000000900000001 0000060068656c6c6f";

const std::string prefix = "PGM, 40000 > 7500, ";

// The text after "10.0.0.1 > 239.1.1.1: "; caplen counts from the message.
std::string show(const bytes &msg, const char *options, unsigned caplen)
{
    bytes f = eth_ipv4(113, {10, 0, 0, 1}, {239, 1, 1, 1}, msg);
    // 34 is the 14-byte Ethernet header plus the 20-byte IPv4 header. all has to be passed on
    // unchanged, since 34 + ~0u would wrap round to a capture of 33 bytes.
    std::string text = print_packet(DLT_EN10MB, f, options, caplen == all ? all : 34 + caplen);
    return text_after(text, "10.0.0.1 > 239.1.1.1: ");
}

TEST(PgmPrinter, TypesAndOptions)
{
    const std::string gsi = ", gsi 0a0b0c0d0e0f";
    // The rows pair a summary with its -v form to pin which fields each level adds. ODATA also
    // runs with -q, because without it the 5 payload bytes are dumped after the summary. The
    // unknown type 3 still shows the common header fields, and its body appears as a hex dump.
    run_message_cases(
        {
            {"spm", from_hex(spm), "-n", all, "SPM" + gsi + ", seq 1, trail 0, lead 0, nla 10.0.0.1, length 48"},
            {"spm -v", from_hex(spm), "-n -v", all,
             "SPM" + gsi +
                 ", seq 1, trail 0, lead 0, nla 10.0.0.1, length 48, flags [options], cksum 0x9025 [pgm sum ok]"
                 "\n\t  Length (0), length 4: total 12"
                 "\n\t  Parity parameters (8), length 8: pro-active, group size 8"},
            {"poll", from_hex(poll), "-n", all,
             "POLL" + gsi + ", seq 3, round 0, sub-type general, nla 10.0.0.1, length 44"},
            {"poll -v", from_hex(poll), "-n -v", all,
             "POLL" + gsi +
                 ", seq 3, round 0, sub-type general, nla 10.0.0.1, back-off 1000, random 0xdeadbeef, mask "
                 "0x0000ffff, length 44, flags [none], cksum 0x75c1 [pgm sum ok]"},
            {"polr", from_hex(polr), "-n", all, "POLR" + gsi + ", seq 3, round 2, length 24"},
            {"odata -q", from_hex(odata), "-n -q", all, "ODATA" + gsi + ", seq 5, trail 1, tsdu 5, length 49"},
            {"odata -v -q", from_hex(odata), "-n -v -q", all,
             "ODATA" + gsi +
                 ", seq 5, trail 1, tsdu 5, length 49, flags [options], cksum 0x5936 [pgm sum ok]"
                 "\n\t  Length (0), length 4: total 20"
                 "\n\t  Fragment (1), length 16: first seq 5, offset 0, total length 10"},
            {"odata dump", from_hex(odata), "-n", all,
             "ODATA" + gsi +
                 ", seq 5, trail 1, tsdu 5, length 49\n\t0x0000:  6865 6c6c 6f                             hello"},
            {"rdata -v", from_hex(rdata), "-n -v -q", all,
             "RDATA" + gsi +
                 ", seq 6, trail 1, tsdu 5, length 41, flags [options], cksum 0x344a [pgm sum ok]"
                 "\n\t  Length (0), length 4: total 12\n\t  SYN (13), length 4\n\t  FIN (14), length 4"},
            {"nak", from_hex(nak), "-n", all,
             "NAK" + gsi + ", seq 7, source 10.0.0.1, group 239.1.1.1, length 52"},
            {"nak -v", from_hex(nak), "-n -v", all,
             "NAK" + gsi +
                 ", seq 7, source 10.0.0.1, group 239.1.1.1, length 52, flags [options], cksum 0x9e0c [pgm sum ok]"
                 "\n\t  Length (0), length 4: total 16\n\t  NAK list (2), length 12: 8, 9"},
            {"ncf", from_hex(ncf), "-n", all,
             "NCF" + gsi + ", seq 7, source 10.0.0.1, group 239.1.1.1, length 36"},
            {"spmr -v", from_hex(spmr), "-n -v", all,
             "SPMR" + gsi + ", length 16, flags [none], cksum 0x164c [pgm sum ok]"},
            {"ack -v", from_hex(ack), "-n -v", all,
             "ACK" + gsi +
                 ", rx max 100, bitmap 0xffffffff, length 44, flags [options], cksum 0x776e [pgm sum ok]"
                 "\n\t  Length (0), length 4: total 20"
                 "\n\t  PGMCC feedback (19), length 16: timestamp 77, loss rate 0, acker 10.0.0.2"},
            {"unknown type", from_hex("9c401d4c0300 0000 0a0b0c0d0e0f0000 01020304"), "-n -vv", all,
             "Unknown (3)" + gsi + ", length 20\n\t  0x0000:  0102 0304"},
        },
        show, prefix);
}

TEST(PgmPrinter, ChecksumOptionsAndAddressFaults)
{
    const std::string gsi = ", gsi 0a0b0c0d0e0f";
    // 0xa0 is the end bit plus type 32. Its length of 8 leaves 4 bytes of value, which are dumped
    // with -vv but not with -v.
    const char *unknown_option = "9c401d4c0c01722c0a0b0c0d0e0f0000 0004000c a008000001020304";
    // A wrong checksum is printed with the value it should have had, and a checksum field of zero
    // means that none was sent. The broken options area is reported even without -v: a total of 2
    // cannot hold the 4-byte length option, and a total of 0x20 = 32 runs past a 20-byte packet.
    // An unknown address family ends the line at once, without the length, as the size of the
    // address is not known. A capture of 30 bytes stops after the family of the group address,
    // which starts at offset 28, so the source is still printed.
    run_message_cases(
        {
            {"bad checksum", from_hex("9c401d4c0a000e3f0a0b0c0d0e0f0000 00000007000100000a00000100010000ef010101"),
             "-n -v", all,
             "NCF" + gsi +
                 ", seq 7, source 10.0.0.1, group 239.1.1.1, length 36, flags [none], cksum 0x0e3f [bad pgm cksum "
                 "0x0e3f -> 0x1e3f!]"},
            {"no checksum", from_hex("9c401d4c0c0000000a0b0c0d0e0f0000"), "-n -v", all,
             "SPMR" + gsi + ", length 16, flags [none], no cksum"},
            {"unknown option -v", from_hex(unknown_option), "-n -v", all,
             "SPMR" + gsi +
                 ", length 28, flags [options], cksum 0x722c [pgm sum ok]\n\t  Length (0), length 4: total 12"
                 "\n\t  Unknown (32), length 8"},
            {"unknown option -vv", from_hex(unknown_option), "-n -vv", all,
             "SPMR" + gsi +
                 ", length 28, flags [options], cksum 0x722c [pgm sum ok]\n\t  Length (0), length 4: total 12"
                 "\n\t  Unknown (32), length 8\n\t    0x0000:  0102 0304"},
            {"options total below 4", from_hex("9c401d4c0c0116450a0b0c0d0e0f0000 00040002"), "-n", all,
             "SPMR" + gsi + ", length 20 [bad options length 2]"},
            {"option length below 4", from_hex("9c401d4c0c01893e0a0b0c0d0e0f0000 000400068d02"), "-n -v", all,
             "SPMR" + gsi +
                 ", length 22, flags [options], cksum 0x893e [pgm sum ok]\n\t  Length (0), length 4: total 6"
                 "\n\t  SYN (13), length 2 [bad length 2]"},
            {"options past the packet", from_hex("9c401d4c0c0100000a0b0c0d0e0f0000 00040020"), "-n", all,
             "SPMR" + gsi + ", length 20 [bad length 20]"},
            {"unknown address family",
             from_hex("9c401d4c0a00183c0a0b0c0d0e0f0000 00000007000900000000000000000000"), "-n", all,
             "NCF" + gsi + ", seq 7, source Unknown AFI (9)"},
            {"cut in the group address", from_hex(nak), "-n", 30,
             "NAK" + gsi + ", seq 7, source 10.0.0.1 [|pgm]"},
        },
        show, prefix);
    // With 15 bytes the 16-byte common header is incomplete and not even the ports are printed.
    // The text therefore lacks prefix, and the check has to stand outside the table.
    EXPECT_EQ(show(from_hex(nak), "-n", 15), " [|pgm]");
}

TEST(PgmPrinter, ZmtpPayloadsAndUdp)
{
    // The 9 payload bytes are the frame offset 0x0000, a length of 6, the flags byte and "hello";
    // the length counts the flags byte together with the 5 body bytes.
    EXPECT_EQ(show(from_hex(zodata), "-n -T pgm_zmtp1", all),
              prefix + "ODATA, gsi 0a0b0c0d0e0f, seq 9, trail 1, tsdu 9, length 33"
                       "\n\t frame offset 0x0000\n\t frame flags+body  (8-bit) length 6, flags 0x00");
    // Without the -T option the same payload is not decoded as ZMTP, and -q leaves out its dump.
    EXPECT_EQ(show(from_hex(zodata), "-n -q", all), prefix + "ODATA, gsi 0a0b0c0d0e0f, seq 9, trail 1, tsdu 9, length 33");
    // In UDP only on request.
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {239, 1, 1, 1}, udp(3055, 3056, from_hex(ncf)));
    // The UDP ports 3055 and 3056 belong to the outer header; the prefix still shows the ports
    // 40000 and 7500 from the PGM header.
    EXPECT_EQ(text_after(print_packet(DLT_EN10MB, f, "-n -T pgm"), "3055 > 239.1.1.1.3056: "),
              prefix + "NCF, gsi 0a0b0c0d0e0f, seq 7, source 10.0.0.1, group 239.1.1.1, length 36");
}

TEST(PgmPrinter, CheckedSweepNakAndAck)
{
    CHECKED_SWEEP();
    for (const char *msg : {nak, ack, poll, odata}) {
        bytes f = eth_ipv4(113, {10, 0, 0, 1}, {239, 1, 1, 1}, from_hex(msg));
        // The cuts start at 34, right after the IPv4 header, so index i is also the number of
        // message bytes captured.
        std::vector<std::string> cuts = print_every_cut(DLT_EN10MB, f, "-n -vv -T pgm_zmtp1", 34);
        // The last entry is the uncut packet, which need not carry a mark, so the loop stops
        // before it. Writing i + 1 < size() also keeps an empty result from wrapping the unsigned
        // bound.
        for (size_t i = 0; i + 1 < cuts.size(); ++i)
            EXPECT_TRUE(has_truncation_mark(cuts[i])) << msg << " cut at " << i << ": " << cuts[i];
    }
}

} // namespace
