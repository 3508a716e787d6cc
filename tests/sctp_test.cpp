// SCTP printer: chunk walk and separators, DATA/INIT/SACK fields, ForCES
// and M3UA hand-off, bad lengths and truncation inside each structure.
#include "printers/transport/sctp.h"
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// SCTP common header for ports sport > dport followed by the chunks.
bytes sctp(unsigned sport, unsigned dport, const bytes &chunks)
{
    // The common header is 12 bytes: both ports, a fixed verification tag and a checksum left at
    // 0. Neither of the last two words shows up in the expected lines of these tests.
    bytes b;
    put16(b, sport);
    put16(b, dport);
    put32(b, 0x01020304);
    put32(b, 0);
    put_bytes(b, chunks);
    return b;
}

// One chunk: type, flags, length (header + value unless given), value,
// padding to a multiple of 4.
bytes chunk(unsigned type, unsigned flags, const bytes &value, int length = -1)
{
    bytes b;
    put8(b, type);
    put8(b, flags);
    // The length field counts the 4 header bytes and the value but not the padding: a 2-byte value
    // gives length 6 in an 8-byte chunk. A negative argument selects this real size, which leaves
    // 0 and 2 usable as forced bad lengths.
    put16(b, length < 0 ? unsigned(4 + value.size()) : unsigned(length));
    put_bytes(b, value);
    // The header itself is 4 bytes, so aligning the whole buffer pads the value correctly, and
    // chunks joined by cat() each start on a 4-byte boundary.
    while (b.size() % 4)
        put8(b, 0);
    return b;
}

// The fields ahead of the payload take 12 bytes, so a 4-byte payload gives chunk length 20 and an
// empty one 16. Flags 0x03 print as (B)(E) and 0x04 as (U).
bytes data_chunk(unsigned flags, uint32_t tsn, unsigned sid, unsigned sseq, uint32_t ppid, const bytes &payload)
{
    bytes v;
    put32(v, tsn);
    put16(v, sid);
    put16(v, sseq);
    put32(v, ppid);
    put_bytes(v, payload);
    return chunk(0, flags, v);
}

// Serves INIT (type 1) and INIT ACK (type 2), which share this 16-byte value; the chunk is 20
// bytes. The numbers are tied to init_text, to the INIT ACK text written out below, and to the
// short DATA case that reads on into these bytes, so change them together.
bytes init_chunk(unsigned type)
{
    bytes v;
    put32(v, 0xdeadbeef);
    put32(v, 65536);
    put16(v, 10);
    put16(v, 65535);
    put32(v, 100);
    return chunk(type, 0, v);
}

// The two announced counts are written as given and not derived from blocks, which lets a test
// announce more gap blocks or duplicates than the chunk holds.
bytes sack_chunk(uint32_t cum, unsigned gaps_announced, unsigned dups_announced, const bytes &blocks)
{
    bytes v;
    put32(v, cum);
    put32(v, 4096);
    put16(v, gaps_announced);
    put16(v, dups_announced);
    put_bytes(v, blocks);
    return chunk(3, 0, v);
}

// 132 is the IP protocol number of SCTP. With 14 bytes of Ethernet and 20 of IPv4 in front, the
// SCTP header starts at offset 34, which the capture cuts below rely on.
bytes v4(const bytes &seg)
{
    return eth_ipv4(132, {10, 0, 0, 1}, {10, 0, 0, 2}, seg);
}

const std::string v4_head = "IP 10.0.0.1.5000 > 10.0.0.2.6000: sctp";
// The -v IP line up to the SCTP endpoints, for a datagram of this length.
std::string v4_verbose_head(unsigned length)
{
    // This is the IP total length: 20 bytes of IPv4 header plus the SCTP bytes. An INIT chunk and
    // a DATA chunk with 4 payload bytes give 20 + 12 + 20 + 20 = 72.
    return "IP (tos 0x0, ttl 64, id 1, offset 0, flags [DF], proto SCTP (132), length " + std::to_string(length) +
           ")\n    10.0.0.1.5000 > 10.0.0.2.6000: sctp";
}

// The blank at the end belongs to the last field, so a following separator reads " , (2) " in the
// expected lines.
const std::string init_text = "[INIT] [init tag: 3735928559] [rwnd: 65536] [OS: 10] [MIS: 65535] [init TSN: 100] ";

bytes cat(std::initializer_list<bytes> parts)
{
    bytes b;
    for (const bytes &part : parts)
        put_bytes(b, part);
    return b;
}

struct sctp_case {
    const char *name;
    bytes segment;
    const char *options;
    std::string expected;
};

TEST(Sctp, ChunksAtEachVerbosity)
{
    bytes hi = from_hex("68 69 21 21");
    bytes init_data = sctp(5000, 6000, cat({init_chunk(1), data_chunk(0x03, 7, 1, 2, 0, hi)}));
    const std::string data_text = "[DATA] (B)(E) [TSN: 7] [SID: 1] [SSEQ 2] [PPID 0x0] ";
    // The separators depend on verbosity: " (1) " and then ", (2) " below -vv, a new line with a
    // tab and "1) " at -vv. The payload is dumped at -vv unless -q reduces it to "[Payload]". A
    // payload protocol with a known name prints that name (18 gives S1AP), others print in hex (46
    // gives 0x2e).
    sctp_case cases[] = {
        {"init then data, separator changes after the first chunk", init_data, "-n",
         v4_head + " (1) " + init_text + ", (2) " + data_text},
        {"-v adds nothing to the chunk list", init_data, "-v -n",
         v4_verbose_head(72) + " (1) " + init_text + ", (2) " + data_text},
        {"-vv puts every chunk on its own line and dumps the payload", init_data, "-vv -n",
         v4_verbose_head(72) + "\n\t1) " + init_text + "\n\t2) " + data_text +
             "[Payload:\n\t0x0000:  6869 2121                                hi!!]"},
        {"-vv without the default dump", init_data, "-vv -q -n",
         v4_verbose_head(72) + "\n\t1) " + init_text + "\n\t2) " + data_text + "[Payload]"},
        {"unordered flag, named payload protocol", sctp(5000, 6000, data_chunk(0x04, 1, 0, 0, 46, hi)), "-n",
         v4_head + " (1) [DATA] (U) [TSN: 1] [SID: 0] [SSEQ 0] [PPID 0x2e] "},
        {"no flags, no blank; ppid name", sctp(5000, 6000, data_chunk(0, 1, 0, 0, 18, hi)), "-n",
         v4_head + " (1) [DATA] [TSN: 1] [SID: 0] [SSEQ 0] [PPID S1AP] "},
        {"init ack and chunks with no fields",
         sctp(5000, 6000, cat({init_chunk(2), chunk(11, 0, {}), chunk(14, 1, {}), chunk(0xc1, 0, {})})), "-n",
         v4_head + " (1) [INIT ACK] [init tag: 3735928559] [rwnd: 65536] [OS: 10] [MIS: 65535] [init TSN: 100] "
                   ", (2) [COOKIE ACK] , (3) [SHUTDOWN COMPLETE] , (4) [REL CTRL] "},
        {"unknown chunk type", sctp(5000, 6000, chunk(0x40, 0, from_hex("0102"))), "-n",
         v4_head + " (1) [Unknown chunk type: 0x40] "},
    };
    for (const sctp_case &c : cases)
        EXPECT_EQ(print_packet(DLT_EN10MB, v4(c.segment), c.options), c.expected) << c.name;
}

TEST(Sctp, SackBlocksAndDuplicates)
{
    bytes blocks;
    // Gap block bounds are offsets from the cumulative ack, added modulo 2^32: 0xfffffff0 + 0x20
    // gives 16, and + 0x30 gives 32. The second block, 0x40 to 0x41, becomes 48 to 49.
    put16(blocks, 0x20);
    put16(blocks, 0x30); // wraps past 2^32 from the cumulative ack below
    put16(blocks, 0x40);
    put16(blocks, 0x41);
    // A duplicate TSN is an absolute number, so it prints unchanged as 4294967285.
    put32(blocks, 0xfffffff5);
    bytes full = sctp(5000, 6000, sack_chunk(0xfffffff0, 2, 1, blocks));
    EXPECT_EQ(print_packet(DLT_EN10MB, v4(full), "-n"),
              v4_head + " (1) [SACK] [cum ack 4294967280] [a_rwnd 4096] [#gap acks 2] [#dup tsns 1] "
                        "\n\t\t[gap ack block #1: start = 16, end = 32] "
                        "\n\t\t[gap ack block #2: start = 48, end = 49] "
                        "\n\t\t[dup TSN #1: 4294967285] ");

    // Three blocks announced, two lie in the chunk: the walk stops at the
    // next chunk, prints no duplicates and goes on with that chunk.
    bytes two;
    // With a cumulative ack of 100 these offsets print as 101 to 102 and 104 to 105.
    put16(two, 1);
    put16(two, 2);
    put16(two, 4);
    put16(two, 5);
    bytes over = sctp(5000, 6000, cat({sack_chunk(100, 3, 2, two), chunk(11, 0, {})}));
    EXPECT_EQ(print_packet(DLT_EN10MB, v4(over), "-n"),
              v4_head + " (1) [SACK] [cum ack 100] [a_rwnd 4096] [#gap acks 3] [#dup tsns 2] "
                        "\n\t\t[gap ack block #1: start = 101, end = 102] "
                        "\n\t\t[gap ack block #2: start = 104, end = 105] , (2) [COOKIE ACK] ");
}

TEST(Sctp, ForcesByPortAndByPayloadProtocol)
{
    bytes forces_msg;
    put8(forces_msg, 0x10); // version 1
    put8(forces_msg, 0x0f); // heartbeat
    // The length is in 4-byte words, so 6 stands for the 24 bytes that the printer reports.
    put16(forces_msg, 6);   // 24 bytes
    put32(forces_msg, 0x40000001);
    put32(forces_msg, 0x00000002);
    put_bytes(forces_msg, bytes(12, 0));
    const std::string forces_text = "ForCES v1, Heartbeat, length 24, src 0x40000001, dst 0x00000002";

    // A ForCES port makes every DATA payload ForCES, whatever its PPID.
    bytes by_port = sctp(6704, 6000, data_chunk(0, 1, 0, 0, 0, forces_msg));
    EXPECT_EQ(print_packet(DLT_EN10MB, v4(by_port), "-n"),
              "IP 10.0.0.1.6704 > 10.0.0.2.6000: sctp[ForCES HP] (1) [DATA] [TSN: 1] [SID: 0] [SSEQ 0] "
              "[PPID 0x0] " + forces_text);
    // Both ports are ForCES ports here, and each adds its own tag, the source port's first. There
    // is no DATA chunk, so no payload is handed on.
    bytes both = sctp(6705, 6706, chunk(11, 0, {}));
    EXPECT_EQ(print_packet(DLT_EN10MB, v4(both), "-n"),
              "IP 10.0.0.1.6705 > 10.0.0.2.6706: sctp[ForCES MP][ForCES LP] (1) [COOKIE ACK] ");

    // A ForCES PPID makes this and every later DATA chunk ForCES.
    bytes by_ppid = sctp(5000, 6000, cat({data_chunk(0, 1, 0, 0, 23, forces_msg),
                                           data_chunk(0, 2, 0, 1, 3, forces_msg)}));
    // The second chunk still prints its own PPID name, M3UA, while its payload is decoded as
    // ForCES. The IP length is 20 + 12 + 2 * (16 + 24) = 112.
    EXPECT_EQ(print_packet(DLT_EN10MB, v4(by_ppid), "-vv -n"),
              v4_verbose_head(112) + "\n\t1) [DATA] [TSN: 1] [SID: 0] [SSEQ 0] [PPID ForCES LP] " + forces_text +
                  "\n\t2) [DATA] [TSN: 2] [SID: 0] [SSEQ 1] [PPID M3UA] " + forces_text);
}

TEST(Sctp, M3uaAtVeryVerbose)
{
    // The length word 0x10 covers the 8-byte message header and one 8-byte parameter, 16 bytes in
    // all.
    bytes m3ua = from_hex("01 00 01 01 00000010 0210 0008 00000001");
    bytes seg = sctp(5000, 6000, data_chunk(0, 1, 0, 0, 3, m3ua));
    // Below -vv an M3UA payload is not decoded, unlike a ForCES one, which the test above sees
    // already at plain -n.
    EXPECT_EQ(print_packet(DLT_EN10MB, v4(seg), "-n"),
              v4_head + " (1) [DATA] [TSN: 1] [SID: 0] [SSEQ 0] [PPID M3UA] ");
    EXPECT_EQ(print_packet(DLT_EN10MB, v4(seg), "-vv -q -n"),
              v4_verbose_head(64) + "\n\t1) [DATA] [TSN: 1] [SID: 0] [SSEQ 0] [PPID M3UA] M3UA v1, Transfer, "
                                      "type 1, length 16");
}

TEST(Sctp, OverIpv6)
{
    bytes a = from_hex("2001 0db8 0000 0000 0000 0000 0000 0001");
    bytes b = from_hex("2001 0db8 0000 0000 0000 0000 0000 0002");
    bytes seg = sctp(5000, 6000, chunk(11, 0, {}));
    bytes f = ether(0x86dd);
    put_bytes(f, ipv6(132, a, b, unsigned(seg.size())));
    put_bytes(f, seg);
    EXPECT_EQ(print_packet(DLT_EN10MB, f, "-n"), "IP6 2001:db8::1.5000 > 2001:db8::2.6000: sctp (1) [COOKIE ACK] ");
}

TEST(Sctp, BadLengthsAndTruncation)
{
    bytes hi = from_hex("68 69 21 21");
    bytes two_chunks = sctp(5000, 6000, cat({init_chunk(1), data_chunk(0x03, 7, 1, 2, 0, hi)}));
    // A length below 4 cannot cover the chunk header, and the walk ends there. A DATA chunk of
    // length 16 has its fields but no user data, so the COOKIE ACK behind it is not printed. In
    // the last case the chunk ends after TSN 9, and the other fields come from the INIT chunk:
    // 0x0100 is SID 256, its length is SSEQ 20 and its tag is the PPID.
    sctp_case cases[] = {
        {"chunk length below the chunk header", sctp(5000, 6000, cat({chunk(11, 0, {}), chunk(11, 0, {}, 2)})),
         "-n", v4_head + " (1) [COOKIE ACK] , (2) [Bad chunk length 2]"},
        {"bad chunk length at -vv", sctp(5000, 6000, chunk(11, 0, {}, 0)), "-vv -q -n",
         v4_verbose_head(36) + "\n\t1) [Bad chunk length 0]"},
        {"data chunk with no user data ends the packet",
         sctp(5000, 6000, cat({chunk(0, 3, from_hex("00000001 0000 0000 00000000")), chunk(11, 0, {})})), "-n",
         v4_head + " (1) [DATA] (B)(E) [TSN: 1] [SID: 0] [SSEQ 0] [PPID 0x0] bogus chunk length 16]"},
        {"short data chunk: fields are read from the captured bytes after it",
         sctp(5000, 6000, cat({chunk(0, 0, from_hex("00000009"), 8), init_chunk(1)})), "-n",
         v4_head + " (1) [DATA] [TSN: 9] [SID: 256] [SSEQ 20] [PPID 0xdeadbeef] bogus chunk length 8]"},
    };
    for (const sctp_case &c : cases)
        EXPECT_EQ(print_packet(DLT_EN10MB, v4(c.segment), c.options), c.expected) << c.name;

    // Cut by the capture: inside the common header, inside a chunk (its
    // whole length must be captured) and inside a field of a short chunk.
    bytes frame = v4(two_chunks);
    // Offsets are 34 bytes of Ethernet and IPv4, 12 of common header and 20 for the INIT chunk.
    // One byte short of the common header leaves only the marker. Three bytes of a chunk header
    // end the list without a marker, while a complete chunk header whose chunk lacks its last byte
    // gives the marker before any chunk number is printed.
    struct {
        unsigned caplen;
        std::string expected;
    } cuts[] = {
        {34 + 11, "IP [|sctp]"},
        {34 + 12, v4_head},
        {34 + 12 + 3, v4_head},
        {34 + 12 + 19, v4_head + "[|sctp]"},
        {34 + 12 + 20 + 19, v4_head + " (1) " + init_text + "[|sctp]"},
    };
    for (const auto &cut : cuts)
        EXPECT_EQ(print_packet(DLT_EN10MB, frame, "-n", cut.caplen), cut.expected) << cut.caplen;

    // Short chunks whose padding was not captured either.
    bytes short_init = v4(sctp(5000, 6000, chunk(1, 0, from_hex("00000001 00000002 0003"))));
    // The chunk length is 14, padded to 16. Dropping 2 bytes keeps the whole declared chunk, so
    // the length check passes and the marker comes from the missing MIS field instead.
    EXPECT_EQ(print_packet(DLT_EN10MB, short_init, "-n", unsigned(short_init.size()) - 2),
              v4_head + " (1) [INIT] [init tag: 1] [rwnd: 2] [OS: 3] [|sctp]");
    bytes short_sack = v4(sctp(5000, 6000, chunk(3, 0, from_hex("00000064 00001000 0003"))));
    // The same cut on a SACK of length 14: the gap count is there, the duplicate count is not.
    EXPECT_EQ(print_packet(DLT_EN10MB, short_sack, "-n", unsigned(short_sack.size()) - 2),
              v4_head + " (1) [SACK] [cum ack 100] [a_rwnd 4096] [#gap acks 3] [|sctp]");
    // Gap blocks announced past the captured end of a padded chunk.
    bytes cut_sack = v4(sctp(5000, 6000, sack_chunk(100, 2, 0, from_hex("0001 0002 0003"))));
    // The chunk length is 22 and 23 bytes of it are captured, so the chunk is accepted. The second
    // block would need bytes 20 to 23, and it prints nothing but the marker.
    EXPECT_EQ(print_packet(DLT_EN10MB, cut_sack, "-n", unsigned(cut_sack.size()) - 1),
              v4_head + " (1) [SACK] [cum ack 100] [a_rwnd 4096] [#gap acks 2] [#dup tsns 0] "
                        "\n\t\t[gap ack block #1: start = 101, end = 102] [|sctp]");
}

// Calls print_sctp on an exact-size copy, framed as the print handler
// frames a packet, for lengths the IP printers never hand on.
std::string direct_sctp(const bytes &ip, const bytes &seg, unsigned length)
{
    // Runs the printer without the IP printers around it: the length is the caller's choice, and
    // the expected text starts at the addresses with no "IP" in front.
    dissect_context *ctx = harness_context();
    apply_options(ctx, "-n");
    bytes copy = ip;
    put_bytes(copy, seg);
    // These pointers are taken after the segment has been appended, since growing the vector may
    // move its storage. snapend marks the end of the captured bytes, whatever length is passed.
    ctx->packet_start = copy.data();
    ctx->snapend = copy.data() + copy.size();
#ifdef PACSIFT_CHECKED
    checked_context = ctx;
#endif
    print_sctp(ctx, copy.data() + ip.size(), copy.data(), length);
#ifdef PACSIFT_CHECKED
    // Cleared right after the call, because the context still points into copy, which is gone when
    // this function returns.
    checked_context = nullptr;
#endif
    std::string text;
    char buffer[4096];
    size_t n;
    // Drains the output in pieces of up to 4096 bytes until output_take() reports 0, so longer
    // text is not cut and none is left for the next call.
    while ((n = output_take(buffer, sizeof buffer)) != 0)
        text.append(buffer, n);
    return text;
}

TEST(Sctp, LengthBelowCommonHeaderAndChunksPastIt)
{
    bytes seg = sctp(5000, 6000, cat({chunk(11, 0, {}), chunk(11, 0, {})}));
    bytes ip = ipv4(132, {10, 0, 0, 1}, {10, 0, 0, 2}, unsigned(seg.size()));
    // The missing count is the length minus the 12-byte common header: 8 - 12 = -4.
    EXPECT_EQ(direct_sctp(ip, seg, 8), "truncated-sctp - -4 bytes missing!");
    // Chunks beyond the SCTP length are not walked.
    EXPECT_EQ(direct_sctp(ip, seg, 16), "10.0.0.1.5000 > 10.0.0.2.6000: sctp (1) [COOKIE ACK] ");
    // Length 15 leaves 3 bytes after the common header, too few for a chunk header, so no chunk is
    // listed although both were captured.
    EXPECT_EQ(direct_sctp(ip, seg, 15), "10.0.0.1.5000 > 10.0.0.2.6000: sctp");
}

} // namespace
