// FDDI (ANSI X3.139) MAC frames, with IEEE 802.2 LLC in asynchronous
// frames (RFC 1390).
//
// Header (13 bytes): frame control (1), destination (6), source (6).
// Frame control 0x50-0x5f marks an LLC frame, 0x40-0x4f station
// management (SMT).
#include "printers/other/fddi.h"

#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/printers.h"

#include <cstdio>

namespace {

constexpr unsigned fddi_header_length = 13;
// The destination follows the frame control byte, and the source follows the 6 bytes of the
// destination: 1 + 6 = 7.
constexpr unsigned fddi_dst = 1;
constexpr unsigned fddi_src = 7;

// The frame-control text; buffer holds at least 16 bytes.
const char *fddi_frame_control_text(uint8_t fc, char *buffer, size_t size)
{
    const unsigned low = fc & 0x0f;
    const char *fixed = nullptr;
    const char *kind = nullptr;
    // A fixed text stands alone, while a kind gets the low four bits appended. The single values
    // 0x40, 0x41 and 0x4f are taken out first, leaving 0x42 to 0x4e as numbered "smt" frames.
    if (fc == 0x40)
        fixed = "void ";
    else if (fc == 0x41)
        fixed = "info ";
    else if (fc == 0x4f)
        fixed = "nsa ";
    else if (fc >= 0x42 && fc <= 0x4e)
        kind = "smt";
    else if ((fc & 0xf0) == 0x50)
        kind = "async";
    else if ((fc & 0xf0) == 0x60)
        kind = "imp_async";
    else if (fc == 0x80)
        fixed = "nrt ";
    else if (fc == 0xc0)
        fixed = "rt ";
    else if (fc == 0xc2)
        fixed = "beacon ";
    else if (fc == 0xc3)
        fixed = "claim ";
    else if (fc == 0xc1 || (fc >= 0xc4 && fc <= 0xcf))
        kind = "mac";
    else if ((fc & 0xf0) == 0xd0)
        kind = "sync";
    else if ((fc & 0xf0) == 0xe0)
        kind = "imp_sync";
    if (fixed != nullptr)
        return fixed;
    // For example 0x53 gives "async3 ", and 0x90, which matches no case, gives "90 ". The longest
    // text, "imp_async" with its digit, space and null, takes 12 bytes.
    if (kind != nullptr)
        snprintf(buffer, size, "%s%1x ", kind, low);
    else
        snprintf(buffer, size, "%02x ", fc);
    return buffer;
}

void print_fddi_header(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    const uint8_t fc = get_u8(p);
    const char *src = mac48_to_name(ctx, get_span(p + fddi_src, 6));
    const char *dst = mac48_to_name(ctx, get_span(p + fddi_dst, 6));
    // Verbose output shows the raw frame control byte and takes precedence over quiet, which drops
    // that field altogether. Both forms print the source first, although the destination comes
    // first in the frame.
    if (ctx->verbose) {
        PRINT("%02x %s %s %d: ", fc, src, dst, int(length));
        return;
    }
    if (!ctx->quiet) {
        // The returned text may lie in this buffer, so it has to be printed before the block ends.
        char buffer[16];
        PRINT("%s", fddi_frame_control_text(fc, buffer, sizeof buffer));
    }
    PRINT("%s %s %d: ", src, dst, int(length));
}

} // namespace

// Chooses by the high four bits of the frame control: 0x5 goes to the LLC printer, 0x4 prints a
// fixed notice, and the rest is dumped. Here length is the frame's length on the wire and caplen
// the part that was captured.
void print_fddi(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen)
{
    // Past this check the header can be read, and caplen minus the header length cannot wrap. The
    // wire length is not tested here, so its own subtraction is guarded below.
    if (caplen < fddi_header_length || !bytes_available(ctx, p, fddi_header_length)) {
        PRINT("[|fddi]");
        return;
    }
    if (ctx->link_header)
        print_fddi_header(ctx, p, length);
    const uint8_t fc = get_u8(p);
    if ((fc & 0xf0) == 0x50) {
        print_llc(ctx, p + fddi_header_length, length > fddi_header_length ? length - fddi_header_length : 0,
                  caplen - fddi_header_length, p + fddi_src, p + fddi_dst);
        return;
    }
    if ((fc & 0xf0) == 0x40) {
        PRINT("<SMT printer not yet implemented>");
        return;
    }
    // A dumped frame gets its header line even when link headers were not asked for; the test
    // avoids printing it twice.
    if (!ctx->link_header)
        print_fddi_header(ctx, p, length);
    print_default_dump(ctx, p + fddi_header_length, caplen - fddi_header_length);
}

unsigned print_fddi_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    print_fddi(ctx, p, h->len, h->caplen);
    return fddi_header_length;
}
