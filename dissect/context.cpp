// The context defaults, the output functions and the printing of one
// packet record.
#include "dissect/dissect.h"
#include "dissect/compose.h"
#include "dissect/digits.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const char *program_name = "pacsift";

// ---------------------------------------------------------------------------
// Output buffer.  Text collects here and goes to standard output in large
// blocks; with -l it is written and flushed at the end of every packet.

namespace {

constexpr size_t output_capacity = 1 << 16;
char output_buffer[output_capacity];
char *output_pos = output_buffer;                         // next free byte
char *const output_limit = output_buffer + output_capacity;
bool output_line_buffered;

void output_drain()
{
    if (output_pos != output_buffer) {
        fwrite(output_buffer, 1, size_t(output_pos - output_buffer), stdout);
        output_pos = output_buffer;
    }
}

} // namespace

void set_output_line_buffered(bool on)
{
    output_line_buffered = on;
    if (on)
        setlinebuf(stdout);
}

void flush_output()
{
    output_drain();
    fflush(stdout);
}

void output_write(const char *text, size_t n)
{
    if (n > size_t(output_limit - output_pos)) {
        output_drain();
        if (n > output_capacity) {
            fwrite(text, 1, n, stdout);
            return;
        }
    }
    if (n <= 16)
        copy_short(output_pos, text, n);
    else
        memcpy(output_pos, text, n);
    output_pos += n;
}

size_t output_take(char *dst, size_t size)
{
    size_t used = size_t(output_pos - output_buffer);
    size_t n = used < size ? used : size;
    memcpy(dst, output_buffer, n);
    memmove(output_buffer, output_buffer + n, used - n);
    output_pos -= n;
    return n;
}

void output_discard()
{
    output_pos = output_buffer;
}

namespace {

// The formatter writes through a cursor into the output buffer held in
// registers for the whole call; `room` makes space for a bounded piece and
// `put` copies a piece of any length, draining the buffer as it fills.
struct cursor {
    char *d;            // next byte to write
};

// Where the current call's text began in the buffer, and how much of it
// has already been written out.
char *call_start;
size_t call_drained;

[[gnu::noinline]] char *drain_from(char *d)
{
    call_drained += size_t(d - call_start);
    output_pos = d;
    output_drain();
    call_start = output_pos;
    return output_pos;
}

[[gnu::always_inline]] inline void drain_at(cursor &k)
{
    k.d = drain_from(k.d);
}

// Every number conversion fits in this many bytes (before padding).
constexpr size_t number_room = 48;

[[gnu::always_inline]] inline void room(cursor &k, size_t n)
{
    if (size_t(output_limit - k.d) < n) [[unlikely]]
        drain_at(k);
}

[[gnu::noinline]] char *put_long(char *d, const char *s, size_t n)
{
    while (n != 0) {
        size_t free = size_t(output_limit - d);
        if (free == 0) {
            d = drain_from(d);
            continue;
        }
        size_t m = n < free ? n : free;
        memcpy(d, s, m);
        d += m;
        s += m;
        n -= m;
    }
    return d;
}

[[gnu::always_inline]] inline void put(cursor &k, const char *s, size_t n)
{
    if (n <= 16 && size_t(output_limit - k.d) >= 16) [[likely]] {
        copy_short(k.d, s, n);
        k.d += n;
    } else {
        k.d = put_long(k.d, s, n);
    }
}

inline void put_char(cursor &k, char c)
{
    room(k, 1);
    *k.d++ = c;
}

inline void fill(cursor &k, char c, int n)
{
    while (n > 0) {
        room(k, 1);
        size_t free = size_t(output_limit - k.d);
        size_t m = size_t(n) < free ? size_t(n) : free;
        memset(k.d, c, m);
        k.d += m;
        n -= int(m);
    }
}

struct conversion {
    bool left = false, zero = false, plus = false, space = false, alt = false;
    int width = 0;
    int precision = -1;
};

// Emits an integer conversion: digits already in [digits, digits+ndigits).
void put_number(cursor &k, const conversion &cv, const char *prefix, size_t nprefix, const char *digits,
                int ndigits)
{
    int zeros = 0;
    if (cv.precision >= 0) {
        if (ndigits < cv.precision)
            zeros = cv.precision - ndigits;
    }
    int total = int(nprefix) + zeros + ndigits;
    int pad = cv.width > total ? cv.width - total : 0;
    if (!cv.left && !(cv.zero && cv.precision < 0))
        fill(k, ' ', pad);
    put(k, prefix, nprefix);
    if (!cv.left && cv.zero && cv.precision < 0)
        fill(k, '0', pad);
    fill(k, '0', zeros);
    put(k, digits, size_t(ndigits));
    if (cv.left)
        fill(k, ' ', pad);
}

// The general conversion, from just after the '%': flags, width,
// precision, length modifiers.  Returns the position after it, or nullptr
// at a format that ends inside the conversion.
struct conversion_end {
    char *d;            // the cursor after the conversion
    const char *s;      // the format after it; nullptr at a format cut inside it
};

[[gnu::noinline]] conversion_end general_conversion(char *out, const char *percent, va_list *app)
{
    cursor k{out};
    const char *s = percent + 1;
    conversion cv;
    for (;; ++s) {
        if (*s == '-')
            cv.left = true;
        else if (*s == '0')
            cv.zero = true;
        else if (*s == '+')
            cv.plus = true;
        else if (*s == ' ')
            cv.space = true;
        else if (*s == '#')
            cv.alt = true;
        else
            break;
    }
    if (*s == '*') {
        cv.width = va_arg(*app, int);
        if (cv.width < 0) {
            cv.left = true;
            cv.width = -cv.width;
        }
        ++s;
    } else {
        while (*s >= '0' && *s <= '9')
            cv.width = cv.width * 10 + (*s++ - '0');
    }
    if (*s == '.') {
        ++s;
        cv.precision = 0;
        if (*s == '*') {
            cv.precision = va_arg(*app, int);
            ++s;
        } else {
            while (*s >= '0' && *s <= '9')
                cv.precision = cv.precision * 10 + (*s++ - '0');
        }
    }
    int longs = 0, shorts = 0;
    bool size = false, long_double = false;
    for (;; ++s) {
        if (*s == 'L')
            long_double = true;
        else if (*s == 'l')
            ++longs;
        else if (*s == 'h')
            ++shorts;
        else if (*s == 'z' || *s == 'j' || *s == 't')
            size = true;
        else
            break;
    }
    char conv = *s;
    if (conv == '\0')
        return {k.d, nullptr};
    ++s;
    switch (conv) {
    case '%':
        put_char(k, '%');
        break;
    case 'c': {
        char ch = char(va_arg(*app, int));
        if (!cv.left)
            fill(k, ' ', cv.width - 1);
        put_char(k, ch);
        if (cv.left)
            fill(k, ' ', cv.width - 1);
        break;
    }
    case 's': {
        const char *t = va_arg(*app, const char *);
        if (t == nullptr)
            t = "(null)";
        size_t n = cv.precision >= 0 ? strnlen(t, size_t(cv.precision)) : strlen(t);
        int pad = cv.width > int(n) ? cv.width - int(n) : 0;
        if (!cv.left)
            fill(k, ' ', pad);
        put(k, t, n);
        if (cv.left)
            fill(k, ' ', pad);
        break;
    }
    case 'd':
    case 'i': {
        long long v;
        if (longs >= 2)
            v = va_arg(*app, long long);
        else if (longs == 1 || size)
            v = va_arg(*app, long);
        else
            v = va_arg(*app, int);
        if (shorts == 1)
            v = short(v);
        else if (shorts >= 2)
            v = static_cast<signed char>(v);
        char sign = v < 0 ? '-' : cv.plus ? '+' : cv.space ? ' ' : '\0';
        unsigned long long u = v < 0 ? 0ull - static_cast<unsigned long long>(v)
                                     : static_cast<unsigned long long>(v);
        char digits[24];
        int nd = 0;
        char *end = digits + sizeof digits;
        if (!(u == 0 && cv.precision == 0)) {
            do {
                *--end = char('0' + u % 10);
                u /= 10;
                ++nd;
            } while (u != 0);
        }
        put_number(k, cv, &sign, sign != '\0' ? 1 : 0, end, nd);
        break;
    }
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
        unsigned long long u;
        if (longs >= 2) {
            u = va_arg(*app, unsigned long long);
        } else if (longs == 1 || size) {
            u = va_arg(*app, unsigned long);
        } else {
            u = va_arg(*app, unsigned);
        }
        if (shorts == 1)
            u = static_cast<unsigned short>(u);
        else if (shorts >= 2)
            u = static_cast<unsigned char>(u);
        const char *set = conv == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        unsigned base = conv == 'o' ? 8 : conv == 'u' ? 10 : 16;
        char digits[24];
        int nd = 0;
        char *end = digits + sizeof digits;
        bool was_zero = u == 0;
        if (!(u == 0 && cv.precision == 0)) {
            do {
                *--end = set[u % base];
                u /= base;
                ++nd;
            } while (u != 0);
        }
        const char *prefix = "";
        size_t np = 0;
        if (cv.alt && base == 16 && !was_zero) {
            prefix = conv == 'X' ? "0X" : "0x";
            np = 2;
        } else if (cv.alt && base == 8 && (nd == 0 || *end != '0')) {
            *--end = '0';
            ++nd;
        }
        put_number(k, cv, prefix, np, end, nd);
        break;
    }
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': case 'p': {
        // Rebuild this one conversion with its widths already read.
        char one[32];
        int n = 0;
        one[n++] = '%';
        if (cv.left) one[n++] = '-';
        if (cv.zero) one[n++] = '0';
        if (cv.plus) one[n++] = '+';
        if (cv.space) one[n++] = ' ';
        if (cv.alt) one[n++] = '#';
        n += snprintf(one + n, sizeof one - size_t(n), "%d", cv.width);
        if (cv.precision >= 0)
            n += snprintf(one + n, sizeof one - size_t(n), ".%d", cv.precision);
        if (long_double && conv != 'p')
            one[n++] = 'L';
        one[n++] = conv;
        one[n] = '\0';
        char text[512];
        int len;
        if (conv == 'p')
            len = snprintf(text, sizeof text, one, va_arg(*app, void *));
        else if (long_double)
            len = snprintf(text, sizeof text, one, va_arg(*app, long double));
        else
            len = snprintf(text, sizeof text, one, va_arg(*app, double));
        if (len > 0)
            put(k, text, size_t(len) < sizeof text ? size_t(len) : sizeof text - 1);
        break;
    }
    default:
        // An unknown conversion prints as it stands.
        put(k, percent, size_t(s - percent));
        break;
    }
    return {k.d, s};
}

// Copies text up to its terminating NUL (and, for a format's literal run,
// up to the first '%'), sixteen bytes at a time: a block that stays inside
// the page of its first byte can be read whole even when the terminator
// lies inside it; bytes copied past the stop are overwritten by what
// follows.  Returns the position of the stop byte.  The address sanitizer
// would report the block reads beyond a string's end, so the checked build
// copies byte by byte (PACSIFT_WORD_COPY, from dissect/compose.h).
#if PACSIFT_WORD_COPY
template <bool StopAtPercent>
[[gnu::always_inline]] inline const char *copy_text(cursor &k, const char *s)
{
    const __m128i nul = _mm_setzero_si128();
    const __m128i percent = _mm_set1_epi8('%');
    for (;;) {
        // Room for four blocks at a time, then no test per block.
        if (output_limit - k.d < 64) [[unlikely]]
            drain_at(k);
        for (int i = 0; i < 4; ++i) {
            if ((reinterpret_cast<uintptr_t>(s) & 4095) > 4096 - 16) [[unlikely]] {
                // The block would reach into the next page: one byte instead.
                char c = *s;
                if (c == '\0' || (StopAtPercent && c == '%'))
                    return s;
                *k.d++ = c;
                ++s;
                continue;
            }
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(k.d), v);
            __m128i stop = _mm_cmpeq_epi8(v, nul);
            if constexpr (StopAtPercent)
                stop = _mm_or_si128(stop, _mm_cmpeq_epi8(v, percent));
            if (unsigned mask = unsigned(_mm_movemask_epi8(stop)); mask != 0) {
                unsigned n = unsigned(__builtin_ctz(mask));
                k.d += n;
                return s + n;
            }
            k.d += 16;
            s += 16;
        }
    }
}
#else
template <bool StopAtPercent>
const char *copy_text(cursor &k, const char *s)
{
    for (;; ++s) {
        char c = *s;
        if (c == '\0' || (StopAtPercent && c == '%'))
            return s;
        put_char(k, c);
    }
}
#endif

} // namespace

// Formats printer output straight into the output buffer, in one pass.  The
// plain %s, %u, %d, %x, %c, %.*s and %0Nx/%0Nu forms are done inline; the
// other integer, character and string conversions with their flags, widths,
// precisions and length modifiers by general_conversion; a floating-point
// or pointer conversion is handed, alone, to the C library.
static inline int output_vformat(const char *fmt, va_list *app)
{
    cursor k{output_pos};
    call_start = output_pos;
    call_drained = 0;
    const char *s = fmt;
    for (;;) {
        s = copy_text<true>(k, s);
        if (*s == '\0')
            break;

        char c0 = s[1];
        if (c0 == 's') {
            const char *t = va_arg(*app, const char *);
            copy_text<false>(k, t != nullptr ? t : "(null)");
            s += 2;
            continue;
        }
        if (c0 == 'u' || c0 == 'd') {
            room(k, number_room);
            if (c0 == 'u') {
                k.d = write_decimal(k.d, va_arg(*app, unsigned), 0);
            } else {
                int v = va_arg(*app, int);
                if (v < 0)
                    *k.d++ = '-';
                k.d = write_decimal(k.d, v < 0 ? 0u - unsigned(v) : unsigned(v), 0);
            }
            s += 2;
            continue;
        }
        if (c0 == 'x') {
            room(k, number_room);
            k.d = write_hex(k.d, va_arg(*app, unsigned), 0);
            s += 2;
            continue;
        }
        if (c0 == 'c') {
            put_char(k, char(va_arg(*app, int)));
            s += 2;
            continue;
        }
        if (c0 == '0' && s[2] >= '1' && s[2] <= '9' && (s[3] == 'x' || s[3] == 'u')) {
            room(k, number_room);
            unsigned v = va_arg(*app, unsigned);
            k.d = s[3] == 'u' ? write_decimal(k.d, v, s[2] - '0') : write_hex(k.d, v, s[2] - '0');
            s += 4;
            continue;
        }
        if (c0 == '.' && s[2] == '*' && s[3] == 's') {
            int precision = va_arg(*app, int);
            const char *t = va_arg(*app, const char *);
            if (t == nullptr)
                t = "(null)";
            put(k, t, precision >= 0 ? strnlen(t, size_t(precision)) : strlen(t));
            s += 4;
            continue;
        }
        conversion_end end = general_conversion(k.d, s, app);
        k.d = end.d;
        s = end.s;
        if (s == nullptr)
            break;
    }
    output_pos = k.d;
    return int(call_drained + size_t(k.d - call_start));
}

int context_print(dissect_context *, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n;
    // "%.*s" alone is how composed text and time stamps are printed: it
    // goes straight to the buffer.
    if (fmt[0] == '%' && fmt[1] == '.' && fmt[2] == '*' && fmt[3] == 's' && fmt[4] == '\0') {
        int precision = va_arg(ap, int);
        const char *t = va_arg(ap, const char *);
        if (t == nullptr)
            t = "(null)";
        size_t len = precision >= 0 ? strnlen(t, size_t(precision)) : strlen(t);
        output_write(t, len);
        n = int(len);
    } else {
        n = output_vformat(fmt, &ap);
    }
    va_end(ap);
    return n;
}

namespace {

// Writes pre, the text `write` makes (at most 16 bytes) and post; the short
// case straight into the buffer, a long prefix or suffix or a full buffer
// through the formatter's cursor.
template <class Write>
[[gnu::always_inline]] inline int output_piece(const char *pre, size_t np, Write write, const char *post, size_t ns)
{
    char *d = output_pos;
    if (np <= 16 && ns <= 16 && size_t(output_limit - d) >= 48) [[likely]] {
        copy_short(d, pre, np);
        d = write(d + np);
        copy_short(d, post, ns);
        d += ns;
        int n = int(d - output_pos);
        output_pos = d;
        return n;
    }
    cursor k{d};
    call_start = d;
    call_drained = 0;
    put(k, pre, np);
    room(k, 16);
    k.d = write(k.d);
    put(k, post, ns);
    output_pos = k.d;
    return int(call_drained + size_t(k.d - call_start));
}

} // namespace

int output_unsigned_piece(const char *pre, size_t np, uint32_t v, const char *post, size_t ns)
{
    return output_piece(pre, np, [v](char *d) { return write_decimal(d, v, 0); }, post, ns);
}

int output_signed_piece(const char *pre, size_t np, int32_t v, const char *post, size_t ns)
{
    return output_piece(pre, np, [v](char *d) {
        if (v < 0)
            *d++ = '-';
        return write_decimal(d, v < 0 ? 0u - uint32_t(v) : uint32_t(v), 0);
    }, post, ns);
}

int output_hex_piece(const char *pre, size_t np, uint32_t v, const char *post, size_t ns)
{
    return output_piece(pre, np, [v](char *d) { return write_hex(d, v, 0); }, post, ns);
}

int output_char_piece(const char *pre, size_t np, char c, const char *post, size_t ns)
{
    return output_piece(pre, np, [c](char *d) {
        *d = c;
        return d + 1;
    }, post, ns);
}

int output_string_piece(const char *pre, size_t np, const char *s, const char *post, size_t ns)
{
    cursor k{output_pos};
    call_start = output_pos;
    call_drained = 0;
    put(k, pre, np);
    copy_text<false>(k, s != nullptr ? s : "(null)");
    put(k, post, ns);
    output_pos = k.d;
    return int(call_drained + size_t(k.d - call_start));
}

static void diagnostic(const char *prefix, const char *fmt, va_list ap)
{
    flush_output();
    char message[8192];
    vsnprintf(message, sizeof message, fmt, ap);
    size_t len = strlen(message);
    fprintf(stderr, "%s: %s%s%s", program_name, prefix, message, len != 0 && message[len - 1] != '\n' ? "\n" : "");
}

void context_error(dissect_context *, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    diagnostic("", fmt, ap);
    va_end(ap);
    exit(1);
}

void context_warning(dissect_context *, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    diagnostic("WARNING: ", fmt, ap);
    va_end(ap);
}

void report_error(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    diagnostic("", fmt, ap);
    va_end(ap);
    exit(1);
}

void report_warning(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    diagnostic("WARNING: ", fmt, ap);
    va_end(ap);
}

void context_default_print(dissect_context *ctx, const uint8_t *bytes, unsigned length)
{
    hex_ascii_dump(ctx, "\n\t", bytes, length);
}

void init_dissect_context(dissect_context *ctx)
{
    *ctx = dissect_context{};
    ctx->snaplen = 262144;
    ctx->link_type_request = -1;
    ctx->ts_type_request = -1;
    ctx->optimize_filter = 1;
    ctx->immediate = 0;
    ctx->print_callback = context_print;
    ctx->error_callback = context_error;
    ctx->warning_callback = context_warning;
    ctx->default_print = context_default_print;
}

// ---------------------------------------------------------------------------
// Checked reads.

#ifdef PACSIFT_CHECKED
const dissect_context *checked_context;

void checked_read_fault(const char *reader, const uint8_t *p, size_t n)
{
    const dissect_context *c = checked_context;
    fprintf(stderr,
            "%s: checked read fault: %s of %zu byte(s) at offset %td outside the captured bytes "
            "[0, %td)\n",
            program_name, reader, n, p - c->packet_start, c->snapend - c->packet_start);
    abort();
}

composer *live_composers;

void checked_print_order()
{
    for (const composer *c = live_composers; c != nullptr; c = c->outer) {
        if (c->holds_text()) {
            fprintf(stderr, "%s: checked print order fault: printed while a composer holds \"%.*s\"\n",
                    program_name, int(c->d - c->text), c->text);
            abort();
        }
    }
}
#endif

// ---------------------------------------------------------------------------
// The print handler.

void print_packet_record(const print_binding *binding, const pcap_pkthdr *h, const u_char *bytes, uint32_t number)
{
    dissect_context *ctx = binding->ctx;

    if (ctx->number_packets)
        PRINT("%5u  ", number);
    print_timestamp(ctx, h);

#ifdef PACSIFT_CHECKED
    // Print from an exact-size copy, so that the address sanitizer also
    // catches any access past the captured bytes.
    std::vector<uint8_t> copy(bytes, bytes + h->caplen);
    bytes = copy.data();
    ctx->packet_start = bytes;
    checked_context = ctx;
#else
    ctx->packet_start = bytes;
#endif
    ctx->snapend = bytes + h->caplen;
    unsigned hdrlen = binding->printer(ctx, h, bytes);
    ctx->packet_start = bytes;
    ctx->snapend = bytes + h->caplen;

    int level = ctx->hex_ascii_level ? ctx->hex_ascii_level : ctx->hex_level ? ctx->hex_level : ctx->ascii_level;
    if (level != 0) {
        const uint8_t *from = bytes;
        unsigned n = h->caplen;
        if (level == 1) {
            from = hdrlen < h->caplen ? bytes + hdrlen : nullptr;
            n = hdrlen < h->caplen ? h->caplen - hdrlen : 0;
        }
        if (from != nullptr) {
            if (ctx->hex_ascii_level)
                hex_ascii_dump(ctx, "\n\t", from, n);
            else if (ctx->hex_level)
                hex_dump(ctx, "\n\t", from, n);
            else
                ascii_dump(ctx, from, n);
        }
    }
    output_write("\n", 1);
    if (output_line_buffered)
        flush_output();
#ifdef PACSIFT_CHECKED
    ctx->packet_start = nullptr;
    ctx->snapend = nullptr;
    checked_context = nullptr;
#endif
}
