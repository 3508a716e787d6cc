// TCP (RFC 9293) segments over IPv4 and IPv6, with the options of RFC 7323
// (wscale, TS), RFC 2018 (SACK), RFC 2385 (md5), RFC 5925 (enhanced auth),
// RFC 5482 (uto), RFC 6824 (mptcp), RFC 7413 (Fast Open experimental form)
// and the obsolete echo/cc family of RFC 1072 and RFC 1644.
//
// Header: source port (2), destination port (2), sequence (4), ack (4),
// data offset (high nibble of byte 12, in 32-bit words), flags (byte 13),
// window (2), checksum (2), urgent pointer (2), options up to the data
// offset.  Sequence and acknowledgement numbers are printed relative to the
// first segment with ACK seen on the connection, kept in two process-wide
// connection tables (IPv4 and IPv6 keys); the payload is handed to an
// application printer chosen by port.
#include "printers/printers.h"

#include "checksum/checksum.h"
#include "dissect/compose.h"
#include "dissect/cursor.h"
#include "dissect/keyed_hash.h"
#include "crypto/signature.h"
#include "dissect/table_index.h"
#include "names/names.h"
#include "printers/application/bgp.h"
#include "printers/application/ldp.h"
#include "printers/application/netbios.h"
#include "printers/application/ssh.h"
#include "printers/application/sunrpc_nfs.h"
#include "printers/application/telnet.h"
#include "printers/application/tls.h"
#include "printers/other/beep.h"
#include "printers/other/kerberos.h"
#include "printers/other/msdp.h"
#include "printers/other/openflow.h"
#include "printers/other/pptp.h"
#include "printers/other/rpki_rtr.h"
#include "printers/other/zmtp1.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// ---------------------------------------------------------------------------
// Tables.

constexpr uint8_t TH_FIN = 0x01;
constexpr uint8_t TH_SYN = 0x02;
constexpr uint8_t TH_RST = 0x04;
constexpr uint8_t TH_ACK = 0x10;
constexpr uint8_t TH_URG = 0x20;

constexpr value_name_table tcp_flag_names[] = {
    {0x01, "F"}, {0x02, "S"}, {0x04, "R"}, {0x08, "P"},
    {0x10, "."}, {0x20, "U"}, {0x40, "E"}, {0x80, "W"},
    {0, nullptr},
};

enum tcp_option_kind : uint8_t {
    TCPOPT_EOL = 0, TCPOPT_NOP = 1, TCPOPT_MSS = 2, TCPOPT_WSCALE = 3, TCPOPT_SACKOK = 4,
    TCPOPT_SACK = 5, TCPOPT_ECHO = 6, TCPOPT_ECHOREPLY = 7, TCPOPT_TIMESTAMP = 8, TCPOPT_CC = 11,
    TCPOPT_CCNEW = 12, TCPOPT_CCECHO = 13, TCPOPT_SIGNATURE = 19, TCPOPT_AUTH = 20, TCPOPT_UTO = 28,
    TCPOPT_MPTCP = 30, TCPOPT_EXPERIMENT = 254,
};

constexpr value_name_table tcp_option_names[] = {
    {TCPOPT_EOL, "eol"},
    {TCPOPT_NOP, "nop"},
    {TCPOPT_MSS, "mss"},
    {TCPOPT_WSCALE, "wscale"},
    {TCPOPT_SACKOK, "sackOK"},
    {TCPOPT_SACK, "sack"},
    {TCPOPT_ECHO, "echo"},
    {TCPOPT_ECHOREPLY, "echoreply"},
    {TCPOPT_TIMESTAMP, "TS"},
    {TCPOPT_CC, "cc"},
    {TCPOPT_CCNEW, "ccnew"},
    {TCPOPT_CCECHO, ""},
    {TCPOPT_SIGNATURE, "md5"},
    {TCPOPT_AUTH, "enhanced auth"},
    {TCPOPT_UTO, "uto"},
    {TCPOPT_MPTCP, "mptcp"},
    {TCPOPT_EXPERIMENT, "exp"},
    {0, nullptr},
};

constexpr uint16_t TCPOPT_FASTOPEN_MAGIC = 0xf989;
constexpr unsigned TCP_SIGLEN = 16;
constexpr unsigned RST_PAYLOAD_SHOWN = 30;

// ---------------------------------------------------------------------------
// Connection tables: open addressing with linear probing over a power-of-two
// array of entries that holds each key beside its bases, so that a look-up
// reads one entry (one cache line) in the usual case.  Entries live for the
// whole run; the array doubles whenever it would be more than three
// quarters full.

constexpr size_t TCP_CONN_INITIAL_SLOTS = 65536;

template <size_t N>
struct tcp_conn_key {
    uint8_t src[N];
    uint8_t dst[N];
    uint32_t ports;
};

// 32 bytes for IPv4, 64 for IPv6, each aligned to its size.
template <size_t N>
struct alignas(N == 4 ? 32 : 64) tcp_conn_entry {
    tcp_conn_key<N> key;
    uint32_t seq_base;
    uint32_t ack_base;
    uint32_t in_use;
};
static_assert(sizeof(tcp_conn_entry<4>) == 32 && sizeof(tcp_conn_entry<16>) == 64);

template <size_t N>
struct tcp_conn_table {
    tcp_conn_entry<N> *slots;
    size_t mask;        // slot count - 1
    size_t used;
};

tcp_conn_table<4> tcp_conns_v4;
tcp_conn_table<16> tcp_conns_v6;

template <size_t N>
bool same_key(const tcp_conn_key<N> &a, const tcp_conn_key<N> &b)
{
    return a.ports == b.ports && memcmp(a.src, b.src, N) == 0 && memcmp(a.dst, b.dst, N) == 0;
}

// Keyed (dissect/keyed_hash.h): the 4-tuples come from the packets, and
// with a hash anyone can compute, tuples that share one probe run are built
// at will and growing the array never separates them.
template <size_t N>
uint64_t conn_hash(const tcp_conn_key<N> &key)
{
    static_assert(sizeof key == 2 * N + 4, "the key has no padding to hash");
    return keyed_hash(&key, sizeof key);
}

// The key hashed last and its hash: a segment's key is hashed once for the
// prefetch hint and found again when the segment is printed.
template <size_t N>
struct hashed_key {
    tcp_conn_key<N> key;
    uint64_t hash;
    bool valid;
};
template <size_t N>
hashed_key<N> last_hashed;

template <size_t N>
uint64_t key_hash(const tcp_conn_key<N> &key)
{
    hashed_key<N> &m = last_hashed<N>;
    if (!m.valid || !same_key(m.key, key)) {
        m.key = key;
        m.hash = conn_hash(key);
        m.valid = true;
    }
    return m.hash;
}

template <size_t N>
void free_table(tcp_conn_table<N> *t)
{
    if (t->slots != nullptr)
        free_large_table(t->slots, (t->mask + 1) * sizeof(tcp_conn_entry<N>));
    *t = tcp_conn_table<N>{};
}

// Allocates the first array, or doubles the array and re-inserts the keys.
template <size_t N>
void grow_table(tcp_conn_table<N> *t)
{
    size_t count = t->slots == nullptr ? TCP_CONN_INITIAL_SLOTS : 2 * (t->mask + 1);
    auto *slots =
        static_cast<tcp_conn_entry<N> *>(alloc_large_table(count * sizeof(tcp_conn_entry<N>), "tcp_print: calloc"));
    size_t mask = count - 1;
    if (t->slots != nullptr) {
        for (size_t i = 0; i <= t->mask; ++i) {
            const tcp_conn_entry<N> &e = t->slots[i];
            if (e.in_use == 0)
                continue;
            size_t j = conn_hash(e.key) & mask;
            while (slots[j].in_use != 0)
                j = (j + 1) & mask;
            slots[j] = e;
        }
        free_large_table(t->slots, (t->mask + 1) * sizeof(tcp_conn_entry<N>));
    }
    t->slots = slots;
    t->mask = mask;
}

// The entry of key; a new one (in use, with the key and no bases) when the
// key was not there, which *added tells.
template <size_t N>
tcp_conn_entry<N> *find_connection(tcp_conn_table<N> *t, const tcp_conn_key<N> &key, bool *added)
{
    if (t->slots == nullptr)
        grow_table(t);
    uint64_t hash = key_hash(key);
    for (;;) {
        size_t i = hash & t->mask;
        for (;; i = (i + 1) & t->mask) {
            tcp_conn_entry<N> *e = &t->slots[i];
            if (e->in_use == 0)
                break;
            if (same_key(e->key, key)) {
                *added = false;
                return e;
            }
        }
        if (4 * (t->used + 1) > 3 * (t->mask + 1)) {
            grow_table(t);
            continue;
        }
        tcp_conn_entry<N> *e = &t->slots[i];
        e->in_use = 1;
        e->key = key;
        ++t->used;
        *added = true;
        return e;
    }
}

// The numbers of one segment after relative numbering, and the bases its
// SACK edges are printed against.
struct tcp_numbers {
    uint32_t seq;
    uint32_t ack;
    uint32_t sack_base;
};

// The key of a segment's connection, the same for both directions: the
// lower port's end first (the lower address on equal ports).  Returns
// whether the segment runs from the second end to the first.
template <size_t N>
bool make_conn_key(const uint8_t *a, const uint8_t *b, uint16_t sport, uint16_t dport, tcp_conn_key<N> *key)
{
    bool reverse = sport > dport || (sport == dport && memcmp(a, b, N) > 0);
    if (reverse) {
        memcpy(key->src, b, N);
        memcpy(key->dst, a, N);
        key->ports = uint32_t(dport) << 16 | sport;
    } else {
        memcpy(key->src, a, N);
        memcpy(key->dst, b, N);
        key->ports = uint32_t(sport) << 16 | dport;
    }
    return reverse;
}

// Looks the connection up (adding or re-basing it as needed) and rewrites
// seq/ack relative to it.  src and dst are the addresses of the network
// header.
template <size_t N>
void relative_numbers(tcp_conn_table<N> *table, const uint8_t *src, const uint8_t *dst, uint16_t sport,
                      uint16_t dport, uint8_t flags, tcp_numbers *n)
{
    uint8_t a[N], b[N];
    get_bytes(a, src, N);
    get_bytes(b, dst, N);
    tcp_conn_key<N> key;
    bool reverse = make_conn_key(a, b, sport, dport, &key);

    bool added;
    tcp_conn_entry<N> *e = find_connection(table, key, &added);
    if (added || (flags & TH_SYN) != 0) {
        if (reverse) {
            e->ack_base = n->seq;
            e->seq_base = n->ack - 1;
        } else {
            e->seq_base = n->seq;
            e->ack_base = n->ack - 1;
        }
    } else if (reverse) {
        n->seq -= e->ack_base;
        n->ack -= e->seq_base;
    } else {
        n->seq -= e->seq_base;
        n->ack -= e->ack_base;
    }
    n->sack_base = reverse ? e->seq_base : e->ack_base;
}

// ---------------------------------------------------------------------------
// Payload hand-off by port.

using payload_printer = void (*)(dissect_context *ctx, const uint8_t *p, unsigned length);
using message_printer = void (*)(dissect_context *ctx, const uint8_t *p);

enum handoff_kind : uint8_t {
    HANDOFF_PAYLOAD,      // printer(payload, length)
    HANDOFF_MESSAGE,      // printer(payload)
    HANDOFF_TEXT,         // ": ", then printer(payload, length)
    HANDOFF_DNS,          // DNS message after the 2-byte length prefix
    HANDOFF_NFS,          // RPC record marker, then an NFS call or reply
    HANDOFF_SSH,          // SSH, which tells the directions of a connection apart
};

struct tcp_port_handoff {
    uint16_t port;
    uint16_t other_port;  // 0: the row has one port
    handoff_kind kind;
    payload_printer printer;
    message_printer message;
};

// A row whose printer is null prints nothing after the length, like a
// port without a row; the comment names the printer the row takes.
constexpr tcp_port_handoff tcp_port_handoffs[] = {
    {23, 0, HANDOFF_PAYLOAD, print_telnet, nullptr},
    {25, 0, HANDOFF_TEXT, print_smtp, nullptr},
    {179, 0, HANDOFF_PAYLOAD, print_bgp, nullptr},
    {1723, 0, HANDOFF_MESSAGE, nullptr, print_pptp},
    {139, 0, HANDOFF_PAYLOAD, print_netbios_session, nullptr},
    {445, 0, HANDOFF_PAYLOAD, print_smb_over_tcp, nullptr},
    {10288, 0, HANDOFF_PAYLOAD, print_beep, nullptr},
    {6633, 6653, HANDOFF_PAYLOAD, print_openflow, nullptr},
    {21, 0, HANDOFF_TEXT, print_ftp, nullptr},
    {80, 8080, HANDOFF_TEXT, print_http, nullptr},
    {554, 8554, HANDOFF_TEXT, print_rtsp, nullptr},
    {53, 5353, HANDOFF_DNS, nullptr, nullptr},
    {639, 0, HANDOFF_PAYLOAD, print_msdp, nullptr},
    {323, 0, HANDOFF_PAYLOAD, print_rpki_rtr, nullptr},
    {646, 0, HANDOFF_PAYLOAD, print_ldp_over_tcp, nullptr},
    {2049, 0, HANDOFF_NFS, nullptr, nullptr},
    {22, 0, HANDOFF_SSH, nullptr, nullptr},
    {88, 0, HANDOFF_PAYLOAD, print_krb_tcp, nullptr},
    // TLS: HTTPS, SMTPS, NNTPS, LDAPS, DNS over TLS, FTPS, TELNETS, IMAPS,
    // IRCS, POP3S, SIP over TLS and the alternative HTTPS port.
    {443, 8443, HANDOFF_PAYLOAD, print_tls, nullptr},
    {465, 563, HANDOFF_PAYLOAD, print_tls, nullptr},
    {636, 853, HANDOFF_PAYLOAD, print_tls, nullptr},
    {989, 990, HANDOFF_PAYLOAD, print_tls, nullptr},
    {992, 993, HANDOFF_PAYLOAD, print_tls, nullptr},
    {994, 995, HANDOFF_PAYLOAD, print_tls, nullptr},
    {5061, 0, HANDOFF_PAYLOAD, print_tls, nullptr},
};

// RPC over TCP to or from the NFS port: a 4-byte record marker (RFC 5531
// record marking: last-fragment bit, fragment length), then the RPC message
// (xid, direction, ...).
void print_nfs_over_tcp(dissect_context *ctx, const uint8_t *payload, unsigned length, uint16_t sport,
                        uint16_t dport, const uint8_t *ip_header)
{
    if (length < 4 || !bytes_available(ctx, payload, 4))
        return;
    unsigned fragment_length = get_be32(payload) & 0x7fffffff;
    if (fragment_length > length - 4)
        fragment_length = length - 4;
    const uint8_t *msg = payload + 4;
    if (!bytes_available(ctx, msg, 8))
        return;
    uint32_t direction = get_be32(msg + 4);
    if (direction == 0 && dport == 2049) {
        PRINT(": NFS request xid %u ", get_be32(msg));
        print_nfs_request(ctx, msg, fragment_length, ip_header);
    } else if (direction == 1 && sport == 2049) {
        PRINT(": NFS reply xid %u ", get_be32(msg));
        print_nfs_reply(ctx, msg, fragment_length, ip_header);
    }
}

// For each port, 1 + the first row that names it (0: none); the first row
// naming either port of a segment is its row.
static_assert(std::size(tcp_port_handoffs) < 255);
constexpr std::array<uint8_t, 65536> tcp_handoff_index = first_row_index<uint8_t, 65536>(
    tcp_port_handoffs, uint8_t(0),
    [](const tcp_port_handoff &row, auto add) {
        add(row.port);
        if (row.other_port != 0)
            add(row.other_port);
    },
    [](size_t r) { return uint8_t(r + 1); });

void hand_off_payload(dissect_context *ctx, const uint8_t *payload, unsigned length, uint16_t sport,
                      uint16_t dport, const uint8_t *ip_header)
{
    unsigned a = tcp_handoff_index[sport], b = tcp_handoff_index[dport];
    unsigned first = a == 0 ? b : b == 0 ? a : a < b ? a : b;
    if (first != 0) {
        const tcp_port_handoff &row = tcp_port_handoffs[first - 1];
        switch (row.kind) {
        case HANDOFF_PAYLOAD:
            if (row.printer != nullptr)
                row.printer(ctx, payload, length);
            break;
        case HANDOFF_MESSAGE:
            if (row.message != nullptr)
                row.message(ctx, payload);
            break;
        case HANDOFF_TEXT:
            print_literal(ctx, ": ");
            row.printer(ctx, payload, length);
            break;
        case HANDOFF_DNS:
            // The message is set off from the length as the other rows'
            // payloads are, so that its id does not run into the length.
            if (length > 2) {
                print_literal(ctx, ": ");
                print_dns(ctx, payload + 2, length - 2, 0);
            }
            break;
        case HANDOFF_NFS:
            print_nfs_over_tcp(ctx, payload, length, sport, dport, ip_header);
            break;
        case HANDOFF_SSH:
            print_ssh(ctx, payload, length, ip_header, sport, dport);
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Options.

enum option_result { OPTIONS_DONE, OPTIONS_BAD, OPTIONS_TRUNCATED };

// A bad or truncated option ends the segment's text: the marker, then ">"
// when at least one option was printed completely.
void print_option_failure(dissect_context *ctx, option_result r, bool printed_one)
{
    PRINT(r == OPTIONS_BAD ? "[bad opt]" : "[|tcp]");
    if (printed_one)
        PRINT(">");
}

// The MD5 signature (RFC 2385), checked with the -M secret; a segment that
// cannot be checked gets the reason, then the received digest.
void print_signature(dissect_context *ctx, const uint8_t *ip_header, const uint8_t *tcp,
                     const uint8_t *payload, unsigned payload_length, const uint8_t *sig)
{
    switch (verify_tcp_signature(ctx, ip_header, tcp, payload, payload_length, sig)) {
    case SIGNATURE_VALID: PRINT("valid"); break;
    case SIGNATURE_INVALID: PRINT("invalid"); break;
    case CANT_CHECK_SIGNATURE:
        PRINT("can't check - ");
        for (unsigned i = 0; i < TCP_SIGLEN; ++i)
            PRINT("%02x", get_u8(sig + i));
        break;
    }
}

// The name of an option kind, looked up in the table when compiling.
constexpr const char *option_name(uint8_t kind)
{
    for (const value_name_table &row : tcp_option_names)
        if (row.name != nullptr && row.value == kind)
            return row.name;
    return nullptr;
}

// The options nearly every segment carries (nop, mss, wscale, sackOK, TS),
// when whole, captured and of their proper length, are composed with the
// text before them (the list's opening or the separator); the walk below
// gives the same text piece by piece and also handles every other case.
// Returns the option's length, or 0 when the walk must take it.
template <size_t N>
unsigned compose_common_option(composer &c, const uint8_t *cp, unsigned remaining, const char (&sep)[N])
{
    dissect_context *ctx = c.ctx;
    if (!bytes_available(ctx, cp, 1))
        return 0;
    uint8_t kind = get_u8(cp);
    if (kind == TCPOPT_NOP) {
        compose_literal(c, sep);
        compose_literal(c, "nop");
        return 1;
    }
    static constexpr uint8_t lengths[] = {0, 0, 4, 3, 2, 0, 0, 0, 10};
    if (kind >= sizeof lengths || lengths[kind] == 0)
        return 0;
    unsigned len = lengths[kind];
    if (len > remaining || !bytes_available(ctx, cp, len) || get_u8(cp + 1) != len)
        return 0;
    compose_literal(c, sep);
    switch (kind) {
    case TCPOPT_MSS:
        compose_literal(c, "mss ");
        compose_unsigned(c, get_be16(cp + 2));
        break;
    case TCPOPT_WSCALE:
        compose_literal(c, "wscale ");
        compose_unsigned(c, get_u8(cp + 2));
        break;
    case TCPOPT_SACKOK:
        compose_literal(c, "sackOK");
        break;
    default:
        compose_literal(c, "TS val ");
        compose_unsigned(c, get_be32(cp + 2));
        compose_literal(c, " ecr ");
        compose_unsigned(c, get_be32(cp + 6));
        break;
    }
    return len;
}

// The composed names must be the table's.
constexpr bool same_name(const char *a, const char *b)
{
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}
static_assert(same_name(option_name(TCPOPT_NOP), "nop") && same_name(option_name(TCPOPT_MSS), "mss") &&
              same_name(option_name(TCPOPT_WSCALE), "wscale") && same_name(option_name(TCPOPT_SACKOK), "sackOK") &&
              same_name(option_name(TCPOPT_TIMESTAMP), "TS"));

// The option walk; printed_one tells whether an option was completed.
// The common options are composed into c; c is flushed before anything
// else prints.
option_result print_option_list(composer &c, const uint8_t *ip_header, const uint8_t *tcp, unsigned header_len,
                                unsigned length, uint8_t flags, uint32_t sack_base, bool &printed_one)
{
    dissect_context *ctx = c.ctx;
    const uint8_t *cp = tcp + 20;
    unsigned remaining = header_len - 20;

    // ", options [" opens the list: it goes out with the first option.
    bool opened = false;
    while (remaining > 0) {
        unsigned done = printed_one ? compose_common_option(c, cp, remaining, ",")
                        : opened    ? compose_common_option(c, cp, remaining, "")
                                    : compose_common_option(c, cp, remaining, ", options [");
        if (done != 0) {
            cp += done;
            remaining -= done;
            printed_one = true;
            opened = true;
            continue;
        }
        compose_flush(c);
        if (!opened) {
            PRINT(", options [");
            opened = true;
        }
        if (printed_one)
            PRINT(",");
        if (!bytes_available(ctx, cp, 1))
            return OPTIONS_TRUNCATED;
        uint8_t kind = get_u8(cp++);
        bool has_length = kind != TCPOPT_EOL && kind != TCPOPT_NOP;
        unsigned len = 1;
        if (has_length) {
            if (!bytes_available(ctx, cp, 1))
                return OPTIONS_TRUNCATED;
            len = get_u8(cp++);
            if (len < 2 || len > remaining)
                return OPTIONS_BAD;
            --remaining;
        }
        --remaining;
        PRINT("%s", value_name(tcp_option_names, "unknown-%u", kind));

        // The value is read through a cursor over the rest of the options
        // area: a field beyond the area is a bad option, one beyond the
        // capture truncation.
        cursor o = make_cursor(ctx, cp, remaining);
        auto failure = [&o] { return o.bad_length() ? OPTIONS_BAD : OPTIONS_TRUNCATED; };
        unsigned datalen = 0;
        switch (kind) {
        case TCPOPT_EOL:
        case TCPOPT_NOP:
        case TCPOPT_SACKOK:
            break;
        case TCPOPT_MSS: {
            datalen = 2;
            uint16_t mss = o.be16();
            if (!o.ok())
                return failure();
            PRINT(" %u", mss);
            break;
        }
        case TCPOPT_WSCALE: {
            datalen = 1;
            uint8_t shift = o.u8();
            if (!o.ok())
                return failure();
            PRINT(" %u", shift);
            break;
        }
        case TCPOPT_SACK:
            datalen = len - 2;
            if (datalen % 8 != 0) {
                PRINT("malformed sack");
                break;
            }
            PRINT(" %d ", int(datalen / 8));
            for (unsigned i = 0; i < datalen; i += 8) {
                uint32_t left = o.be32();
                uint32_t right = o.be32();
                if (!o.ok())
                    return failure();
                PRINT("{%u:%u}", left - sack_base, right - sack_base);
            }
            break;
        case TCPOPT_ECHO:
        case TCPOPT_ECHOREPLY:
        case TCPOPT_CC:
        case TCPOPT_CCNEW:
        case TCPOPT_CCECHO: {
            datalen = 4;
            uint32_t value = o.be32();
            if (!o.ok())
                return failure();
            PRINT(" %u", value);
            break;
        }
        case TCPOPT_TIMESTAMP: {
            datalen = 8;
            // Both words must fit the area before either is read.
            const uint8_t *ts = o.span(8);
            if (!o.ok())
                return failure();
            PRINT(" val %u ecr %u", get_be32(ts), get_be32(ts + 4));
            break;
        }
        case TCPOPT_SIGNATURE: {
            datalen = TCP_SIGLEN;
            const uint8_t *sig = o.span(TCP_SIGLEN);
            if (!o.ok())
                return failure();
            print_signature(ctx, ip_header, tcp, tcp + header_len, length - header_len, sig);
            break;
        }
        case TCPOPT_AUTH: {
            datalen = len - 2;
            if (datalen < 1)
                return OPTIONS_BAD;
            uint8_t keyid = o.u8();
            if (!o.ok())
                return failure();
            PRINT("keyid %d", keyid);
            for (unsigned i = 1; i < datalen; ++i) {
                uint8_t b = o.u8();
                if (!o.ok())
                    return failure();
                PRINT("%02x", b);
            }
            break;
        }
        case TCPOPT_UTO: {
            datalen = 2;
            unsigned uto = o.be16();
            if (!o.ok())
                return failure();
            PRINT("0x%x", uto);
            PRINT(" %u", (uto & 1) != 0 ? (uto >> 1) * 60 : uto >> 1);
            break;
        }
        case TCPOPT_MPTCP:
            datalen = len - 2;
            o.span(datalen);
            if (!o.ok())
                return failure();
            if (print_mptcp_option(ctx, cp - 2, len, flags) == 0)
                return OPTIONS_BAD;
            break;
        case TCPOPT_EXPERIMENT: {
            datalen = len - 2;
            const uint8_t *value = o.span(datalen);
            if (!o.ok())
                return failure();
            if (datalen < 2)
                return OPTIONS_BAD;
            PRINT("-");
            uint16_t magic = get_be16(value);
            if (magic != TCPOPT_FASTOPEN_MAGIC) {
                PRINT("%04x", magic);
                break;
            }
            if (datalen == 2) {
                PRINT("tfo cookiereq");
            } else if (datalen % 2 != 0 || datalen < 6 || datalen > 18) {
                PRINT("tfo malformed");
            } else {
                PRINT("tfo cookie ");
                for (unsigned i = 2; i < datalen; ++i)
                    PRINT("%02x", get_u8(value + i));
            }
            break;
        }
        default:
            datalen = len - 2;
            if (datalen != 0)
                PRINT(" 0x");
            for (unsigned i = 0; i < datalen; ++i) {
                uint8_t b = o.u8();
                if (!o.ok())
                    return failure();
                PRINT("%02x", b);
            }
            break;
        }

        cp += datalen;
        remaining -= datalen;
        if (datalen + 1 + (has_length ? 1 : 0) != len)
            PRINT("[len %d]", int(len));
        printed_one = true;
        if (kind == TCPOPT_EOL)
            break;
    }
    // The closing "]" goes out with the segment's length.
    if (!opened)
        compose_literal(c, ", options [");
    return OPTIONS_DONE;
}

// The two option blocks that nearly all segments carry, whole and
// captured, composed at once: nop,nop,TS on data segments and
// mss,sackOK,TS,nop,wscale on SYNs.  The walk gives the same text.
bool compose_usual_options(composer &c, const uint8_t *tcp, unsigned header_len)
{
    const uint8_t *cp = tcp + 20;
    if (header_len == 32 && bytes_available(c.ctx, cp, 12) && get_be32(cp) == 0x0101080au) {
        compose_literal(c, ", options [nop,nop,TS val ");
        compose_unsigned(c, get_be32(cp + 4));
        compose_literal(c, " ecr ");
        compose_unsigned(c, get_be32(cp + 8));
        return true;
    }
    if (header_len == 40 && bytes_available(c.ctx, cp, 20) && get_be16(cp) == 0x0204 &&
        get_be32(cp + 4) == 0x0402080au && get_be24(cp + 16) == 0x010303) {
        compose_literal(c, ", options [mss ");
        compose_unsigned(c, get_be16(cp + 2));
        compose_literal(c, ",sackOK,TS val ");
        compose_unsigned(c, get_be32(cp + 8));
        compose_literal(c, " ecr ");
        compose_unsigned(c, get_be32(cp + 12));
        compose_literal(c, ",nop,wscale ");
        compose_unsigned(c, get_u8(cp + 19));
        return true;
    }
    return false;
}

// Prints the options list from ", options [", all but its closing "]",
// which the caller prints with the length.  Returns false after
// a bad or truncated option, whose marker ends the segment's text.
bool print_options(composer &c, const uint8_t *ip_header, const uint8_t *tcp, unsigned header_len, unsigned length,
                   uint8_t flags, uint32_t sack_base)
{
    if (compose_usual_options(c, tcp, header_len))
        return true;
    bool printed_one = false;
    option_result r = print_option_list(c, ip_header, tcp, header_len, length, flags, sack_base, printed_one);
    if (r == OPTIONS_DONE)
        return true;
    compose_flush(c);
    print_option_failure(c.ctx, r, printed_one);
    return false;
}

// The start of an RST segment's payload (RFC 1122 4.2.2.12: a diagnostic
// text), at most 30 bytes of it.
void print_rst_payload(dissect_context *ctx, const uint8_t *sp, unsigned length)
{
    PRINT(bytes_available(ctx, sp, length) ? " [RST" : " [!RST");
    if (length > RST_PAYLOAD_SHOWN) {
        PRINT("+");
        length = RST_PAYLOAD_SHOWN;
    }
    PRINT(" ");
    for (unsigned i = 0; i < length && bytes_available(ctx, sp + i, 1); ++i)
        print_escaped_char(ctx, get_u8(sp + i));
    PRINT("]");
}

// The flags text of a flags byte ("S.", "none"), made once per byte value;
// no such text is empty.
const char *tcp_flags_text(uint8_t flags)
{
    static char texts[256][16];
    char *t = texts[flags];
    if (t[0] == '\0')
        bounded_copy(t, flag_names_nosep(tcp_flag_names, "none", flags), sizeof texts[flags]);
    return t;
}

} // namespace

// ---------------------------------------------------------------------------
// The segment.

void prefetch_tcp_connection(const uint8_t *src, const uint8_t *dst, unsigned alen, uint16_t sport,
                             uint16_t dport)
{
    if (alen == 16) {
        if (tcp_conns_v6.slots == nullptr)
            return;
        tcp_conn_key<16> key;
        make_conn_key(src, dst, sport, dport, &key);
        __builtin_prefetch(&tcp_conns_v6.slots[key_hash(key) & tcp_conns_v6.mask]);
    } else {
        if (tcp_conns_v4.slots == nullptr)
            return;
        tcp_conn_key<4> key;
        make_conn_key(src, dst, sport, dport, &key);
        __builtin_prefetch(&tcp_conns_v4.slots[key_hash(key) & tcp_conns_v4.mask]);
    }
}

void tcp_print(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip_header, int fragmented)
{
    // The version nibble picks the address layout.  An IPv4 printer can
    // hand over a header whose nibble says 6; its IPv6 addresses must then
    // have been captured before they are used.
    bool ip6 = bytes_available(ctx, ip_header, 1) && (get_u8(ip_header) >> 4) == 6;
    if (mark_truncated(ctx, ip_header, ip6 ? 40 : 20, "tcp", marker_tight))
        return;
    const uint8_t *src = ip6 ? ip_header + 8 : ip_header + 12;
    const uint8_t *dst = ip6 ? ip_header + 24 : ip_header + 16;
    unsigned alen = ip6 ? 16 : 4;
    auto address = [&](const uint8_t *a) {
        get_span(a, alen);
        return ip6 ? ipv6_to_name(ctx, a) : ipv4_to_name(ctx, a);
    };

    if (!bytes_available(ctx, p, 4)) {
        PRINT("%s > ", address(src));
        PRINT("%s: [|tcp]", address(dst));
        return;
    }
    uint16_t sport = get_be16(p);
    uint16_t dport = get_be16(p + 2);

    // The segment's line up to its length is composed and printed in one
    // piece; the composer is flushed before anything else prints, and
    // prints what it holds when a return leaves its scope.
    composer c(ctx);
    uint8_t carried_by = get_u8(ip_header + (ip6 ? 6 : 9));
    if (carried_by == 6) {
        // Looked up in the order printed (a resolver is asked in that order).
        auto compose_address = [&](const uint8_t *a) {
            get_span(a, alen);
            if (ip6)
                compose_ipv6_name(c, a);
            else
                compose_ipv4_name(c, a);
        };
        compose_address(src);
        compose_literal(c, ".");
        compose_tcp_port_name(c, sport);
        compose_literal(c, " > ");
        compose_address(dst);
        compose_literal(c, ".");
        compose_tcp_port_name(c, dport);
        compose_literal(c, ": ");
    } else {
        compose_tcp_port_name(c, sport);
        compose_literal(c, " > ");
        compose_tcp_port_name(c, dport);
        compose_literal(c, ": ");
    }

    // The data offset lies in byte 12: without it nothing more is known.
    if (!bytes_available(ctx, p + 12, 1)) {
        compose_literal(c, "[|tcp]");
        return;
    }
    unsigned header_len = unsigned(get_u8(p + 12) >> 4) * 4;
    if (header_len < 20) {
        compose_flush(c);
        PRINT(" tcp %d [bad hdr length %u - too short, < %lu]", int(length - header_len), header_len,
              20ul);
        return;
    }
    if (!bytes_available(ctx, p, 20)) {
        compose_literal(c, "[|tcp]");
        return;
    }

    if (ctx->quiet != 0) {
        compose_literal(c, "tcp ");
        compose_signed(c, int(length - header_len));
        compose_flush(c);
        if (header_len > length)
            PRINT(" [bad hdr length %u - too long, > %u]", header_len, length);
        return;
    }

    uint8_t flags = get_u8(p + 13);
    compose_literal(c, "Flags [");
    compose_text(c, tcp_flags_text(flags));
    compose_literal(c, "]");

    tcp_numbers n{get_be32(p + 4), get_be32(p + 8), 0};
    if (ctx->raw_tcp_seq == 0 && (flags & TH_ACK) != 0) {
        if (ip6)
            relative_numbers(&tcp_conns_v6, src, dst, sport, dport, flags, &n);
        else
            relative_numbers(&tcp_conns_v4, src, dst, sport, dport, flags, &n);
    }

    if (header_len > length) {
        compose_flush(c);
        PRINT(" [bad hdr length %u - too long, > %u]", header_len, length);
        return;
    }

    if (ctx->verbose >= 1 && ctx->no_checksum == 0 && fragmented == 0 && bytes_available(ctx, p, length)) {
        bool computed = false;
        uint16_t sum = 0;
        if (!ip6) {
            sum = ipv4_pseudo_checksum(ctx, ip_header, p, length, length, 6);
            computed = true;
        } else if (get_be16(ip_header + 4) != 0) {
            sum = ipv6_pseudo_checksum(ip_header, get_span(p, length), length, length, 6);
            computed = true;
        }
        if (computed) {
            uint16_t field = get_be16(p + 16);
            compose_literal(c, ", cksum 0x");
            compose_hex(c, field, 4);
            if (sum != 0) {
                compose_literal(c, " (incorrect -> 0x");
                compose_hex(c, checksum_should_be(field, sum), 4);
                compose_literal(c, ")");
            } else {
                compose_literal(c, " (correct)");
            }
        }
    }

    unsigned payload_len = length - header_len;
    if (ctx->verbose > 1 || payload_len != 0 || (flags & (TH_SYN | TH_FIN | TH_RST)) != 0) {
        compose_literal(c, ", seq ");
        compose_unsigned(c, n.seq);
        if (payload_len != 0) {
            compose_literal(c, ":");
            compose_unsigned(c, n.seq + payload_len);
        }
    }
    if ((flags & TH_ACK) != 0) {
        compose_literal(c, ", ack ");
        compose_unsigned(c, n.ack);
    }
    compose_literal(c, ", win ");
    compose_signed(c, int(get_be16(p + 14)));
    if ((flags & TH_URG) != 0) {
        compose_literal(c, ", urg ");
        compose_signed(c, int(get_be16(p + 18)));
    }

    if (header_len > 20) {
        if (!print_options(c, ip_header, p, header_len, length, flags, n.sack_base))
            return;
        compose_literal(c, "], length ");
    } else {
        compose_literal(c, ", length ");
    }
    compose_unsigned(c, payload_len);
    compose_flush(c);
    if (payload_len == 0)
        return;

    const uint8_t *payload = p + header_len;
    if ((flags & TH_RST) != 0 && ctx->verbose >= 1) {
        print_rst_payload(ctx, payload, payload_len);
        return;
    }
    if (ctx->packet_type != PT_NONE) {
        // -T zmtp1 takes the payload to the ZMTP/1.0 frame printer, -T tls
        // to the TLS record printer; other packet types print nothing more.
        if (ctx->packet_type == PT_ZMTP1)
            print_zmtp1(ctx, payload, payload_len);
        else if (ctx->packet_type == PT_TLS)
            print_tls(ctx, payload, payload_len);
        return;
    }
    hand_off_payload(ctx, payload, payload_len, sport, dport, ip_header);
}

template <size_t N>
probe_stats table_probes(const tcp_conn_table<N> &t)
{
    probe_stats s{};
    for (size_t i = 0; t.slots != nullptr && i <= t.mask; ++i) {
        if (t.slots[i].in_use == 0)
            continue;
        size_t n = ((i - (conn_hash(t.slots[i].key) & t.mask)) & t.mask) + 1;
        ++s.keys;
        s.probes += n;
        if (n > s.longest)
            s.longest = n;
    }
    return s;
}

probe_stats tcp_connection_probes(bool ipv6)
{
    return ipv6 ? table_probes(tcp_conns_v6) : table_probes(tcp_conns_v4);
}

void reset_tcp_state()
{
    free_table(&tcp_conns_v4);
    free_table(&tcp_conns_v6);
    reset_ssh_state();
}
