// SCTP, the stream control transmission protocol (RFC 4960).
//
// Common header (12 bytes): source port (0-1), destination port (2-3),
// verification tag (4-7), checksum (8-11).  Chunks follow, each on a
// 4-byte boundary: type (0), flags (1), length including the 4-byte chunk
// header and excluding padding (2-3), value.  DATA, INIT, INIT ACK and SACK
// values are decoded; DATA payloads go to the ForCES printer (by port or
// payload protocol identifier), at -vv to the M3UA printer or a dump.
#include "dissect/cursor.h"
#include "printers/transport/sctp.h"
#include "printers/printers.h"

#include "names/names.h"
#include "printers/other/forces.h"
#include "printers/other/m3ua.h"

namespace {

// Prints an SCTP packet: addresses and ports, then a numbered list of its chunks. print_sctp reads
// the common header, walks the chunks by their padded lengths and passes DATA, INIT, INIT ACK and
// SACK to their own printers; other types show only a name. Those printers return false when the
// list must end, having already printed the reason. One forces flag lives for the whole packet: a
// port or a payload protocol identifier sets it, nothing clears it, and it sends DATA payloads to
// print_forces.
constexpr unsigned sctp_header_length = 12;
constexpr unsigned chunk_header_length = 4;
// Counted from the start of the chunk, so it includes the 4-byte chunk header, as does
// sack_header_length.
constexpr unsigned data_header_length = 16;
constexpr unsigned sack_header_length = 16;

constexpr uint8_t chunk_data = 0;
constexpr uint8_t chunk_init = 1;
constexpr uint8_t chunk_init_ack = 2;
constexpr uint8_t chunk_sack = 3;

constexpr uint8_t data_flag_unordered = 0x04;
constexpr uint8_t data_flag_first = 0x02;
constexpr uint8_t data_flag_last = 0x01;

constexpr uint32_t ppid_m3ua = 3;
// The two ends of a range: identifiers 21, 22 and 23 all select the ForCES printer.
constexpr uint32_t ppid_forces_hp = 21;
constexpr uint32_t ppid_forces_lp = 23;

constexpr unsigned forces_port_first = 6704;
constexpr unsigned forces_port_last = 6706;

constexpr value_name_table sctp_chunk_names[] = {
    {0, "DATA"},
    {1, "INIT"},
    {2, "INIT ACK"},
    {3, "SACK"},
    {4, "HB REQ"},
    {5, "HB ACK"},
    {6, "ABORT"},
    {7, "SHUTDOWN"},
    {8, "SHUTDOWN ACK"},
    {9, "OP ERR"},
    {10, "COOKIE ECHO"},
    {11, "COOKIE ACK"},
    {12, "ECN ECHO"},
    {13, "ECN CWR"},
    {14, "SHUTDOWN COMPLETE"},
    {192, "FOR CUM TSN"},
    {193, "REL CTRL"},
    {194, "REL CTRL ACK"},
    {0, nullptr},
};

// Number 26 has no entry, so it is printed through the fallback format as 0x1a.
constexpr value_name_table sctp_ppid_names[] = {
    {1, "ISDN Q.921"},
    {2, "M2UA"},
    {3, "M3UA"},
    {4, "SUA"},
    {5, "M2PA"},
    {6, "V5.2"},
    {7, "H.248"},
    {8, "BICC"},
    {9, "TALI"},
    {10, "DUA"},
    {11, "ASAP"},
    {12, "ENRP"},
    {13, "H.323"},
    {14, "Q.IPC"},
    {15, "SIMCO"},
    {16, "DDPSC"},
    {17, "DDPSSC"},
    {18, "S1AP"},
    {19, "RUA"},
    {20, "HNBAP"},
    {21, "ForCES HP"},
    {22, "ForCES MP"},
    {23, "ForCES LP"},
    {24, "SBc-AP"},
    {25, "NBAP"},
    {27, "X2AP"},
    {0, nullptr},
};

// Has an entry for every port that is_forces_port accepts; if that range grows, this table should
// grow with it.
constexpr value_name_table forces_channel_names[] = {
    {6704, "ForCES HP"},
    {6705, "ForCES MP"},
    {6706, "ForCES LP"},
    {0, nullptr},
};

// Prints the truncation marker; the chunk list ends.
bool truncated(dissect_context *ctx)
{
    PRINT("[|sctp]");
    // The constant false lets a chunk printer print the marker and end the list in one return
    // statement.
    return false;
}

// Decides both the channel label and the initial forces flag in print_sctp, which tests the source
// and destination ports separately.
bool is_forces_port(unsigned port)
{
    return port >= forces_port_first && port <= forces_port_last;
}

// DATA chunk: flags, TSN (4-7), stream identifier (8-9), stream sequence
// number (10-11), payload protocol identifier (12-15), user data from 16.
// Returns false when the packet's chunk list must end.
bool print_data_chunk(dissect_context *ctx, const uint8_t *chunk, unsigned chunk_length, bool *forces)
{
    unsigned flags = get_u8(chunk + 1);
    if (flags & data_flag_unordered)
        PRINT("(U)");
    if (flags & data_flag_first)
        PRINT("(B)");
    if (flags & data_flag_last)
        PRINT("(E)");
    // The space is added once after the group: flags 0x03, a message held in a single chunk, print
    // "(B)(E) ".
    if (flags & (data_flag_unordered | data_flag_first | data_flag_last))
        PRINT(" ");

    // The caller has tested only chunk_length bytes, which may be as few as 4, so every field is
    // tested before it is read. Fields ahead of a cut are still printed.
    if (!bytes_available(ctx, chunk + 4, 4))
        return truncated(ctx);
    PRINT("[TSN: %u] ", get_be32(chunk + 4));
    if (!bytes_available(ctx, chunk + 8, 2))
        return truncated(ctx);
    PRINT("[SID: %u] ", unsigned(get_be16(chunk + 8)));
    if (!bytes_available(ctx, chunk + 10, 2))
        return truncated(ctx);
    PRINT("[SSEQ %u] ", unsigned(get_be16(chunk + 10)));
    if (!bytes_available(ctx, chunk + 12, 4))
        return truncated(ctx);
    uint32_t ppid = get_be32(chunk + 12);
    PRINT("[PPID %s] ", value_name(sctp_ppid_names, "0x%x", ppid));
    // Writes to the caller's flag, so later DATA chunks of the same packet also go to
    // print_forces, whatever their own identifier.
    if (ppid >= ppid_forces_hp && ppid <= ppid_forces_lp)
        *forces = true;

    // A length of 16 would mean no user data, and is refused like a shorter one. The payload
    // length below is therefore at least 1: a chunk length of 17 gives 1.
    if (chunk_length <= data_header_length) {
        PRINT("bogus chunk length %u]", chunk_length);
        return false;
    }
    const uint8_t *payload = chunk + data_header_length;
    unsigned payload_length = chunk_length - data_header_length;
    // ForCES payloads are decoded at any verbosity, while M3UA and the dump need level 2.
    if (*forces) {
        print_forces(ctx, payload, payload_length);
    } else if (ctx->verbose >= 2) {
        if (ppid == ppid_m3ua) {
            print_m3ua(ctx, payload, payload_length);
        } else {
            PRINT("[Payload");
            // With the default dump turned off, the output is just "[Payload]".
            if (!ctx->no_default_dump) {
                PRINT(":");
                ctx->default_print(ctx, payload, payload_length);
            }
            PRINT("]");
        }
    }
    return true;
}

// INIT and INIT ACK: initiate tag (4-7), advertised receiver window (8-11),
// outbound streams (12-13), inbound streams (14-15), initial TSN (16-19).
bool print_init_chunk(dissect_context *ctx, const uint8_t *chunk)
{
    if (!bytes_available(ctx, chunk + 4, 4))
        return truncated(ctx);
    PRINT("[init tag: %u] ", get_be32(chunk + 4));
    if (!bytes_available(ctx, chunk + 8, 4))
        return truncated(ctx);
    PRINT("[rwnd: %u] ", get_be32(chunk + 8));
    if (!bytes_available(ctx, chunk + 12, 2))
        return truncated(ctx);
    PRINT("[OS: %u] ", unsigned(get_be16(chunk + 12)));
    if (!bytes_available(ctx, chunk + 14, 2))
        return truncated(ctx);
    PRINT("[MIS: %u] ", unsigned(get_be16(chunk + 14)));
    if (!bytes_available(ctx, chunk + 16, 4))
        return truncated(ctx);
    PRINT("[init TSN: %u] ", get_be32(chunk + 16));
    // Decoding ends with the initial TSN; parameters after byte 20 are passed over, and the walk
    // goes on at the next chunk.
    return true;
}

// SACK: cumulative TSN ack (4-7), advertised receiver window (8-11), gap
// block count (12-13), duplicate TSN count (14-15), then the gap blocks
// (16-bit start and end offsets from the cumulative ack) and the
// duplicate TSNs (32 bits each), as many as lie before the next chunk.
bool print_sack_chunk(dissect_context *ctx, const uint8_t *chunk, const uint8_t *next_chunk)
{
    if (!bytes_available(ctx, chunk + 4, 4))
        return truncated(ctx);
    uint32_t cum_ack = get_be32(chunk + 4);
    PRINT("[cum ack %u] ", cum_ack);
    if (!bytes_available(ctx, chunk + 8, 4))
        return truncated(ctx);
    PRINT("[a_rwnd %u] ", get_be32(chunk + 8));
    if (!bytes_available(ctx, chunk + 12, 2))
        return truncated(ctx);
    unsigned gap_blocks = get_be16(chunk + 12);
    PRINT("[#gap acks %u] ", gap_blocks);
    if (!bytes_available(ctx, chunk + 14, 2))
        return truncated(ctx);
    unsigned dup_tsns = get_be16(chunk + 14);
    PRINT("[#dup tsns %u] ", dup_tsns);

    // Both loops share q, so the duplicate TSNs are read from where the gap blocks stopped. In a
    // 24-byte SACK with one of each, the gap block is at 16 and the duplicate at 20.
    const uint8_t *q = chunk + sack_header_length;
    // The count comes from the packet and may promise more than the chunk holds, so next_chunk
    // bounds the loop as well. In a chunk shorter than 16 bytes q starts past it and nothing is
    // printed.
    for (unsigned n = 0; q < next_chunk && n < gap_blocks; ++n, q += 4) {
        if (!bytes_available(ctx, q, 4))
            return truncated(ctx);
        // Offsets become absolute TSNs: cum ack 1000 with offsets 2 and 3 prints 1002 and 1003.
        // The 32-bit unsigned sum wraps as TSNs do, so 4294967295 plus 2 is 1.
        PRINT("\n\t\t[gap ack block #%d: start = %u, end = %u] ", int(n + 1), cum_ack + get_be16(q),
              cum_ack + get_be16(q + 2));
    }
    for (unsigned n = 0; q < next_chunk && n < dup_tsns; ++n, q += 4) {
        if (!bytes_available(ctx, q, 4))
            return truncated(ctx);
        PRINT("\n\t\t[dup TSN #%u: %u] ", n + 1, get_be32(q));
    }
    return true;
}

} // namespace

// The common header must be captured and within length before the ports are read. The list then
// ends at the first malformed or cut chunk, because without a trustworthy length the next one
// cannot be found.
void print_sctp(dissect_context *ctx, const uint8_t *p, const uint8_t *ip, unsigned length)
{
    if (mark_truncated(ctx, p, sctp_header_length, "sctp", marker_tight))
        return;
    if (length < sctp_header_length) {
        PRINT("truncated-sctp - %ld bytes missing!", long(length) - long(sctp_header_length));
        return;
    }
    // Chunks are walked up to the end of the SCTP length or of the capture,
    // whichever comes first.
    size_t captured = bytes_left(ctx, p);
    size_t data_length = length < captured ? length : captured;

    unsigned sport = get_be16(p);
    unsigned dport = get_be16(p + 2);
    int version = captured_ip_version(ctx, ip);
    // Stops before the addresses are read from ip when no version could be determined.
    if (version == 0) {
        PRINT("[|sctp]");
        return;
    }
    if (version == 6)
        PRINT("%s.%d > %s.%d: sctp", ipv6_to_name(ctx, get_span(ip + 8, 16)), int(sport),
              ipv6_to_name(ctx, get_span(ip + 24, 16)), int(dport));
    else
        PRINT("%s.%d > %s.%d: sctp", ipv4_to_name(ctx, get_span(ip + 12, 4)), int(sport),
              ipv4_to_name(ctx, get_span(ip + 16, 4)), int(dport));

    bool forces = false;
    if (is_forces_port(sport)) {
        PRINT("[%s]", value_name(forces_channel_names, "#%d", sport));
        forces = true;
    }
    if (is_forces_port(dport)) {
        PRINT("[%s]", value_name(forces_channel_names, "#%d", dport));
        forces = true;
    }

    // At level 2 each chunk gets its own line. Below that the separator supplies the opening
    // bracket that the "%d)" format closes, as in " (1) [INIT]".
    const char *sep = ctx->verbose >= 2 ? "\n\t" : " (";
    size_t offset = sctp_header_length;
    // A new chunk needs room for its 4-byte header; one to three leftover bytes end the loop
    // silently.
    for (int number = 1; offset + chunk_header_length <= data_length; ++number) {
        const uint8_t *chunk = p + offset;
        if (mark_truncated(ctx, chunk, chunk_header_length, "sctp", marker_tight))
            return;
        unsigned type = get_u8(chunk);
        unsigned chunk_length = get_be16(chunk + 2);
        // The length includes the chunk header, so less than 4 is invalid. A length of 0 would
        // also leave the offset unchanged and repeat the same chunk forever.
        if (chunk_length < chunk_header_length) {
            PRINT("%s%d) [Bad chunk length %u]", sep, number, chunk_length);
            return;
        }
        if (mark_truncated(ctx, chunk, chunk_length, "sctp", marker_tight))
            return;
        // Rounds up to the 4-byte boundary, as the length field leaves out the padding: 17 becomes
        // 20, 16 stays 16. The result may pass data_length when the final padding is absent, and
        // the loop condition then ends the walk.
        size_t next_offset = offset + ((chunk_length + 3) & ~3u);
        const uint8_t *next_chunk = chunk + ((chunk_length + 3) & ~3u);

        PRINT("%s%d) ", sep, number);
        PRINT("[%s] ", value_name(sctp_chunk_names, "Unknown chunk type: 0x%x", type));
        bool go_on = true;
        switch (type) {
        case chunk_data:
            go_on = print_data_chunk(ctx, chunk, chunk_length, &forces);
            break;
        case chunk_init:
        case chunk_init_ack:
            go_on = print_init_chunk(ctx, chunk);
            break;
        case chunk_sack:
            go_on = print_sack_chunk(ctx, chunk, next_chunk);
            break;
        default:
            break;
        }
        if (!go_on)
            return;
        // From the second chunk on, the one-line form separates entries with a comma.
        if (ctx->verbose < 2)
            sep = ", (";
        offset = next_offset;
    }
}
