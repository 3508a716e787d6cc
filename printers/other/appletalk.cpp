// AppleTalk (Inside AppleTalk, second edition): the datagram delivery
// protocol and the protocols it carries, and the AppleTalk address
// resolution protocol of EtherTalk.
//
// DDP long header, 13 bytes: hop count and datagram length (2: hops in bits
// 13-10, length in bits 9-0, counting the header), checksum (2, 0 when not
// computed), destination network (2), source network (2), destination node
// (1), source node (1), destination socket (1), source socket (1), DDP type
// (1).  The LocalTalk short header (length (2), destination socket,
// source socket, type) leaves the networks and nodes to the LAP header.
//
// DDP types decoded: 1 RTMP data (router's network (2), node id length in
// bits (1), node id, then routing tuples: network (2) and distance (1), or
// with the distance's top bit set an extended tuple of range start (2),
// distance (1), range end (2) and version 0x82), 2 NBP (function and tuple
// count (1), NBP id (1), tuples of network (2), node, socket, enumerator
// and three counted strings object, type and zone), 3 ATP (control (1):
// function in bits 7-6, XO, EOM, STS and the TRel timeout; bitmap or
// sequence (1); transaction id (2); user bytes (4)), 4 AEP (function (1),
// data), 5 RTMP request (function (1)), 6 ZIP (function (1), then by
// function: network lists, network and zone tuples, GetNetInfo with its
// flags, range, zone and multicast address).  ZIP's GetMyZone,
// GetZoneList and GetLocalZones ride in ATP to socket 6 with the function
// in the first user byte.
//
// AARP: hardware type (2), protocol type (2), hardware address length (1),
// protocol address length (1), function (2), then sender hardware and
// protocol addresses and target hardware and protocol addresses (Ethernet:
// 6 and 4, the protocol address a zero byte, network (2) and node (1)).
#include "printers/other/appletalk.h"

#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/other/l2_text.h"

namespace {

constexpr unsigned ddp_header_length = 13;

enum ddp_type : uint8_t {
    ddp_rtmp_data = 1,
    ddp_nbp = 2,
    ddp_atp = 3,
    ddp_aep = 4,
    ddp_rtmp_request = 5,
    ddp_zip = 6,
};

constexpr unsigned zip_socket = 6;

constexpr value_name_table nbp_function_names[] = {
    {1, "BrRq"}, {2, "LkUp"}, {3, "LkUp-Reply"}, {4, "FwdReq"}, {0, nullptr},
};

constexpr value_name_table atp_function_names[] = {
    {1, "TReq"},
    {2, "TResp"},
    {3, "TRel"},
    {0, nullptr},
};

constexpr value_name_table atp_flag_names[] = {
    {0x20, "XO"},
    {0x10, "EOM"},
    {0x08, "STS"},
    {0, nullptr},
};

// ATP version 2's release timer of exactly-once transactions.
constexpr value_name_table atp_release_timer_names[] = {
    {0, "30s"}, {1, "1min"}, {2, "2min"}, {3, "4min"}, {4, "8min"}, {0, nullptr},
};

constexpr value_name_table aep_function_names[] = {
    {1, "Request"},
    {2, "Reply"},
    {0, nullptr},
};

constexpr value_name_table rtmp_request_names[] = {
    {1, "Request"},
    {2, "Route Data Request (split horizon)"},
    {3, "Route Data Request (no split horizon)"},
    {0, nullptr},
};

enum zip_function : uint8_t {
    zip_query = 1,
    zip_reply = 2,
    zip_getnetinfo = 5,
    zip_getnetinfo_reply = 6,
    zip_notify = 7,
    zip_extended_reply = 8,
};

constexpr value_name_table zip_function_names[] = {
    {zip_query, "Query"},
    {zip_reply, "Reply"},
    {zip_getnetinfo, "GetNetInfo"},
    {zip_getnetinfo_reply, "GetNetInfo Reply"},
    {zip_notify, "Notify"},
    {zip_extended_reply, "Extended Reply"},
    {0, nullptr},
};

constexpr value_name_table zip_atp_function_names[] = {
    {7, "GetMyZone"},
    {8, "GetZoneList"},
    {9, "GetLocalZones"},
    {0, nullptr},
};

constexpr value_name_table zip_gni_flag_names[] = {
    {0x80, "zone invalid"},
    {0x40, "use broadcast"},
    {0x20, "only one zone"},
    {0, nullptr},
};

constexpr value_name_table aarp_function_names[] = {
    {1, "Request"},
    {2, "Response"},
    {3, "Probe"},
    {0, nullptr},
};

constexpr value_name_table aarp_hardware_names[] = {
    {1, "Ethernet"},
    {2, "Token Ring"},
    {0, nullptr},
};

// The DDP checksum: each byte after the checksum field is added, and the
// 16-bit sum rotated left by one; a sum of 0 is sent as 0xffff.
uint16_t ddp_checksum(const uint8_t *p, unsigned n)
{
    uint32_t sum = 0;
    for (unsigned i = 0; i < n; ++i) {
        sum = (sum + get_u8(p + i)) & 0xffff;
        sum = ((sum << 1) | (sum >> 15)) & 0xffff;
    }
    return sum == 0 ? 0xffff : uint16_t(sum);
}

// A counted (Pascal) string, as text; false with the cursor marked when
// the count runs past the element or the capture.
bool print_pascal(dissect_context *ctx, cursor &c)
{
    unsigned n = c.u8();
    if (!c.ok())
        return false;
    return print_cursor_text(ctx, c, n);
}

// ---- NBP

// One tuple: "net.node.socket, enumerator N: object:type@zone" at -v; the
// entity alone on the summary line.
bool print_nbp_tuple(dissect_context *ctx, cursor &c, bool address)
{
    unsigned net = c.be16();
    unsigned node = c.u8();
    unsigned socket = c.u8();
    unsigned enumerator = c.u8();
    if (!c.ok())
        return false;
    if (address) {
        PRINT(" %u", net);
        PRINT(".%u", node);
        PRINT(".%u", socket);
        PRINT(", enumerator %u:", enumerator);
    }
    PRINT(" \"");
    bool ok = print_pascal(ctx, c);
    if (ok) {
        PRINT(":");
        ok = print_pascal(ctx, c);
    }
    if (ok) {
        PRINT("@");
        ok = print_pascal(ctx, c);
    }
    PRINT("\"");
    return ok;
}

void print_nbp(dissect_context *ctx, cursor &c, unsigned length)
{
    unsigned control = c.u8();
    unsigned id = c.u8();
    if (print_truncated(ctx, c, "nbp", marker_tight))
        return;
    unsigned function = control >> 4;
    unsigned count = control & 0x0f;
    PRINT("NBP %s", value_name(nbp_function_names, "Unknown (%u)", function));
    PRINT(", id %u", id);
    PRINT(", %u tuple", count);
    if (count != 1)
        PRINT("s");
    if (value_name_or_null(nbp_function_names, function) == nullptr) {
        PRINT(", length %u", length);
        print_undecoded(ctx, c, "\n\t  ");
        return;
    }
    if (ctx->verbose == 0) {
        // The entity a request looks up, or the one name a reply gives.
        if (count == 1) {
            if (!print_nbp_tuple(ctx, c, false)) {
                print_truncated(ctx, c, "nbp");
                return;
            }
        }
        PRINT(", length %u", length);
        if (count != 1 || c.empty())
            return;
        PRINT(" [%u bytes after the tuple]", c.declared_left());
        return;
    }
    PRINT(", length %u", length);
    for (unsigned i = 0; i < count; ++i) {
        PRINT("\n\t  Tuple %u:", i + 1);
        if (!print_nbp_tuple(ctx, c, true)) {
            print_truncated(ctx, c, "nbp");
            return;
        }
    }
    if (!c.empty())
        PRINT("\n\t  [%u bytes after the tuples]", c.declared_left());
}

// ---- ZIP

void print_zip_atp_request(dissect_context *ctx, unsigned function, unsigned start)
{
    PRINT(": ZIP %s", value_name(zip_atp_function_names, "Unknown (%u)", function));
    if (function != 7)
        PRINT(", start index %u", start);
}

// A zone list in an ATP response from the zone information socket: last
// flag in the first user byte, zone count in the last two.
void print_zip_atp_summary(dissect_context *ctx, uint32_t user)
{
    unsigned count = user & 0xffff;
    PRINT(": ZIP zone list, %u zone", count);
    if (count != 1)
        PRINT("s");
    if ((user >> 24) != 0)
        PRINT(", last");
}

void print_zip_atp_zones(dissect_context *ctx, cursor &c, uint32_t user)
{
    unsigned count = user & 0xffff;
    if (ctx->verbose == 0) {
        c.skip_rest();
        return;
    }
    for (unsigned i = 0; i < count; ++i) {
        PRINT("\n\t  Zone \"");
        bool ok = print_pascal(ctx, c);
        PRINT("\"");
        if (!ok)
            return;
    }
}

// Network and zone tuples of a Reply or Extended Reply.
void print_zip_zones(dissect_context *ctx, cursor &c)
{
    while (!c.empty()) {
        unsigned net = c.be16();
        if (!c.ok())
            return;
        PRINT("\n\t  Network %u: \"", net);
        bool ok = print_pascal(ctx, c);
        PRINT("\"");
        if (!ok)
            return;
    }
}

void print_zip_multicast(dissect_context *ctx, cursor &c)
{
    unsigned n = c.u8();
    if (!c.ok())
        return;
    PRINT("\n\t  Multicast address ");
    if (n == 6) {
        const uint8_t *mac = c.span(6);
        if (mac != nullptr)
            PRINT("%s", mac48_to_name(ctx, mac));
        return;
    }
    print_cursor_hex(ctx, c, n);
}

void print_zip(dissect_context *ctx, cursor &c, unsigned length)
{
    unsigned function = c.u8();
    if (print_truncated(ctx, c, "zip", marker_tight))
        return;
    PRINT("ZIP %s", value_name(zip_function_names, "Unknown (%u)", function));
    switch (function) {
        case zip_query: {
            unsigned count = c.u8();
            if (print_truncated(ctx, c, "zip"))
                return;
            PRINT(", %u network", count);
            PRINT(count == 1 ? ", length %u" : "s, length %u", length);
            if (ctx->verbose == 0)
                return;
            for (unsigned i = 0; i < count; ++i) {
                unsigned net = c.be16();
                if (!c.ok())
                    break;
                PRINT("\n\t  Network %u", net);
            }
            break;
        }
        case zip_reply:
        case zip_extended_reply: {
            // A Reply counts its tuples; an Extended Reply the zones of the
            // network, which may take several packets.
            unsigned count = c.u8();
            if (print_truncated(ctx, c, "zip"))
                return;
            PRINT(", %u", count);
            PRINT(function == zip_reply ? " networks, length %u" : " zones, length %u", length);
            if (ctx->verbose == 0)
                return;
            print_zip_zones(ctx, c);
            break;
        }
        case zip_getnetinfo: {
            c.skip(5); // flags and the range, zero in a request
            if (print_truncated(ctx, c, "zip"))
                return;
            PRINT(", zone \"");
            bool ok = print_pascal(ctx, c);
            PRINT("\"");
            if (!ok)
                break;
            PRINT(", length %u", length);
            return;
        }
        case zip_getnetinfo_reply:
        case zip_notify: {
            unsigned flags = c.u8();
            unsigned first = c.be16();
            unsigned last = c.be16();
            if (print_truncated(ctx, c, "zip"))
                return;
            if (function == zip_getnetinfo_reply) {
                PRINT(", range %u", first);
                PRINT("-%u", last);
            }
            PRINT(", flags [%s], %s \"", flag_names(zip_gni_flag_names, "none", flags),
                  function == zip_notify ? "old zone" : "zone");
            bool ok = print_pascal(ctx, c);
            PRINT("\"");
            if (!ok)
                break;
            PRINT(", length %u", length);
            if (ctx->verbose == 0)
                return;
            print_zip_multicast(ctx, c);
            // A reply to a request for an invalid zone names the default zone;
            // a Notify names the new zone.
            if (c.ok() && !c.empty()) {
                PRINT("\n\t  %s zone \"", function == zip_notify ? "New" : "Default");
                print_pascal(ctx, c);
                PRINT("\"");
            }
            break;
        }
        default:
            PRINT(", length %u", length);
            print_undecoded(ctx, c, "\n\t  ");
            return;
    }
    print_truncated(ctx, c, "zip");
}

// ---- ATP

void print_atp(dissect_context *ctx, cursor &c, unsigned length, unsigned dst_socket, unsigned src_socket)
{
    unsigned control = c.u8();
    unsigned bitmap = c.u8();
    unsigned tid = c.be16();
    uint32_t user = c.be32();
    if (print_truncated(ctx, c, "atp", marker_tight))
        return;
    unsigned function = control >> 6;
    unsigned flags = control & 0x38;
    PRINT("ATP %s", value_name(atp_function_names, "Unknown (%u)", function));
    PRINT(", tid %u", tid);
    if (function == 1)
        PRINT(", bitmap 0x%02x", bitmap);
    else if (function == 2)
        PRINT(", seq %u", bitmap);
    PRINT(", flags [%s]", flag_names(atp_flag_names, "none", flags));
    bool zip_reply = function == 2 && src_socket == zip_socket;
    if (function == 1 && dst_socket == zip_socket && (user >> 24) >= 7 && (user >> 24) <= 9)
        print_zip_atp_request(ctx, user >> 24, user & 0xffff);
    else if (zip_reply)
        print_zip_atp_summary(ctx, user);
    PRINT(", length %u", length);
    if (zip_reply) {
        if (ctx->verbose)
            PRINT("\n\t  user bytes 0x%08x", user);
        print_zip_atp_zones(ctx, c, user);
        print_truncated(ctx, c, "zip");
        return;
    }
    if (ctx->verbose == 0)
        return;
    PRINT("\n\t  user bytes 0x%08x", user);
    if (function == 1 && (control & 0x20) != 0)
        PRINT(", release timer %s", value_name(atp_release_timer_names, "Unknown (%u)", control & 0x07));
    if (!c.empty())
        PRINT(", data %u bytes", c.declared_left());
    print_undecoded(ctx, c, "\n\t  ");
}

// ---- RTMP

void print_rtmp_data(dissect_context *ctx, cursor &c, unsigned length)
{
    unsigned net = c.be16();
    unsigned id_bits = c.u8();
    if (print_truncated(ctx, c, "rtmp", marker_tight))
        return;
    if (id_bits != 8) {
        PRINT("RTMP Data, router network %u, node id length %u [bad length %u]", net, id_bits, id_bits);
        return;
    }
    unsigned node = c.u8();
    if (print_truncated(ctx, c, "rtmp"))
        return;
    PRINT("RTMP Data, router %u", net);
    PRINT(".%u", node);
    PRINT(", length %u", length);
    if (ctx->verbose == 0)
        return;
    // On a non-extended network the header ends in two zero bytes and
    // the version, 0x82; on an extended one the first tuple is the
    // router's own range.
    if (c.peek_be16() == 0 && c.peek_u8(2) == 0x82) {
        c.skip(3);
        PRINT("\n\t  Non-extended network, version 0x82");
    }
    while (!c.empty()) {
        unsigned first = c.be16();
        unsigned distance = c.u8();
        if (!c.ok())
            break;
        if ((distance & 0x80) == 0) {
            PRINT("\n\t  Network %u", first);
            PRINT(", distance %u", distance);
            continue;
        }
        unsigned last = c.be16();
        unsigned version = c.u8();
        if (!c.ok())
            break;
        PRINT("\n\t  Network range %u", first);
        PRINT("-%u", last);
        PRINT(", distance %u", distance & 0x7f);
        if (version != 0x82)
            PRINT(", version 0x%02x", version);
    }
    print_truncated(ctx, c, "rtmp");
}

void print_rtmp_request(dissect_context *ctx, cursor &c, unsigned length)
{
    unsigned function = c.u8();
    if (print_truncated(ctx, c, "rtmp", marker_tight))
        return;
    PRINT("RTMP %s", value_name(rtmp_request_names, "Unknown (%u)", function));
    PRINT(", length %u", length);
}

void print_aep(dissect_context *ctx, cursor &c, unsigned length)
{
    unsigned function = c.u8();
    if (print_truncated(ctx, c, "aep", marker_tight))
        return;
    PRINT("AEP %s", value_name(aep_function_names, "Unknown (%u)", function));
    PRINT(", length %u", length);
    print_undecoded(ctx, c, "\n\t  ");
}

// net.node.socket
void print_ddp_address(dissect_context *ctx, unsigned net, unsigned node, unsigned socket)
{
    PRINT("%u", net);
    PRINT(".%u", node);
    PRINT(".%u", socket);
}

// The datagram after its header, by DDP type.
void print_ddp_body(dissect_context *ctx, cursor &c, unsigned type, unsigned length, unsigned dst_socket,
                    unsigned src_socket)
{
    switch (type) {
        case ddp_rtmp_data: print_rtmp_data(ctx, c, length); return;
        case ddp_nbp: print_nbp(ctx, c, length); return;
        case ddp_atp: print_atp(ctx, c, length, dst_socket, src_socket); return;
        case ddp_aep: print_aep(ctx, c, length); return;
        case ddp_rtmp_request: print_rtmp_request(ctx, c, length); return;
        case ddp_zip: print_zip(ctx, c, length); return;
        default:
            PRINT("ddp %u", type);
            PRINT(", length %u", length);
            print_default_dump(ctx, c.pos(), c.remaining());
            return;
    }
}

} // namespace

void print_atalk_ddp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    unsigned hops_length = c.be16();
    unsigned checksum = c.be16();
    unsigned dst_net = c.be16();
    unsigned src_net = c.be16();
    unsigned dst_node = c.u8();
    unsigned src_node = c.u8();
    unsigned dst_socket = c.u8();
    unsigned src_socket = c.u8();
    unsigned type = c.u8();
    if (print_truncated(ctx, c, "ddp"))
        return;
    print_ddp_address(ctx, src_net, src_node, src_socket);
    PRINT(" > ");
    print_ddp_address(ctx, dst_net, dst_node, dst_socket);
    PRINT(": ");
    unsigned ddp_length = hops_length & 0x3ff;
    if (ddp_length < ddp_header_length || ddp_length > length) {
        PRINT("ddp %u, length %u [bad length %u]", type, length, ddp_length);
        return;
    }
    if (ctx->verbose) {
        PRINT("(hops %u, ", (hops_length >> 10) & 0x0f);
        if (checksum == 0)
            PRINT("no checksum) ");
        else if (ctx->no_checksum || !bytes_available(ctx, p + 4, ddp_length - 4))
            PRINT("checksum 0x%04x) ", checksum);
        else {
            uint16_t computed = ddp_checksum(get_span(p + 4, ddp_length - 4), ddp_length - 4);
            if (computed == checksum)
                PRINT("checksum 0x%04x [correct]) ", checksum);
            else
                PRINT("checksum 0x%04x [incorrect (-> 0x%04x)]) ", checksum, computed);
        }
    }
    cursor body = c.sub(ddp_length - ddp_header_length);
    print_ddp_body(ctx, body, type, ddp_length, dst_socket, src_socket);
}

void print_atalk_short_ddp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned dst_node,
                           unsigned src_node)
{
    cursor c = make_cursor(ctx, p, length);
    unsigned ddp_length = c.be16() & 0x3ff;
    unsigned dst_socket = c.u8();
    unsigned src_socket = c.u8();
    unsigned type = c.u8();
    if (print_truncated(ctx, c, "sddp"))
        return;
    PRINT("%u", src_node);
    PRINT(".%u > ", src_socket);
    PRINT("%u", dst_node);
    PRINT(".%u: ", dst_socket);
    constexpr unsigned short_header_length = 5;
    if (ddp_length < short_header_length || ddp_length > length) {
        PRINT("ddp %u, length %u [bad length %u]", type, length, ddp_length);
        return;
    }
    cursor body = c.sub(ddp_length - short_header_length);
    print_ddp_body(ctx, body, type, ddp_length, dst_socket, src_socket);
}

namespace {

// A protocol address: a reserved byte, network (2), node (1).
bool print_aarp_address(dissect_context *ctx, cursor &c, unsigned hw_length, unsigned proto_length)
{
    const uint8_t *hw = c.span(hw_length);
    c.skip(1);
    unsigned net = c.be16();
    unsigned node = c.u8();
    if (!c.ok())
        return false;
    PRINT("%u", net);
    PRINT(".%u (", node);
    if (hw_length == 6)
        PRINT("%s", mac48_to_name(ctx, hw));
    else
        for (unsigned i = 0; i < hw_length; ++i)
            PRINT("%s%02x", i == 0 ? "" : ":", get_u8(hw + i));
    PRINT(")");
    (void)proto_length;
    return true;
}

} // namespace

void print_aarp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    unsigned hw_type = c.be16();
    unsigned proto_type = c.be16();
    unsigned hw_length = c.u8();
    unsigned proto_length = c.u8();
    unsigned function = c.be16();
    if (print_truncated(ctx, c, "aarp"))
        return;
    PRINT("AARP %s", value_name(aarp_function_names, "Unknown (%u)", function));
    if (proto_type != 0x809b || proto_length != 4 || hw_length == 0 || hw_length > 16) {
        PRINT(", hardware %s (%u), protocol 0x%04x, address lengths %u/%u, length %u",
              value_name(aarp_hardware_names, "Unknown", hw_type), hw_type, proto_type, hw_length, proto_length,
              length);
        print_undecoded(ctx, c, "\n\t  ");
        return;
    }
    cursor sender = c;
    // Request and probe ask who has the target (a probe's target is the
    // address the sender would take); a response answers with the sender.
    c.skip(hw_length + proto_length);
    cursor target = c;
    c.skip(hw_length + proto_length);
    if (print_truncated(ctx, c, "aarp"))
        return;
    PRINT(", ");
    if (function == 2) {
        print_aarp_address(ctx, sender, hw_length, proto_length);
        PRINT(" is-at, to ");
        print_aarp_address(ctx, target, hw_length, proto_length);
    } else {
        PRINT("who-has ");
        print_aarp_address(ctx, target, hw_length, proto_length);
        PRINT(" tell ");
        print_aarp_address(ctx, sender, hw_length, proto_length);
    }
    PRINT(", length %u", length);
    if (ctx->verbose)
        PRINT("\n\t  hardware %s (%u), protocol AppleTalk (0x809b)",
              value_name(aarp_hardware_names, "Unknown", hw_type), hw_type);
}
