// SSH version 2 transport layer (RFC 4253; message numbers RFC 4250,
// Diffie-Hellman group exchange RFC 4419, elliptic-curve key exchange RFC
// 5656, extension negotiation RFC 8308).
//
// A connection opens with an identification string from each side,
// "SSH-protoversion-softwareversion [comments]" CR LF (at most 255 bytes;
// a server may send other lines before it).  Then binary packets: packet
// length (4, not counting itself or the MAC), padding length (1), payload
// (packet length - padding length - 1) whose first byte is the message
// number, random padding (4 to 255 bytes), MAC.  Until a side has sent
// NEWKEYS its packets are in clear text with no MAC, and length field plus
// packet are a multiple of 8 bytes; after it they are encrypted, and with
// most ciphers the length field too.
//
// Key exchange messages: KEXINIT (20): cookie (16), ten name-lists
// (uint32 length + comma-separated names), first_kex_packet_follows (1),
// reserved (4).  KEXDH_INIT (30): the client's public value (e as mpint, or
// Q_C as string: both a uint32 length and bytes); KEXDH_REPLY (31): host
// key, the server's public value, the signature.  Group exchange:
// REQUEST (34) min, preferred, max bits; GROUP (31) prime and generator;
// INIT (32) e; REPLY (33) as KEXDH_REPLY; REQUEST_OLD (30) preferred bits.
//
// Without stream reassembly a segment is recognised by what it starts with:
// "SSH-" is an identification; a packet header that is possible for a
// clear-text packet (length at most 35000 and a multiple of 8 with its
// field, padding 4 to 255) whose message is one of the transport messages
// and whose fields fill the payload exactly is clear text.  A small table
// remembers the directions that have sent NEWKEYS, so that their later
// packets print as encrypted rather than being guessed at.
#include "printers/application/ssh.h"

#include "dissect/cursor.h"
#include "dissect/keyed_hash.h"

#include <cstring>

namespace {

// ---------------------------------------------------------------------------
// Tables.

enum : unsigned {
    MSG_DISCONNECT = 1,
    MSG_IGNORE = 2,
    MSG_UNIMPLEMENTED = 3,
    MSG_DEBUG = 4,
    MSG_KEXINIT = 20,
    MSG_NEWKEYS = 21,
    MSG_KEXDH_INIT = 30,
    MSG_KEXDH_REPLY = 31,
    MSG_KEX_DH_GEX_INIT = 32,
    MSG_KEX_DH_GEX_REPLY = 33,
    MSG_KEX_DH_GEX_REQUEST = 34,
};

// The numbers 30 and 31 mean KEXDH_INIT and KEXDH_REPLY (and their
// elliptic-curve forms, which share the layout) unless the fields say that
// the group exchange's REQUEST_OLD or GROUP was meant.
constexpr unsigned MSG_KEX_DH_GEX_REQUEST_OLD = 256 + 30;
constexpr unsigned MSG_KEX_DH_GEX_GROUP = 256 + 31;

constexpr value_name_table message_names[] = {
    {1, "DISCONNECT"},
    {2, "IGNORE"},
    {3, "UNIMPLEMENTED"},
    {4, "DEBUG"},
    {5, "SERVICE_REQUEST"},
    {6, "SERVICE_ACCEPT"},
    {7, "EXT_INFO"},
    {8, "NEWCOMPRESS"},
    {20, "KEXINIT"},
    {21, "NEWKEYS"},
    {30, "KEXDH_INIT"},
    {31, "KEXDH_REPLY"},
    {32, "KEX_DH_GEX_INIT"},
    {33, "KEX_DH_GEX_REPLY"},
    {34, "KEX_DH_GEX_REQUEST"},
    {MSG_KEX_DH_GEX_REQUEST_OLD, "KEX_DH_GEX_REQUEST_OLD"},
    {MSG_KEX_DH_GEX_GROUP, "KEX_DH_GEX_GROUP"},
    {50, "USERAUTH_REQUEST"},
    {51, "USERAUTH_FAILURE"},
    {52, "USERAUTH_SUCCESS"},
    {53, "USERAUTH_BANNER"},
    {60, "USERAUTH_PK_OK"},
    {80, "GLOBAL_REQUEST"},
    {81, "REQUEST_SUCCESS"},
    {82, "REQUEST_FAILURE"},
    {90, "CHANNEL_OPEN"},
    {91, "CHANNEL_OPEN_CONFIRMATION"},
    {92, "CHANNEL_OPEN_FAILURE"},
    {93, "CHANNEL_WINDOW_ADJUST"},
    {94, "CHANNEL_DATA"},
    {95, "CHANNEL_EXTENDED_DATA"},
    {96, "CHANNEL_EOF"},
    {97, "CHANNEL_CLOSE"},
    {98, "CHANNEL_REQUEST"},
    {99, "CHANNEL_SUCCESS"},
    {100, "CHANNEL_FAILURE"},
    {0, nullptr},
};

constexpr value_name_table disconnect_reason_names[] = {
    {1, "HOST_NOT_ALLOWED_TO_CONNECT"},
    {2, "PROTOCOL_ERROR"},
    {3, "KEY_EXCHANGE_FAILED"},
    {4, "RESERVED"},
    {5, "MAC_ERROR"},
    {6, "COMPRESSION_ERROR"},
    {7, "SERVICE_NOT_AVAILABLE"},
    {8, "PROTOCOL_VERSION_NOT_SUPPORTED"},
    {9, "HOST_KEY_NOT_VERIFIABLE"},
    {10, "CONNECTION_LOST"},
    {11, "BY_APPLICATION"},
    {12, "TOO_MANY_CONNECTIONS"},
    {13, "AUTH_CANCELLED_BY_USER"},
    {14, "NO_MORE_AUTH_METHODS_AVAILABLE"},
    {15, "ILLEGAL_USER_NAME"},
    {0, nullptr},
};

constexpr const char *kexinit_list_names[10] = {
    "kex_algorithms",
    "server_host_key_algorithms",
    "encryption_algorithms_client_to_server",
    "encryption_algorithms_server_to_client",
    "mac_algorithms_client_to_server",
    "mac_algorithms_server_to_client",
    "compression_algorithms_client_to_server",
    "compression_algorithms_server_to_client",
    "languages_client_to_server",
    "languages_server_to_client",
};

// The longest packet an implementation must accept (RFC 4253 section 6.1).
constexpr uint32_t MAX_PACKET_LENGTH = 35000;
// The identification string's limit, CR LF included (section 4.2).
constexpr unsigned MAX_IDENTIFICATION = 255;

// Messages that travel in clear text before NEWKEYS.
bool clear_text_message(unsigned msg)
{
    return (msg >= MSG_DISCONNECT && msg <= MSG_DEBUG) || msg == MSG_KEXINIT || msg == MSG_NEWKEYS ||
           (msg >= MSG_KEXDH_INIT && msg <= MSG_KEX_DH_GEX_REQUEST);
}

// ---------------------------------------------------------------------------
// The directions that have sent NEWKEYS: a fixed table, one slot per
// keyed hash of the direction's addresses and ports; a new direction takes
// the slot of an old one.

struct flow_key {
    uint8_t src[16];
    uint8_t dst[16];
    uint16_t sport;
    uint16_t dport;
    uint8_t family;
    uint8_t zero[3];
};

struct flow_slot {
    flow_key key;
    bool in_use;
    bool newkeys;
};

constexpr size_t FLOW_SLOTS = 256;
flow_slot flow_table[FLOW_SLOTS];

flow_key make_flow_key(const uint8_t *ip_header, uint16_t sport, uint16_t dport)
{
    flow_key k;
    memset(&k, 0, sizeof k);
    if ((get_u8(ip_header) >> 4) == 6) {
        get_bytes(k.src, ip_header + 8, 16);
        get_bytes(k.dst, ip_header + 24, 16);
        k.family = 6;
    } else {
        get_bytes(k.src, ip_header + 12, 4);
        get_bytes(k.dst, ip_header + 16, 4);
        k.family = 4;
    }
    k.sport = sport;
    k.dport = dport;
    return k;
}

flow_slot &flow_slot_of(const flow_key &k) { return flow_table[keyed_hash(&k, sizeof k) & (FLOW_SLOTS - 1)]; }

bool flow_encrypted(const flow_slot &s, const flow_key &k)
{
    return s.in_use && s.newkeys && memcmp(&s.key, &k, sizeof k) == 0;
}

void flow_set(flow_slot &s, const flow_key &k, bool newkeys)
{
    s.key = k;
    s.in_use = true;
    s.newkeys = newkeys;
}

// ---------------------------------------------------------------------------
// Reading.

// Where a run of reads stopped: " [|ssh]" for the end of the capture,
// " [continued]" for the end of a segment the packet goes on past,
// " [bad length N]" for a length that contradicts its structure.  True
// when the caller must stop.
bool stopped(dissect_context *ctx, const cursor &c, bool more)
{
    if (c.ok())
        return false;
    if (c.bad_length() && more) {
        print_literal(ctx, " [continued]");
        return true;
    }
    return print_truncated(ctx, c, "ssh");
}

// A string (uint32 length, bytes): its bytes, or nullptr with the cursor
// marked.
const uint8_t *read_string(cursor &c, uint32_t *n)
{
    *n = c.be32();
    if (!c.ok())
        return nullptr;
    if (*n > c.declared_left()) {
        c.sub(*n); // marks the length as contradicting the payload
        return nullptr;
    }
    return c.span(*n);
}

void skip_string(cursor &c)
{
    uint32_t n = 0;
    read_string(c, &n);
}

// The message's fields read without printing: true when they fill the
// payload exactly, or when the payload goes on past the bytes there are
// and what is there fits.  *variant becomes the meaning of 30 and 31.
bool fields_fit(cursor m, unsigned msg, bool more, unsigned *variant)
{
    *variant = msg;
    cursor start = m;
    switch (msg) {
        case MSG_DISCONNECT:
            m.be32();
            skip_string(m);
            skip_string(m);
            break;
        case MSG_IGNORE: skip_string(m); break;
        case MSG_UNIMPLEMENTED: m.be32(); break;
        case MSG_DEBUG:
            m.u8();
            skip_string(m);
            skip_string(m);
            break;
        case MSG_KEXINIT:
            m.skip(16);
            for (int i = 0; i < 10; ++i)
                skip_string(m);
            m.u8();
            m.be32();
            break;
        case MSG_NEWKEYS: break;
        case MSG_KEXDH_INIT:
        case MSG_KEX_DH_GEX_INIT: skip_string(m); break;
        case MSG_KEXDH_REPLY:
        case MSG_KEX_DH_GEX_REPLY:
            skip_string(m);
            skip_string(m);
            skip_string(m);
            break;
        case MSG_KEX_DH_GEX_REQUEST: m.skip(12); break;
        default: return false;
    }
    if (m.ok() && m.empty())
        return true;
    if (m.truncated() || (m.bad_length() && more))
        return true;
    // The group exchange's forms of 30 and 31.
    if (msg == MSG_KEXDH_INIT && start.declared_left() == 4) {
        *variant = MSG_KEX_DH_GEX_REQUEST_OLD;
        return true;
    }
    if (msg == MSG_KEXDH_REPLY) {
        skip_string(start);
        skip_string(start);
        if (start.ok() && start.empty()) {
            *variant = MSG_KEX_DH_GEX_GROUP;
            return true;
        }
    }
    return false;
}

// A packet's header: lengths and message number, and the payload.
struct packet_view {
    uint32_t packet_length;
    unsigned padding_length;
    unsigned msg;   // as the fields say (MSG_KEX_DH_GEX_* for 30, 31)
    cursor payload; // the fields after the message number
    bool more;      // the packet goes on past the segment
    bool cut;       // the capture ends inside the packet
};

// Reads the packet at the front of c and moves c past it (to its end when
// it goes on past the segment).  False (c left
// as it was) when what is there is not a clear-text transport packet.
bool read_clear_packet(cursor &c, packet_view *pv)
{
    cursor at = c;
    uint32_t pl = at.be32();
    unsigned pad = at.u8();
    unsigned msg = at.u8();
    if (!at.ok())
        return false;
    if (pl > MAX_PACKET_LENGTH || pl < 12 || (pl + 4) % 8 != 0 || pad < 4 || pad + 2 > pl || !clear_text_message(msg))
        return false;
    cursor after = c;
    after.skip(4);
    bool more = pl > after.declared_left();
    cursor body = after.sub(more ? after.declared_left() : pl);
    body.skip(2);
    uint32_t payload_length = pl - pad - 2;
    bool payload_more = more && payload_length > body.declared_left();
    cursor payload = body.sub(payload_more ? body.declared_left() : payload_length);
    unsigned variant = msg;
    if (!fields_fit(payload, msg, payload_more, &variant))
        return false;
    pv->packet_length = pl;
    pv->padding_length = pad;
    pv->msg = variant;
    pv->payload = payload;
    pv->more = payload_more;
    pv->cut = body.remaining() < body.declared_left();
    c = after;
    return true;
}

// ---------------------------------------------------------------------------
// Message fields (-v), each on its own line below the packet's.

void print_value_dump(dissect_context *ctx, const uint8_t *s, uint32_t n)
{
    if (ctx->verbose >= 2 && n != 0)
        print_unknown_data(ctx, s, "\n\t    ", int(n));
}

// A string at the front of m that is not all there (it goes on past the
// segment or the capture): its line, what there is of it when it is text,
// and the marker; false then.  True, with m untouched, when the string is
// all there or its length is not.
bool whole_string(dissect_context *ctx, cursor &m, const char *name, bool more, bool text)
{
    if (!m.has(4))
        return true;
    uint32_t n = m.peek_be32();
    uint32_t declared = m.declared_left() - 4;
    if (n <= declared && m.has(4 + size_t(n)))
        return true;
    PRINT("\n\t  %s, length %u", name, n);
    m.skip(4);
    uint32_t there = n < m.remaining() ? n : m.remaining();
    if (text && there != 0) {
        print_literal(ctx, ": ");
        print_counted_string(ctx, m.pos(), there, ctx->snapend);
    }
    if (n > declared)
        m.sub(n);
    else
        m.skip(n);
    stopped(ctx, m, more);
    return false;
}

// "name, length N: text".
bool print_text_field(dissect_context *ctx, cursor &m, const char *name, bool more)
{
    if (!whole_string(ctx, m, name, more, true))
        return false;
    uint32_t n = 0;
    const uint8_t *s = read_string(m, &n);
    if (s == nullptr)
        return !stopped(ctx, m, more);
    PRINT("\n\t  %s, length %u", name, n);
    if (n != 0) {
        print_literal(ctx, ": ");
        print_counted_string(ctx, s, n, ctx->snapend);
    }
    return true;
}

// An opaque value: "name, length N", its bytes at -vv.
bool print_opaque_field(dissect_context *ctx, cursor &m, const char *name, bool more)
{
    if (!whole_string(ctx, m, name, more, false))
        return false;
    uint32_t n = 0;
    const uint8_t *s = read_string(m, &n);
    if (s == nullptr)
        return !stopped(ctx, m, more);
    PRINT("\n\t  %s, length %u", name, n);
    print_value_dump(ctx, s, n);
    return true;
}

// A host key or signature blob, which opens with its algorithm's name:
// "name ALGORITHM, length N".
bool print_blob_field(dissect_context *ctx, cursor &m, const char *name, bool more)
{
    if (!whole_string(ctx, m, name, more, false))
        return false;
    uint32_t n = 0;
    const uint8_t *s = read_string(m, &n);
    if (s == nullptr)
        return !stopped(ctx, m, more);
    PRINT("\n\t  %s", name);
    cursor blob = make_cursor(ctx, s, n);
    uint32_t an = 0;
    const uint8_t *algorithm = read_string(blob, &an);
    if (algorithm != nullptr && an != 0) {
        print_literal(ctx, " ");
        print_counted_string(ctx, algorithm, an, ctx->snapend);
    }
    PRINT(", length %u", n);
    print_value_dump(ctx, s, n);
    return true;
}

void print_kexinit(dissect_context *ctx, cursor &m, bool more)
{
    const uint8_t *cookie = m.span(16);
    if (cookie == nullptr) {
        stopped(ctx, m, more);
        return;
    }
    print_literal(ctx, "\n\t  cookie ");
    for (int i = 0; i < 16; ++i)
        PRINT("%02x", get_u8(cookie + i));
    for (const char *name : kexinit_list_names)
        if (!print_text_field(ctx, m, name, more))
            return;
    unsigned follows = m.u8();
    uint32_t reserved = m.be32();
    if (stopped(ctx, m, more))
        return;
    PRINT("\n\t  first_kex_packet_follows %u, reserved %u", follows, reserved);
}

void print_message_fields(dissect_context *ctx, const packet_view &pv)
{
    cursor m = pv.payload;
    bool more = pv.more;
    switch (pv.msg) {
        case MSG_DISCONNECT: {
            uint32_t reason = m.be32();
            if (stopped(ctx, m, more))
                return;
            PRINT("\n\t  reason %s (%u)", value_name(disconnect_reason_names, "Unknown", reason), reason);
            if (print_text_field(ctx, m, "description", more))
                print_text_field(ctx, m, "language", more);
            break;
        }
        case MSG_IGNORE: print_opaque_field(ctx, m, "data", more); break;
        case MSG_UNIMPLEMENTED: {
            uint32_t seq = m.be32();
            if (!stopped(ctx, m, more))
                PRINT("\n\t  packet sequence number %u", seq);
            break;
        }
        case MSG_DEBUG: {
            unsigned display = m.u8();
            if (stopped(ctx, m, more))
                return;
            PRINT("\n\t  always_display %u", display);
            if (print_text_field(ctx, m, "message", more))
                print_text_field(ctx, m, "language", more);
            break;
        }
        case MSG_KEXINIT: print_kexinit(ctx, m, more); break;
        case MSG_KEXDH_INIT:
        case MSG_KEX_DH_GEX_INIT: print_opaque_field(ctx, m, "public value", more); break;
        case MSG_KEXDH_REPLY:
        case MSG_KEX_DH_GEX_REPLY:
            if (print_blob_field(ctx, m, "host key", more) && print_opaque_field(ctx, m, "public value", more))
                print_blob_field(ctx, m, "signature", more);
            break;
        case MSG_KEX_DH_GEX_GROUP:
            if (print_opaque_field(ctx, m, "prime", more))
                print_opaque_field(ctx, m, "generator", more);
            break;
        case MSG_KEX_DH_GEX_REQUEST: {
            uint32_t lo = m.be32(), preferred = m.be32(), hi = m.be32();
            if (!stopped(ctx, m, more))
                PRINT("\n\t  min %u, preferred %u, max %u", lo, preferred, hi);
            break;
        }
        case MSG_KEX_DH_GEX_REQUEST_OLD: {
            uint32_t preferred = m.be32();
            if (!stopped(ctx, m, more))
                PRINT("\n\t  preferred %u", preferred);
            break;
        }
        default: break;
    }
}

// ---------------------------------------------------------------------------
// The segment.

// The identification line at the front of a cursor that starts "SSH-":
// its length without CR LF, and the bytes to skip with them (0 when the
// line does not end within the captured bytes and the limit).
struct identification {
    unsigned text_length;
    unsigned consumed; // with CR LF; 0 when the line does not end here
};

identification find_identification(const cursor &c)
{
    unsigned limit = c.remaining() < MAX_IDENTIFICATION ? c.remaining() : MAX_IDENTIFICATION;
    for (unsigned i = 0; i < limit; ++i) {
        if (c.peek_u8(i) == '\n') {
            unsigned text = i > 0 && c.peek_u8(i - 1) == '\r' ? i - 1 : i;
            return {text, i + 1};
        }
    }
    return {limit, 0};
}

// One walk over the segment: the summary (detail false) or the -v lines.
// Returns whether a NEWKEYS was seen.
bool walk(dissect_context *ctx, cursor c, bool encrypted, bool detail)
{
    bool first = true;
    bool newkeys = false;
    if (c.peek_be32() == 0x5353482d) { // "SSH-"
        identification id = find_identification(c);
        if (!detail) {
            print_literal(ctx, ": SSH identification ");
            print_counted_string(ctx, c.pos(), id.text_length, ctx->snapend);
        }
        if (id.consumed == 0) {
            // A line longer than its limit, or one that goes on past the
            // capture or the segment.
            if (!detail) {
                if (c.remaining() >= MAX_IDENTIFICATION)
                    PRINT(" [bad length %u]", c.declared_left());
                else if (c.remaining() < c.declared_left())
                    print_literal(ctx, " [|ssh]");
                else
                    print_literal(ctx, " [continued]");
            }
            return false;
        }
        c.skip(id.consumed);
        first = false;
        encrypted = false;
    }
    while (!c.empty()) {
        const char *sep = first ? ": SSHv2 " : ", ";
        if (encrypted) {
            if (!detail)
                PRINT("%sencrypted, length %u", sep, c.declared_left());
            return newkeys;
        }
        packet_view pv;
        if (!read_clear_packet(c, &pv)) {
            if (detail || first)
                return newkeys;
            if (c.remaining() < 6 && c.remaining() < c.declared_left())
                print_literal(ctx, " [|ssh]");
            else if (c.declared_left() < 6)
                PRINT("%spacket header [continued]", sep);
            else
                PRINT("%sundecoded, length %u", sep, c.declared_left());
            return newkeys;
        }
        if (detail) {
            PRINT("\n\t%s (%u), packet length %u, padding length %u", value_name(message_names, "Unknown", pv.msg),
                  pv.msg & 0xff, pv.packet_length, pv.padding_length);
            print_message_fields(ctx, pv);
        } else {
            PRINT("%s%s, length %u", sep, value_name(message_names, "Unknown", pv.msg), pv.packet_length);
        }
        if (pv.msg == MSG_NEWKEYS) {
            newkeys = true;
            encrypted = true;
        }
        first = false;
        if (pv.cut || pv.more) {
            if (!detail && pv.cut)
                print_literal(ctx, " [|ssh]");
            else if (!detail)
                print_literal(ctx, " [continued]");
            return newkeys;
        }
    }
    return newkeys;
}

} // namespace

void print_ssh(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip_header, uint16_t sport,
               uint16_t dport)
{
    if (length == 0)
        return;
    flow_key key = make_flow_key(ip_header, sport, dport);
    flow_slot &slot = flow_slot_of(key);
    bool encrypted = flow_encrypted(slot, key);
    cursor c = make_cursor(ctx, p, length);
    bool identification = c.peek_be32() == 0x5353482d;
    bool newkeys = walk(ctx, c, encrypted, false);
    if (ctx->verbose >= 1 && !encrypted)
        walk(ctx, c, encrypted, true);
    if (newkeys)
        flow_set(slot, key, true);
    else if (identification)
        flow_set(slot, key, false);
}

void reset_ssh_state() { memset(flow_table, 0, sizeof flow_table); }
