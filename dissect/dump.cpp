// Hex and ASCII dumps of raw packet bytes.
//
//   hex and ASCII:  <indent>0x0000:  4500 0054 ...  (40 columns)  E..T....
//   hex only:       <indent>0x0000:  4500 0054 ...
//   ASCII only:     a newline, then the bytes as text
//
// Every dump stops at snapend whatever length it is given.  Lines are built
// in a local buffer and handed to the print callback a block at a time.
#include "dissect/compose.h"
#include "dissect/digits.h"
#include "dissect/dissect.h"

#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char hex_digits[] = "0123456789abcdef";
constexpr unsigned bytes_per_line = 16;
constexpr unsigned hex_column_width = 40;

// The two hex digits of every byte value, as they lie in memory.
constexpr std::array<uint16_t, 256> make_hex_pairs()
{
    std::array<uint16_t, 256> pairs{};
    for (unsigned b = 0; b < 256; ++b)
        pairs[b] = uint16_t(uint8_t(hex_digits[b >> 4]) | uint8_t(hex_digits[b & 0xf]) << 8);
    return pairs;
}
constexpr std::array<uint16_t, 256> hex_pairs = make_hex_pairs();

// Usable length: what was asked for, but no more than was captured.
inline unsigned usable_length(const dissect_context *ctx, const uint8_t *bytes, unsigned length)
{
    size_t left = bytes_left(ctx, bytes);
    return length < left ? length : unsigned(left);
}

// Collects output text and prints it in blocks.
struct text_block {
    dissect_context *ctx;
    char text[4096];
    size_t used = 0;

    explicit text_block(dissect_context *c) : ctx(c) {}
    void flush()
    {
        if (used != 0)
            print_text(ctx, text, used); // the dumps' text holds no NUL
        used = 0;
    }
    // Makes room for n more bytes; false when n can never fit.
    bool reserve(size_t n)
    {
        if (n > sizeof text - used)
            flush();
        return n <= sizeof text;
    }
    void put(char c) { text[used++] = c; }
    void put(const char *s, size_t n)
    {
        memcpy(text + used, s, n);
        used += n;
    }
    // Text of any length, flushing as needed.
    void put_long(const char *s, size_t n)
    {
        while (n != 0) {
            if (used == sizeof text)
                flush();
            size_t room = sizeof text - used;
            size_t k = n < room ? n : room;
            put(s, k);
            s += k;
            n -= k;
        }
    }
};

// Room one line needs besides its indent: "0x" + up to 8 digits + ": " +
// 40 hex columns + 2 blanks + 16 characters (more than the three bytes a
// hex-only line may write past its columns).
constexpr size_t line_body_room = 2 + 8 + 2 + hex_column_width + 2 + bytes_per_line;

inline void put_indent(text_block &out, const char *indent, size_t indent_length)
{
    if (indent_length <= 16 && indent_length + line_body_room <= sizeof out.text - out.used) [[likely]] {
        copy_short(out.text + out.used, indent, indent_length);
        out.used += indent_length;
    } else if (!out.reserve(indent_length + line_body_room)) {
        out.put_long(indent, indent_length);
        out.reserve(line_body_room);
    } else {
        out.put(indent, indent_length);
    }
}

// "0x%04x: ", the offset of a line.
char *put_offset(char *d, unsigned offset)
{
    if (offset <= 0xffff) {
        uint64_t text = uint64_t('0') | uint64_t('x') << 8 | uint64_t(hex_pairs[offset >> 8]) << 16 |
                        uint64_t(hex_pairs[offset & 0xff]) << 32 | uint64_t(':') << 48 | uint64_t(' ') << 56;
        memcpy(d, &text, 8);
        return d + 8;
    }
    *d++ = '0';
    *d++ = 'x';
    d = write_hex(d, offset, 4);
    *d++ = ':';
    *d++ = ' ';
    return d;
}

// The hex columns of one line: " xxxx" for each pair of bytes, " xx" for an
// odd last byte.  Each group is stored as one word, so up to three bytes
// past the columns are written (and later overwritten or left outside the
// text); the caller's room covers them.
char *put_hex_columns(char *d, const uint8_t *line, unsigned count)
{
#if defined(__SSE2__)
    if (count == bytes_per_line) {
        // All sixteen bytes at once: split into nibbles, turn each into its
        // digit, and interleave high and low digits; every 32-bit lane is
        // then one group's four digits.
        const __m128i nibble = _mm_set1_epi8(0x0f);
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line));
        auto digits = [](__m128i n) {
            __m128i letter = _mm_cmpgt_epi8(n, _mm_set1_epi8(9));
            return _mm_add_epi8(_mm_add_epi8(n, _mm_set1_epi8('0')),
                                _mm_and_si128(letter, _mm_set1_epi8('a' - '0' - 10)));
        };
        __m128i high = digits(_mm_and_si128(_mm_srli_epi16(v, 4), nibble));
        __m128i low = digits(_mm_and_si128(v, nibble));
        __m128i first = _mm_unpacklo_epi8(high, low), second = _mm_unpackhi_epi8(high, low);
        const uint64_t quads[4] = {uint64_t(_mm_cvtsi128_si64(first)),
                                   uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(first, first))),
                                   uint64_t(_mm_cvtsi128_si64(second)),
                                   uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(second, second)))};
        for (uint64_t q : quads) {
            uint64_t group = uint64_t(' ') | (q & 0xffffffffu) << 8;
            memcpy(d, &group, 8);
            group = uint64_t(' ') | (q >> 32) << 8;
            memcpy(d + 5, &group, 8);
            d += 10;
        }
        return d;
    }
#endif
    unsigned i = 0;
    for (; i + 2 <= count; i += 2) {
        uint64_t group = uint64_t(' ') | uint64_t(hex_pairs[line[i]]) << 8 | uint64_t(hex_pairs[line[i + 1]]) << 24;
        memcpy(d, &group, 8);
        d += 5;
    }
    if (i < count) {
        uint32_t group = uint32_t(' ') | uint32_t(hex_pairs[line[i]]) << 8;
        memcpy(d, &group, 4);
        d += 3;
    }
    return d;
}

// The ASCII column: printable characters other than the space as they are,
// everything else as ".".
char *put_ascii_column(char *d, const uint8_t *line, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        d[i] = unsigned(line[i] - 0x21) <= 0x7e - 0x21 ? char(line[i]) : '.';
    return d + count;
}

} // namespace

void hex_ascii_dump_offset(dissect_context *ctx, const char *indent, const uint8_t *bytes, unsigned length,
                           unsigned offset)
{
    unsigned n = usable_length(ctx, bytes, length);
    if (n == 0)
        return;
    size_t indent_length = strlen(indent);
    text_block out(ctx);
    for (unsigned at = 0; at < n; at += bytes_per_line, offset += bytes_per_line) {
        unsigned count = n - at < bytes_per_line ? n - at : bytes_per_line;
        const uint8_t *line = get_span(bytes + at, count);
        put_indent(out, indent, indent_length);
        char *hex = put_offset(out.text + out.used, offset);
        char *d = put_hex_columns(hex, line, count);
        // The hex columns padded to their width, then two blanks.
        memset(d, ' ', size_t(hex + hex_column_width + 2 - d));
        d = put_ascii_column(hex + hex_column_width + 2, line, count);
        out.used = size_t(d - out.text);
    }
    out.flush();
}

void hex_ascii_dump(dissect_context *ctx, const char *indent, const uint8_t *bytes, unsigned length)
{
    hex_ascii_dump_offset(ctx, indent, bytes, length, 0);
}

void hex_dump_offset(dissect_context *ctx, const char *indent, const uint8_t *bytes, unsigned length,
                     unsigned offset)
{
    unsigned n = usable_length(ctx, bytes, length);
    if (n == 0)
        return;
    size_t indent_length = strlen(indent);
    text_block out(ctx);
    for (unsigned at = 0; at < n; at += bytes_per_line, offset += bytes_per_line) {
        unsigned count = n - at < bytes_per_line ? n - at : bytes_per_line;
        const uint8_t *line = get_span(bytes + at, count);
        put_indent(out, indent, indent_length);
        char *d = put_hex_columns(put_offset(out.text + out.used, offset), line, count);
        out.used = size_t(d - out.text);
    }
    out.flush();
}

void hex_dump(dissect_context *ctx, const char *indent, const uint8_t *bytes, unsigned length)
{
    hex_dump_offset(ctx, indent, bytes, length, 0);
}

void ascii_dump(dissect_context *ctx, const uint8_t *bytes, unsigned length)
{
    unsigned n = usable_length(ctx, bytes, length);
    text_block out(ctx);
    out.put('\n');
    uint8_t chunk[256];
    for (unsigned at = 0; at < n; at += sizeof chunk) {
        unsigned count = n - at < sizeof chunk ? n - at : unsigned(sizeof chunk);
        get_bytes(chunk, bytes + at, count);
        out.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            uint8_t c = chunk[i];
            unsigned pos = at + i;
            if (c == '\r') {
                // A carriage return shows as "." unless a line feed follows
                // it; among the last two bytes it shows as nothing.
                if (n - pos > 2) {
                    uint8_t next = i + 1 < count ? chunk[i + 1] : get_u8(bytes + pos + 1);
                    if (next != '\n')
                        out.put('.');
                }
            } else if (c == '\t' || c == '\n' || (c >= 0x20 && c <= 0x7e)) {
                out.put(char(c));
            } else {
                out.put('.');
            }
        }
    }
    out.flush();
}
