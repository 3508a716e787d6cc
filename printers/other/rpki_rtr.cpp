// The RPKI to router protocol (RFC 6810, version 1 in RFC 8210; TCP port
// 323): a stream of PDUs with an 8-byte header: version (1), PDU type (1),
// session id or error code (2), length (4) counting the header.  Bodies:
//   0 Serial Notify, 1 Serial Query: serial number (4).
//   2 Reset Query, 3 Cache Response, 8 Cache Reset: none.
//   4 IPv4 Prefix, 6 IPv6 Prefix: flags (1, announce), prefix length (1),
//     max length (1), zero (1), prefix (4 / 16), AS (4).
//   7 End of Data: serial (4); version 1 adds the refresh, retry and
//     expire intervals (4 each).
//   9 Router Key (version 1): SKI (20), AS (4), subject public key info.
//   10 Error Report: length of the erroneous PDU (4), the PDU, length of
//     the text (4), the UTF-8 text.
#include "printers/other/rpki_rtr.h"

#include "dissect/cursor.h"
#include "names/names.h"

#include <arpa/inet.h>

namespace {

constexpr value_name_table rpki_pdu_names[] = {
    {0, "Serial Notify"},
    {1, "Serial Query"},
    {2, "Reset Query"},
    {3, "Cache Response"},
    {4, "IPv4 Prefix"},
    {6, "IPv6 Prefix"},
    {7, "End of Data"},
    {8, "Cache Reset"},
    {9, "Router Key"},
    {10, "Error Report"},
    {0, nullptr},
};

constexpr value_name_table rpki_error_names[] = {
    {0, "Corrupt Data"},
    {1, "Internal Error"},
    {2, "No Data Available"},
    {3, "Invalid Request"},
    {4, "Unsupported Protocol Version"},
    {5, "Unsupported PDU Type"},
    {6, "Withdrawal of Unknown Record"},
    {7, "Duplicate Announcement Received"},
    {8, "Unexpected Protocol Version"},
    {0, nullptr},
};

constexpr const char *trunc_name = "RPKI-RTR";

// One PDU's body; false ends the stream (a marker was printed).
bool print_body(dissect_context *ctx, unsigned version, unsigned type, cursor &v, unsigned depth);

// A PDU from its header; false ends the stream.
bool print_pdu(dissect_context *ctx, cursor &c, unsigned depth)
{
    unsigned version = c.u8();
    unsigned type = c.u8();
    unsigned session = c.be16();
    uint32_t pdu_length = c.be32();
    if (print_truncated(ctx, c, trunc_name))
        return false;
    const char *indent = depth == 0 ? "\n\t  " : "\n\t      ";
    PRINT("%s%s (%u), version %u, length %u", indent, value_name(rpki_pdu_names, "Unknown", type), type, version,
          pdu_length);
    if (type == 10)
        PRINT(", error %s (%u)", value_name(rpki_error_names, "Unknown", session), session);
    else if (type != 2 && type != 4 && type != 6 && type != 8 && type != 9)
        PRINT(", session id %u", session);
    if (pdu_length < 8) {
        PRINT(" [bad length %u]", pdu_length);
        return false;
    }
    cursor v = c.sub(pdu_length - 8);
    if (!print_body(ctx, version, type, v, depth))
        return false;
    return !print_truncated(ctx, v, trunc_name) && !print_truncated(ctx, c, trunc_name);
}

bool print_body(dissect_context *ctx, unsigned version, unsigned type, cursor &v, unsigned depth)
{
    switch (type) {
    case 0:
    case 1: {
        uint32_t serial = v.be32();
        if (v.ok())
            PRINT(", serial %u", serial);
        return true;
    }
    case 4:
    case 6: {
        unsigned flags = v.u8();
        unsigned plen = v.u8();
        unsigned maxlen = v.u8();
        v.skip(1);
        uint8_t prefix[16] = {};
        v.bytes(prefix, type == 4 ? 4 : 16);
        uint32_t as = v.be32();
        if (!v.ok())
            return true;
        char text[INET6_ADDRSTRLEN];
        inet_ntop(type == 4 ? AF_INET : AF_INET6, prefix, text, sizeof text);
        PRINT(": %s %s/%u-%u, AS %u", (flags & 1) ? "announce" : "withdraw", text, plen, maxlen, as);
        return true;
    }
    case 7: {
        uint32_t serial = v.be32();
        if (!v.ok())
            return true;
        PRINT(", serial %u", serial);
        if (version >= 1 && v.declared_left() >= 12) {
            uint32_t refresh = v.be32(), retry = v.be32(), expire = v.be32();
            if (v.ok())
                PRINT(", refresh %us, retry %us, expire %us", refresh, retry, expire);
        }
        return true;
    }
    case 9: {
        uint8_t ski[20];
        v.bytes(ski, 20);
        uint32_t as = v.be32();
        if (!v.ok())
            return true;
        PRINT(": AS %u, SKI ", as);
        for (uint8_t b : ski)
            PRINT("%02x", b);
        PRINT(", key info %u bytes", v.declared_left());
        v.skip_rest();
        return true;
    }
    case 10: {
        uint32_t inner = v.be32();
        if (!v.ok())
            return true;
        if (inner > v.declared_left()) {
            PRINT(" [bad encapsulated length %u]", inner);
            v.skip_rest();
            return true;
        }
        if (inner >= 8 && depth == 0) {
            cursor pdu = v.sub(inner);
            PRINT("\n\t    erroneous PDU:");
            if (!print_pdu(ctx, pdu, depth + 1))
                return false;
        } else {
            v.skip(inner);
        }
        uint32_t text_length = v.be32();
        if (!v.ok())
            return true;
        if (text_length > v.declared_left()) {
            PRINT(" [bad text length %u]", text_length);
            v.skip_rest();
            return true;
        }
        const uint8_t *text = v.span(text_length);
        if (text == nullptr)
            return true;
        if (text_length > 0) {
            PRINT("\n\t    text \"");
            print_counted_string(ctx, text, text_length, text + text_length);
            PRINT("\"");
        }
        return true;
    }
    default:
        if (ctx->verbose > 1)
            print_unknown_data(ctx, v.pos(), "\n\t    ", int(v.remaining()));
        v.skip_rest();
        return true;
    }
}

} // namespace

void print_rpki_rtr(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    PRINT(": RPKI-RTR");
    cursor c = make_cursor(ctx, p, length);
    if (ctx->verbose == 0) {
        // The summary: the PDU types in order, a run of one type as "xN".
        unsigned last = 256, run = 0;
        bool first = true;
        auto flush = [&]() {
            if (run == 0)
                return;
            PRINT("%s %s", first ? "" : ",", value_name(rpki_pdu_names, "Unknown (%u)", last));
            if (run > 1)
                PRINT(" x%u", run);
            first = false;
        };
        while (!c.empty()) {
            c.skip(1);
            unsigned type = c.u8();
            c.skip(2);
            uint32_t pdu_length = c.be32();
            if (!c.ok())
                break;
            if (type != last) {
                flush();
                last = type;
                run = 0;
            }
            ++run;
            if (pdu_length < 8) {
                flush();
                PRINT(" [bad length %u]", pdu_length);
                return;
            }
            c.skip(pdu_length - 8);
        }
        flush();
        print_truncated(ctx, c, trunc_name);
        return;
    }
    while (!c.empty())
        if (!print_pdu(ctx, c, 0))
            return;
}
