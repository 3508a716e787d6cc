// QUIC version 1 (RFC 9000) and version 2 (RFC 9369) packets, with the
// Initial packets opened as RFC 9001 section 5 lets any observer do.
//
// Long header: first byte (form 1, fixed bit, type 2 bits, 4 protected
// bits), version (4), destination connection id (1 + n), source
// connection id (1 + n); Initial: token (varint length + bytes), Length
// (varint), packet number (1 to 4 bytes, protected) and payload; 0-RTT and
// Handshake: Length, packet number, payload; Retry: token, 16-byte
// integrity tag.  Version 0 is Version Negotiation: a list of versions.
// Short header (1-RTT): first byte, destination connection id (its length
// is the connection's), packet number, payload; the id is shown when an
// Initial has shown it as an end's source id, nothing else is readable.
// Several long-header packets may share a datagram.
//
// An Initial is opened with keys from the client's first destination
// connection id: header protection removed (AES-ECB over a 16-byte sample
// 4 bytes after the packet number's start), the payload opened with
// AES-128-GCM.  A server's Initial carries the client's source id as its
// destination, so the ids learnt from the clients' Initials (a small table)
// give the server keys.  The CRYPTO frames' data from offset 0 goes to the
// TLS handshake printer: the ClientHello's server name and ALPN.
#include "printers/application/quic.h"

#include "crypto/quic_initial.h"
#include "dissect/cursor.h"
#include "printers/application/tls.h"

#include <cstring>
#include <iterator>

namespace {

enum quic_packet_type : uint8_t { QP_INITIAL, QP_0RTT, QP_HANDSHAKE, QP_RETRY };

constexpr const char *packet_type_names[] = {"Initial", "0-RTT", "Handshake", "Retry"};

// Version 2 numbers the long-header types differently (RFC 9369 3.2).
quic_packet_type long_type(uint32_t version, unsigned bits)
{
    if (version == QUIC_VERSION_2) {
        static constexpr quic_packet_type v2[] = {QP_RETRY, QP_INITIAL, QP_0RTT, QP_HANDSHAKE};
        return v2[bits & 3];
    }
    return quic_packet_type(bits & 3);
}

enum : uint64_t {
    F_PADDING = 0x00, F_PING = 0x01, F_ACK = 0x02, F_ACK_ECN = 0x03, F_RESET_STREAM = 0x04,
    F_STOP_SENDING = 0x05, F_CRYPTO = 0x06, F_NEW_TOKEN = 0x07, F_STREAM = 0x08, F_STREAM_LAST = 0x0f,
    F_NEW_CONNECTION_ID = 0x18, F_PATH_CHALLENGE = 0x1a, F_PATH_RESPONSE = 0x1b,
    F_CONNECTION_CLOSE = 0x1c, F_CONNECTION_CLOSE_APP = 0x1d, F_HANDSHAKE_DONE = 0x1e,
    F_DATAGRAM = 0x30, F_DATAGRAM_LEN = 0x31,
};

// Frames that are only varints after the type: how many.
struct frame_row {
    uint8_t type;
    uint8_t varints;
    const char *name;
};

constexpr frame_row frame_rows[] = {
    {0x00, 0, "PADDING"}, {0x01, 0, "PING"}, {0x02, 0, "ACK"}, {0x03, 0, "ACK"},
    {0x04, 3, "RESET_STREAM"}, {0x05, 2, "STOP_SENDING"}, {0x06, 0, "CRYPTO"}, {0x07, 0, "NEW_TOKEN"},
    {0x08, 0, "STREAM"}, {0x09, 0, "STREAM"}, {0x0a, 0, "STREAM"}, {0x0b, 0, "STREAM"},
    {0x0c, 0, "STREAM"}, {0x0d, 0, "STREAM"}, {0x0e, 0, "STREAM"}, {0x0f, 0, "STREAM"},
    {0x10, 1, "MAX_DATA"}, {0x11, 2, "MAX_STREAM_DATA"}, {0x12, 1, "MAX_STREAMS"},
    {0x13, 1, "MAX_STREAMS"}, {0x14, 1, "DATA_BLOCKED"}, {0x15, 2, "STREAM_DATA_BLOCKED"},
    {0x16, 1, "STREAMS_BLOCKED"}, {0x17, 1, "STREAMS_BLOCKED"}, {0x18, 0, "NEW_CONNECTION_ID"},
    {0x19, 1, "RETIRE_CONNECTION_ID"}, {0x1a, 0, "PATH_CHALLENGE"}, {0x1b, 0, "PATH_RESPONSE"},
    {0x1c, 0, "CONNECTION_CLOSE"}, {0x1d, 0, "CONNECTION_CLOSE"}, {0x1e, 0, "HANDSHAKE_DONE"},
};

constexpr value_name_table transport_error_names[] = {
    {0x00, "NO_ERROR"}, {0x01, "INTERNAL_ERROR"}, {0x02, "CONNECTION_REFUSED"},
    {0x03, "FLOW_CONTROL_ERROR"}, {0x04, "STREAM_LIMIT_ERROR"}, {0x05, "STREAM_STATE_ERROR"},
    {0x06, "FINAL_SIZE_ERROR"}, {0x07, "FRAME_ENCODING_ERROR"}, {0x08, "TRANSPORT_PARAMETER_ERROR"},
    {0x09, "CONNECTION_ID_LIMIT_ERROR"}, {0x0a, "PROTOCOL_VIOLATION"}, {0x0b, "INVALID_TOKEN"},
    {0x0c, "APPLICATION_ERROR"}, {0x0d, "CRYPTO_BUFFER_EXCEEDED"}, {0x0e, "KEY_UPDATE_ERROR"},
    {0x0f, "AEAD_LIMIT_REACHED"}, {0x10, "NO_VIABLE_PATH"}, {0x11, "VERSION_NEGOTIATION_ERROR"},
    {0, nullptr},
};

const char *frame_name(uint64_t type)
{
    if (type < std::size(frame_rows))
        return frame_rows[type].name;
    if (type == F_DATAGRAM || type == F_DATAGRAM_LEN)
        return "DATAGRAM";
    return nullptr;
}

// A variable-length integer (RFC 9000 16): the top two bits of the first
// byte give its length, 1, 2, 4 or 8 bytes.
uint64_t varint(cursor &c)
{
    unsigned first = c.peek_u8();
    switch (first >> 6) {
    case 0:
        return c.u8();
    case 1:
        return c.be16() & 0x3fff;
    case 2:
        return c.be32() & 0x3fffffff;
    default:
        return c.be64() & 0x3fffffffffffffffull;
    }
}

void newline(dissect_context *ctx, unsigned level)
{
    static const char text[] = "\n\t                ";
    print_text(ctx, text, 2 + 2 * (level > 8 ? 8 : level));
}

void print_cid(dissect_context *ctx, const char *what, const uint8_t *cid, unsigned n)
{
    if (n == 0)
        return;
    static const char digits[] = "0123456789abcdef";
    char text[2 * 255];
    for (unsigned i = 0; i < n; ++i) {
        unsigned b = get_u8(cid + i);
        text[2 * i] = digits[b >> 4];
        text[2 * i + 1] = digits[b & 15];
    }
    PRINT(", %s ", what);
    print_text(ctx, text, 2 * n);
}

void print_version(dissect_context *ctx, uint32_t version)
{
    if (version == QUIC_VERSION_1)
        print_literal(ctx, "QUICv1");
    else if (version == QUIC_VERSION_2)
        print_literal(ctx, "QUICv2");
    else if ((version & 0xffffff00) == 0xff000000)
        PRINT("QUIC draft-%u", version & 0xff);
    else if ((version & 0x0f0f0f0f) == 0x0a0a0a0a)
        PRINT("QUIC reserved version 0x%08x", version);
    else
        PRINT("QUIC version 0x%08x", version);
}

// ---------------------------------------------------------------------------
// Connection ids learnt from clients' Initials: the client's source id
// (the server's destination) and the destination id the client chose,
// which keys both directions' Initials.

struct learnt_cid {
    uint8_t client_scid[20];
    uint8_t original_dcid[20];
    uint8_t scid_length;
    uint8_t dcid_length;
    uint32_t version;
};

constexpr unsigned learnt_count = 32;
learnt_cid learnt[learnt_count];
unsigned learnt_next;

void learn(uint32_t version, const uint8_t *scid, unsigned scid_length, const uint8_t *dcid, unsigned dcid_length)
{
    if (scid_length > 20 || dcid_length > 20 || scid_length == 0)
        return;
    for (learnt_cid &e : learnt)
        if (e.version == version && e.scid_length == scid_length && memcmp(e.client_scid, scid, scid_length) == 0) {
            if (e.dcid_length == dcid_length && memcmp(e.original_dcid, dcid, dcid_length) == 0)
                return;
        }
    learnt_cid &e = learnt[learnt_next++ % learnt_count];
    e.version = version;
    e.scid_length = uint8_t(scid_length);
    e.dcid_length = uint8_t(dcid_length);
    memcpy(e.client_scid, scid, scid_length);
    memcpy(e.original_dcid, dcid, dcid_length);
}

const learnt_cid *server_keys_for(uint32_t version, const uint8_t *dcid, unsigned dcid_length)
{
    for (const learnt_cid &e : learnt)
        if (e.version == version && e.scid_length == dcid_length && dcid_length != 0 &&
            memcmp(e.client_scid, dcid, dcid_length) == 0)
            return &e;
    return nullptr;
}

// The connection ids the Initials of both ends chose as their source: the
// destination of the short-header packets sent to them, whose length the
// header does not say.
struct known_cid {
    uint8_t id[20];
    uint8_t length;
};

known_cid known_cids[64];
unsigned known_next;

void remember_cid(const uint8_t *id, unsigned length)
{
    if (length == 0 || length > 20)
        return;
    for (const known_cid &k : known_cids)
        if (k.length == length && memcmp(k.id, id, length) == 0)
            return;
    known_cid &k = known_cids[known_next++ % std::size(known_cids)];
    k.length = uint8_t(length);
    memcpy(k.id, id, length);
}

// The length of the known id the bytes start with, or 0.
unsigned known_cid_length(const cursor &c)
{
    for (const known_cid &k : known_cids)
        if (k.length != 0 && c.has(k.length) && memcmp(get_span(c.pos(), k.length), k.id, k.length) == 0)
            return k.length;
    return 0;
}

// The last keys derived, so that a client's retransmissions and the
// packets of one handshake do not derive them again.
struct key_cache {
    bool valid = false;
    bool server = false;
    uint32_t version = 0;
    uint8_t dcid_length = 0;
    uint8_t dcid[20];
    quic_initial_keys keys;
};

key_cache cached_keys[8];
unsigned cached_next;

const quic_initial_keys *initial_keys(uint32_t version, const uint8_t *dcid, unsigned dcid_length, bool server)
{
    if (dcid_length > 20)
        return nullptr;
    for (key_cache &k : cached_keys)
        if (k.valid && k.server == server && k.version == version && k.dcid_length == dcid_length &&
            memcmp(k.dcid, dcid, dcid_length) == 0)
            return &k.keys;
    key_cache &k = cached_keys[cached_next++ % std::size(cached_keys)];
    k.valid = quic_derive_initial_keys(version, dcid, dcid_length, server, &k.keys);
    if (!k.valid)
        return nullptr;
    k.version = version;
    k.server = server;
    k.dcid_length = uint8_t(dcid_length);
    memcpy(k.dcid, dcid, dcid_length);
    return &k.keys;
}

// ---------------------------------------------------------------------------
// Opening an Initial.

uint8_t plain_text[65536];
uint8_t crypto_stream[65536];

struct opened_packet {
    const uint8_t *plain = nullptr;
    unsigned length = 0;
    uint64_t packet_number = 0;
};

// Removes header protection and opens the payload; false when the keys do
// not open it.  packet: the whole packet (header start to the end of its
// Length); pn_offset: where the packet number starts.
bool open_with(const quic_initial_keys &keys, const uint8_t *packet, unsigned packet_length, unsigned pn_offset,
               opened_packet *out)
{
    if (pn_offset + 4 + 16 > packet_length || pn_offset + 4 > 64)
        return false;
    uint8_t mask[5];
    if (!quic_header_mask(keys, packet + pn_offset + 4, mask))
        return false;
    uint8_t header[64];
    memcpy(header, packet, pn_offset + 4);
    header[0] ^= mask[0] & 0x0f;
    unsigned pn_length = (header[0] & 3) + 1;
    uint64_t pn = 0;
    for (unsigned i = 0; i < pn_length; ++i) {
        header[pn_offset + i] ^= mask[1 + i];
        pn = pn << 8 | header[pn_offset + i];
    }
    unsigned start = pn_offset + pn_length;
    if (packet_length - start < 16 || packet_length - start - 16 > sizeof plain_text)
        return false;
    if (!quic_open_payload(keys, pn, header, start, packet + start, packet_length - start, plain_text))
        return false;
    out->plain = plain_text;
    out->length = packet_length - start - 16;
    out->packet_number = pn;
    return true;
}

// ---------------------------------------------------------------------------
// Frames.

struct crypto_piece {
    uint64_t offset;
    const uint8_t *data;
    unsigned length;
};

// Skips or reads one frame after its type; false when it cannot be walked
// (truncated, or a type without a known layout).
bool walk_frame(cursor &c, uint64_t type, crypto_piece *piece, uint64_t *padding)
{
    piece->data = nullptr;
    if (type == F_PADDING) {
        // A run of zero bytes, read as one span.
        unsigned left = c.remaining(), run = 0;
        const uint8_t *p = left != 0 ? get_span(c.pos(), left) : nullptr;
        while (run < left && p[run] == 0)
            ++run;
        c.skip(run);
        *padding = uint64_t(run) + 1;
        return true;
    }
    if (type == F_ACK || type == F_ACK_ECN) {
        varint(c);
        varint(c);
        uint64_t ranges = varint(c);
        varint(c);
        for (uint64_t i = 0; i < ranges && c.ok(); ++i) {
            varint(c);
            varint(c);
        }
        if (type == F_ACK_ECN) {
            varint(c);
            varint(c);
            varint(c);
        }
        return c.ok();
    }
    if (type == F_CRYPTO) {
        piece->offset = varint(c);
        uint64_t n = varint(c);
        if (!c.ok() || n > c.declared_left()) {
            c.skip(size_t(n > 0xffffffffu ? 0xffffffffu : n));
            return false;
        }
        piece->length = unsigned(n);
        piece->data = c.span(piece->length);
        return c.ok();
    }
    if (type == F_NEW_TOKEN) {
        uint64_t n = varint(c);
        c.skip(size_t(n > 0xffffffffu ? 0xffffffffu : n));
        return c.ok();
    }
    if (type >= F_STREAM && type <= F_STREAM_LAST) {
        varint(c);
        if (type & 0x04)
            varint(c);
        if (type & 0x02) {
            uint64_t n = varint(c);
            c.skip(size_t(n > 0xffffffffu ? 0xffffffffu : n));
        } else {
            c.skip_rest();
        }
        return c.ok();
    }
    if (type == F_NEW_CONNECTION_ID) {
        varint(c);
        varint(c);
        c.skip(c.u8());
        c.skip(16);
        return c.ok();
    }
    if (type == F_PATH_CHALLENGE || type == F_PATH_RESPONSE) {
        c.skip(8);
        return c.ok();
    }
    if (type == F_CONNECTION_CLOSE || type == F_CONNECTION_CLOSE_APP) {
        varint(c);
        if (type == F_CONNECTION_CLOSE)
            varint(c);
        uint64_t n = varint(c);
        c.skip(size_t(n > 0xffffffffu ? 0xffffffffu : n));
        return c.ok();
    }
    if (type == F_DATAGRAM) {
        c.skip_rest();
        return true;
    }
    if (type == F_DATAGRAM_LEN) {
        uint64_t n = varint(c);
        c.skip(size_t(n > 0xffffffffu ? 0xffffffffu : n));
        return c.ok();
    }
    if (type < std::size(frame_rows)) {
        for (unsigned i = 0; i < frame_rows[type].varints; ++i)
            varint(c);
        return c.ok();
    }
    return false;
}

// The CRYPTO data from offset 0 as far as it is contiguous, gathered from
// the packet's frames in any order; its length.
unsigned assemble_crypto(const crypto_piece *pieces, unsigned count)
{
    uint64_t at = 0;
    for (bool grew = true; grew;) {
        grew = false;
        for (unsigned i = 0; i < count; ++i) {
            const crypto_piece &p = pieces[i];
            if (p.offset <= at && p.offset + p.length > at) {
                uint64_t skip = at - p.offset;
                unsigned n = unsigned(p.length - skip);
                if (at + n > sizeof crypto_stream)
                    n = unsigned(sizeof crypto_stream - at);
                if (n == 0)
                    continue;
                memcpy(crypto_stream + at, p.data + skip, n);
                at += n;
                grew = true;
            }
        }
    }
    return unsigned(at);
}

// The frames of an opened payload at -v, one a line.
void print_frames(dissect_context *ctx, const opened_packet &op, unsigned crypto_length, unsigned level)
{
    snapend_scope scope(ctx, op.plain, op.plain + op.length);
    cursor c = make_cursor(ctx, op.plain, op.length);
    bool crypto_shown = false;
    while (!c.empty()) {
        uint64_t type = varint(c);
        if (print_truncated(ctx, c, "quic"))
            return;
        const char *name = frame_name(type);
        newline(ctx, level);
        if (name == nullptr) {
            PRINT("Unknown (0x%02llx)", static_cast<unsigned long long>(type));
            return;
        }
        PRINT("%s (0x%02llx)", name, static_cast<unsigned long long>(type));
        cursor at = c;
        crypto_piece piece;
        uint64_t padding = 0;
        bool ok = walk_frame(c, type, &piece, &padding);
        switch (type) {
        case F_PADDING:
            PRINT(", length %llu", static_cast<unsigned long long>(padding));
            break;
        case F_ACK:
        case F_ACK_ECN: {
            uint64_t largest = varint(at), delay = varint(at), ranges = varint(at), first = varint(at);
            if (at.ok())
                PRINT(", largest %llu, delay %llu, ranges %llu, first range %llu",
                      static_cast<unsigned long long>(largest), static_cast<unsigned long long>(delay),
                      static_cast<unsigned long long>(ranges), static_cast<unsigned long long>(first));
            break;
        }
        case F_CRYPTO: {
            uint64_t offset = varint(at), n = varint(at);
            if (!at.ok())
                break;
            PRINT(", offset %llu, length %llu", static_cast<unsigned long long>(offset),
                  static_cast<unsigned long long>(n));
            if (ok && offset == 0 && !crypto_shown && crypto_length != 0) {
                crypto_shown = true;
                snapend_scope inner(ctx, crypto_stream, crypto_stream + crypto_length);
                print_tls_handshake_detail(ctx, make_cursor(ctx, crypto_stream, crypto_length), true, level + 1);
            }
            break;
        }
        case F_NEW_TOKEN: {
            uint64_t n = varint(at);
            if (at.ok())
                PRINT(", length %llu", static_cast<unsigned long long>(n));
            break;
        }
        case F_CONNECTION_CLOSE:
        case F_CONNECTION_CLOSE_APP: {
            uint64_t code = varint(at);
            uint64_t frame = type == F_CONNECTION_CLOSE ? varint(at) : 0;
            uint64_t n = varint(at);
            const uint8_t *reason = n <= at.remaining() ? at.span(size_t(n)) : nullptr;
            if (!at.ok())
                break;
            if (type == F_CONNECTION_CLOSE) {
                if (code >= 0x100 && code <= 0x1ff)
                    PRINT(", error CRYPTO_ERROR (0x%llx)", static_cast<unsigned long long>(code));
                else
                    PRINT(", error %s (0x%llx)", value_name(transport_error_names, "Unknown", uint32_t(code)),
                          static_cast<unsigned long long>(code));
                PRINT(", frame type 0x%llx", static_cast<unsigned long long>(frame));
            } else {
                PRINT(", error 0x%llx", static_cast<unsigned long long>(code));
            }
            if (reason != nullptr && n != 0) {
                print_literal(ctx, ", reason \"");
                print_counted_string(ctx, reason, unsigned(n), ctx->snapend);
                print_literal(ctx, "\"");
            }
            break;
        }
        default:
            break;
        }
        if (!ok) {
            print_truncated(ctx, c, "quic");
            return;
        }
    }
}

// The summary of an opened payload: the TLS handshake its CRYPTO data
// starts (": TLSv1.3 ClientHello, SNI ..."), else the frames by name.
// Returns the length of the assembled CRYPTO data.
unsigned summarise_frames(dissect_context *ctx, const opened_packet &op)
{
    snapend_scope scope(ctx, op.plain, op.plain + op.length);
    cursor c = make_cursor(ctx, op.plain, op.length);
    crypto_piece pieces[16];
    unsigned count = 0;
    bool walked = true;
    uint64_t types_seen = 0;
    while (!c.empty()) {
        uint64_t type = varint(c);
        crypto_piece piece;
        uint64_t padding;
        if (!c.ok() || frame_name(type) == nullptr || !walk_frame(c, type, &piece, &padding)) {
            walked = false;
            break;
        }
        if (type < 64)
            types_seen |= uint64_t(1) << type;
        if (piece.data != nullptr && count < std::size(pieces))
            pieces[count++] = piece;
    }
    unsigned crypto_length = assemble_crypto(pieces, count);
    print_literal(ctx, ": ");
    if (crypto_length != 0) {
        snapend_scope inner(ctx, crypto_stream, crypto_stream + crypto_length);
        print_tls_handshake_summary(ctx, make_cursor(ctx, crypto_stream, crypto_length), true);
    } else {
        // The frame types present, in type order.
        bool first = true;
        for (unsigned t = 0; t < 64; ++t) {
            if ((types_seen >> t & 1) == 0 || (t == F_ACK_ECN && (types_seen >> F_ACK & 1)))
                continue;
            const char *name = frame_name(t);
            if (name == nullptr)
                continue;
            PRINT("%s%s", first ? "" : ", ", name);
            first = false;
            if (t >= F_STREAM && t <= F_STREAM_LAST)
                t = F_STREAM_LAST;
        }
        if (first)
            print_literal(ctx, "no frames");
    }
    if (!walked)
        print_literal(ctx, " [|quic]");
    return crypto_length;
}

// ---------------------------------------------------------------------------
// Packets.

// One long-header packet; false when the datagram cannot be walked further.
bool print_long_packet(dissect_context *ctx, cursor &d, bool first_packet)
{
    cursor whole = d;
    unsigned first = d.u8();
    uint32_t version = d.be32();
    unsigned dcid_length = d.u8();
    const uint8_t *dcid = d.span(dcid_length);
    unsigned scid_length = d.u8();
    const uint8_t *scid = d.span(scid_length);
    if (!first_packet)
        print_literal(ctx, ctx->verbose ? "\n\t" : "; ");
    if (version == 0)
        print_literal(ctx, "QUIC Version Negotiation");
    else
        print_version(ctx, version);
    if (!d.ok()) {
        print_truncated(ctx, d, "quic");
        return false;
    }
    if (version == 0) {
        print_cid(ctx, "dcid", dcid, dcid_length);
        print_cid(ctx, "scid", scid, scid_length);
        print_literal(ctx, ", versions");
        for (bool one = true; d.has(4); one = false)
            PRINT("%s 0x%08x", one ? "" : ",", d.be32());
        d.skip_rest();
        return false;
    }
    // Past the connection ids only versions 1 and 2 (and the drafts that
    // led to 1) have a layout this printer knows (RFC 8999 5.1).
    if (version != QUIC_VERSION_1 && version != QUIC_VERSION_2 && (version & 0xffffff00) != 0xff000000) {
        print_cid(ctx, "dcid", dcid, dcid_length);
        print_cid(ctx, "scid", scid, scid_length);
        PRINT(", length %u", d.declared_left());
        d.skip_rest();
        return false;
    }
    quic_packet_type type = long_type(version, first >> 4);
    PRINT(" %s", packet_type_names[type]);
    print_cid(ctx, "dcid", dcid, dcid_length);
    print_cid(ctx, "scid", scid, scid_length);
    if (type == QP_RETRY) {
        unsigned token = d.remaining() >= 16 ? d.remaining() - 16 : 0;
        PRINT(", token length %u", token);
        d.skip_rest();
        return false;
    }
    if (type == QP_INITIAL) {
        uint64_t token = varint(d);
        if (!d.ok()) {
            print_truncated(ctx, d, "quic");
            return false;
        }
        d.skip(size_t(token > 0xffffffffu ? 0xffffffffu : token));
        if (token != 0)
            PRINT(", token length %llu", static_cast<unsigned long long>(token));
    }
    uint64_t length = varint(d);
    if (!d.ok()) {
        print_truncated(ctx, d, "quic");
        return false;
    }
    unsigned pn_offset = d.offset() - whole.offset();
    if (length > d.declared_left()) {
        PRINT(", length %llu", static_cast<unsigned long long>(length));
        print_literal(ctx, " [bad length]");
        return false;
    }
    d.sub(size_t(length)); // past the packet, captured or not
    if (type != QP_INITIAL || !quic_has_initial_salt(version)) {
        PRINT(", length %llu", static_cast<unsigned long long>(length));
        return true;
    }
    unsigned packet_length = pn_offset + unsigned(length);
    if (!whole.has(packet_length)) {
        PRINT(", length %llu", static_cast<unsigned long long>(length));
        print_literal(ctx, " [|quic]");
        return false;
    }
    const uint8_t *packet = whole.span(packet_length);
    // A destination id a client chose as its source is the server's.
    opened_packet op;
    bool opened = false;
    const learnt_cid *e = server_keys_for(version, dcid, dcid_length);
    if (e != nullptr) {
        const quic_initial_keys *keys = initial_keys(version, e->original_dcid, e->dcid_length, true);
        opened = keys != nullptr && open_with(*keys, packet, packet_length, pn_offset, &op);
    }
    if (!opened) {
        const quic_initial_keys *keys = initial_keys(version, dcid, dcid_length, false);
        opened = keys != nullptr && open_with(*keys, packet, packet_length, pn_offset, &op);
        if (opened)
            learn(version, scid, scid_length, dcid, dcid_length);
    }
    if (!opened) {
        PRINT(", length %llu (not opened)", static_cast<unsigned long long>(length));
        return true;
    }
    remember_cid(scid, scid_length);
    PRINT(", pn %llu, length %llu", static_cast<unsigned long long>(op.packet_number),
          static_cast<unsigned long long>(length));
    unsigned crypto_length = summarise_frames(ctx, op);
    if (ctx->verbose)
        print_frames(ctx, op, crypto_length, 1);
    return true;
}

} // namespace

void print_quic(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor d = make_cursor(ctx, p, length);
    for (bool first = true; !d.empty(); first = false) {
        unsigned b0 = d.peek_u8();
        if (!d.has(1)) {
            print_truncated(ctx, d, "quic");
            return;
        }
        if (!first && b0 == 0)
            return; // zeros padding the datagram after its packets
        if (b0 & 0x80) {
            if (!print_long_packet(ctx, d, first))
                return;
            continue;
        }
        if (!first)
            print_literal(ctx, ctx->verbose ? "\n\t" : "; ");
        print_literal(ctx, "QUIC 1-RTT");
        d.skip(1);
        unsigned n = known_cid_length(d);
        if (n != 0)
            print_cid(ctx, "dcid", d.pos(), n);
        PRINT(", length %u", d.declared_left() + 1);
        return;
    }
}

void reset_quic_state()
{
    memset(learnt, 0, sizeof learnt);
    learnt_next = 0;
    memset(known_cids, 0, sizeof known_cids);
    known_next = 0;
    for (key_cache &k : cached_keys) {
        k.valid = false;
        quic_release_keys(&k.keys);
    }
    cached_next = 0;
}
