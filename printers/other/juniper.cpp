// Juniper Networks PIC captures: every packet starts with the same 4-byte
// meta header, then what the PIC type carries.
//
// Meta header: magic "MGC" (3), flags (1: 0x01 incoming, 0x02 no layer-2
// header follows, 0x80 an extension follows).  Extension: length (2,
// big-endian) and that many bytes of TLVs, skipped.  Behind it:
// - Ethernet and PPPoE PICs: an Ethernet frame;
// - PPPoE over ATM: an ethertype (2), then its payload;
// - GGSN: protocol (1), flags (1), VLAN id (2), then an IP datagram;
// - the others (ATM1, ATM2, MLPPP, MLFR, MFR, ES, services, monitor, PPP,
//   frame relay, Cisco HDLC): their own cookies and link headers, left to
//   the printers of those link layers; with the no-layer-2 flag an IP
//   datagram follows the meta header directly.
#include "printers/other/juniper.h"

#include "dissect/cursor.h"
#include "printers/printers.h"

namespace {

constexpr unsigned meta_header_length = 4;
constexpr uint32_t juniper_magic = 0x4d4743; // "MGC"
constexpr uint8_t flag_incoming = 0x01;
constexpr uint8_t flag_no_l2 = 0x02;
constexpr uint8_t flag_extension = 0x80;
constexpr unsigned ggsn_header_length = 4;

enum class carries { other, ether, ethertype, ggsn };

struct juniper_type {
    const char *name;
    carries payload;
};

constexpr juniper_type mlppp = {"MLPPP", carries::other};   // print_juniper_mlppp: PPP multilink
constexpr juniper_type mlfr = {"MLFR", carries::other};     // print_mfr / print_frame_relay
constexpr juniper_type es = {"ES", carries::other};
constexpr juniper_type ggsn = {"GGSN", carries::ggsn};
constexpr juniper_type mfr = {"MFR", carries::other};       // print_mfr
constexpr juniper_type atm2 = {"ATM2", carries::other};     // print_atm / print_llc
constexpr juniper_type services = {"Services", carries::other};
constexpr juniper_type atm1 = {"ATM1", carries::other};     // print_atm / print_llc
constexpr juniper_type monitor = {"Monitor", carries::other};
constexpr juniper_type pppoe = {"PPPoE", carries::ether};
constexpr juniper_type pppoe_atm = {"PPPoE ATM", carries::ethertype};
constexpr juniper_type ether = {"Ethernet", carries::ether};
constexpr juniper_type ppp = {"PPP", carries::other};       // print_ppp
constexpr juniper_type frelay = {"Frame Relay", carries::other}; // print_frame_relay
constexpr juniper_type chdlc = {"C-HDLC", carries::other};  // print_chdlc

void print_meta_line(dissect_context *ctx, const juniper_type &t, uint8_t flags, unsigned extension,
                     unsigned length)
{
    PRINT("Juniper %s PIC, %s", t.name, (flags & flag_incoming) ? "In" : "Out");
    if (flags & flag_no_l2)
        PRINT(", no L2 header");
    if (flags & flag_extension)
        PRINT(", extension length %u", extension);
    PRINT(", length %u: ", length);
}

unsigned print_juniper(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p, const juniper_type &t)
{
    unsigned caplen = h->caplen;
    if (caplen > bytes_left(ctx, p))
        caplen = unsigned(bytes_left(ctx, p));
    if (caplen < meta_header_length) {
        PRINT("[|juniper]");
        return caplen;
    }
    uint32_t magic = get_be24(p);
    if (magic != juniper_magic) {
        PRINT("Juniper %s PIC, bad magic 0x%06x, length %u", t.name, magic, h->len);
        print_default_dump(ctx, p, caplen);
        return 0;
    }
    const uint8_t flags = get_u8(p + 3);
    unsigned header = meta_header_length;
    unsigned extension = 0;
    if (flags & flag_extension) {
        if (caplen < header + 2) {
            PRINT("[|juniper]");
            return caplen;
        }
        extension = get_be16(p + header);
        header += 2 + extension;
        if (caplen < header) {
            if (ctx->link_header)
                print_meta_line(ctx, t, flags, extension, h->len);
            PRINT("[|juniper]");
            return caplen;
        }
    }
    if (ctx->link_header)
        print_meta_line(ctx, t, flags, extension, h->len);

    unsigned length = h->len > header ? h->len - header : 0;
    unsigned remaining = caplen - header;
    const uint8_t *payload = p + header;
    if (flags & flag_no_l2) {
        print_ip_by_version(ctx, payload, length);
        return header;
    }
    switch (t.payload) {
    case carries::ether:
        print_ethernet(ctx, payload, length, remaining, nullptr, nullptr);
        return header + (remaining < 14 ? remaining : 14);
    case carries::ethertype:
        if (remaining < 2) {
            PRINT("[|juniper]");
            return caplen;
        }
        if (dispatch_ethertype(ctx, get_be16(payload), payload + 2, length > 2 ? length - 2 : 0, remaining - 2) != 0)
            return header + 2;
        break;
    case carries::ggsn:
        if (remaining < ggsn_header_length) {
            PRINT("[|juniper]");
            return caplen;
        }
        if (ctx->link_header)
            PRINT("proto %u, flags 0x%02x, vlan %u: ", unsigned(get_u8(payload)), unsigned(get_u8(payload + 1)),
                  unsigned(get_be16(payload + 2)));
        print_ip_by_version(ctx, payload + ggsn_header_length,
                            length > ggsn_header_length ? length - ggsn_header_length : 0);
        return header + ggsn_header_length;
    case carries::other:
        break;
    }
    if (!ctx->link_header)
        print_meta_line(ctx, t, flags, extension, h->len);
    print_default_dump(ctx, payload, remaining);
    return header;
}

} // namespace

unsigned print_juniper_mlppp_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_juniper(ctx, h, p, mlppp);
}
unsigned print_juniper_mlfr_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_juniper(ctx, h, p, mlfr);
}
unsigned print_juniper_es_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_juniper(ctx, h, p, es);
}
unsigned print_juniper_ggsn_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_juniper(ctx, h, p, ggsn);
}
unsigned print_juniper_mfr_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_juniper(ctx, h, p, mfr);
}
unsigned print_juniper_atm2_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_juniper(ctx, h, p, atm2);
}
unsigned print_juniper_services_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_juniper(ctx, h, p, services);
}
unsigned print_juniper_atm1_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_juniper(ctx, h, p, atm1);
}
unsigned print_juniper_monitor_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_juniper(ctx, h, p, monitor);
}
unsigned print_juniper_pppoe_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_juniper(ctx, h, p, pppoe);
}
unsigned print_juniper_pppoe_atm_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_juniper(ctx, h, p, pppoe_atm);
}
unsigned print_juniper_ether_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_juniper(ctx, h, p, ether);
}
unsigned print_juniper_ppp_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_juniper(ctx, h, p, ppp);
}
unsigned print_juniper_frelay_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_juniper(ctx, h, p, frelay);
}
unsigned print_juniper_chdlc_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_juniper(ctx, h, p, chdlc);
}
