// Fuzzes the whole print path: the input chooses a data-link type from the
// link-printer table, the display options, and a captured length that may
// be shorter than the wire length; the rest is the packet.
//
// Input layout: byte 0 link-table row, bytes 1-3 option bits, byte 4 -T
// type, bytes 5-6 bytes cut from the capture (big-endian), then the packet.
#include "dissect/dissect.h"
#include "names/names.h"
#include "printers/printers.h"

#include <cstdlib>
#include <cstring>
#include <vector>

static dissect_context fuzz_ctx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 7)
        return 0;
    size_t rows;
    const link_printer *table = link_printer_rows(&rows);
    const link_printer &row = table[data[0] % rows];
    uint32_t bits = uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16;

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
    ctx->packet_type = data[4] % 17;

    static bool names_loaded;
    if (!names_loaded) {
        init_name_tables(ctx, 0, 0);
        names_loaded = true;
    }

    unsigned cut = unsigned(data[5]) << 8 | data[6];
    const uint8_t *packet = data + 7;
    unsigned wire = unsigned(size - 7);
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
    print_binding binding{ctx, row.printer};
    print_one_packet(reinterpret_cast<u_char *>(&binding), &h, copy.data());
    output_discard();
    return 0;
}
