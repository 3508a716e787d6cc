// EGP, the exterior gateway protocol (RFC 904), IP protocol 8.
//
// Header, 10 bytes: version (1, 2), type (1), code (1), status (1),
// checksum (2, the internet sum over the message), autonomous system (2),
// sequence number (2).  Bodies by type:
//   Neighbor Acquisition (3): hello interval (2) and poll interval (2) with
//     the request and confirm codes.
//   Neighbor Reachability (5): none (hello and I-H-U).
//   Poll (2): reserved (2), source network (4).
//   Update (1): interior gateway count (1), exterior gateway count (1),
//     source network (4), then per gateway: its address within the source
//     network (the host part: 3, 2 or 1 bytes for a class A, B or C
//     network), distance count (1), and per distance: distance (1), network
//     count (1), networks (1, 2 or 3 bytes each by their class).
//   Error (8): reason (2), the first 10 bytes of the message in error.
#include "printers/other/egp.h"

#include "checksum/checksum.h"
#include "dissect/cursor.h"
#include "names/names.h"

namespace {

constexpr value_name_table egp_type_names[] = {
    {1, "Update"},
    {2, "Poll"},
    {3, "Neighbor Acquisition"},
    {5, "Neighbor Reachability"},
    {8, "Error"},
    {0, nullptr},
};

constexpr value_name_table acquisition_code_names[] = {
    {0, "Request"},
    {1, "Confirm"},
    {2, "Refuse"},
    {3, "Cease"},
    {4, "Cease-ack"},
    {0, nullptr},
};

constexpr value_name_table acquisition_status_names[] = {
    {0, "unspecified"},
    {1, "active mode"},
    {2, "passive mode"},
    {3, "insufficient resources"},
    {4, "administratively prohibited"},
    {5, "going down"},
    {6, "parameter problem"},
    {7, "protocol violation"},
    {0, nullptr},
};

constexpr value_name_table reachability_code_names[] = {
    {0, "Hello"},
    {1, "I-H-U"},
    {0, nullptr},
};

constexpr value_name_table reachability_status_names[] = {
    {0, "indeterminate"},
    {1, "up"},
    {2, "down"},
    {0, nullptr},
};

constexpr value_name_table error_reason_names[] = {
    {0, "unspecified"},
    {1, "bad EGP header format"},
    {2, "bad EGP data field format"},
    {3, "reachability info unavailable"},
    {4, "excessive polling rate"},
    {5, "no response"},
    {0, nullptr},
};

enum : uint8_t { EGP_UPDATE = 1, EGP_POLL = 2, EGP_ACQUIRE = 3, EGP_REACH = 5, EGP_ERROR = 8 };

// The bytes of a network number by its class: A 1, B 2, C 3.
unsigned network_bytes(unsigned first)
{
    return first < 128 ? 1 : first < 192 ? 2 : 3;
}

// A network number of 1 to 3 bytes, as a dotted quad.
bool read_network(cursor &c, uint8_t out[4])
{
    out[0] = c.u8();
    unsigned n = network_bytes(out[0]);
    out[1] = n > 1 ? c.u8() : 0;
    out[2] = n > 2 ? c.u8() : 0;
    out[3] = 0;
    return c.ok();
}

void print_quad(dissect_context *ctx, const uint8_t a[4])
{
    PRINT("%u.%u.%u.%u", unsigned(a[0]), unsigned(a[1]), unsigned(a[2]), unsigned(a[3]));
}

bool print_update(dissect_context *ctx, cursor &c, unsigned status)
{
    unsigned interior = c.u8();
    unsigned exterior = c.u8();
    const uint8_t *source = c.span(4);
    if (print_truncated(ctx, c, "egp"))
        return false;
    PRINT("\n\t%s%s, source net %s, %u interior, %u exterior gateways",
          value_name(reachability_status_names, "Unknown (%u)", status & 0x7f), (status & 0x80) != 0 ? ", unsolicited" : "",
          ipv4_to_name(ctx, source), interior, exterior);
    unsigned host_bytes = 4 - network_bytes(get_u8(source));
    for (unsigned g = 0; g < interior + exterior; ++g) {
        uint8_t gateway[4];
        get_bytes(gateway, source, 4);
        for (unsigned i = 4 - host_bytes; i < 4; ++i)
            gateway[i] = c.u8();
        unsigned distances = c.u8();
        if (print_truncated(ctx, c, "egp"))
            return false;
        PRINT("\n\t  %s gateway ", g < interior ? "interior" : "exterior");
        print_quad(ctx, gateway);
        PRINT(", %u distances", distances);
        for (unsigned d = 0; d < distances; ++d) {
            unsigned distance = c.u8();
            unsigned nets = c.u8();
            if (print_truncated(ctx, c, "egp"))
                return false;
            PRINT("\n\t    distance %u, %u nets:", distance, nets);
            for (unsigned n = 0; n < nets; ++n) {
                uint8_t net[4];
                if (!read_network(c, net))
                    return !print_truncated(ctx, c, "egp");
                PRINT(" ");
                print_quad(ctx, net);
            }
        }
    }
    return true;
}

} // namespace

void print_egp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    const cursor whole = c;
    unsigned version = c.u8();
    unsigned type = c.u8();
    unsigned code = c.u8();
    unsigned status = c.u8();
    unsigned checksum = c.be16();
    unsigned as = c.be16();
    unsigned sequence = c.be16();
    if (print_truncated(ctx, c, "egp"))
        return;
    PRINT("EGPv%u, AS %u, seq %u, %s", version, as, sequence, value_name(egp_type_names, "Unknown (%u)", type));
    if (type == EGP_ACQUIRE)
        PRINT(" %s", value_name(acquisition_code_names, "Unknown (%u)", code));
    else if (type == EGP_REACH)
        PRINT(" %s", value_name(reachability_code_names, "Unknown (%u)", code));
    PRINT(", length %u", length);
    if (ctx->verbose == 0)
        return;
    PRINT("\n\tchecksum 0x%04x", checksum);
    if (whole.has(length)) {
        checksum_vector range = {get_span(p, length), int32_t(length)};
        PRINT(internet_checksum(&range, 1) == 0 ? " (correct)" : " (incorrect)");
    }
    if (version != 2)
        return;
    switch (type) {
    case EGP_ACQUIRE:
        if (code == 2 || code == 3 || code == 4) {
            PRINT(", status %s (%u)", value_name(acquisition_status_names, "Unknown", status), status);
        } else {
            unsigned hello = c.be16();
            unsigned poll = c.be16();
            if (print_truncated(ctx, c, "egp"))
                return;
            PRINT("\n\thello interval %us, poll interval %us", hello, poll);
        }
        break;
    case EGP_REACH:
        PRINT(", status %s (%u)", value_name(reachability_status_names, "Unknown", status), status);
        break;
    case EGP_POLL: {
        c.skip(2);
        const uint8_t *source = c.span(4);
        if (print_truncated(ctx, c, "egp"))
            return;
        PRINT(", status %s (%u)\n\tsource net %s", value_name(reachability_status_names, "Unknown", status), status,
              ipv4_to_name(ctx, source));
        break;
    }
    case EGP_UPDATE:
        print_update(ctx, c, status);
        break;
    case EGP_ERROR: {
        unsigned reason = c.u8();
        reason = (reason << 8) | c.u8();
        if (print_truncated(ctx, c, "egp"))
            return;
        PRINT(", status %s (%u)\n\treason %s (%u)", value_name(reachability_status_names, "Unknown", status & 0x7f),
              status, value_name(error_reason_names, "Unknown", reason), reason);
        if (ctx->verbose > 1 && c.has(c.declared_left()) && !c.empty())
            print_unknown_data(ctx, c.pos(), "\n\t  ", int(c.declared_left()));
        break;
    }
    default:
        if (ctx->verbose > 1 && c.has(c.declared_left()) && !c.empty())
            print_unknown_data(ctx, c.pos(), "\n\t  ", int(c.declared_left()));
        break;
    }
}
