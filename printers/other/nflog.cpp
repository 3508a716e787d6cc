// Linux netfilter NFLOG messages as libpcap captures them from nflog:N
// (nfnetlink_log, include/uapi/linux/netfilter/nfnetlink_log.h).
//
// Header, 4 bytes: address family (1: 2 IPv4, 10 IPv6), version (1),
// resource id (2, big-endian: the nflog group).  Then TLVs in the capturing
// host's byte order: length (2, header included), type (2; the two top bits
// are netlink flags), value, padded to a multiple of 4.  The values
// themselves are big-endian:
//   1 packet header: hardware protocol (2, an ethertype), hook (1), pad (1)
//   2 mark (4)                     3 timestamp: seconds (8), microseconds (8)
//   4-7 in, out, physical in, physical out interface indexes (4 each)
//   8 hardware address: address length (2), pad (2), address (8)
//   9 the packet itself, handed to the IPv4 or IPv6 printer by family
//   10 prefix (NUL-terminated text)   11 uid (4)   12 sequence (4)
//   13 global sequence (4)   14 gid (4)   15 hardware type (2, ARPHRD_*)
//   16 hardware header   17 hardware header length (2)
//   18 conntrack, 19 conntrack info (4), 20 VLAN (nested), 21 layer-2 header
// Without -e the packet prints alone; -e adds the header line, and -e -v
// each TLV on its own line, the packet after the payload TLV's line.
#include "printers/other/nflog.h"

#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/other/encap_link.h"
#include "printers/printers.h"

#include <cstring>

namespace {

constexpr unsigned nflog_header_length = 4;
constexpr unsigned tlv_header_length = 4;
// Clears the two netlink flag bits so that a flagged type still matches its enumerator: 0x8009
// becomes 9, the payload.
constexpr uint16_t nflog_tlv_type_mask = 0x3fff;
// Family numbers as Linux writes them into the message. They are spelled out because AF_INET6 has
// other values on other systems, and a capture may be read on any of them.
constexpr uint8_t nflog_af_inet = 2;
constexpr uint8_t nflog_af_inet6 = 10;

enum nflog_tlv_type : uint16_t {
    tlv_packet_header = 1,
    tlv_mark = 2,
    tlv_timestamp = 3,
    tlv_in_interface = 4,
    tlv_out_interface = 5,
    tlv_physical_in_interface = 6,
    tlv_physical_out_interface = 7,
    tlv_hardware_address = 8,
    tlv_payload = 9,
    tlv_prefix = 10,
    tlv_uid = 11,
    tlv_sequence = 12,
    tlv_global_sequence = 13,
    tlv_gid = 14,
    tlv_hardware_type = 15,
    tlv_hardware_header = 16,
    tlv_hardware_header_length = 17,
    tlv_conntrack = 18,
    tlv_conntrack_info = 19,
    tlv_vlan = 20,
    tlv_layer2_header = 21,
};

constexpr value_name_table nflog_family_names[] = {
    {nflog_af_inet, "IPv4"},
    {nflog_af_inet6, "IPv6"},
    {0, nullptr},
};

constexpr value_name_table nflog_tlv_names[] = {
    {tlv_packet_header, "Packet header"},
    {tlv_mark, "Mark"},
    {tlv_timestamp, "Timestamp"},
    {tlv_in_interface, "In interface"},
    {tlv_out_interface, "Out interface"},
    {tlv_physical_in_interface, "Physical in interface"},
    {tlv_physical_out_interface, "Physical out interface"},
    {tlv_hardware_address, "Hardware address"},
    {tlv_payload, "Payload"},
    {tlv_prefix, "Prefix"},
    {tlv_uid, "UID"},
    {tlv_sequence, "Sequence"},
    {tlv_global_sequence, "Global sequence"},
    {tlv_gid, "GID"},
    {tlv_hardware_type, "Hardware type"},
    {tlv_hardware_header, "Hardware header"},
    {tlv_hardware_header_length, "Hardware header length"},
    {tlv_conntrack, "Conntrack"},
    {tlv_conntrack_info, "Conntrack info"},
    {tlv_vlan, "VLAN"},
    {tlv_layer2_header, "Layer 2 header"},
    {0, nullptr},
};

// The netfilter hooks of the inet, IPv4, IPv6 and bridge families.
constexpr value_name_table nflog_hook_names[] = {
    {0, "PRE_ROUTING"}, {1, "LOCAL_IN"}, {2, "FORWARD"}, {3, "LOCAL_OUT"}, {4, "POST_ROUTING"}, {0, nullptr},
};

constexpr value_name_table arphrd_names[] = {
    {1, "Ethernet"}, {512, "PPP"}, {768, "IPIP tunnel"}, {769, "IPv6 tunnel"}, {772, "Loopback"},
    {776, "SIT"},    {778, "GRE"}, {801, "IEEE 802.11"}, {65534, "None"},     {0, nullptr},
};

// Value 0 is a real entry here, so it is the null name, not the zero, that marks the end of the
// table.
constexpr value_name_table conntrack_info_names[] = {
    {0, "ESTABLISHED"}, {1, "RELATED"}, {2, "NEW"}, {3, "ESTABLISHED_REPLY"}, {4, "RELATED_REPLY"}, {0, nullptr},
};

// Value lengths of the fixed-size TLVs; 0 for those of any length.
unsigned nflog_fixed_length(uint16_t type)
{
    switch (type) {
    case tlv_packet_header:
    case tlv_mark:
    case tlv_in_interface:
    case tlv_out_interface:
    case tlv_physical_in_interface:
    case tlv_physical_out_interface:
    case tlv_uid:
    case tlv_sequence:
    case tlv_global_sequence:
    case tlv_gid:
    case tlv_conntrack_info:
        return 4;
    case tlv_timestamp:
        return 16;
    case tlv_hardware_address:
        // Address length (2), pad (2) and the 8-byte address field, which is present in full
        // however short the address is.
        return 12;
    case tlv_hardware_type:
    case tlv_hardware_header_length:
        return 2;
    default:
        // Zero also covers unknown types. It turns off the length check in print_nflog_value, so a
        // type whose size varies must not be given a size above.
        return 0;
    }
}

// Printed up front with -e. Without -e it is held back until the walk has ended with no packet
// printed, so that a truncation mark or a dump still has a heading.
void print_nflog_header(dissect_context *ctx, unsigned family, unsigned version, unsigned resource,
                        unsigned length)
{
    PRINT("NFLOG %s, version %u, resource %u, length %u", value_name(nflog_family_names, "family %u", family),
          version, resource, length);
}

// A separator of 0 joins the bytes without a gap. With ':' the bytes 00 1b 21 print as 00:1b:21,
// and n = 0 prints nothing. Callers check for truncation first, so all n bytes are captured.
void print_hex_bytes(dissect_context *ctx, const uint8_t *s, unsigned n, char separator)
{
    for (unsigned i = 0; i < n; ++i) {
        if (i != 0 && separator != 0)
            PRINT("%c", separator);
        PRINT("%02x", unsigned(get_u8(s + i)));
    }
}

// One TLV value after its "Name (type), length N" line; false when the
// capture ended inside it.
bool print_nflog_value(dissect_context *ctx, uint16_t type, cursor &v)
{
    const unsigned fixed = nflog_fixed_length(type);
    // Compares the declared length, not the captured one, so a value cut by the capture is
    // reported as truncated rather than as bad. A mark TLV of length 10 declares 6 value bytes
    // instead of 4 and prints "[bad length 10]", with the header added back to match the TLV's own
    // length field. The result is still true, because the caller has already stepped past this TLV
    // and can go on with the next.
    if (fixed != 0 && v.declared_left() != fixed) {
        PRINT(" [bad length %u]", v.declared_left() + tlv_header_length);
        return true;
    }
    switch (type) {
    case tlv_packet_header: {
        unsigned protocol = v.be16();
        unsigned hook = v.u8();
        if (print_truncated(ctx, v, "nflog"))
            return false;
        PRINT(": hardware protocol %s (0x%04x), hook %s (%u)", value_name(ethertype_names, "Unknown", protocol),
              protocol, value_name(nflog_hook_names, "Unknown", hook), hook);
        return true;
    }
    case tlv_mark: {
        uint32_t mark = v.be32();
        if (print_truncated(ctx, v, "nflog"))
            return false;
        PRINT(": 0x%08x", mark);
        return true;
    }
    case tlv_timestamp: {
        uint64_t seconds = v.be64();
        uint64_t microseconds = v.be64();
        if (print_truncated(ctx, v, "nflog"))
            return false;
        // The microseconds are zero-padded to six digits to read as a decimal fraction: 5 seconds
        // and 42 microseconds print as 5.000042.
        PRINT(": %llu.%06llu", static_cast<unsigned long long>(seconds),
              static_cast<unsigned long long>(microseconds));
        return true;
    }
    case tlv_in_interface:
    case tlv_out_interface:
    case tlv_physical_in_interface:
    case tlv_physical_out_interface:
    case tlv_uid:
    case tlv_sequence:
    case tlv_global_sequence:
    case tlv_gid: {
        uint32_t value = v.be32();
        if (print_truncated(ctx, v, "nflog"))
            return false;
        PRINT(": %u", value);
        return true;
    }
    case tlv_conntrack_info: {
        uint32_t info = v.be32();
        if (print_truncated(ctx, v, "nflog"))
            return false;
        PRINT(": %s (%u)", value_name(conntrack_info_names, "Unknown", info), info);
        return true;
    }
    case tlv_hardware_type: {
        unsigned hardware = v.be16();
        if (print_truncated(ctx, v, "nflog"))
            return false;
        PRINT(": %s (%u)", value_name(arphrd_names, "Unknown", hardware), hardware);
        return true;
    }
    case tlv_hardware_header_length: {
        unsigned length = v.be16();
        if (print_truncated(ctx, v, "nflog"))
            return false;
        PRINT(": %u", length);
        return true;
    }
    case tlv_hardware_address: {
        unsigned length = v.be16();
        v.skip(2);
        const uint8_t *address = v.span(8);
        if (print_truncated(ctx, v, "nflog"))
            return false;
        // The length comes from the message, while the span holds just 8 bytes; a larger value
        // would make the hex loop read beyond the field.
        if (length > 8) {
            PRINT(": [bad address length %u]", length);
            return true;
        }
        PRINT(": ");
        // Prints the used part of the field alone: an Ethernet address has length 6, so the last
        // two of the eight bytes are left out.
        print_hex_bytes(ctx, address, length, ':');
        return true;
    }
    case tlv_hardware_header: {
        const unsigned length = v.declared_left();
        const uint8_t *header = v.span(length);
        if (print_truncated(ctx, v, "nflog"))
            return false;
        if (length != 0) {
            PRINT(": ");
            print_hex_bytes(ctx, header, length, 0);
        }
        return true;
    }
    case tlv_prefix: {
        const unsigned length = v.declared_left();
        // A non-empty prefix with no captured byte is a truncation, and nothing is quoted. An
        // empty prefix is not an error and goes on to print its quotes.
        if (!v.need(1) && length != 0)
            return !print_truncated(ctx, v, "nflog");
        PRINT(": \"");
        int cut = print_counted_nul_string(ctx, v.pos(), length, ctx->snapend);
        PRINT("\"");
        // The text ran into the end of the capture before its end. The closing quote is already
        // out, so the mark follows the partial text.
        if (cut) {
            PRINT(" [|nflog]");
            return false;
        }
        return true;
    }
    default:
        // Conntrack, VLAN, layer-2 header and types yet to come.
        if (ctx->verbose > 1 && v.declared_left() != 0) {
            // A partly captured value is dumped as far as it goes before the truncation mark, and
            // the walk then stops.
            if (!v.need(v.declared_left())) {
                print_unknown_data(ctx, v.pos(), "\n\t    ", int(v.remaining()));
                return !print_truncated(ctx, v, "nflog");
            }
            print_unknown_data(ctx, v.pos(), "\n\t    ", int(v.declared_left()));
        }
        return true;
    }
}

} // namespace

// Returns the offset from p of the payload's value if the payload was printed. Otherwise it
// returns the 4 bytes of the message header, or the number of bytes captured when even that header
// is incomplete.
unsigned print_nflog_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    // Takes the larger length so that a record whose len is below its caplen does not hide
    // captured bytes from the walk.
    const unsigned wire = h->len > h->caplen ? h->len : h->caplen;
    cursor c = make_cursor(ctx, p, wire);
    const unsigned family = c.u8();
    const unsigned version = c.u8();
    const unsigned resource = c.be16();
    if (!c.ok()) {
        PRINT("[|nflog]");
        const size_t captured = bytes_left(ctx, p);
        return unsigned(captured < h->caplen ? captured : h->caplen);
    }
    // The TLV lines show under -e -v; the payload follows its own line.
    const bool lines = ctx->link_header && ctx->verbose > 0;
    if (ctx->link_header)
        print_nflog_header(ctx, family, version, resource, h->len);

    // One to three leftover bytes cannot hold a TLV header and end the walk quietly. A header that
    // is declared but not captured makes span return null, and the check after the loop reports
    // it.
    while (c.declared_left() >= tlv_header_length) {
        const uint8_t *th = c.span(tlv_header_length);
        if (th == nullptr)
            break;
        // Length and type use the capturing host's byte order, unlike the big-endian resource id
        // above and the values inside the TLVs.
        const unsigned tlv_length = get_host16(th);
        const uint16_t type = get_host16(th + 2) & nflog_tlv_type_mask;
        // The length counts its own header, so anything below 4 would wrap around in the unsigned
        // subtraction below. There is also no way to find the next TLV, so the walk ends.
        if (tlv_length < tlv_header_length) {
            if (lines)
                PRINT("\n\t  %s (%u), [bad length %u]", value_name(nflog_tlv_names, "Unknown", type), type,
                      tlv_length);
            break;
        }
        cursor v = c.sub(tlv_length - tlv_header_length);
        // Distance to the next multiple of 4: length 13 gives 16 - 13 = 3, and length 8 gives 0.
        // The padding is not part of the TLV's length, so it is skipped separately. The skip is
        // limited to the bytes captured, and the last TLV may lack its padding, so missing padding
        // alone does not count as truncation.
        const unsigned pad = ((tlv_length + 3) & ~3u) - tlv_length;
        if (pad <= c.declared_left())
            c.skip(pad < c.remaining() ? pad : c.remaining());
        else
            c.skip_rest();
        if (lines)
            PRINT("\n\t  %s (%u), length %u", value_name(nflog_tlv_names, "Unknown", type), type, tlv_length);
        // An unknown family enters here just when TLV lines are shown, and its payload is then
        // dumped after its own line. Without them it leaves the loop at the next check, and the
        // code at the end dumps the whole message body.
        if (type == tlv_payload && (family == nflog_af_inet || family == nflog_af_inet6 || lines)) {
            const unsigned value = unsigned(v.pos() - p);
            if (ctx->link_header)
                PRINT(": ");
            // Ends the captured data at this value, so the inner printer cannot take padding or
            // later TLVs for packet bytes.
            snapend_scope scope(ctx, v.pos() + v.remaining());
            if (family == nflog_af_inet)
                print_ipv4(ctx, v.pos(), v.declared_left());
            else if (family == nflog_af_inet6)
                print_ipv6(ctx, v.pos(), v.declared_left());
            else
                print_default_dump(ctx, v.pos(), v.remaining());
            // The payload ends the walk; TLVs that follow it are not shown.
            return value;
        }
        if (type == tlv_payload)
            break;
        // A false result means the truncation mark is already printed. Returning at once keeps the
        // check after the loop from printing a second one.
        if (lines && !print_nflog_value(ctx, type, v))
            return nflog_header_length;
    }
    if (c.truncated()) {
        if (!ctx->link_header)
            print_nflog_header(ctx, family, version, resource, h->len);
        PRINT(" [|nflog]");
        return nflog_header_length;
    }
    // The TLV lines have already shown the contents, so no dump is needed.
    if (lines)
        return nflog_header_length;
    if (!ctx->link_header)
        print_nflog_header(ctx, family, version, resource, h->len);
    PRINT(": ");
    // With no packet to print, everything captured after the 4-byte header is dumped, TLV headers
    // included.
    print_default_dump(ctx, p + nflog_header_length, unsigned(bytes_left(ctx, p + nflog_header_length)));
    return nflog_header_length;
}
