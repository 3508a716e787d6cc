// Safe printing of text taken from packets, the dump of undissected data and
// the printer of line-oriented text protocols (FTP, SMTP, HTTP, RTSP, SIP).
//
// Packet text is shown with the M-/^ notation: a byte with the high bit set
// prints "M-" and goes on as its low seven bits; a control character (below
// 0x20, or 0x7f) prints "^" and the character XOR 0x40.
#include "dissect/dissect.h"
#include "dissect/compose.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Collects printable text and hands it to the print callback in blocks.
struct text_out {
    composer c;
    explicit text_out(dissect_context *ctx) : c(ctx) {}
};

inline void put_visible(composer &c, uint8_t ch)
{
    compose_room(c, 4);
    if (ch >= 0x80) {
        *c.d++ = 'M';
        *c.d++ = '-';
        ch &= 0x7f;
    }
    if (ch < 0x20 || ch == 0x7f) {
        *c.d++ = '^';
        ch ^= 0x40;
    }
    *c.d++ = char(ch);
}

inline void put_escaped(composer &c, uint8_t ch)
{
    static constexpr char hex[] = "0123456789abcdef";
    compose_room(c, 5);
    if (ch >= 0x20 && ch <= 0x7e) {
        *c.d++ = char(ch);
        return;
    }
    *c.d++ = '\\';
    *c.d++ = '0';
    *c.d++ = 'x';
    *c.d++ = hex[ch >> 4];
    *c.d++ = hex[ch & 0xf];
}

inline const uint8_t *text_end(const dissect_context *ctx, const uint8_t *end)
{
    return end != nullptr ? end : ctx->snapend;
}

inline bool is_ascii(uint8_t c) { return c < 0x80; }
inline bool is_blank(uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
inline bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

constexpr size_t token_limit = 128;

// The prefix and the line's bytes [start, end), all tested to be captured.
void print_line_text(dissect_context *ctx, const char *prefix, const uint8_t *bytes, unsigned start, unsigned end)
{
    const uint8_t *text = get_span(bytes + start, end - start);
    PRINT("%s%.*s", prefix, int(end - start), reinterpret_cast<const char *>(text));
}

} // namespace

int print_nul_string(dissect_context *ctx, const uint8_t *text, const uint8_t *end)
{
    end = text_end(ctx, end);
    text_out out(ctx);
    for (const uint8_t *p = text; p < end; ++p) {
        uint8_t c = get_u8(p);
        if (c == '\0')
            return 0;
        put_visible(out.c, c);
    }
    return 1;
}

int compose_counted_string(composer &c, const uint8_t *text, unsigned n, const uint8_t *end)
{
    end = text_end(c.ctx, end);
    // The captured bytes, in runs that fit the composer at four output
    // bytes per input byte; plain characters go as they are.
    // A span a cursor could not give (nullptr) holds no captured byte.
    const size_t avail = text != nullptr && text < end ? size_t(end - text) : 0;
    const unsigned whole = n < avail ? n : unsigned(avail);
    constexpr unsigned run = COMPOSER_SIZE / 8;
    for (unsigned i = 0; i < whole;) {
        const unsigned stop = whole - i < run ? whole : i + run;
        compose_room(c, 4 * size_t(stop - i));
        char *d = c.d;
        for (; i < stop; ++i) {
            uint8_t ch = get_u8(text + i);
            if (ch >= 0x20 && ch < 0x7f) [[likely]] {
                *d++ = char(ch);
                continue;
            }
            if (ch >= 0x80) {
                *d++ = 'M';
                *d++ = '-';
                ch &= 0x7f;
            }
            if (ch < 0x20 || ch == 0x7f) {
                *d++ = '^';
                ch ^= 0x40;
            }
            *d++ = char(ch);
        }
        c.d = d;
    }
    return whole < n ? 1 : 0;
}

int print_counted_string(dissect_context *ctx, const uint8_t *text, unsigned n, const uint8_t *end)
{
    text_out out(ctx);
    return compose_counted_string(out.c, text, n, end);
}

int print_counted_nul_string(dissect_context *ctx, const uint8_t *text, unsigned n, const uint8_t *end)
{
    end = text_end(ctx, end);
    text_out out(ctx);
    for (unsigned i = 0; i < n; ++i) {
        if (text + i >= end)
            return 1;
        uint8_t c = get_u8(text + i);
        if (c == '\0')
            return 0;
        put_visible(out.c, c);
    }
    return 0;
}

void print_escaped_string(dissect_context *ctx, const uint8_t *text, unsigned maximum)
{
    text_out out(ctx);
    for (unsigned i = 0; i < maximum; ++i) {
        uint8_t c = get_u8(text + i);
        if (c == '\0')
            return;
        put_escaped(out.c, c);
    }
}

void print_escaped_char(dissect_context *ctx, uint8_t c)
{
    text_out out(ctx);
    put_escaped(out.c, c);
}

int print_unknown_data(dissect_context *ctx, const uint8_t *bytes, const char *indent, int length)
{
    if (length < 0) {
        PRINT("%sDissector error: print_unknown_data called with negative length", indent);
        return 0;
    }
    if (bytes == nullptr) // a span a cursor could not give
        return 0;
    if (ctx->snapend < bytes) {
        PRINT("%sDissector error: print_unknown_data called with pointer past end of packet", indent);
        return 0;
    }
    size_t left = bytes_left(ctx, bytes);
    unsigned n = size_t(length) < left ? unsigned(length) : unsigned(left);
    hex_dump(ctx, indent, bytes, n);
    return 1;
}

// ---------------------------------------------------------------------------
// Line-oriented text protocols.

namespace {

// The number of leading bytes of [p, p+n) that may stand in a token:
// printable ASCII other than the space.
size_t token_prefix(const uint8_t *p, size_t n)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i del = _mm_set1_epi8(0x7f);
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        // Signed compare: bytes of 0x80 and above are negative, so not above ' '.
        __m128i ok = _mm_andnot_si128(_mm_cmpeq_epi8(v, del), _mm_cmpgt_epi8(v, space));
        unsigned mask = unsigned(_mm_movemask_epi8(ok));
        if (mask != 0xffff)
            return i + unsigned(__builtin_ctz(~mask));
    }
#endif
    while (i < n && p[i] > ' ' && p[i] < 0x7f)
        ++i;
    return i;
}

} // namespace

unsigned next_text_token(dissect_context *ctx, const uint8_t *bytes, unsigned start, unsigned length,
                         char *token)
{
    if (start >= length)
        return 0;
    // The token's bytes are printable and not blank; the scan stops one
    // byte past the longest token allowed.
    size_t captured = bytes_left(ctx, bytes + start);
    size_t limit = length - start < captured ? length - start : captured;
    size_t scan = limit < token_limit + 1 ? limit : token_limit + 1;
    const uint8_t *text = get_span(bytes + start, scan);
    size_t n = token_prefix(text, scan);
    if (n > token_limit || n == 0)
        return 0;
    if (n == limit) {
        // The token ends at the length, or the capture ended inside it.
        if (start + n < length)
            return 0;
    } else if (!is_blank(text[n])) {
        return 0;
    }
    memcpy(token, text, n);
    token[n] = '\0';
    unsigned idx = start + unsigned(n);
    for (; idx < length && bytes_available(ctx, bytes + idx, 1); ++idx) {
        uint8_t c = get_u8(bytes + idx);
        if (c == '\r' || c == '\n' || !is_ascii(c) || !is_blank(c))
            break;
    }
    return idx;
}

namespace {

// The number of leading bytes of [p, p+n) that may stand in a text line:
// printable ASCII and tab.
size_t line_text_prefix(const uint8_t *p, size_t n)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i below = _mm_set1_epi8(0x1f);
    const __m128i del = _mm_set1_epi8(0x7f);
    const __m128i tab = _mm_set1_epi8('\t');
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        // Signed compare: bytes of 0x80 and above are negative, so not above 0x1f.
        __m128i ok = _mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi8(v, del), _mm_cmpgt_epi8(v, below)),
                                  _mm_cmpeq_epi8(v, tab));
        unsigned mask = unsigned(_mm_movemask_epi8(ok));
        if (mask != 0xffff)
            return i + unsigned(__builtin_ctz(~mask));
    }
#endif
    for (; i < n; ++i) {
        uint8_t c = p[i];
        if (!((c >= 0x20 && c < 0x7f) || c == '\t'))
            break;
    }
    return i;
}

} // namespace

unsigned print_text_line(dissect_context *ctx, const char *protocol, const char *prefix, const uint8_t *bytes,
                         unsigned start, unsigned length)
{
    unsigned idx = start;
    if (start < length) {
        size_t captured = bytes_left(ctx, bytes + start);
        size_t limit = length - start < captured ? length - start : captured;
        const uint8_t *text = get_span(bytes + start, limit);
        idx = start + unsigned(line_text_prefix(text, limit));
        if (idx - start < limit) {
            uint8_t c = text[idx - start];
            if (c == '\n') {
                print_line_text(ctx, prefix, bytes, start, idx);
                return idx + 1;
            }
            if (c != '\r')
                return 0;
            if (idx + 1 >= length)
                return 0;
            if (bytes_available(ctx, bytes + idx + 1, 1)) {
                if (get_u8(bytes + idx + 1) != '\n')
                    return 0;
                print_line_text(ctx, prefix, bytes, start, idx);
                return idx + 2;
            }
        }
    }
    // The length or the capture ended before the line did.
    print_line_text(ctx, prefix, bytes, start, idx);
    PRINT("[!%s]", protocol);
    return 0;
}

void print_text_protocol(dissect_context *ctx, const uint8_t *bytes, unsigned length, const char *protocol,
                         const char *const *commands, unsigned flags)
{
    bool is_message = true;
    if (commands != nullptr) {
        is_message = false;
        char token[token_limit + 1];
        unsigned after = next_text_token(ctx, bytes, 0, length, token);
        if (after != 0) {
            auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
            char first = lower(token[0]);
            for (const char *const *command = commands; *command != nullptr; ++command) {
                if (lower((*command)[0]) == first && strcasecmp(token, *command) == 0) {
                    is_message = true;
                    break;
                }
            }
            if (!is_message) {
                unsigned found = after;
                if (flags & 1)
                    found = next_text_token(ctx, bytes, after, length, token);
                if (found != 0 && strlen(token) == 3 && is_digit(uint8_t(token[0])) &&
                    is_digit(uint8_t(token[1])) && is_digit(uint8_t(token[2])))
                    is_message = true;
            }
        }
    }

    char name[64];
    size_t n = 0;
    for (const char *s = protocol; *s != '\0' && n < sizeof name; ++s)
        name[n++] = (*s >= 'a' && *s <= 'z') ? char(*s - 'a' + 'A') : *s;
    print_text(ctx, name, n);

    if (!is_message)
        return;
    if (ctx->verbose == 0) {
        print_text_line(ctx, protocol, ": ", bytes, 0, length);
        return;
    }
    PRINT(", length: %u", length);
    for (unsigned idx = 0; idx < length;) {
        idx = print_text_line(ctx, protocol, "\n\t", bytes, idx, length);
        if (idx == 0)
            break;
    }
}
