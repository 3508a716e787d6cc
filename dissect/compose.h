// Composing a run of text before it is printed.
//
// A printer that writes many short pieces in a row (an address, a port, a
// literal, a number, ...) can put them into a composer on its stack and
// hand the whole run to print_callback in one call, instead of one
// formatted call per piece: the text is the same, only printed a little
// later.  The rules:
//
//   - the composer is flushed (compose_flush) before anything else prints:
//     a PRINT of the printer's own, print_text, or a call into another
//     printer.  The checked build aborts when PRINT or print_text is called
//     while a composer on the stack still holds text;
//   - what is left when the composer goes out of scope is printed then, so
//     a return after the last piece needs no flush of its own;
//   - composed text never holds a NUL byte (packet bytes go in through
//     compose_counted_string, which shows a NUL as "^@").
//
//     composer c(ctx);
//     compose_literal(c, "Flags [");
//     ...
//     compose_flush(c);           // before PRINT
//     PRINT(" [bad hdr length %u]", n);
#pragma once

#include "dissect/digits.h"
#include "dissect/dissect.h"

#include <cstring>

// Sixteen-byte block copies of texts whose length is not known: a block
// that stays inside the page of its first byte can be read whole even when
// the terminating NUL lies inside it.  The address sanitizer would report
// such reads past a string's end, so the checked build copies byte by byte.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PACSIFT_ASAN 1
#endif
#endif
#if defined(PACSIFT_CHECKED) || defined(__SANITIZE_ADDRESS__) || defined(PACSIFT_ASAN) || !defined(__SSE2__)
#define PACSIFT_WORD_COPY 0
#else
#define PACSIFT_WORD_COPY 1
#include <emmintrin.h>
#endif

constexpr size_t COMPOSER_SIZE = 480;

// The pieces are inlined where they are composed; only a full composer
// calls out.
#define COMPOSE_INLINE inline __attribute__((always_inline))

#ifdef PACSIFT_CHECKED
struct composer;
// The composers alive on the stack, innermost first, for the print-order
// check.
extern composer *live_composers;
#endif

struct composer {
    dissect_context *ctx;
    char *d;
#ifdef PACSIFT_CHECKED
    composer *outer;
#endif
    char text[COMPOSER_SIZE];

    // The text is left uninitialised: only [text, d) is ever read.
    composer() : ctx(nullptr), d(text) { enter(); }
    explicit composer(dissect_context *c) : ctx(c), d(text) { enter(); }
    // Prints what is left.
    ~composer();
    composer(const composer &) = delete;
    composer &operator=(const composer &) = delete;

    bool holds_text() const { return d != text; }

private:
    void enter()
    {
#ifdef PACSIFT_CHECKED
        outer = live_composers;
        live_composers = this;
#endif
    }
};

// Starts over on ctx (a composer made without a context gets it here).
COMPOSE_INLINE void compose_begin(composer &c, dissect_context *ctx)
{
    c.ctx = ctx;
    c.d = c.text;
}

// Prints what was composed and starts over.
__attribute__((noinline)) inline void compose_print(composer &c)
{
    size_t n = size_t(c.d - c.text);
    c.d = c.text;
    write_text(c.ctx, c.text, n);
}

COMPOSE_INLINE composer::~composer()
{
    if (d != text)
        compose_print(*this);
#ifdef PACSIFT_CHECKED
    live_composers = outer;
#endif
}

COMPOSE_INLINE void compose_flush(composer &c)
{
    if (c.d != c.text)
        compose_print(c);
}

// Makes room for n more bytes (n at most COMPOSER_SIZE).
COMPOSE_INLINE void compose_room(composer &c, size_t n)
{
    if (size_t(c.text + COMPOSER_SIZE - c.d) < n) [[unlikely]]
        compose_print(c);
}

// A string literal: its length is known when compiling.
template <size_t N>
COMPOSE_INLINE void compose_literal(composer &c, const char (&s)[N])
{
    static_assert(N <= COMPOSER_SIZE);
    compose_room(c, N - 1);
    memcpy(c.d, s, N - 1);
    c.d += N - 1;
}

// Copies n bytes, n at most 16, with two overlapping moves (no read or
// write outside the n bytes).
COMPOSE_INLINE void copy_short(char *d, const char *s, size_t n)
{
    if (n >= 8) {
        uint64_t a, b;
        memcpy(&a, s, 8);
        memcpy(&b, s + n - 8, 8);
        memcpy(d, &a, 8);
        memcpy(d + n - 8, &b, 8);
    } else if (n >= 4) {
        uint32_t a, b;
        memcpy(&a, s, 4);
        memcpy(&b, s + n - 4, 4);
        memcpy(d, &a, 4);
        memcpy(d + n - 4, &b, 4);
    } else if (n != 0) {
        d[0] = s[0];
        d[n / 2] = s[n / 2];
        d[n - 1] = s[n - 1];
    }
}

__attribute__((noinline)) inline void compose_long(composer &c, const char *s, size_t n)
{
    if (n > COMPOSER_SIZE) {
        if (c.d != c.text)
            compose_print(c);
        write_text(c.ctx, s, n);
        return;
    }
    if (size_t(c.text + COMPOSER_SIZE - c.d) < n)
        compose_print(c);
    memcpy(c.d, s, n);
    c.d += n;
}

COMPOSE_INLINE void compose_bytes(composer &c, const char *s, size_t n)
{
    if (n <= 16 && size_t(c.text + COMPOSER_SIZE - c.d) >= 16) [[likely]] {
        copy_short(c.d, s, n);
        c.d += n;
        return;
    }
    compose_long(c, s, n);
}

// A NUL-terminated text ("(null)" for a null pointer, as %s prints it).
COMPOSE_INLINE void compose_text(composer &c, const char *s)
{
    if (s == nullptr) [[unlikely]]
        s = "(null)";
#if PACSIFT_WORD_COPY
    // A text shorter than 16 bytes (names, numbers) in one block.  The
    // compiler is not told what s points to: the block may reach past the
    // text's own object, though never past its page.
    asm("" : "+r"(s));
    if ((reinterpret_cast<uintptr_t>(s) & 4095) <= 4096 - 16 && size_t(c.text + COMPOSER_SIZE - c.d) >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
        if (unsigned nul = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))); nul != 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(c.d), v);
            c.d += __builtin_ctz(nul);
            return;
        }
    }
#endif
    compose_bytes(c, s, strlen(s));
}

// As %u.
COMPOSE_INLINE void compose_unsigned(composer &c, uint32_t v)
{
    compose_room(c, 10);
    c.d = write_decimal(c.d, v, 0);
}

// As %d.
COMPOSE_INLINE void compose_signed(composer &c, int32_t v)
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
COMPOSE_INLINE void compose_hex(composer &c, uint32_t v, int width)
{
    compose_room(c, 8);
    c.d = write_hex(c.d, v, width);
}

// print_counted_string into a composer: the n bytes at text in the M-/^
// notation; 1 when the bytes end (at end, or snapend when end is null)
// before n, else 0.
int compose_counted_string(composer &c, const uint8_t *text, unsigned n, const uint8_t *end);
