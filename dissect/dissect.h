// The dissection framework: the one context record every printer receives,
// the byte readers and bounds test, the link-printer table, the formatting
// helpers and the hex/ASCII dumps.
#pragma once

#include <pcap/pcap.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <type_traits>

#define PACSIFT_PRINTF(f, a) __attribute__((format(printf, f, a)))

struct dissect_context;
struct security_association;

typedef void (*default_print_fn)(dissect_context *ctx, const uint8_t *bytes, unsigned length);
typedef int (*print_fn)(dissect_context *ctx, const char *fmt, ...) PACSIFT_PRINTF(2, 3);
typedef void (*error_fn)(dissect_context *ctx, const char *fmt, ...) PACSIFT_PRINTF(2, 3);
typedef void (*warning_fn)(dissect_context *ctx, const char *fmt, ...) PACSIFT_PRINTF(2, 3);

struct dissect_context {
    int32_t asdot;             // -b
    int32_t link_header;       // -e
    int32_t foreign_numeric;   // -f
    int32_t no_checksum;       // -K
    int32_t numeric;           // -n
    int32_t strip_domain;      // -N
    int32_t quiet;             // -q
    int32_t raw_tcp_seq;       // -S
    int32_t ts_mode;           // -t count, 0..5
    int32_t dump_unbuffered;   // -U
    int32_t raw_nfs_handles;   // -u
    int32_t verbose;           // -v
    int32_t hex_level;         // -x
    int32_t hex_ascii_level;   // -X
    int32_t ascii_level;       // -A
    int32_t buffer_bytes;      // -B, in bytes
    int32_t rfmon;             // -I
    int32_t optimize_filter;   // 1 unless -O
    int32_t link_type_request; // -y, -1 when absent
    int32_t ts_type_request;   // -j, -1 when absent
    int32_t no_promisc;        // -p
    int32_t immediate;         // --immediate-mode
    int32_t rotate_bytes;      // -C, bytes
    int32_t rotate_index;
    int32_t rotate_seconds;    // -G
    int32_t rotate_count;
    time_t rotate_time;
    int32_t file_limit;        // -W
    int32_t file_digits;
    int32_t mesh_80211s;       // -H
    int32_t number_packets;    // -#
    int32_t no_default_dump;   // -q, -x, -X
    int32_t ts_precision;      // 0 micro, 1 nano
    const char *link_type_name;
    const char *espsecret;
    security_association *sa_list;
    security_association *sa_default;
    const char *sig_secret;
    int32_t packet_type;       // -T
    int32_t snaplen;
    const uint8_t *packet_start;
    const uint8_t *snapend;
    default_print_fn default_print;
    print_fn print_callback;
    error_fn error_callback;
    warning_fn warning_callback;
};

// -T packet types.
enum packet_type_value : int32_t {
    PT_NONE = 0, PT_VAT = 1, PT_WB = 2, PT_RPC = 3, PT_RTP = 4, PT_RTCP = 5,
    PT_SNMP = 6, PT_CNFP = 7, PT_TFTP = 8, PT_AODV = 9, PT_CARP = 10,
    PT_RADIUS = 11, PT_ZMTP1 = 12, PT_VXLAN = 13, PT_PGM = 14,
    PT_PGM_ZMTP1 = 15, PT_LMP = 16, PT_TLS = 17, PT_DTLS = 18, PT_QUIC = 19,
};

// The checked build verifies before each print that no composer
// (dissect/compose.h) on the stack holds text that would then come out
// after it.
#ifdef PACSIFT_CHECKED
void checked_print_order();
#define PACSIFT_CHECK_PRINT() checked_print_order()
#else
#define PACSIFT_CHECK_PRINT() ((void)0)
#endif

// Printers name their context `ctx`; PRINT writes through its print callback.
// The format is checked against the arguments as for any printf-like call;
// then print_formatted sends a literal without conversions, and a literal
// with one plain %u, %d, %x, %c or %s, straight to the output buffer when
// the callback is context_print (decided at compile time for literal
// formats; anything else goes through the callback).
#define PRINT(...)                                                                                         \
    (PACSIFT_CHECK_PRINT(), (void)sizeof(ctx->print_callback(ctx, __VA_ARGS__)), print_formatted(ctx, __VA_ARGS__))

// ---------------------------------------------------------------------------
// Reading packet bytes.
//
// bytes_available() must succeed before any read.  In the checked build every
// reader verifies that its bytes lie inside [packet_start, snapend) of the
// packet being printed and aborts naming itself when they do not, so a
// missing bounds test is found rather than tolerated.  A read of no bytes
// reads nothing and is never a fault.

#ifdef PACSIFT_CHECKED
extern const dissect_context *checked_context;
[[noreturn]] void checked_read_fault(const char *reader, const uint8_t *p, size_t n);
inline void checked_read(const char *reader, const uint8_t *p, size_t n)
{
    const dissect_context *c = checked_context;
    if (c == nullptr || c->packet_start == nullptr || n == 0)
        return;
    auto ps = reinterpret_cast<uintptr_t>(c->packet_start);
    auto pe = reinterpret_cast<uintptr_t>(c->snapend);
    auto pp = reinterpret_cast<uintptr_t>(p);
    if (pp < ps || pp > pe || n > pe - pp)
        checked_read_fault(reader, p, n);
}
#define PACSIFT_CHECK_READ(who, p, n) checked_read(who, p, n)
#else
#define PACSIFT_CHECK_READ(who, p, n) ((void)(who), (void)(p), (void)(n))
#endif

// True when the n bytes at p were captured.
inline bool bytes_available(const dissect_context *ctx, const void *p, size_t n)
{
    auto end = reinterpret_cast<uintptr_t>(ctx->snapend);
    auto pp = reinterpret_cast<uintptr_t>(p);
    return n <= end && pp <= end - n;
}

// Captured bytes from p to snapend (0 when p lies beyond it).
inline size_t bytes_left(const dissect_context *ctx, const void *p)
{
    auto end = reinterpret_cast<uintptr_t>(ctx->snapend);
    auto pp = reinterpret_cast<uintptr_t>(p);
    return pp < end ? end - pp : 0;
}

inline uint8_t get_u8(const uint8_t *p)
{
    PACSIFT_CHECK_READ("get_u8", p, 1);
    return p[0];
}
inline uint16_t get_be16(const uint8_t *p)
{
    PACSIFT_CHECK_READ("get_be16", p, 2);
    return uint16_t(p[0] << 8 | p[1]);
}
inline uint32_t get_be24(const uint8_t *p)
{
    PACSIFT_CHECK_READ("get_be24", p, 3);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}
inline uint32_t get_be32(const uint8_t *p)
{
    PACSIFT_CHECK_READ("get_be32", p, 4);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline uint64_t get_be64(const uint8_t *p)
{
    PACSIFT_CHECK_READ("get_be64", p, 8);
    return uint64_t(get_be32(p)) << 32 | get_be32(p + 4);
}
inline uint16_t get_le16(const uint8_t *p)
{
    PACSIFT_CHECK_READ("get_le16", p, 2);
    return uint16_t(p[1] << 8 | p[0]);
}
inline uint32_t get_le32(const uint8_t *p)
{
    PACSIFT_CHECK_READ("get_le32", p, 4);
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
inline uint64_t get_le64(const uint8_t *p)
{
    PACSIFT_CHECK_READ("get_le64", p, 8);
    return uint64_t(get_le32(p + 4)) << 32 | get_le32(p);
}
// Checked copy of n packet bytes into local storage.
inline void get_bytes(void *dst, const uint8_t *p, size_t n)
{
    PACSIFT_CHECK_READ("get_bytes", p, n);
    __builtin_memcpy(dst, p, n);
}
// Marks a span about to be handed to code that reads it directly (name
// functions taking address pointers, checksums, string routines).
inline const uint8_t *get_span(const uint8_t *p, size_t n)
{
    PACSIFT_CHECK_READ("get_span", p, n);
    return p;
}

// ---------------------------------------------------------------------------
// Link printers and the per-packet print handler.

using link_printer_fn = unsigned (*)(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *bytes);

struct link_printer {
    int32_t type;
    link_printer_fn printer;
};

struct print_binding {
    dissect_context *ctx;
    link_printer_fn printer;
    int link_type = -1;     // set by select_link_printer
};


link_printer_fn lookup_link_printer(int type);
// The rows of the link-printer table (for listings and fuzzers).
const link_printer *link_printer_rows(size_t *count);
void select_link_printer(print_binding *binding, int type);
// Prints one packet: its number (with -#), its time stamp, the link
// printer's text, the -x, -X or -A dump and the end of the line.  The
// driver's packet handler (print_one_packet) counts the packet first.
void print_packet_record(const print_binding *binding, const pcap_pkthdr *h, const u_char *bytes,
                         uint32_t number);

// Fills ctx with the start-up defaults (output functions included).
void init_dissect_context(dissect_context *ctx);

// Output: printer text is collected in a large buffer and written to standard
// output in blocks; with -l each packet's line is flushed as it ends.
void set_output_line_buffered(bool on);
void flush_output();
int context_print(dissect_context *ctx, const char *fmt, ...) PACSIFT_PRINTF(2, 3);
void context_error(dissect_context *ctx, const char *fmt, ...) PACSIFT_PRINTF(2, 3);
void context_warning(dissect_context *ctx, const char *fmt, ...) PACSIFT_PRINTF(2, 3);
void context_default_print(dissect_context *ctx, const uint8_t *bytes, unsigned length);
// Appends raw bytes to the output (the fast path of the formatter).
void output_write(const char *text, size_t n);
// Prints n bytes of text holding no NUL, as PRINT("%.*s", n, text) would:
// straight into the buffer when the print callback is context_print, else
// through the callback.  write_text is the composer's own flush (not
// checked against composers holding text).
inline void write_text(dissect_context *ctx, const char *text, size_t n)
{
    if (ctx->print_callback == context_print)
        output_write(text, n);
    else
        ctx->print_callback(ctx, "%.*s", int(n), text);
}
// The direct forms of print_formatted: pre (np bytes), then v as %u, %d,
// %x or %c, or the text s as %s ("(null)" for a null pointer), then post
// (ns bytes); each returns the bytes written.
int output_unsigned_piece(const char *pre, size_t np, uint32_t v, const char *post, size_t ns);
int output_signed_piece(const char *pre, size_t np, int32_t v, const char *post, size_t ns);
int output_hex_piece(const char *pre, size_t np, uint32_t v, const char *post, size_t ns);
int output_char_piece(const char *pre, size_t np, char c, const char *post, size_t ns);
int output_string_piece(const char *pre, size_t np, const char *s, const char *post, size_t ns);

// The format checks fold away for a literal; the callback gets the format
// exactly as written otherwise (the diagnostic is the caller's, through the
// sizeof in PRINT).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
[[gnu::always_inline]] inline int print_formatted(dissect_context *ctx, const char *fmt)
{
#if defined(__OPTIMIZE__)
    if (__builtin_constant_p(__builtin_strchr(fmt, '%') == nullptr) && __builtin_strchr(fmt, '%') == nullptr &&
        ctx->print_callback == context_print) {
        size_t n = __builtin_strlen(fmt);
        output_write(fmt, n);
        return int(n);
    }
#endif
    return ctx->print_callback(ctx, fmt);
}
#pragma GCC diagnostic pop

template <class A>
[[gnu::always_inline]] inline int print_formatted(dissect_context *ctx, const char *fmt, A a)
{
#if defined(__OPTIMIZE__)
    const char *pc = __builtin_strchr(fmt, '%');
    if (__builtin_constant_p(pc == nullptr) && pc != nullptr && __builtin_constant_p(pc[1]) &&
        __builtin_constant_p(__builtin_strchr(pc + 2, '%') == nullptr) && __builtin_strchr(pc + 2, '%') == nullptr &&
        ctx->print_callback == context_print) {
        const char conv = pc[1];
        const size_t np = size_t(pc - fmt), ns = __builtin_strlen(pc + 2);
        if constexpr (std::is_integral_v<A> && sizeof(A) <= 4) {
            if (conv == 'u')
                return output_unsigned_piece(fmt, np, uint32_t(a), pc + 2, ns);
            if (conv == 'd')
                return output_signed_piece(fmt, np, int32_t(uint32_t(a)), pc + 2, ns);
            if (conv == 'x')
                return output_hex_piece(fmt, np, uint32_t(a), pc + 2, ns);
            if (conv == 'c')
                return output_char_piece(fmt, np, char(a), pc + 2, ns);
        } else if constexpr (std::is_same_v<A, const char *> || std::is_same_v<A, char *>) {
            if (conv == 's')
                return output_string_piece(fmt, np, a, pc + 2, ns);
        }
    }
#endif
    return ctx->print_callback(ctx, fmt, a);
}

template <class A, class B, class... R>
[[gnu::always_inline]] inline int print_formatted(dissect_context *ctx, const char *fmt, A a, B b, R... rest)
{
    return ctx->print_callback(ctx, fmt, a, b, rest...);
}

inline void print_text(dissect_context *ctx, const char *text, size_t n)
{
    PACSIFT_CHECK_PRINT();
    write_text(ctx, text, n);
}
// A string literal, as PRINT of it would print it.
template <size_t N>
inline void print_literal(dissect_context *ctx, const char (&s)[N])
{
    print_text(ctx, s, N - 1);
}
// Moves up to size pending output bytes into dst instead of writing them.
size_t output_take(char *dst, size_t size);
// Drops pending output (fuzzers and benchmarks that only exercise printing).
void output_discard();

// The program name used in every message.
extern const char *program_name;

// ---------------------------------------------------------------------------
// Value tables and formatting helpers.

struct value_name_table {
    uint32_t value;
    const char *name;
};

const char *value_name(const value_name_table *table, const char *default_fmt, uint32_t value);
const char *value_name_into(const value_name_table *table, const char *default_fmt, uint32_t value,
                            char *buffer, size_t size);
const char *flag_names(const value_name_table *table, const char *default_fmt, uint32_t flags);
const char *flag_names_nosep(const value_name_table *table, const char *default_fmt, uint32_t flags);
const char *index_name(const char *const *names, int count, const char *default_fmt, int index);
// Name of the first row matching value, or nullptr (no formatting).
const char *value_name_or_null(const value_name_table *table, uint32_t value);

int gmt_offset(time_t t);
extern int32_t local_zone_offset;
const char *format_time_of_day(int precision, uint32_t seconds, uint32_t fraction);
void print_timestamp(dissect_context *ctx, const pcap_pkthdr *h);
// A time carried inside a packet, in the same style; it leaves the reference
// of the delta styles alone and prints its signed distance from it.
void print_timestamp_value(dissect_context *ctx, const pcap_pkthdr *h);
// Forgets the reference time stamp of the delta styles (-ttt, -ttttt).
void reset_timestamp_reference();
void print_duration(dissect_context *ctx, int32_t seconds);

int print_nul_string(dissect_context *ctx, const uint8_t *text, const uint8_t *end);
int print_counted_string(dissect_context *ctx, const uint8_t *text, unsigned n, const uint8_t *end);
int print_counted_nul_string(dissect_context *ctx, const uint8_t *text, unsigned n, const uint8_t *end);
void print_escaped_string(dissect_context *ctx, const uint8_t *text, unsigned maximum);
void print_escaped_char(dissect_context *ctx, uint8_t c);

int print_unknown_data(dissect_context *ctx, const uint8_t *bytes, const char *indent, int length);

void print_text_protocol(dissect_context *ctx, const uint8_t *bytes, unsigned length, const char *protocol,
                         const char *const *commands, unsigned flags);
unsigned print_text_line(dissect_context *ctx, const char *protocol, const char *prefix, const uint8_t *bytes,
                         unsigned start, unsigned length);
unsigned next_text_token(dissect_context *ctx, const uint8_t *bytes, unsigned start, unsigned length,
                         char *token);

int mask_to_prefix_len(uint32_t mask);
int mask6_to_prefix_len(const uint8_t *mask);

[[noreturn]] void report_error(const char *fmt, ...) PACSIFT_PRINTF(1, 2);
void report_warning(const char *fmt, ...) PACSIFT_PRINTF(1, 2);

size_t bounded_copy(char *dst, const char *src, size_t size);
size_t bounded_append(char *dst, const char *src, size_t size);

// ---------------------------------------------------------------------------
// Large tables (name caches, connection tables), on huge pages where the
// system gives them on request.

// Zeroed memory for a table of n bytes, released with free_large_table();
// failure is fatal with the message.
void *alloc_large_table(size_t n, const char *message);
void free_large_table(void *p, size_t n);
// Asks for huge pages under the program's zero-initialised static data,
// where the name caches' tables live.
void advise_huge_static_tables();

// ---------------------------------------------------------------------------
// Dumps.

void hex_ascii_dump_offset(dissect_context *ctx, const char *indent, const uint8_t *bytes, unsigned length,
                           unsigned offset);
void hex_ascii_dump(dissect_context *ctx, const char *indent, const uint8_t *bytes, unsigned length);
void hex_dump_offset(dissect_context *ctx, const char *indent, const uint8_t *bytes, unsigned length,
                     unsigned offset);
void hex_dump(dissect_context *ctx, const char *indent, const uint8_t *bytes, unsigned length);
void ascii_dump(dissect_context *ctx, const uint8_t *bytes, unsigned length);
