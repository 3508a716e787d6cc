// RSVP (RFC 2205) in IP protocol 46, with the traffic-engineering objects
// of RFC 3209, the GMPLS ones of RFC 3473 where they share the layout, the
// refresh reduction objects of RFC 2961 and the INTEGRITY object of RFC
// 2747 (HMAC-MD5 checked with -M).
//
// Common header (8 bytes): version (high 4 bits) and flags (low 4), message
// type (1), checksum (2, the Internet sum over the message), send TTL (1),
// reserved (1), RSVP length (2).  Objects follow: length (2, header
// included, a multiple of 4), class number (1), class type (1), contents.
// An INTEGRITY object holds flags (1), reserved (1), a 48-bit key id, a
// 64-bit sequence number and the digest over the whole message computed
// with the digest and the checksum zero.
#include "printers/other/rsvp.h"

#include "checksum/checksum.h"
#include "crypto/signature.h"
#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/printers.h"

#include <arpa/inet.h>

namespace {

constexpr value_name_table rsvp_msg_names[] = {
    {1, "Path"},
    {2, "Resv"},
    {3, "PathErr"},
    {4, "ResvErr"},
    {5, "PathTear"},
    {6, "ResvTear"},
    {7, "ResvConf"},
    {12, "Bundle"},
    {13, "Ack"},
    {15, "Srefresh"},
    {20, "Hello"},
    {25, "Notify"},
    {0, nullptr},
};

constexpr value_name_table rsvp_class_names[] = {
    {1, "Session"},
    {3, "RSVP Hop"},
    {4, "Integrity"},
    {5, "Time Values"},
    {6, "Error Spec"},
    {7, "Scope"},
    {8, "Style"},
    {9, "Flowspec"},
    {10, "Filter Spec"},
    {11, "Sender Template"},
    {12, "Sender TSpec"},
    {13, "ADSpec"},
    {14, "Policy Data"},
    {15, "Confirm"},
    {16, "Label"},
    {19, "Label Request"},
    {20, "Explicit Route"},
    {21, "Record Route"},
    {22, "Hello"},
    {23, "Message ID"},
    {24, "Message ID Ack"},
    {25, "Message ID List"},
    {207, "Session Attribute"},
    {0, nullptr},
};

constexpr value_name_table rsvp_error_names[] = {
    {0, "Confirmation"},
    {1, "Admission Control Failure"},
    {2, "Policy Control Failure"},
    {3, "No Path Information"},
    {4, "No Sender Information"},
    {5, "Conflicting Reservation Style"},
    {6, "Unknown Reservation Style"},
    {7, "Conflicting Destination Ports"},
    {8, "Conflicting Sender Ports"},
    {12, "Service Preempted"},
    {13, "Unknown Object Class"},
    {14, "Unknown Object C-Type"},
    {20, "API Error"},
    {21, "Traffic Control Error"},
    {22, "Traffic Control System Error"},
    {23, "RSVP System Error"},
    {24, "Routing Problem"},
    {25, "Notify"},
    {0, nullptr},
};

constexpr value_name_table rsvp_style_names[] = {
    {0x11, "Wildcard Filter"},
    {0x0a, "Fixed Filter"},
    {0x12, "Shared Explicit"},
    {0, nullptr},
};

constexpr value_name_table rsvp_session_attr_flag_names[] = {
    {0x01, "Local Protection desired"},
    {0x02, "Label Recording desired"},
    {0x04, "SE Style desired"},
    {0x08, "Bandwidth protection desired"},
    {0x10, "Node protection desired"},
    {0, nullptr},
};

constexpr value_name_table rsvp_ro_flag_names[] = {
    {0x01, "Local protection available"},
    {0x02, "Local protection in use"},
    {0x04, "Bandwidth protection"},
    {0x08, "Node protection"},
    {0, nullptr},
};

constexpr value_name_table rsvp_ero_subobject_names[] = {
    {1, "IPv4 prefix"},
    {2, "IPv6 prefix"},
    {3, "Label"},
    {4, "Unnumbered Interface"},
    {32, "AS Number"},
    {0, nullptr},
};

constexpr const char *trunc_name = "rsvp";

// The message a copy is made of for the digest: checksum and digest zero.
uint8_t message_copy[65536];

const char *addr_text(dissect_context *ctx, const uint8_t *a, unsigned width)
{
    return width == 4 ? ipv4_to_name(ctx, a) : ipv6_to_name(ctx, a);
}

// The session and sender/filter objects by class type: 1 IPv4, 2 IPv6,
// 7 LSP tunnel IPv4, 8 LSP tunnel IPv6.
bool print_session(dissect_context *ctx, cursor &v, unsigned ctype)
{
    unsigned width = (ctype == 2 || ctype == 8) ? 16 : 4;
    if (ctype == 1 || ctype == 2) {
        const uint8_t *dst = v.span(width);
        unsigned proto = v.u8();
        unsigned flags = v.u8();
        unsigned port = v.be16();
        if (!v.ok())
            return false;
        PRINT(": destination %s, protocol %u, flags 0x%02x, port %u", addr_text(ctx, dst, width), proto, flags, port);
        return true;
    }
    if (ctype == 7 || ctype == 8) {
        const uint8_t *end = v.span(width);
        v.skip(2);
        unsigned tunnel = v.be16();
        const uint8_t *ext = v.span(width);
        if (!v.ok())
            return false;
        PRINT(": tunnel end-point %s, tunnel-id 0x%04x", addr_text(ctx, end, width), tunnel);
        PRINT(", extended tunnel-id %s", addr_text(ctx, ext, width));
        return true;
    }
    return false;
}

bool print_sender(dissect_context *ctx, cursor &v, unsigned ctype)
{
    unsigned width = (ctype == 2 || ctype == 8) ? 16 : 4;
    if (ctype != 1 && ctype != 2 && ctype != 7 && ctype != 8)
        return false;
    const uint8_t *src = v.span(width);
    v.skip(2);
    unsigned id = v.be16();
    if (!v.ok())
        return false;
    PRINT(": source %s, %s %u", addr_text(ctx, src, width), ctype >= 7 ? "lsp-id" : "port", id);
    return true;
}

// Explicit and record route subobjects.
bool print_route_subobjects(dissect_context *ctx, cursor &v, bool record)
{
    while (!v.empty()) {
        unsigned first = v.u8();
        unsigned length = v.u8();
        if (print_truncated(ctx, v, trunc_name))
            return false;
        unsigned type = record ? first : first & 0x7f;
        PRINT("\n\t    %s (%u), length %u", value_name(rsvp_ero_subobject_names, "Unknown", type), type, length);
        if (length < 2) {
            PRINT(" [bad length %u]", length);
            return true;
        }
        cursor s = v.sub(length - 2);
        if (print_truncated(ctx, v, trunc_name))
            return false;
        if (type == 1 || type == 2) {
            unsigned width = type == 1 ? 4 : 16;
            const uint8_t *a = s.span(width);
            unsigned plen = s.u8();
            unsigned flags = s.u8();
            if (print_truncated(ctx, s, trunc_name))
                return false;
            PRINT(": %s/%u", addr_text(ctx, a, width), plen);
            if (!record)
                PRINT(", %s", (first & 0x80) ? "loose" : "strict");
            else if (flags)
                PRINT(", Flags [%s]", flag_names(rsvp_ro_flag_names, "none", flags));
        } else if (type == 3 && record) {
            unsigned flags = s.u8();
            unsigned ctype = s.u8();
            uint32_t label = s.be32();
            if (print_truncated(ctx, s, trunc_name))
                return false;
            PRINT(": label %u, c-type %u%s", label, ctype, (flags & 1) ? ", global" : "");
        } else if (type == 32) {
            unsigned as = s.be16();
            if (print_truncated(ctx, s, trunc_name))
                return false;
            PRINT(": AS %u, %s", as, (first & 0x80) ? "loose" : "strict");
        } else if (ctx->verbose > 1) {
            print_unknown_data(ctx, s.pos(), "\n\t      ", int(s.remaining()));
        }
    }
    return true;
}

// IntServ token bucket of a Sender TSpec or Flowspec (RFC 2210).
bool print_intserv(dissect_context *ctx, cursor &v)
{
    v.skip(4); // version and overall length
    while (v.declared_left() >= 4) {
        unsigned service = v.u8();
        v.skip(1);
        unsigned words = v.be16();
        cursor svc = v.sub(words * 4);
        if (print_truncated(ctx, v, trunc_name))
            return false;
        while (svc.declared_left() >= 4) {
            unsigned param = svc.u8();
            svc.skip(1);
            unsigned pwords = svc.be16();
            cursor pv = svc.sub(pwords * 4);
            if (print_truncated(ctx, svc, trunc_name))
                return false;
            if (param == 127 && pwords == 5) {
                uint32_t bits[3];
                for (uint32_t &b : bits)
                    b = pv.be32();
                uint32_t m = pv.be32(), M = pv.be32();
                if (print_truncated(ctx, pv, trunc_name))
                    return false;
                float f[3];
                for (unsigned i = 0; i < 3; ++i)
                    __builtin_memcpy(&f[i], &bits[i], 4);
                PRINT("\n\t    Token Bucket (service %u): rate %.0f bytes/s, size %.0f bytes, peak %.0f bytes/s, min policed %u, max packet %u",
                      service, double(f[0]), double(f[1]), double(f[2]), m, M);
            } else if (ctx->verbose > 1) {
                PRINT("\n\t    Parameter %u (service %u), length %u", param, service, pwords * 4);
            }
        }
    }
    return true;
}

void print_integrity(dissect_context *ctx, cursor &v, const uint8_t *msg, unsigned msg_length)
{
    unsigned flags = v.u8();
    v.skip(1);
    uint8_t key[6];
    v.bytes(key, 6);
    uint64_t seq = v.be64();
    if (!v.ok())
        return;
    PRINT(": flags 0x%02x, key-id 0x%02x%02x%02x%02x%02x%02x, sequence %llu, digest ", flags, key[0], key[1], key[2],
          key[3], key[4], key[5], static_cast<unsigned long long>(seq));
    if (v.declared_left() != 16) {
        PRINT("(%u bytes, not HMAC-MD5)", v.declared_left());
        v.skip_rest();
        return;
    }
    const uint8_t *digest = v.span(16);
    if (digest == nullptr)
        return;
    static const char hex[] = "0123456789abcdef";
    char text[32];
    const uint8_t *d = get_span(digest, 16);
    for (unsigned i = 0; i < 16; ++i) {
        text[2 * i] = hex[d[i] >> 4];
        text[2 * i + 1] = hex[d[i] & 15];
    }
    print_text(ctx, text, 32);
    PRINT(" ");
    int result = CANT_CHECK_SIGNATURE;
    if (bytes_available(ctx, msg, msg_length) && msg_length <= sizeof message_copy) {
        // The digest was computed with the checksum field zero.
        get_bytes(message_copy, msg, msg_length);
        message_copy[2] = message_copy[3] = 0;
        snapend_scope scope(ctx, message_copy, message_copy + msg_length);
        result = verify_hmac_signature(ctx, message_copy, msg_length, message_copy + (digest - msg));
    }
    if (result == SIGNATURE_INVALID)
        PRINT(" ");
    PRINT("(%s)", value_name(signature_check_names, "Unknown", unsigned(result)));
}

// One object's contents; true when decoded.
// *stop: a marker was printed inside and the message ends.
bool print_object(dissect_context *ctx, unsigned cls, unsigned ctype, cursor &v, const uint8_t *msg,
                  unsigned msg_length, bool *stop)
{
    switch (cls) {
    case 1:
        return print_session(ctx, v, ctype);
    case 3: {
        unsigned width = ctype == 2 ? 16 : 4;
        if (ctype != 1 && ctype != 2)
            return false;
        const uint8_t *a = v.span(width);
        uint32_t lih = v.be32();
        if (!v.ok())
            return false;
        PRINT(": previous/next hop %s, logical interface handle 0x%08x", addr_text(ctx, a, width), lih);
        return true;
    }
    case 4:
        print_integrity(ctx, v, msg, msg_length);
        return true;
    case 5: {
        uint32_t refresh = v.be32();
        if (!v.ok())
            return false;
        PRINT(": refresh period %ums", refresh);
        return true;
    }
    case 6: {
        unsigned width = ctype == 2 ? 16 : 4;
        if (ctype != 1 && ctype != 2)
            return false;
        const uint8_t *a = v.span(width);
        unsigned flags = v.u8();
        unsigned code = v.u8();
        unsigned value = v.be16();
        if (!v.ok())
            return false;
        PRINT(": error node %s, flags 0x%02x, %s (%u), value %u", addr_text(ctx, a, width), flags,
              value_name(rsvp_error_names, "Unknown", code), code, value);
        return true;
    }
    case 8: {
        uint32_t word = v.be32();
        if (!v.ok())
            return false;
        PRINT(": %s (0x%02x)", value_name(rsvp_style_names, "Unknown", word & 0x1f), word & 0x1f);
        return true;
    }
    case 9:
    case 12:
        if (!print_intserv(ctx, v))
            *stop = true;
        return true;
    case 10:
    case 11:
        return print_sender(ctx, v, ctype);
    case 16: {
        uint32_t label = v.be32();
        if (!v.ok())
            return false;
        PRINT(": %u", label);
        return true;
    }
    case 19: {
        v.skip(2);
        unsigned l3pid = v.be16();
        if (!v.ok())
            return false;
        PRINT(": L3PID %s (0x%04x)", value_name(ethertype_names, "Unknown", l3pid), l3pid);
        return true;
    }
    case 20:
    case 21:
        if (!print_route_subobjects(ctx, v, cls == 21))
            *stop = true;
        return true;
    case 22: {
        uint32_t src = v.be32();
        uint32_t dst = v.be32();
        if (!v.ok())
            return false;
        PRINT(": %s, source instance 0x%08x, destination instance 0x%08x", ctype == 1 ? "Request" : "Ack", src, dst);
        return true;
    }
    case 23:
    case 24: {
        unsigned flags = v.u8();
        uint32_t epoch = v.be24();
        uint32_t id = v.be32();
        if (!v.ok())
            return false;
        PRINT(": flags 0x%02x, epoch %u, message id %u", flags, epoch, id);
        return true;
    }
    case 207: {
        if (ctype != 7)
            return false;
        unsigned setup = v.u8();
        unsigned hold = v.u8();
        unsigned flags = v.u8();
        unsigned name_length = v.u8();
        const uint8_t *name = v.span(name_length);
        if (!v.ok())
            return false;
        PRINT(": session name \"");
        print_counted_string(ctx, name, name_length, name + name_length);
        PRINT("\", setup priority %u, holding priority %u, Flags [%s]", setup, hold,
              flag_names(rsvp_session_attr_flag_names, "none", flags));
        v.skip_rest();
        return true;
    }
    default:
        return false;
    }
}

} // namespace

void print_rsvp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor whole = make_cursor(ctx, p, length);
    cursor c = whole;
    unsigned first = c.u8();
    unsigned type = c.u8();
    unsigned checksum = c.be16();
    unsigned ttl = c.u8();
    c.skip(1);
    unsigned rsvp_length = c.be16();
    PRINT("RSVP");
    if (print_truncated(ctx, c, trunc_name))
        return;
    unsigned version = first >> 4;
    PRINT("v%u, %s, ttl %u, length %u", version, value_name(rsvp_msg_names, "Unknown (%u)", type), ttl, rsvp_length);
    if (version != 1)
        return;
    if (rsvp_length < 8 || rsvp_length > length) {
        PRINT(" [bad length %u]", rsvp_length);
        if (rsvp_length < 8)
            return;
        rsvp_length = length;
    }
    if (ctx->verbose == 0)
        return;
    PRINT("\n\tFlags [%s], checksum 0x%04x", (first & 0x01) ? "Refresh reduction capable" : "none", checksum);
    if (checksum != 0 && whole.has(rsvp_length)) {
        checksum_vector range = {get_span(p, rsvp_length), int32_t(rsvp_length)};
        PRINT(internet_checksum(&range, 1) == 0 ? " (correct)" : " (incorrect)");
    }
    cursor objects = make_cursor(ctx, p + 8, rsvp_length - 8);
    while (!objects.empty()) {
        unsigned obj_length = objects.be16();
        unsigned cls = objects.u8();
        unsigned ctype = objects.u8();
        if (print_truncated(ctx, objects, trunc_name))
            return;
        PRINT("\n\t  %s (%u), class type %u, length %u", value_name(rsvp_class_names, "Unknown", cls), cls, ctype,
              obj_length);
        if (obj_length < 4 || (obj_length & 3) != 0) {
            PRINT(" [bad length %u]", obj_length);
            return;
        }
        cursor v = objects.sub(obj_length - 4);
        bool stop = false;
        bool decoded = print_object(ctx, cls, ctype, v, p, rsvp_length, &stop);
        if (stop || print_truncated(ctx, v, trunc_name))
            return;
        if (!decoded && ctx->verbose > 1)
            print_unknown_data(ctx, v.pos(), "\n\t    ", int(v.remaining()));
        if (print_truncated(ctx, objects, trunc_name))
            return;
    }
}
