// MPLS label stacks (RFC 3032, reserved labels RFC 3032 and RFC 7274).
//
// Each label stack entry is 32 bits: label (31-12), traffic class "exp"
// (11-9), bottom-of-stack flag (8), time to live (7-0).  Below the bottom
// entry lies the payload: IPv4, IPv6 or an OSI network layer PDU, told by the
// bottom label or else by the payload's first byte.
#include "printers/network/mpls.h"

#include "dissect/cursor.h"
#include "printers/other/osi.h"
#include "printers/printers.h"

namespace {

constexpr value_name_table mpls_reserved_label_names[] = {
    {0, "IPv4 explicit NULL"},
    {1, "router alert"},
    {2, "IPv6 explicit NULL"},
    {3, "implicit NULL"},
    {4, "rsvd"},
    {5, "rsvd"},
    {6, "rsvd"},
    {7, "rsvd"},
    {8, "rsvd"},
    {9, "rsvd"},
    {10, "rsvd"},
    {11, "rsvd"},
    {12, "rsvd"},
    {13, "rsvd"},
    {14, "rsvd"},
    {15, "rsvd"},
    {0, nullptr},
};

constexpr unsigned entry_length = 4;

enum class mpls_payload { ipv4, ipv6, osi, unknown };

// The payload's kind from the bottom label, else from its first byte
// (captured, as the caller has checked).
mpls_payload payload_kind(uint32_t label, uint8_t first)
{
    if (label == 0 || label == 3)
        return mpls_payload::ipv4;
    if (label == 2)
        return mpls_payload::ipv6;
    if (first >= 0x45 && first <= 0x4f)
        return mpls_payload::ipv4;
    if (first >= 0x60 && first <= 0x6f)
        return mpls_payload::ipv6;
    if (first >= 0x81 && first <= 0x83)
        return mpls_payload::osi;
    return mpls_payload::unknown;
}

} // namespace

void print_mpls(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    PRINT("MPLS");
    const uint8_t *entry = p;
    uint32_t label;
    for (bool first = true;; first = false) {
        if (mark_truncated(ctx, entry, entry_length, "MPLS", marker_tight))
            return;
        uint32_t word = get_be32(entry);
        entry += entry_length;
        label = word >> 12;
        PRINT("%s(label %u", first || !ctx->verbose ? " " : "\n\t", label);
        if (ctx->verbose && label <= 15)
            PRINT(" (%s)", value_name(mpls_reserved_label_names, nullptr, label));
        PRINT(", exp %u", (word >> 9) & 7);
        bool bottom = (word & 0x100) != 0;
        if (bottom)
            PRINT(", [S]");
        PRINT(", ttl %u)", word & 0xff);
        if (bottom)
            break;
    }

    // The stack may be longer than the length the caller was given.
    size_t stack = size_t(entry - p);
    unsigned rest = length > stack ? unsigned(length - stack) : 0;

    mpls_payload kind;
    if (label == 0 || label == 3 || label == 2) {
        kind = payload_kind(label, 0);
    } else {
        if (!bytes_available(ctx, entry, 1)) {
            // Nothing below the stack: nothing more to show.
            if (rest != 0)
                PRINT("[|MPLS]");
            return;
        }
        kind = payload_kind(label, get_u8(entry));
    }
    if (kind == mpls_payload::unknown) {
        print_default_dump(ctx, entry, rest);
        return;
    }
    PRINT("%s", ctx->verbose ? "\n\t" : " ");
    switch (kind) {
    case mpls_payload::ipv4:
        print_ipv4(ctx, entry, rest);
        break;
    case mpls_payload::ipv6:
        print_ipv6(ctx, entry, rest);
        break;
    case mpls_payload::osi:
        print_osi(ctx, entry, rest, rest);
        break;
    case mpls_payload::unknown:
        break;
    }
}
