// UDP (RFC 768) over IPv4 and IPv6, its checksum (RFC 768, RFC 8200 for
// IPv6), and the hand-off of the payload to an application printer chosen
// by -T or by port.
//
// Header, 8 bytes, big-endian: source port (0-1), destination port (2-3),
// length of header and payload (4-5), checksum (6-7).  The checksum covers
// a pseudo-header of the IP addresses, the protocol and the UDP length; a
// zero field over IPv4 means the sender computed none.
//
// Before the port table two payloads are recognised by their contents: an
// RPC message to or from the NFS port, and an AppleTalk DDP datagram behind
// a LocalTalk header on the kip port ranges.
#include "printers/printers.h"

#include "checksum/checksum.h"
#include "dissect/compose.h"
#include "dissect/table_index.h"
#include "names/names.h"
#include "printers/application/bootp.h"
#include "printers/application/dhcp6.h"
#include "printers/application/l2tp.h"
#include "printers/application/ldp.h"
#include "printers/application/netbios.h"
#include "printers/application/netflow.h"
#include "printers/application/ntp.h"
#include "printers/application/quic.h"
#include "printers/application/radius.h"
#include "printers/application/ripng.h"
#include "printers/application/rx.h"
#include "printers/application/sflow.h"
#include "printers/application/snmp.h"
#include "printers/application/sunrpc_nfs.h"
#include "printers/application/tftp.h"
#include "printers/application/timed.h"
#include "printers/application/tls.h"
#include "printers/other/ahcp.h"
#include "printers/other/aodv.h"
#include "printers/other/autorp.h"
#include "printers/other/babel.h"
#include "printers/other/bfd.h"
#include "printers/other/hsrp.h"
#include "printers/application/flow_export.h"
#include "printers/other/isakmp.h"
#include "printers/other/kerberos.h"
#include "printers/other/llap.h"
#include "printers/other/lmp.h"
#include "printers/other/lspping.h"
#include "printers/other/lwapp.h"
#include "printers/other/lwres.h"
#include "printers/other/mobileip.h"
#include "printers/other/olsr.h"
#include "printers/other/otv.h"
#include "printers/other/pgm.h"
#include "printers/other/rip.h"
#include "printers/other/syslog.h"
#include "printers/other/vqp.h"
#include "printers/other/ptp.h"
#include "printers/other/vxlan_geneve.h"
#include "printers/other/wb.h"
#include "printers/other/zephyr.h"
#include "printers/transport/rtp.h"

#include <array>

namespace {

constexpr unsigned udp_header_length = 8;
constexpr unsigned ipv4_header_length = 20;
constexpr unsigned ipv6_header_length = 40;
constexpr uint8_t IPPROTO_UDP_NUMBER = 17;
constexpr uint16_t NFS_PORT = 2049;

// What a payload printer is given: everything the rows below hand on.
struct udp_payload {
    const uint8_t *udp;       // the UDP header
    const uint8_t *payload;   // first byte after it
    unsigned length;          // payload length
    const uint8_t *ip;        // the IPv4 or IPv6 header
    const uint8_t *data_end;  // end of the datagram's captured bytes
    uint16_t sport;
    uint16_t dport;
    int ipv6;                 // 1 when ip is an IPv6 header
};

using udp_payload_printer = void (*)(dissect_context *ctx, const udp_payload *u);

// Adapters from the row's arguments to each printer's own.
template <void (*F)(dissect_context *, const uint8_t *)>
void payload_only(dissect_context *ctx, const udp_payload *u)
{
    F(ctx, u->payload);
}

template <void (*F)(dissect_context *, const uint8_t *, unsigned)>
void payload_only_length(dissect_context *ctx, const udp_payload *u)
{
    F(ctx, u->payload, u->length);
}

template <void (*F)(dissect_context *, const uint8_t *, unsigned, const uint8_t *)>
void with_ip_header(dissect_context *ctx, const udp_payload *u)
{
    F(ctx, u->payload, u->length, u->ip);
}

template <void (*F)(dissect_context *, const uint8_t *, unsigned, int)>
void with_ipv6_flag(dissect_context *ctx, const udp_payload *u)
{
    F(ctx, u->payload, u->length, u->ipv6);
}

void udp_dns(dissect_context *ctx, const udp_payload *u)
{
    print_dns(ctx, u->payload, u->length, 0);
}

void udp_mdns(dissect_context *ctx, const udp_payload *u)
{
    print_dns(ctx, u->payload, u->length, 1);
}

void udp_timed(dissect_context *ctx, const udp_payload *u)
{
    print_timed(ctx, u->payload);
}

void udp_vat(dissect_context *ctx, const udp_payload *u)
{
    print_vat(ctx, u->payload, u->udp);
}

void udp_rtp(dissect_context *ctx, const udp_payload *u)
{
    print_rtp(ctx, u->payload, u->length, u->udp);
}

// A compound RTCP datagram: one packet after another up to the end.
void udp_rtcp(dissect_context *ctx, const udp_payload *u)
{
    const uint8_t *cp = u->payload;
    while (cp < u->data_end)
        cp = print_rtcp(ctx, cp, u->data_end);
}

// -T rpc: a call goes to the port-mapper call printer, anything else (also
// a message too short to say) to the NFS reply printer; both print their
// own addresses.
void udp_rpc(dissect_context *ctx, const udp_payload *u)
{
    if (bytes_available(ctx, u->payload + 4, 4) && get_be32(u->payload + 4) == 0)
        print_sunrpc_call(ctx, u->payload, u->length, u->ip);
    else
        print_nfs_reply_with_addresses(ctx, u->payload, u->length, u->ip);
}

void udp_bfd(dissect_context *ctx, const udp_payload *u)
{
    print_bfd(ctx, u->payload, u->length, u->dport);
}

// Row 36: the flag tells a message to the controller's port (it carries the
// access point's identity) from one coming from it.
void udp_lwapp_control(dissect_context *ctx, const udp_payload *u)
{
    print_lwapp_control(ctx, u->payload, u->length, u->dport == 12223 ? 1 : 0);
}

void print_udp_length_line(dissect_context *ctx, unsigned declared_len, unsigned payload_len);

// The length line for a datagram a row's printer does not claim.
void udp_length_line(dissect_context *ctx, const udp_payload *u)
{
    print_udp_length_line(ctx, unsigned(get_be16(u->udp + 4)) - udp_header_length, u->length);
}

// Port 443: DTLS when the payload starts with a DTLS record header, else
// QUIC (whose first byte never looks like one).
void udp_https(dissect_context *ctx, const udp_payload *u)
{
    if (u->length == 0)
        udp_length_line(ctx, u);
    else if (!print_dtls(ctx, u->payload, u->length))
        print_quic(ctx, u->payload, u->length);
}

// DTLS only (port 4433, -T dtls).
void udp_dtls(dissect_context *ctx, const udp_payload *u)
{
    if (!print_dtls(ctx, u->payload, u->length))
        udp_length_line(ctx, u);
}

void udp_quic(dissect_context *ctx, const udp_payload *u)
{
    if (u->length == 0)
        udp_length_line(ctx, u);
    else
        print_quic(ctx, u->payload, u->length);
}

// ---------------------------------------------------------------------------
// -T packet types, indexed by value.  A row whose printer is not part of the
// program yet prints the endpoints and the length line.

enum packet_type_action : uint8_t {
    PT_PRINT_NOTHING,      // the datagram prints nothing at all
    PT_ENDPOINTS_FIRST,    // endpoints, then the printer
    PT_PRINTER_ONLY,       // the printer prints its own addresses
};

struct packet_type_row {
    packet_type_action action;
    udp_payload_printer printer;
};

constexpr packet_type_row packet_type_rows[] = {
    {PT_PRINT_NOTHING, nullptr},                                   // 0: not a -T value
    {PT_ENDPOINTS_FIRST, udp_vat},                                 // vat
    {PT_ENDPOINTS_FIRST, payload_only_length<print_wb>},           // wb
    {PT_PRINTER_ONLY, udp_rpc},                                    // rpc
    {PT_ENDPOINTS_FIRST, udp_rtp},                                 // rtp
    {PT_ENDPOINTS_FIRST, udp_rtcp},                                // rtcp
    {PT_ENDPOINTS_FIRST, payload_only_length<print_snmp>},         // snmp
    {PT_ENDPOINTS_FIRST, with_ip_header<print_flow_export>},        // cnfp
    {PT_ENDPOINTS_FIRST, payload_only_length<print_tftp>},         // tftp
    {PT_ENDPOINTS_FIRST, with_ipv6_flag<print_aodv>},              // aodv
    {PT_PRINT_NOTHING, nullptr},                                   // carp
    {PT_ENDPOINTS_FIRST, payload_only_length<print_radius>},       // radius
    {PT_PRINT_NOTHING, nullptr},                                   // zmtp1
    {PT_ENDPOINTS_FIRST, payload_only_length<print_vxlan>},        // vxlan
    {PT_ENDPOINTS_FIRST, with_ip_header<print_pgm>},               // pgm
    {PT_ENDPOINTS_FIRST, with_ip_header<print_pgm>},               // pgm_zmtp1
    {PT_ENDPOINTS_FIRST, payload_only_length<print_lmp>},          // lmp
    {PT_ENDPOINTS_FIRST, nullptr},                                 // tls (TCP only)
    {PT_ENDPOINTS_FIRST, udp_dtls},                                // dtls
    {PT_ENDPOINTS_FIRST, udp_quic},                                // quic
};

constexpr int packet_type_count = int(sizeof packet_type_rows / sizeof packet_type_rows[0]);

// ---------------------------------------------------------------------------
// The port table, in the order it is searched: the first row whose port
// matches takes the payload.  A matching row without a printer (its printer
// is not part of the program yet) ends the search with the length line.

enum port_match : uint8_t {
    MATCH_EITHER,       // one of the ports is the source or the destination
    MATCH_DESTINATION,  // one of the ports is the destination
    MATCH_EITHER_RANGE, // the source or the destination lies in ports[0]..ports[1]
};

struct udp_port_row {
    port_match match;
    uint16_t ports[5]; // unused places are 0
    udp_payload_printer printer;
};

constexpr udp_port_row udp_port_rows[] = {
    {MATCH_EITHER, {53}, udp_dns},
    {MATCH_EITHER, {5353}, udp_mdns},
    {MATCH_EITHER, {525}, udp_timed},
    {MATCH_EITHER, {69}, payload_only_length<print_tftp>},
    {MATCH_EITHER, {67, 68}, payload_only_length<print_bootp>},
    {MATCH_EITHER, {520}, payload_only_length<print_rip>},
    {MATCH_EITHER, {654}, with_ipv6_flag<print_aodv>},
    {MATCH_EITHER, {500}, with_ip_header<print_isakmp>},
    {MATCH_EITHER, {4500}, with_ip_header<print_isakmp_nat_traversal>},
    {MATCH_EITHER, {7500, 8500}, with_ip_header<print_isakmp>},
    {MATCH_EITHER, {161, 162}, payload_only_length<print_snmp>},
    {MATCH_EITHER, {123}, payload_only_length<print_ntp>},
    {MATCH_EITHER, {88, 750}, payload_only_length<print_krb>},
    {MATCH_EITHER, {1701}, payload_only_length<print_l2tp>},
    {MATCH_EITHER, {137}, payload_only_length<print_netbios_name_service>},
    {MATCH_EITHER, {138}, payload_only_length<print_netbios_datagram>},
    {MATCH_DESTINATION, {3456}, udp_vat},
    {MATCH_EITHER, {2103, 2104}, payload_only_length<print_zephyr>},
    {MATCH_EITHER_RANGE, {7000, 7009},
     [](dissect_context *ctx, const udp_payload *u) { print_rx(ctx, u->payload, u->length, u->sport, u->dport, u->ip); }},
    {MATCH_EITHER, {521}, payload_only_length<print_ripng>},
    {MATCH_EITHER, {546, 547}, payload_only_length<print_dhcp6>},
    {MATCH_EITHER, {5359}, payload_only_length<print_ahcp>},
    {MATCH_EITHER, {6696, 6697}, payload_only_length<print_babel>},
    {MATCH_DESTINATION, {4567}, payload_only_length<print_wb>},
    {MATCH_EITHER, {496}, payload_only_length<print_autorp>},
    {MATCH_EITHER, {1645, 1646, 1812, 1813, 3799}, payload_only_length<print_radius>},
    {MATCH_DESTINATION, {1985}, payload_only_length<print_hsrp>},
    {MATCH_EITHER, {921}, payload_only_length<print_lwres>},
    {MATCH_EITHER, {434}, payload_only_length<print_mobile_ip_registration>},
    {MATCH_EITHER, {646}, payload_only_length<print_ldp>},
    {MATCH_EITHER, {698}, with_ipv6_flag<print_olsr>},
    {MATCH_EITHER, {3503}, payload_only_length<print_lspping>},
    {MATCH_DESTINATION, {3784, 3785}, udp_bfd},
    {MATCH_EITHER, {701}, payload_only_length<print_lmp>},
    {MATCH_EITHER, {1589}, payload_only_length<print_vqp>},
    {MATCH_EITHER, {6343}, payload_only_length<print_sflow>},
    // Destination 12223, else source 12223: the adapter tells which.
    {MATCH_EITHER, {12223}, udp_lwapp_control},
    {MATCH_EITHER, {12222}, payload_only_length<print_lwapp_data>},
    {MATCH_EITHER, {5060}, payload_only_length<print_sip>},
    {MATCH_EITHER, {514}, payload_only_length<print_syslog>},
    {MATCH_EITHER, {8472}, payload_only_length<print_otv>},
    {MATCH_EITHER, {4789}, payload_only_length<print_vxlan>},
    {MATCH_EITHER, {6081}, payload_only_length<print_geneve>},
    {MATCH_EITHER, {443}, udp_https},
    {MATCH_EITHER, {4433}, udp_dtls},
    {MATCH_EITHER, {319, 320}, payload_only_length<print_ptp>},
    {MATCH_EITHER, {4739}, with_ip_header<print_ipfix>},
};

constexpr unsigned port_row_count = unsigned(sizeof udp_port_rows / sizeof udp_port_rows[0]);
constexpr uint8_t no_port_row = 0xff;
static_assert(port_row_count < no_port_row);

// The ports a row names when its match is one of those asked for.
template <bool destination>
constexpr auto row_ports = [](const udp_port_row &row, auto add) {
    if ((row.match == MATCH_DESTINATION) != destination)
        return;
    if (row.match == MATCH_EITHER_RANGE) {
        for (unsigned port = row.ports[0]; port <= row.ports[1]; ++port)
            add(port);
        return;
    }
    for (uint16_t port : row.ports)
        if (port != 0)
            add(port);
};
constexpr auto row_number = [](size_t r) { return uint8_t(r); };

// For every port the first row it matches as either port, and the first
// row it matches as the destination; the search is the smallest of the
// three candidates of a datagram.
constexpr std::array<uint8_t, 65536> udp_either_index =
    first_row_index<uint8_t, 65536>(udp_port_rows, no_port_row, row_ports<false>, row_number);
constexpr std::array<uint8_t, 65536> udp_destination_index =
    first_row_index<uint8_t, 65536>(udp_port_rows, no_port_row, row_ports<true>, row_number);

unsigned first_port_row(uint16_t sport, uint16_t dport)
{
    unsigned r = udp_either_index[sport];
    if (udp_either_index[dport] < r)
        r = udp_either_index[dport];
    if (udp_destination_index[dport] < r)
        r = udp_destination_index[dport];
    return r;
}

// ---------------------------------------------------------------------------
// Recognised by contents.

// NFS over RPC: a call to the NFS port or a reply from it.
bool print_nfs_sniffed(dissect_context *ctx, const udp_payload *u)
{
    if (!bytes_available(ctx, u->payload, 8))
        return false;
    uint32_t direction = get_be32(u->payload + 4);
    if (direction == 0 && u->dport == NFS_PORT) {
        PRINT("NFS request xid %u ", get_be32(u->payload));
        print_nfs_request(ctx, u->payload, u->length, u->ip);
        return true;
    }
    if (direction == 1 && u->sport == NFS_PORT) {
        PRINT("NFS reply xid %u ", get_be32(u->payload));
        print_nfs_reply(ctx, u->payload, u->length, u->ip);
        return true;
    }
    return false;
}

bool is_kip_port(uint16_t port)
{
    return (port >= 200 && port <= 327) || (port >= 768 && port <= 895) || (port >= 16512 && port <= 16639);
}

// AppleTalk in UDP: a LocalTalk header whose type byte says long DDP.
bool print_appletalk_sniffed(dissect_context *ctx, const udp_payload *u)
{
    if (!bytes_available(ctx, u->payload + 2, 1) || get_u8(u->payload + 2) != 2)
        return false;
    if (!is_kip_port(u->sport) && !is_kip_port(u->dport))
        return false;
    if (ctx->verbose)
        PRINT("kip ");
    print_llap(ctx, u->payload, u->length);
    return true;
}

// ---------------------------------------------------------------------------

bool is_ipv6_header(const dissect_context *ctx, const uint8_t *ip)
{
    return bytes_available(ctx, ip, 1) && (get_u8(ip) >> 4) == 6;
}

void print_udp_checksum(dissect_context *ctx, const uint8_t *up, const udp_payload *u, int fragmented)
{
    if (!ctx->verbose || ctx->no_checksum || fragmented)
        return;
    const uint8_t *ip = u->ip;
    unsigned covered = u->length + udp_header_length;
    uint16_t field = get_be16(up + 6);
    uint16_t sum;
    if (!u->ipv6) {
        if (ctx->verbose < 2)
            return;
        if (field == 0) {
            PRINT("[no cksum] ");
            return;
        }
        // The pseudo-header's addresses must have been captured as well: a
        // header whose version the network printer did not check may be
        // shorter than the version nibble says.
        if (!bytes_available(ctx, u->payload, u->length) || !bytes_available(ctx, ip, ipv4_header_length))
            return;
        sum = ipv4_pseudo_checksum(ctx, ip, up, covered, covered, IPPROTO_UDP_NUMBER);
    } else {
        if (!bytes_available(ctx, ip, ipv6_header_length) || get_be16(ip + 4) == 0)
            return;
        if (!bytes_available(ctx, u->payload, u->length))
            return;
        sum = ipv6_pseudo_checksum(ip, up, covered, covered, IPPROTO_UDP_NUMBER);
    }
    if (sum == 0)
        PRINT("[udp sum ok] ");
    else
        PRINT("[bad udp cksum 0x%04x -> 0x%04x!] ", unsigned(field), unsigned(checksum_should_be(field, sum)));
}

void print_udp_length_line(dissect_context *ctx, unsigned declared_len, unsigned payload_len)
{
    if (declared_len > payload_len)
        PRINT("UDP, bad length %u > %u", declared_len, payload_len);
    else
        PRINT("UDP, length %u", declared_len);
}

// -T: the forced printer, or the endpoints and the length line when that
// printer is not part of the program.
void print_forced_type(dissect_context *ctx, const udp_payload *u, unsigned declared_len)
{
    int type = ctx->packet_type;
    if (type <= 0 || type >= packet_type_count)
        return;
    const packet_type_row &row = packet_type_rows[type];
    if (row.action == PT_PRINT_NOTHING)
        return;
    if (row.action == PT_ENDPOINTS_FIRST || row.printer == nullptr)
        print_udp_endpoints(ctx, u->ip, u->sport, u->dport);
    if (row.printer == nullptr) {
        print_udp_length_line(ctx, declared_len, u->length);
        return;
    }
    row.printer(ctx, u);
}

} // namespace

void print_udp_endpoints(dissect_context *ctx, const uint8_t *ip, int src_port, int dst_port)
{
    bool v6 = is_ipv6_header(ctx, ip);
    const uint8_t *protocol = v6 ? ip + 6 : ip + 9;
    unsigned address_length = v6 ? 16 : 4;
    const uint8_t *src = v6 ? ip + 8 : ip + 12;
    const uint8_t *dst = src + address_length;
    if (bytes_available(ctx, protocol, 1) && get_u8(protocol) == IPPROTO_UDP_NUMBER &&
        bytes_available(ctx, src, 2 * address_length)) {
        composer c(ctx);
        bool ports = src_port != -1;
        // Both addresses are looked up before the ports (a resolver is
        // asked in that order); with -n they are composed in numeric form.
        const char *src_name = nullptr, *dst_name = nullptr;
        if (ctx->numeric == 0) {
            src_name = v6 ? ipv6_to_name(ctx, get_span(src, 16)) : ipv4_to_name(ctx, get_span(src, 4));
            dst_name = v6 ? ipv6_to_name(ctx, get_span(dst, 16)) : ipv4_to_name(ctx, get_span(dst, 4));
        }
        auto compose_end = [&](const uint8_t *a, const char *name, int port) {
            if (name != nullptr)
                compose_text(c, name);
            else if (v6)
                compose_ipv6_name(c, get_span(a, 16));
            else
                compose_ipv4_name(c, get_span(a, 4));
            if (ports) {
                compose_literal(c, ".");
                compose_udp_port_name(c, uint16_t(port));
            }
        };
        compose_end(src, src_name, src_port);
        compose_literal(c, " > ");
        compose_end(dst, dst_name, dst_port);
        compose_literal(c, ": ");
        compose_flush(c);
        return;
    }
    if (src_port != -1)
        PRINT("%s > %s: ", udp_port_to_name(uint16_t(src_port)), udp_port_to_name(uint16_t(dst_port)));
}

void print_udp(dissect_context *ctx, const uint8_t *up, unsigned length, const uint8_t *ip, int fragmented)
{
    if (!bytes_available(ctx, up, 4)) {
        print_udp_endpoints(ctx, ip, -1, -1);
        PRINT("[|udp]");
        return;
    }
    uint16_t sport = get_be16(up);
    uint16_t dport = get_be16(up + 2);
    if (length < udp_header_length) {
        print_udp_endpoints(ctx, ip, sport, dport);
        PRINT("truncated-udp %d", int(length));
        return;
    }
    if (!bytes_available(ctx, up + 4, 2)) {
        print_udp_endpoints(ctx, ip, sport, dport);
        PRINT("[|udp]");
        return;
    }
    unsigned udp_length = get_be16(up + 4);
    if (udp_length < udp_header_length) {
        print_udp_endpoints(ctx, ip, sport, dport);
        PRINT("truncated-udplength %d", int(udp_length));
        return;
    }
    unsigned declared_len = udp_length - udp_header_length;
    unsigned payload_len = length - udp_header_length;
    if (declared_len < payload_len)
        payload_len = declared_len;
    if (!bytes_available(ctx, up, udp_header_length)) {
        print_udp_endpoints(ctx, ip, sport, dport);
        PRINT("[|udp]");
        return;
    }

    udp_payload u;
    u.udp = up;
    u.payload = up + udp_header_length;
    u.length = payload_len;
    u.ip = ip;
    size_t captured = bytes_left(ctx, up);
    u.data_end = up + (captured < length ? captured : length);
    u.sport = sport;
    u.dport = dport;
    u.ipv6 = is_ipv6_header(ctx, ip) ? 1 : 0;

    if (ctx->packet_type != PT_NONE) {
        print_forced_type(ctx, &u, declared_len);
        return;
    }

    print_udp_endpoints(ctx, ip, sport, dport);
    if (!ctx->quiet) {
        if (print_nfs_sniffed(ctx, &u) || print_appletalk_sniffed(ctx, &u))
            return;
    }
    print_udp_checksum(ctx, up, &u, fragmented);
    if (!ctx->quiet) {
        unsigned r = first_port_row(sport, dport);
        if (r != no_port_row && udp_port_rows[r].printer != nullptr) {
            udp_port_rows[r].printer(ctx, &u);
            return;
        }
    }
    print_udp_length_line(ctx, declared_len, payload_len);
}
