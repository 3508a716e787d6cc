// Novell IPX (Internetwork Packet Exchange) printer, with the Service
// Advertising Protocol and the IPX Routing Information Protocol.
//
// IPX header, 30 bytes, big-endian:
//   checksum(2) length(2) transport control(1) packet type(1)
//   dst network(4) dst node(6) dst socket(2)
//   src network(4) src node(6) src socket(2)
// SAP: operation(2); responses carry 64-byte entries of service type(2),
//   server name(48), network(4), node(6), socket(2), hops(2); requests the
//   service type(2).
// RIP: operation(2), then 8-byte entries of network(4), hops(2), ticks(2).
#include "printers/network/ipx.h"

#include "names/names.h"
#include "printers/application/netbios.h"
#include "printers/other/eigrp.h"

#include <cstdio>

namespace {

// Prints one line for an IPX packet: source, destination, then a summary picked by the destination
// socket. print_ipx checks that the header was captured and derives the payload sizes from the
// header's length field. SAP and RIP are decoded here, entry by entry, while NetBIOS and EIGRP
// payloads go to their own printers. Addresses are formatted into one shared buffer, so each must
// be printed before the next is made.
constexpr unsigned ipx_header_size = 30;
constexpr unsigned sap_entry_size = 64;
constexpr unsigned sap_max_entries = 8;
constexpr unsigned rip_entry_size = 8;
constexpr unsigned rip_max_entries = 50;

// The longest text is 8 + 1 + 17 characters and a terminator, 27 bytes. Each call of
// ipx_address_string overwrites it, so the returned pointer is good only until the next call.
char ipx_address_text[32];

// The address at p: network(4) then node(6); the caller checked 10 bytes.
const char *address_at(const uint8_t *p)
{
    uint8_t node[6];
    get_bytes(node, p + 4, sizeof node);
    return ipx_address_string(get_be32(p), node);
}

void print_ipx_sap(dissect_context *ctx, const uint8_t *p, int payload_length, int remaining)
{
    const uint8_t *op_field = p + ipx_header_size;
    // remaining counts the bytes behind the operation field, payload_length also the field itself;
    // the marker shows the latter while the operation is still unread.
    if (!bytes_available(ctx, op_field, 2)) {
        PRINT("[|ipx %d]", payload_length);
        return;
    }
    uint16_t op = get_be16(op_field);
    const uint8_t *cp = op_field + 2;
    switch (op) {
    case 1:
    case 3:
        PRINT(op == 1 ? "ipx-sap-req" : "ipx-sap-nearest-req");
        if (!bytes_available(ctx, cp, 2)) {
            PRINT("[|ipx %d]", remaining);
            return;
        }
        PRINT(" %s", ipx_sap_to_name(get_be16(cp)));
        return;
    case 2:
    case 4:
        PRINT(op == 2 ? "ipx-sap-resp" : "ipx-sap-nearest-resp");
        // Nothing follows the operation, so there are no entries to look for.
        if (remaining == 0)
            return;
        // A length field of 160 leaves 160 - 30 - 2 = 128 bytes, which is two entries. The fixed
        // maximum and the capture checks bound the loop whatever the length field says.
        for (unsigned i = 0; i < sap_max_entries; ++i, cp += sap_entry_size) {
            if (!bytes_available(ctx, cp, 2)) {
                PRINT("[|ipx %d]", remaining);
                return;
            }
            PRINT(" %s '", ipx_sap_to_name(get_be16(cp)));
            // A non-zero result is handled as a name cut short; the quote opened before it is
            // closed ahead of the marker.
            if (print_counted_nul_string(ctx, cp + 2, 48, ctx->snapend) != 0) {
                PRINT("'[|ipx %d]", remaining);
                return;
            }
            // Network and node start at 2 + 48 = 50 and take 10 bytes, as address_at requires. The
            // socket and hops behind them are not printed, so they need not be captured.
            if (!bytes_available(ctx, cp + 50, 10)) {
                PRINT("[|ipx %d]", remaining);
                return;
            }
            PRINT("' addr %s", address_at(cp + 50));
            remaining -= int(sap_entry_size);
            if (remaining == 0)
                return;
        }
        return;
    default:
        PRINT("ipx-sap-?%x", op);
        return;
    }
}

void print_ipx_rip(dissect_context *ctx, const uint8_t *p, int payload_length, int remaining)
{
    const uint8_t *op_field = p + ipx_header_size;
    if (!bytes_available(ctx, op_field, 2)) {
        PRINT("[|ipx %d]", payload_length);
        return;
    }
    uint16_t op = get_be16(op_field);
    const uint8_t *cp = op_field + 2;
    switch (op) {
    case 1:
        PRINT("ipx-rip-req");
        if (remaining == 0)
            return;
        if (!bytes_available(ctx, cp, rip_entry_size)) {
            PRINT("[|ipx %d]", remaining);
            return;
        }
        // Shown as network/hops.ticks. Only the first entry of a request is printed.
        PRINT(" %08x/%d.%d", get_be32(cp), get_be16(cp + 4), get_be16(cp + 6));
        return;
    case 2:
        PRINT("ipx-rip-resp");
        if (remaining == 0)
            return;
        // Same scheme as the SAP responses, with smaller entries: a length field of 48 leaves 16
        // bytes, so two routes are printed.
        for (unsigned i = 0; i < rip_max_entries; ++i, cp += rip_entry_size) {
            if (!bytes_available(ctx, cp, rip_entry_size)) {
                PRINT("[|ipx %d]", remaining);
                return;
            }
            PRINT(" %08x/%d.%d", get_be32(cp), get_be16(cp + 4), get_be16(cp + 6));
            remaining -= int(rip_entry_size);
            if (remaining == 0)
                return;
        }
        return;
    default:
        PRINT("ipx-rip-?%x", op);
        return;
    }
}

} // namespace

const char *ipx_address_string(uint32_t network, const uint8_t *node)
{
    snprintf(ipx_address_text, sizeof ipx_address_text, "%08x.%02x:%02x:%02x:%02x:%02x:%02x", network, node[0],
             node[1], node[2], node[3], node[4], node[5]);
    return ipx_address_text;
}

void print_ipx(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (!ctx->link_header)
        PRINT("IPX ");
    if (!bytes_available(ctx, p, ipx_header_size)) {
        PRINT("[|ipx %d]", int(length));
        return;
    }
    // Source first, although the destination comes first in the header. The two addresses need
    // separate PRINT calls, because both use the same text buffer.
    PRINT("%s.%04x > ", address_at(p + 18), get_be16(p + 28));
    PRINT("%s.%04x: ", address_at(p + 6), get_be16(p + 16));

    int datagram_length = get_be16(p + 2);
    // Both sizes come from the length field, not from the captured data, and can be negative: a
    // field of 30 gives a payload of 0 and entry bytes of -2.
    int payload_length = datagram_length - int(ipx_header_size);
    int entry_bytes = datagram_length - int(ipx_header_size) - 2;
    const uint8_t *payload = p + ipx_header_size;
    // Only the destination socket picks the decoder; the source socket and the packet type play no
    // part.
    uint16_t socket = get_be16(p + 16);
    switch (socket) {
    case 0x0451:
        PRINT("ipx-ncp %d", payload_length);
        break;
    case 0x0452:
        print_ipx_sap(ctx, p, payload_length, entry_bytes);
        break;
    case 0x0453:
        print_ipx_rip(ctx, p, payload_length, entry_bytes);
        break;
    case 0x0455:
        PRINT("ipx-netbios %d", payload_length);
        // The payload length is clamped because a negative value cast to unsigned would become a
        // huge length.
        print_ipx_netbios(ctx, payload, payload_length > 0 ? unsigned(payload_length) : 0);
        break;
    case 0x0456:
        PRINT("ipx-diags %d", payload_length);
        break;
    case 0x0553:
        PRINT("ipx-nwlink-dgm %d", payload_length);
        print_ipx_netbios(ctx, payload, payload_length > 0 ? unsigned(payload_length) : 0);
        break;
    case 0x85be:
        // A length field below the header size gives no payload at all.
        print_eigrp(ctx, payload, payload_length > 0 ? unsigned(payload_length) : 0);
        break;
    default:
        PRINT("ipx-#%x %d", socket, payload_length);
        break;
    }
}
