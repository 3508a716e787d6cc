// Small text helpers shared by the link-layer control printers (LLDP, the
// slow protocols, EAPOL, PTP, CFM and the Cisco link protocols): counted
// text and hex runs taken from a cursor, and the -vv dump of an element
// that is not decoded.
#pragma once

#include "dissect/cursor.h"

// Prints the next n bytes of c as text (control bytes escaped); marks the
// cursor and returns false when they are not all there (what was captured
// is printed first).
inline bool print_cursor_text(dissect_context *ctx, cursor &c, unsigned n)
{
    const uint8_t *s = c.pos();
    unsigned avail = c.remaining();
    print_counted_string(ctx, s, n < avail ? n : avail, s + avail);
    c.skip(n);
    return c.ok();
}

// The rest of c as text.
inline bool print_cursor_text_rest(dissect_context *ctx, cursor &c)
{
    return print_cursor_text(ctx, c, c.declared_left());
}

// Prints the next n bytes as hex digits ("0x" first), as far as captured.
inline bool print_cursor_hex(dissect_context *ctx, cursor &c, unsigned n)
{
    unsigned avail = c.remaining();
    unsigned shown = n < avail ? n : avail;
    const uint8_t *s = c.span(shown);
    PRINT("0x");
    for (unsigned i = 0; s != nullptr && i < shown; ++i)
        PRINT("%02x", get_u8(s + i));
    c.skip(n - shown);
    return c.ok();
}

// An element not decoded: its bytes under its line with -vv (the cursor is
// marked truncated when they were not all captured), skipped unread below.
inline void print_undecoded(dissect_context *ctx, cursor &c, const char *indent)
{
    if (ctx->verbose > 1 && c.declared_left() > 0) {
        print_unknown_data(ctx, c.pos(), indent, int(c.remaining()));
        c.skip(c.declared_left());
        return;
    }
    c.skip_rest();
}

// Carries the fault of a structure read through inner (made by sub() from
// outer) out to its caller: truncation marks outer, so that the caller's
// marker ends the packet; a bad length prints " [bad length N]" with the
// structure's declared length here, and outer goes on.
inline void carry_fault(dissect_context *ctx, cursor &outer, const cursor &inner, unsigned declared)
{
    if (inner.truncated())
        outer.fail(0);
    else if (inner.bad_length())
        PRINT(" [bad length %u]", declared);
}
