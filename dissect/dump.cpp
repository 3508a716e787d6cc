// Hex and ASCII dumps of raw packet bytes.
//
//   hex and ASCII:  <indent>0x0000:  4500 0054 ...  (40 columns)  E..T....
//   hex only:       <indent>0x0000:  4500 0054 ...
//   ASCII only:     a newline, then the bytes as text
//
// Every dump stops at snapend whatever length it is given.  Lines are built
// in a local buffer and handed to the print callback a block at a time.
#include "dissect/dissect.h"

#include <cstring>

namespace {

constexpr char hex_digits[] = "0123456789abcdef";
constexpr unsigned bytes_per_line = 16;
constexpr unsigned hex_column_width = 40;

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
            ctx->print_callback(ctx, "%.*s", int(used), text);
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
    void put_hex8(uint8_t b)
    {
        put(hex_digits[b >> 4]);
        put(hex_digits[b & 0xf]);
    }
    // "0x%04x: "
    void put_offset(unsigned offset)
    {
        char digits[8];
        int nd = 0;
        do {
            digits[nd++] = hex_digits[offset & 0xf];
            offset >>= 4;
        } while (offset != 0);
        while (nd < 4)
            digits[nd++] = '0';
        put('0');
        put('x');
        while (nd > 0)
            put(digits[--nd]);
        put(':');
        put(' ');
    }
};

// Room one line needs besides its indent: "0x" + up to 8 digits + ": " +
// 40 hex columns + 2 blanks + 16 characters.
constexpr size_t line_body_room = 2 + 8 + 2 + hex_column_width + 2 + bytes_per_line;

void put_indent(text_block &out, const char *indent, size_t indent_length)
{
    if (!out.reserve(indent_length + line_body_room)) {
        out.put_long(indent, indent_length);
        out.reserve(line_body_room);
    } else {
        out.put(indent, indent_length);
    }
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
    uint8_t line[bytes_per_line];
    for (unsigned at = 0; at < n; at += bytes_per_line, offset += bytes_per_line) {
        unsigned count = n - at < bytes_per_line ? n - at : bytes_per_line;
        get_bytes(line, bytes + at, count);
        put_indent(out, indent, indent_length);
        out.put_offset(offset);
        unsigned columns = 0;
        for (unsigned i = 0; i < count; i += 2) {
            out.put(' ');
            out.put_hex8(line[i]);
            columns += 3;
            if (i + 1 < count) {
                out.put_hex8(line[i + 1]);
                columns += 2;
            }
        }
        while (columns < hex_column_width) {
            out.put(' ');
            ++columns;
        }
        out.put(' ');
        out.put(' ');
        for (unsigned i = 0; i < count; ++i)
            out.put(line[i] >= 0x21 && line[i] <= 0x7e ? char(line[i]) : '.');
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
    uint8_t line[bytes_per_line];
    for (unsigned at = 0; at < n; at += bytes_per_line, offset += bytes_per_line) {
        unsigned count = n - at < bytes_per_line ? n - at : bytes_per_line;
        get_bytes(line, bytes + at, count);
        put_indent(out, indent, indent_length);
        out.put_offset(offset);
        for (unsigned i = 0; i < count; i += 2) {
            out.put(' ');
            out.put_hex8(line[i]);
            if (i + 1 < count)
                out.put_hex8(line[i + 1]);
        }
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
