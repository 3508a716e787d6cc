// Babel (RFC 8966) on UDP port 6696, with its MAC authentication (RFC
// 8967), source-specific routing (RFC 9079), IPv4 routes via IPv6 next
// hops (RFC 9229) and the older HMAC TLVs of RFC 7298.
//
// Header: magic 42 (1), version (1), body length (2); the body's TLVs
// follow, then the packet trailer's TLVs to the end of the datagram.  A
// TLV is type (1), length (1) and value, except Pad1 (type 0, one byte).
// Addresses carry an encoding: 0 wildcard (no bytes), 1 IPv4 (4), 2 IPv6
// (16), 3 link-local IPv6 (the 8-byte interface id under fe80::/64), 4
// IPv4 via IPv6 (4).  An Update's prefix may omit its first bytes, taken
// from the default prefix of its encoding (set by an Update with the P
// flag); its router id comes from the last Router-Id, or from the prefix
// itself with the R flag.  Sub-TLVs follow the fields of most TLVs inside
// their length; their types with bit 0x80 set are mandatory.
#include "printers/other/babel.h"

#include "dissect/cursor.h"
#include "names/names.h"

#include <arpa/inet.h>
#include <cstring>

namespace {

constexpr unsigned babel_magic = 42;

constexpr value_name_table babel_tlv_names[] = {
    {0, "Pad1"},
    {1, "PadN"},
    {2, "Acknowledgment Request"},
    {3, "Acknowledgment"},
    {4, "Hello"},
    {5, "IHU"},
    {6, "Router-Id"},
    {7, "Next Hop"},
    {8, "Update"},
    {9, "Route Request"},
    {10, "Seqno Request"},
    {11, "TS/PC"},
    {12, "HMAC"},
    {16, "MAC"},
    {17, "PC"},
    {18, "Challenge Request"},
    {19, "Challenge Reply"},
    {0, nullptr},
};

constexpr value_name_table babel_subtlv_names[] = {
    {0, "Pad1"},
    {1, "PadN"},
    {2, "Diversity"},
    {3, "Timestamp"},
    {128, "Source Prefix"},
    {0, nullptr},
};

constexpr const char *trunc_name = "babel";

// Per packet: the default prefixes of the compression and the router id.
struct babel_state {
    uint8_t prefix4[4];
    uint8_t prefix6[16];
    uint8_t router_id[8];
    bool have_router_id;
};

unsigned address_bytes(unsigned ae)
{
    switch (ae) {
    case 1:
    case 4: return 4;
    case 2: return 16;
    case 3: return 8;
    default: return 0;
    }
}

// An address or prefix of encoding ae in 16 bytes of storage as text.
void address_text(unsigned ae, const uint8_t *addr, char *text, size_t size)
{
    if (ae == 0) {
        snprintf(text, size, "any");
        return;
    }
    if (ae == 1 || ae == 4) {
        inet_ntop(AF_INET, addr, text, socklen_t(size));
        return;
    }
    uint8_t full[16] = {};
    if (ae == 3) {
        full[0] = 0xfe;
        full[1] = 0x80;
        memcpy(full + 8, addr, 8);
    } else {
        memcpy(full, addr, 16);
    }
    inet_ntop(AF_INET6, full, text, socklen_t(size));
}

// A whole address of encoding ae (IHU, Next Hop); false when it cannot be
// read (the cursor is marked, or the encoding is unknown).
bool print_babel_address(dissect_context *ctx, cursor &v, unsigned ae)
{
    if (ae > 4) {
        PRINT("[unknown address encoding %u]", ae);
        return false;
    }
    uint8_t addr[16] = {};
    v.bytes(addr, address_bytes(ae));
    if (!v.ok())
        return false;
    char text[INET6_ADDRSTRLEN];
    address_text(ae, addr, text, sizeof text);
    PRINT("%s", text);
    return true;
}

// A prefix of plen bits with `omitted` leading bytes from the default
// prefix; fills addr (16 bytes).  False when it cannot be read.
bool read_prefix(dissect_context *ctx, cursor &v, unsigned ae, unsigned plen, unsigned omitted,
                 const babel_state &st, uint8_t *addr)
{
    unsigned width = address_bytes(ae);
    if (ae > 4 || plen > width * 8 || omitted > width || (ae == 3 && omitted != 0)) {
        PRINT("[bad prefix: encoding %u, length %u, omitted %u]", ae, plen, omitted);
        return false;
    }
    unsigned bytes = (plen + 7) / 8;
    if (omitted > bytes) {
        PRINT("[bad prefix: %u bytes omitted of %u]", omitted, bytes);
        return false;
    }
    memset(addr, 0, 16);
    if (omitted > 0)
        memcpy(addr, ae == 1 || ae == 4 ? st.prefix4 : st.prefix6, omitted);
    v.bytes(addr + omitted, bytes - omitted);
    return v.ok();
}

void print_prefix_text(dissect_context *ctx, unsigned ae, const uint8_t *addr, unsigned plen)
{
    char text[INET6_ADDRSTRLEN];
    address_text(ae, addr, text, sizeof text);
    PRINT("%s/%u", text, ae == 3 ? plen + 64 : plen);
}

void print_interval(dissect_context *ctx, const char *name, unsigned centiseconds)
{
    PRINT(", %s %u.%02us", name, centiseconds / 100, centiseconds % 100);
}

// The sub-TLVs after a TLV's fields.
bool print_subtlvs(dissect_context *ctx, cursor &v, unsigned tlv_type, unsigned ae = 0)
{
    while (!v.empty()) {
        unsigned type = v.u8();
        if (print_truncated(ctx, v, trunc_name))
            return false;
        if (type == 0) {
            PRINT("\n\t    Pad1 (0)");
            continue;
        }
        unsigned length = v.u8();
        if (print_truncated(ctx, v, trunc_name))
            return false;
        PRINT("\n\t    %s (%u), length %u", value_name(babel_subtlv_names, "Unknown", type), type, length);
        if (type & 0x80 && value_name_or_null(babel_subtlv_names, type) == nullptr)
            PRINT(" [mandatory]");
        cursor s = v.sub(length);
        bool decoded = true;
        if (type == 1) {
            s.skip_rest();
        } else if (type == 2) {
            PRINT(":");
            while (s.has(1))
                PRINT(" %u", s.u8());
            if (!s.empty())
                s.u8(); // marks the truncation
        } else if (type == 3 && tlv_type == 4 && length == 4) {
            uint32_t transmit = s.be32();
            if (s.ok())
                PRINT(": transmit %u", transmit);
        } else if (type == 3 && tlv_type == 5 && length == 8) {
            uint32_t origin = s.be32();
            uint32_t receive = s.be32();
            if (s.ok())
                PRINT(": origin %u, receive %u", origin, receive);
        } else if (type == 128 && length >= 1) {
            unsigned plen = s.u8();
            uint8_t addr[16] = {};
            unsigned bytes = (plen + 7) / 8;
            if (bytes > 16 || bytes > s.declared_left()) {
                PRINT(" [bad prefix length %u]", plen);
                s.skip_rest();
            } else {
                s.bytes(addr, bytes);
                if (s.ok()) {
                    // The source prefix has the family of its TLV's prefix.
                    char text[INET6_ADDRSTRLEN];
                    inet_ntop(ae == 1 || ae == 4 ? AF_INET : AF_INET6, addr, text, sizeof text);
                    PRINT(": from %s/%u", text, plen);
                }
            }
        } else {
            decoded = false;
        }
        if (print_truncated(ctx, s, trunc_name))
            return false;
        if (!decoded && ctx->verbose > 1)
            print_unknown_data(ctx, s.pos(), "\n\t      ", int(s.remaining()));
    }
    return true;
}

// Hex digits of a nonce, MAC or digest.
void print_hex(dissect_context *ctx, cursor &v, unsigned n)
{
    static const char hex[] = "0123456789abcdef";
    char text[64];
    unsigned used = 0;
    unsigned i = 0;
    for (; i < n && v.has(1); ++i) {
        unsigned b = v.u8();
        text[used++] = hex[b >> 4];
        text[used++] = hex[b & 15];
        if (used == sizeof text) {
            print_text(ctx, text, used);
            used = 0;
        }
    }
    if (used > 0)
        print_text(ctx, text, used);
    if (i < n)
        v.skip(n - i); // marks the truncation for the caller
}

// One TLV's value (after its type and length); false ends the packet.
bool print_tlv(dissect_context *ctx, unsigned type, cursor &v, babel_state &st)
{
    switch (type) {
    case 1:
        v.skip_rest();
        return true;
    case 2: { // Acknowledgment Request
        v.skip(2);
        unsigned nonce = v.be16();
        unsigned interval = v.be16();
        if (!v.ok())
            return true;
        PRINT(": nonce %u", nonce);
        print_interval(ctx, "interval", interval);
        return true;
    }
    case 3: {
        unsigned nonce = v.be16();
        if (v.ok())
            PRINT(": nonce %u", nonce);
        return true;
    }
    case 4: { // Hello
        unsigned flags = v.be16();
        unsigned seqno = v.be16();
        unsigned interval = v.be16();
        if (!v.ok())
            return true;
        PRINT(": seqno %u", seqno);
        print_interval(ctx, "interval", interval);
        if (flags & 0x8000)
            PRINT(", Flags [Unicast]");
        return print_subtlvs(ctx, v, type);
    }
    case 5: { // IHU
        unsigned ae = v.u8();
        v.skip(1);
        unsigned rxcost = v.be16();
        unsigned interval = v.be16();
        if (!v.ok())
            return true;
        PRINT(": ");
        if (!print_babel_address(ctx, v, ae))
            return true;
        PRINT(", rxcost %u", rxcost);
        print_interval(ctx, "interval", interval);
        return print_subtlvs(ctx, v, type);
    }
    case 6: { // Router-Id
        v.skip(2);
        v.bytes(st.router_id, 8);
        if (!v.ok())
            return true;
        st.have_router_id = true;
        PRINT(": ");
        for (unsigned i = 0; i < 8; ++i)
            PRINT("%s%02x", i > 0 && i % 2 == 0 ? ":" : "", st.router_id[i]);
        return print_subtlvs(ctx, v, type);
    }
    case 7: { // Next Hop
        unsigned ae = v.u8();
        v.skip(1);
        if (!v.ok())
            return true;
        PRINT(": ");
        if (!print_babel_address(ctx, v, ae))
            return true;
        return print_subtlvs(ctx, v, type);
    }
    case 8: { // Update
        unsigned ae = v.u8();
        unsigned flags = v.u8();
        unsigned plen = v.u8();
        unsigned omitted = v.u8();
        unsigned interval = v.be16();
        unsigned seqno = v.be16();
        unsigned metric = v.be16();
        if (!v.ok())
            return true;
        uint8_t addr[16];
        PRINT(": ");
        if (!read_prefix(ctx, v, ae, plen, omitted, st, addr))
            return true;
        if (ae == 0)
            PRINT("any");
        else
            print_prefix_text(ctx, ae, addr, plen);
        if (metric == 0xffff)
            PRINT(", metric infinity (retraction)");
        else
            PRINT(", metric %u", metric);
        PRINT(", seqno %u", seqno);
        print_interval(ctx, "interval", interval);
        if (flags & 0xc0)
            PRINT(", Flags [%s%s%s]", (flags & 0x80) ? "Default Prefix" : "", (flags & 0xc0) == 0xc0 ? ", " : "",
                  (flags & 0x40) ? "Router-Id" : "");
        // The P flag makes this prefix the default for its encoding; the R
        // flag takes the router id from its low 8 bytes.
        if (flags & 0x80) {
            if (ae == 1 || ae == 4)
                memcpy(st.prefix4, addr, 4);
            else if (ae == 2)
                memcpy(st.prefix6, addr, 16);
        }
        if ((flags & 0x40) && (ae == 1 || ae == 2 || ae == 4)) {
            memset(st.router_id, 0, 8);
            if (ae == 2)
                memcpy(st.router_id, addr + 8, 8);
            else
                memcpy(st.router_id + 4, addr, 4);
            st.have_router_id = true;
        }
        if (st.have_router_id && ae != 0) {
            PRINT(", router-id ");
            for (unsigned i = 0; i < 8; ++i)
                PRINT("%s%02x", i > 0 && i % 2 == 0 ? ":" : "", st.router_id[i]);
        }
        return print_subtlvs(ctx, v, type, ae);
    }
    case 9: { // Route Request
        unsigned ae = v.u8();
        unsigned plen = v.u8();
        if (!v.ok())
            return true;
        uint8_t addr[16];
        PRINT(": ");
        if (!read_prefix(ctx, v, ae, plen, 0, st, addr))
            return true;
        if (ae == 0)
            PRINT("any (full dump)");
        else
            print_prefix_text(ctx, ae, addr, plen);
        return print_subtlvs(ctx, v, type, ae);
    }
    case 10: { // Seqno Request
        unsigned ae = v.u8();
        unsigned plen = v.u8();
        unsigned seqno = v.be16();
        unsigned hops = v.u8();
        v.skip(1);
        uint8_t rid[8];
        v.bytes(rid, 8);
        if (!v.ok())
            return true;
        uint8_t addr[16];
        PRINT(": ");
        if (!read_prefix(ctx, v, ae, plen, 0, st, addr))
            return true;
        print_prefix_text(ctx, ae, addr, plen);
        PRINT(", seqno %u, hop count %u, router-id ", seqno, hops);
        for (unsigned i = 0; i < 8; ++i)
            PRINT("%s%02x", i > 0 && i % 2 == 0 ? ":" : "", rid[i]);
        return print_subtlvs(ctx, v, type, ae);
    }
    case 11: { // TS/PC (RFC 7298)
        unsigned counter = v.be16();
        uint32_t timestamp = v.be32();
        if (v.ok())
            PRINT(": packet counter %u, timestamp %u", counter, timestamp);
        return true;
    }
    case 12: { // HMAC (RFC 7298)
        unsigned key = v.be16();
        if (!v.ok())
            return true;
        PRINT(": key id %u, digest ", key);
        print_hex(ctx, v, v.declared_left());
        return true;
    }
    case 16:
    case 18:
    case 19:
        PRINT(": ");
        print_hex(ctx, v, v.declared_left());
        return true;
    case 17: { // PC
        uint32_t pc = v.be32();
        if (!v.ok())
            return true;
        PRINT(": pc %u, index ", pc);
        print_hex(ctx, v, v.declared_left());
        return true;
    }
    default:
        if (ctx->verbose > 1)
            print_unknown_data(ctx, v.pos(), "\n\t    ", int(v.remaining()));
        v.skip_rest();
        return true;
    }
}

// The TLVs of the body or the trailer.
bool print_tlvs(dissect_context *ctx, cursor &c, babel_state &st)
{
    while (!c.empty()) {
        unsigned type = c.u8();
        if (print_truncated(ctx, c, trunc_name))
            return false;
        if (type == 0) {
            PRINT("\n\t  Pad1 (0)");
            continue;
        }
        unsigned length = c.u8();
        if (print_truncated(ctx, c, trunc_name))
            return false;
        PRINT("\n\t  %s (%u), length %u", value_name(babel_tlv_names, "Unknown", type), type, length);
        cursor v = c.sub(length);
        if (!print_tlv(ctx, type, v, st))
            return false;
        if (print_truncated(ctx, v, trunc_name))
            return false;
        if (print_truncated(ctx, c, trunc_name))
            return false;
    }
    return true;
}

// The summary: the TLV names in order, a run of one type as "Name xN".
void print_summary(dissect_context *ctx, cursor c)
{
    unsigned last = 256, run = 0;
    auto flush = [&]() {
        if (run == 0)
            return;
        PRINT(", %s", value_name(babel_tlv_names, "Unknown (%u)", last));
        if (run > 1)
            PRINT(" x%u", run);
    };
    while (c.has(1)) {
        unsigned type = c.u8();
        if (type != 0) {
            unsigned length = c.u8();
            c.skip(length);
        }
        if (!c.ok())
            break;
        if (type == 0 || type == 1)
            continue;
        if (type != last) {
            flush();
            last = type;
            run = 0;
        }
        ++run;
    }
    flush();
}

} // namespace

void print_babel(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    unsigned magic = c.u8();
    unsigned version = c.u8();
    unsigned body_length = c.be16();
    if (!c.ok()) {
        PRINT("Babel");
        print_truncated(ctx, c, trunc_name);
        return;
    }
    if (magic != babel_magic) {
        PRINT("Babel, bad magic %u, length %u", magic, length);
        return;
    }
    PRINT("Babel v%u", version);
    if (version != 2) {
        PRINT(", length %u", length);
        return;
    }
    bool bad_body = body_length > c.declared_left();
    cursor body = c.sub(bad_body ? c.declared_left() : body_length);
    print_summary(ctx, body);
    PRINT(", length %u", length);
    if (bad_body)
        PRINT(" [bad body length %u]", body_length);
    if (ctx->verbose == 0)
        return;
    babel_state st = {};
    PRINT("\n\tbody length %u", body_length);
    if (!print_tlvs(ctx, body, st) || c.empty())
        return;
    PRINT("\n\tpacket trailer, length %u", c.declared_left());
    print_tlvs(ctx, c, st);
}
