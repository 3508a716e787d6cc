// A bounded cursor over packet bytes.
//
// A cursor is made over the bytes of one protocol unit: its position, the
// bytes its declared length leaves (the length on the wire, or a length
// field of the enclosing structure), and the bytes of that span that were
// captured.  Every read takes its bytes from the front and advances; a read
// that does not fit returns 0, reads nothing and marks the cursor, and the
// mark stays: every later read returns 0 as well.  So a printer reads a run
// of fields, then asks once whether they were all there:
//
//     cursor c = make_cursor(ctx, p, length);
//     unsigned type = c.u8();
//     unsigned count = c.be16();
//     if (print_truncated(ctx, c, "vrrp"))
//         return;                 // printed " [|vrrp]" or " [bad length N]"
//
// Two faults are told apart.  Running out of captured bytes is truncation:
// the packet is fine, the capture was short ("[|name]").  Running out of
// the declared length is a length that contradicts the structure read
// through it ("[bad length N]", N the cursor's declared length).
//
// sub(n) gives a child cursor over the next n bytes (a TLV's value, a
// record) and moves the parent past them, so a nested walk cannot leave its
// element, and the parent's walk goes on after a damaged element.
//
// Reads go through the framework's byte readers, so the checked build still
// verifies each one against the captured bytes of the packet.
#pragma once

#include "dissect/dissect.h"

#include <cstddef>
#include <cstdint>

enum cursor_fault : uint8_t {
    cursor_ok = 0,
    cursor_truncated = 1,  // the capture ended first
    cursor_bad_length = 2, // the declared length ended first
};

struct cursor {
    const uint8_t *p = nullptr;
    uint32_t left = 0;     // readable: declared and captured
    uint32_t declared = 0; // left by the declared length (may exceed left)
    uint32_t length = 0;   // the declared length the cursor was made with
    cursor_fault fault = cursor_ok;

    // ---- state
    bool ok() const { return fault == cursor_ok; }
    bool truncated() const { return fault == cursor_truncated; }
    bool bad_length() const { return fault == cursor_bad_length; }
    // Bytes that can still be read.
    uint32_t remaining() const { return left; }
    // Bytes the declared length still covers, captured or not.
    uint32_t declared_left() const { return declared; }
    // Bytes consumed since the cursor was made.
    uint32_t offset() const { return length - declared; }
    bool empty() const { return declared == 0; }
    // The position, for helpers that take a pointer and the snapshot end
    // (strings, names after need()).
    const uint8_t *pos() const { return p; }

    // Marks the fault a read of n bytes would meet.
    __attribute__((noinline, cold)) void fail(size_t n)
    {
        if (fault == cursor_ok)
            fault = n > declared ? cursor_bad_length : cursor_truncated;
        left = 0;
    }

    // True when n more bytes can be read; else marks the cursor.
    bool need(size_t n)
    {
        if (__builtin_expect(n <= left && fault == cursor_ok, 1))
            return true;
        fail(n);
        return false;
    }
    // True when n more bytes can be read; never marks.
    bool has(size_t n) const { return n <= left && fault == cursor_ok; }

    void advance(uint32_t n)
    {
        p += n;
        left -= n;
        declared -= n;
    }

    // ---- reads that advance
    uint8_t u8()
    {
        if (!need(1))
            return 0;
        uint8_t v = get_u8(p);
        advance(1);
        return v;
    }
    uint16_t be16()
    {
        if (!need(2))
            return 0;
        uint16_t v = get_be16(p);
        advance(2);
        return v;
    }
    uint32_t be24()
    {
        if (!need(3))
            return 0;
        uint32_t v = get_be24(p);
        advance(3);
        return v;
    }
    uint32_t be32()
    {
        if (!need(4))
            return 0;
        uint32_t v = get_be32(p);
        advance(4);
        return v;
    }
    uint64_t be64()
    {
        if (!need(8))
            return 0;
        uint64_t v = get_be64(p);
        advance(8);
        return v;
    }
    uint16_t le16()
    {
        if (!need(2))
            return 0;
        uint16_t v = get_le16(p);
        advance(2);
        return v;
    }
    uint32_t le32()
    {
        if (!need(4))
            return 0;
        uint32_t v = get_le32(p);
        advance(4);
        return v;
    }
    uint64_t le64()
    {
        if (!need(8))
            return 0;
        uint64_t v = get_le64(p);
        advance(8);
        return v;
    }
    // Copies n bytes into dst (zeros when they are not there).
    bool bytes(void *dst, size_t n)
    {
        if (!need(n)) {
            __builtin_memset(dst, 0, n);
            return false;
        }
        get_bytes(dst, p, n);
        advance(uint32_t(n));
        return true;
    }
    // The next n bytes, for code that reads a span itself (name functions,
    // checksums, string printers); nullptr when they are not there.
    const uint8_t *span(size_t n)
    {
        if (!need(n))
            return nullptr;
        const uint8_t *s = get_span(p, n);
        advance(uint32_t(n));
        return s;
    }
    void skip(size_t n)
    {
        if (need(n))
            advance(uint32_t(n));
    }
    // Skips what the declared length covers, captured or not (the end of
    // an element whose tail is not decoded); marks truncation only if the
    // caller reads again.
    void skip_rest()
    {
        p += left;
        left = 0;
        declared = 0;
    }

    // ---- reads that do not advance (offset from the position)
    uint8_t peek_u8(size_t at = 0) const { return has(at + 1) ? get_u8(p + at) : 0; }
    uint16_t peek_be16(size_t at = 0) const { return has(at + 2) ? get_be16(p + at) : 0; }
    uint32_t peek_be32(size_t at = 0) const { return has(at + 4) ? get_be32(p + at) : 0; }

    // A child cursor over the next n bytes; the parent moves past them.
    // When n exceeds the parent's declared length, the parent is marked
    // bad length and the child covers what the parent had left, marked
    // the same way.  Captured bytes missing inside the child show as the
    // child's truncation when it reads them.
    cursor sub(size_t n)
    {
        cursor child;
        child.p = p;
        if (fault != cursor_ok) {
            child.fault = fault;
            return child;
        }
        if (n > declared) {
            child.left = left;
            child.declared = declared;
            child.length = declared;
            child.fault = cursor_bad_length;
            fault = cursor_bad_length;
            p += left;
            left = 0;
            declared = 0;
            return child;
        }
        uint32_t un = uint32_t(n);
        child.declared = un;
        child.length = un;
        child.left = un < left ? un : left;
        // A child that ends in uncaptured bytes leaves the parent nothing
        // captured either.
        p += child.left;
        left -= child.left;
        declared -= un;
        return child;
    }
};

// A cursor over length bytes at p (length as declared on the wire), of
// which those before snapend were captured.
inline cursor make_cursor(const dissect_context *ctx, const uint8_t *p, size_t length)
{
    cursor c;
    c.p = p;
    size_t captured = bytes_left(ctx, p);
    if (length > UINT32_MAX)
        length = UINT32_MAX;
    c.declared = uint32_t(length);
    c.length = uint32_t(length);
    c.left = uint32_t(captured < length ? captured : length);
    return c;
}

// A cursor over the bytes captured from p on, with no declared length: for
// a printer that decodes as far as the capture goes, whatever the length
// fields around it say, so that running out is always truncation.
inline cursor make_capture_cursor(const dissect_context *ctx, const uint8_t *p)
{
    return make_cursor(ctx, p, UINT32_MAX);
}

// The marker's form: most printers put a blank before it.
enum truncation_style : uint8_t { marker_after_blank = 0, marker_tight = 1 };

// Prints the cursor's fault, " [|name]" for truncation or " [bad length N]"
// for a contradicting length, and returns true, so the caller stops; returns
// false and prints nothing when every read so far was satisfied.
// The test is inline; only printing the marker calls out.
__attribute__((cold)) void print_cursor_fault(dissect_context *ctx, const cursor &c, const char *name,
                                              truncation_style style);
inline bool print_truncated(dissect_context *ctx, const cursor &c, const char *name,
                            truncation_style style = marker_after_blank)
{
    if (__builtin_expect(c.fault == cursor_ok, 1))
        return false;
    print_cursor_fault(ctx, c, name, style);
    return true;
}

// " [|name]" (or "[|name]" with marker_tight).
__attribute__((cold)) void print_truncation_marker(dissect_context *ctx, const char *name, truncation_style style);

// For printers that test pointers: true (after printing " [|name]") when the
// n bytes at p were not captured.
inline bool mark_truncated(dissect_context *ctx, const void *p, size_t n, const char *name,
                           truncation_style style = marker_after_blank)
{
    if (__builtin_expect(bytes_available(ctx, p, n), 1))
        return false;
    print_truncation_marker(ctx, name, style);
    return true;
}

// Undecoded payload: the default hex and ASCII dump unless -q, -x or -X.
inline void print_default_dump(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (!ctx->no_default_dump)
        ctx->default_print(ctx, p, length);
}

// Lowers snapend (never raises it) for the lifetime of the scope, for an
// inner datagram whose length ends before the capture does; the previous
// bounds come back when the scope ends, on every return path.
struct snapend_scope {
    dissect_context *ctx;
    const uint8_t *saved_start;
    const uint8_t *saved_end;

    snapend_scope(dissect_context *c, const uint8_t *end)
        : ctx(c), saved_start(c->packet_start), saved_end(c->snapend)
    {
        if (end < c->snapend)
            c->snapend = end;
    }
    // Moves the bounds to a buffer of the printer's own (unescaped or
    // decrypted bytes) for the lifetime of the scope.
    snapend_scope(dissect_context *c, const uint8_t *start, const uint8_t *end)
        : ctx(c), saved_start(c->packet_start), saved_end(c->snapend)
    {
        c->packet_start = start;
        c->snapend = end;
    }
    ~snapend_scope()
    {
        ctx->packet_start = saved_start;
        ctx->snapend = saved_end;
    }
    snapend_scope(const snapend_scope &) = delete;
    snapend_scope &operator=(const snapend_scope &) = delete;
};
