// ZMTP/1.0, the framing of the ZeroMQ message transport version 1.0 (RFC 13
// of the ZeroMQ specifications), over a TCP stream or inside PGM datagrams.
//
// Frame: length of flags + body, either one byte (1..254) or 0xFF and a
//   64-bit big-endian length; then flags(1): 0x01 MORE, the rest zero;
//   then the body.  A frame of length 0 has no flags byte.
// Datagram: frame offset(2) (0xFFFF: the whole datagram continues an
//   earlier frame), the tail of that earlier frame, then whole frames.
#include "printers/other/zmtp1.h"

namespace {

constexpr const char zmtp1_trunc[] = " [|zmtp1]";
constexpr uint64_t frame_dump_limit = 129;
constexpr uint64_t part_dump_limit = 128;

// End of the data: the smaller of p + length and snapend.
const uint8_t *data_end(const dissect_context *ctx, const uint8_t *p, uint64_t length)
{
    size_t left = bytes_left(ctx, p);
    return p + (length < left ? length : left);
}

// True when n bytes from cp lie before ep.
bool within(const uint8_t *cp, const uint8_t *ep, uint64_t n)
{
    return cp <= ep && n <= uint64_t(ep - cp);
}

} // namespace

const uint8_t *print_zmtp1_frame(dissect_context *ctx, const uint8_t *cp, const uint8_t *ep)
{
    // The end of data never lies past the captured bytes.
    if (ep > ctx->snapend)
        ep = ctx->snapend;
    PRINT("\n\t");
    if (!within(cp, ep, 1)) {
        PRINT("%s", zmtp1_trunc);
        return ep;
    }
    uint64_t length;
    unsigned header_size;
    uint8_t first = get_u8(cp);
    if (first < 0xff) {
        header_size = 1;
        length = first;
        if (length == 0)
            return cp + 1;
        PRINT(" frame flags+body  (8-bit) length %u", first);
        if (!within(cp, ep, 2)) {
            PRINT("%s", zmtp1_trunc);
            return ep;
        }
    } else {
        header_size = 9;
        PRINT(" frame flags+body (64-bit) length");
        if (!within(cp, ep, 9)) {
            PRINT("%s", zmtp1_trunc);
            return ep;
        }
        length = get_be64(cp + 1);
        if (length == 0)
            return cp + 9;
        PRINT(" %llu", (unsigned long long)length);
        if (!within(cp, ep, 10)) {
            PRINT("%s", zmtp1_trunc);
            return ep;
        }
    }
    uint8_t flags = get_u8(cp + header_size);

    uint64_t avail = uint64_t(ep - cp) - header_size;
    if (avail < length)
        PRINT(" (%llu captured)", (unsigned long long)avail);
    PRINT(", flags 0x%02x", flags);

    if (ctx->verbose >= 1) {
        PRINT(" (%s|%s|%s|%s|%s|%s|%s|%s)", flags & 0x80 ? "MBZ" : "-", flags & 0x40 ? "MBZ" : "-",
              flags & 0x20 ? "MBZ" : "-", flags & 0x10 ? "MBZ" : "-", flags & 0x08 ? "MBZ" : "-",
              flags & 0x04 ? "MBZ" : "-", flags & 0x02 ? "MBZ" : "-", flags & 0x01 ? "MORE" : "-");
        uint64_t shown = avail < length ? avail : length;
        if (ctx->verbose == 1 && shown >= frame_dump_limit + 1)
            shown = frame_dump_limit;
        if (shown >= 2) {
            PRINT(", first %llu byte(s) of body:", (unsigned long long)(shown - 1));
            hex_ascii_dump(ctx, "\n\t ", get_span(cp + header_size + 1, shown - 1), unsigned(shown - 1));
            PRINT("\n");
        }
    }

    if (length <= avail)
        return cp + header_size + length;
    PRINT("%s", zmtp1_trunc);
    return ep;
}

void print_zmtp1(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    PRINT(": ZMTP/1.0");
    const uint8_t *ep = data_end(ctx, p, length);
    const uint8_t *cp = p;
    while (cp < ep)
        cp = print_zmtp1_frame(ctx, cp, ep);
}

void print_zmtp1_datagram(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    const uint8_t *ep = data_end(ctx, p, length);
    if (!within(p, ep, 2)) {
        PRINT("%s", zmtp1_trunc);
        return;
    }
    uint16_t frame_offset = get_be16(p);
    PRINT("\n\t frame offset 0x%04x", frame_offset);

    uint64_t part;
    if (frame_offset == 0xffff) {
        part = length - 2;
    } else if (length < unsigned(frame_offset) + 2) {
        PRINT(" (exceeds datagram declared length)");
        PRINT("%s", zmtp1_trunc);
        return;
    } else {
        part = frame_offset;
    }

    const uint8_t *body = p + 2;
    if (part != 0) {
        PRINT("\n\t frame intermediate part, %u bytes", unsigned(part));
        uint64_t captured = bytes_left(ctx, body);
        if (captured > part)
            captured = part;
        if (captured < part)
            PRINT(" (%llu captured)", (unsigned long long)captured);
        if (ctx->verbose >= 1) {
            uint64_t shown = captured;
            if (ctx->verbose == 1 && shown >= part_dump_limit + 1)
                shown = part_dump_limit;
            if (shown >= 2) {
                PRINT(", first %llu byte(s):", (unsigned long long)shown);
                hex_ascii_dump(ctx, "\n\t ", get_span(body, shown), unsigned(shown));
                PRINT("\n");
            }
        }
    }

    // Frames start after the intermediate part, when it lies before ep.
    if (!within(body, ep, part))
        return;
    const uint8_t *cp = body + part;
    while (cp < ep)
        cp = print_zmtp1_frame(ctx, cp, ep);
}
