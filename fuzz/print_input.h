// One fuzz input through the whole print path: the input chooses a
// data-link type from the link-printer table, the display options, and a
// captured length that may be shorter than the wire length; the rest is the
// packet.  Shared by the fuzzer and by the test that replays the inputs that
// once failed.
//
// Input layout (multi-byte fields big-endian): bytes 0-1 the data-link
// type (a type without a printer picks a table row by its value), bytes 2-4
// option bits, byte 5 the -T type, bytes 6-7 how many bytes of the packet
// were not captured, then the packet as it was on the wire.
#pragma once

#include "dissect/dissect.h"
#include "driver/driver.h"
#include "names/names.h"
#include "printers/printers.h"

#include <cstdlib>
#include <cstring>
#include <vector>

constexpr size_t fuzz_input_header = 8;

// Option bits of the input, in the order fuzz_print_input reads them.
constexpr uint32_t FUZZ_VERBOSE_MASK = 3, FUZZ_LINK_HEADER = 1 << 2, FUZZ_QUIET = 1 << 3,
                   FUZZ_RAW_SEQ = 1 << 4, FUZZ_NO_CHECKSUM = 1 << 5, FUZZ_TS_SHIFT = 6, FUZZ_DUMP_SHIFT = 9,
                   FUZZ_ASDOT = 1 << 12, FUZZ_MESH = 1 << 13, FUZZ_RAW_NFS = 1 << 14, FUZZ_NUMBER = 1 << 15,
                   FUZZ_NANO = 1 << 16, FUZZ_VERBOSE_PLUS2 = 1 << 17;

inline void fuzz_print_input(const uint8_t *data, size_t size)
{
    static dissect_context fuzz_ctx;

    if (size < fuzz_input_header)
        return;
    int dlt = data[0] << 8 | data[1];
    link_printer_fn printer = lookup_link_printer(dlt);
    if (printer == nullptr) {
        size_t rows;
        const link_printer *table = link_printer_rows(&rows);
        printer = table[size_t(dlt) % rows].printer;
    }
    uint32_t bits = uint32_t(data[2]) << 16 | uint32_t(data[3]) << 8 | uint32_t(data[4]);

    dissect_context *ctx = &fuzz_ctx;
    init_dissect_context(ctx);
    ctx->verbose = int32_t(bits & 3);
    ctx->link_header = (bits >> 2) & 1;
    ctx->quiet = (bits >> 3) & 1;
    ctx->numeric = 1; // never ask the resolver
    ctx->raw_tcp_seq = (bits >> 4) & 1;
    ctx->no_checksum = (bits >> 5) & 1;
    ctx->ts_mode = int32_t((bits >> 6) & 7) % 6;
    int dump = int((bits >> 9) & 7);
    if (dump == 1 || dump == 2)
        ctx->hex_level = dump;
    else if (dump == 3 || dump == 4)
        ctx->hex_ascii_level = dump - 2;
    else if (dump == 5 || dump == 6)
        ctx->ascii_level = dump - 4;
    ctx->no_default_dump = ctx->quiet + ctx->hex_level + ctx->hex_ascii_level;
    ctx->asdot = (bits >> 12) & 1;
    ctx->mesh_80211s = (bits >> 13) & 1;
    ctx->raw_nfs_handles = (bits >> 14) & 1;
    ctx->number_packets = (bits >> 15) & 1;
    ctx->ts_precision = (bits >> 16) & 1;
    if ((bits >> 17) & 1)
        ctx->verbose += 2;
    ctx->packet_type = data[5] % (PT_QUIC + 1);

    static bool names_loaded;
    if (!names_loaded) {
        init_name_tables(ctx, 0, 0);
        names_loaded = true;
    }

    unsigned cut = unsigned(data[6]) << 8 | data[7];
    const uint8_t *packet = data + fuzz_input_header;
    unsigned wire = unsigned(size - fuzz_input_header);
    unsigned caplen = cut < wire ? wire - cut : 0;

    // Connection state would otherwise grow without bound over a long run.
    static unsigned runs;
    if (++runs % 4096 == 0)
        reset_tcp_state();

    std::vector<uint8_t> copy(packet, packet + caplen);
    pcap_pkthdr h{};
    h.ts.tv_sec = 1700000000;
    h.ts.tv_usec = 123456;
    h.caplen = caplen;
    h.len = wire;
    print_binding binding{ctx, printer};
    print_one_packet(reinterpret_cast<u_char *>(&binding), &h, copy.data());
    output_discard();
}
