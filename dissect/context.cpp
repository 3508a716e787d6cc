// The context defaults, the output functions, the link-printer table and the
// per-packet print handler.
#include "dissect/dissect.h"

#include "printers/printers.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

const char *program_name = "pacsift";

// ---------------------------------------------------------------------------
// Output buffer.  Text collects here and goes to standard output in large
// blocks; with -l it is written and flushed at the end of every packet.

namespace {

constexpr size_t output_capacity = 1 << 16;
char output_buffer[output_capacity];
size_t output_used;
bool output_line_buffered;

void output_drain()
{
    if (output_used != 0) {
        fwrite(output_buffer, 1, output_used, stdout);
        output_used = 0;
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
    if (n > output_capacity - output_used) {
        output_drain();
        if (n > output_capacity) {
            fwrite(text, 1, n, stdout);
            return;
        }
    }
    memcpy(output_buffer + output_used, text, n);
    output_used += n;
}

size_t output_take(char *dst, size_t size)
{
    size_t n = output_used < size ? output_used : size;
    memcpy(dst, output_buffer, n);
    memmove(output_buffer, output_buffer + n, output_used - n);
    output_used -= n;
    return n;
}

void output_discard()
{
    output_used = 0;
}

namespace {

inline void out_char(char c, int &count)
{
    if (output_used == output_capacity)
        output_drain();
    output_buffer[output_used++] = c;
    ++count;
}

inline void out_fill(char c, int n, int &count)
{
    while (n-- > 0)
        out_char(c, count);
}

inline void out_text(const char *t, size_t n, int &count)
{
    if (n <= 16 && n <= output_capacity - output_used) {
        char *d = output_buffer + output_used;
        for (size_t i = 0; i < n; ++i)
            d[i] = t[i];
        output_used += n;
    } else {
        output_write(t, n);
    }
    count += int(n);
}

// A NUL-terminated text, copied in one pass.
inline void out_cstr(const char *t, int &count)
{
    const char *start = t;
    while (*t != '\0') {
        if (output_used == output_capacity)
            output_drain();
        output_buffer[output_used++] = *t++;
    }
    count += int(t - start);
}

// An unsigned number in base 10 or 16, zero-padded to width digits.
inline void out_uint(unsigned v, unsigned base, int width, int &count)
{
    char digits[16];
    char *end = digits + sizeof digits;
    char *p = end;
    const char *set = "0123456789abcdef";
    do {
        *--p = set[v % base];
        v /= base;
    } while (v != 0);
    while (end - p < width && p > digits)
        *--p = '0';
    out_text(p, size_t(end - p), count);
}

struct conversion {
    bool left = false, zero = false, plus = false, space = false, alt = false;
    int width = 0;
    int precision = -1;
};

// Emits an integer conversion: digits already in [digits, digits+ndigits).
void out_number(const conversion &cv, const char *prefix, size_t nprefix, const char *digits, int ndigits,
                int &count)
{
    int zeros = 0;
    if (cv.precision >= 0) {
        if (ndigits < cv.precision)
            zeros = cv.precision - ndigits;
    }
    int total = int(nprefix) + zeros + ndigits;
    int pad = cv.width > total ? cv.width - total : 0;
    if (!cv.left && !(cv.zero && cv.precision < 0))
        out_fill(' ', pad, count);
    out_text(prefix, nprefix, count);
    if (!cv.left && cv.zero && cv.precision < 0)
        out_fill('0', pad, count);
    out_fill('0', zeros, count);
    out_text(digits, size_t(ndigits), count);
    if (cv.left)
        out_fill(' ', pad, count);
}

} // namespace

// Formats printer output straight into the output buffer, in one pass.  The
// integer, character and string conversions with their flags, widths,
// precisions and length modifiers are done here; a floating-point or
// pointer conversion is handed, alone, to the C library.
static int output_vformat(const char *fmt, va_list ap)
{
    int count = 0;
    const char *s = fmt;
    while (*s != '\0') {
        const char *run = s;
        while (*s != '\0' && *s != '%')
            ++s;
        if (s != run)
            out_text(run, size_t(s - run), count);
        if (*s == '\0')
            break;
        const char *percent = s++;

        // The common plain forms: %s, %u, %d, %x, %c and %0Nx/%0Nu/%0Nd.
        char c0 = s[0];
        if (c0 == 's') {
            const char *t = va_arg(ap, const char *);
            out_cstr(t != nullptr ? t : "(null)", count);
            ++s;
            continue;
        }
        if (c0 == 'u' || c0 == 'x') {
            out_uint(va_arg(ap, unsigned), c0 == 'u' ? 10 : 16, 0, count);
            ++s;
            continue;
        }
        if (c0 == 'd') {
            int v = va_arg(ap, int);
            if (v < 0)
                out_char('-', count);
            out_uint(v < 0 ? 0u - unsigned(v) : unsigned(v), 10, 0, count);
            ++s;
            continue;
        }
        if (c0 == 'c') {
            out_char(char(va_arg(ap, int)), count);
            ++s;
            continue;
        }
        if (c0 == '0' && s[1] >= '1' && s[1] <= '9' && (s[2] == 'x' || s[2] == 'u')) {
            out_uint(va_arg(ap, unsigned), s[2] == 'u' ? 10 : 16, s[1] - '0', count);
            s += 3;
            continue;
        }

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
            cv.width = va_arg(ap, int);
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
                cv.precision = va_arg(ap, int);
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
            break;
        ++s;
        switch (conv) {
        case '%':
            out_char('%', count);
            break;
        case 'c': {
            char ch = char(va_arg(ap, int));
            if (!cv.left)
                out_fill(' ', cv.width - 1, count);
            out_char(ch, count);
            if (cv.left)
                out_fill(' ', cv.width - 1, count);
            break;
        }
        case 's': {
            const char *t = va_arg(ap, const char *);
            if (t == nullptr)
                t = "(null)";
            size_t n = cv.precision >= 0 ? strnlen(t, size_t(cv.precision)) : strlen(t);
            int pad = cv.width > int(n) ? cv.width - int(n) : 0;
            if (!cv.left)
                out_fill(' ', pad, count);
            out_text(t, n, count);
            if (cv.left)
                out_fill(' ', pad, count);
            break;
        }
        case 'd':
        case 'i': {
            long long v;
            if (longs >= 2)
                v = va_arg(ap, long long);
            else if (longs == 1 || size)
                v = va_arg(ap, long);
            else
                v = va_arg(ap, int);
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
            out_number(cv, &sign, sign != '\0' ? 1 : 0, end, nd, count);
            break;
        }
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            unsigned long long u;
            if (longs >= 2) {
                u = va_arg(ap, unsigned long long);
            } else if (longs == 1 || size) {
                u = va_arg(ap, unsigned long);
            } else {
                u = va_arg(ap, unsigned);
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
            out_number(cv, prefix, np, end, nd, count);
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
                len = snprintf(text, sizeof text, one, va_arg(ap, void *));
            else if (long_double)
                len = snprintf(text, sizeof text, one, va_arg(ap, long double));
            else
                len = snprintf(text, sizeof text, one, va_arg(ap, double));
            if (len > 0)
                out_text(text, size_t(len) < sizeof text ? size_t(len) : sizeof text - 1, count);
            break;
        }
        default:
            // An unknown conversion prints as it stands.
            out_text(percent, size_t(s - percent), count);
            break;
        }
    }
    return count;
}

int context_print(dissect_context *, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = output_vformat(fmt, ap);
    va_end(ap);
    return n;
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
#endif

// ---------------------------------------------------------------------------
// The print handler.

uint32_t packet_counter;
volatile sig_atomic_t handler_depth;
volatile sig_atomic_t stats_requested;

void print_one_packet(u_char *user, const pcap_pkthdr *h, const u_char *bytes)
{
    auto *binding = reinterpret_cast<print_binding *>(user);
    dissect_context *ctx = binding->ctx;

    ++packet_counter;
    handler_depth = handler_depth + 1;
    if (ctx->number_packets)
        PRINT("%5u  ", packet_counter);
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

    handler_depth = handler_depth - 1;
    if (stats_requested != 0)
        report_capture_stats(0);
}
