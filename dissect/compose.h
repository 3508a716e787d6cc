// Composing a run of text before it is printed.
//
// A printer that writes many short pieces in a row (an address, a port, a
// literal, a number, ...) can put them into a composer on its stack and
// hand the whole run to print_callback in one call, instead of one
// formatted call per piece: the text is the same, only printed a little
// later.  So a composer must be flushed before anything else prints (a
// PRINT of the printer's own, or a call into another printer), and before
// the printer returns.
#pragma once

#include "dissect/digits.h"
#include "dissect/dissect.h"

#include <cstring>

constexpr size_t COMPOSER_SIZE = 480;

struct composer {
    dissect_context *ctx;
    char *d;
    char text[COMPOSER_SIZE];
};

inline void compose_begin(composer &c, dissect_context *ctx)
{
    c.ctx = ctx;
    c.d = c.text;
}

// Prints what was composed and starts over.
inline void compose_flush(composer &c)
{
    if (c.d != c.text) {
        c.ctx->print_callback(c.ctx, "%.*s", int(c.d - c.text), c.text);
        c.d = c.text;
    }
}

// Makes room for n more bytes (n at most COMPOSER_SIZE).
inline void compose_room(composer &c, size_t n)
{
    if (size_t(c.text + COMPOSER_SIZE - c.d) < n) [[unlikely]]
        compose_flush(c);
}

// A string literal: its length is known when compiling.
template <size_t N>
inline void compose_literal(composer &c, const char (&s)[N])
{
    static_assert(N <= COMPOSER_SIZE);
    compose_room(c, N - 1);
    memcpy(c.d, s, N - 1);
    c.d += N - 1;
}

inline void compose_bytes(composer &c, const char *s, size_t n)
{
    if (n > COMPOSER_SIZE) [[unlikely]] {
        compose_flush(c);
        c.ctx->print_callback(c.ctx, "%.*s", int(n), s);
        return;
    }
    compose_room(c, n);
    memcpy(c.d, s, n);
    c.d += n;
}

// A NUL-terminated text ("(null)" for a null pointer, as %s prints it).
inline void compose_text(composer &c, const char *s)
{
    if (s == nullptr) [[unlikely]]
        s = "(null)";
    compose_bytes(c, s, strlen(s));
}

// As %u.
inline void compose_unsigned(composer &c, uint32_t v)
{
    compose_room(c, 10);
    c.d = write_decimal(c.d, v, 0);
}

// As %d.
inline void compose_signed(composer &c, int32_t v)
{
    compose_room(c, 11);
    if (v < 0) {
        *c.d++ = '-';
        c.d = write_decimal(c.d, 0u - uint32_t(v), 0);
    } else {
        c.d = write_decimal(c.d, uint32_t(v), 0);
    }
}

// As %0<width>x (width at most 8).
inline void compose_hex(composer &c, uint32_t v, int width)
{
    compose_room(c, 8);
    c.d = write_hex(c.d, v, width);
}
