// RADIUS (RFC 2865, accounting RFC 2866) with the later attributes up to
// type 93: tunnelling (RFC 2868), extensions (RFC 2869, the AppleTalk Remote
// Access attributes among them), VLANs (RFC 4675), CUI (RFC 4372).
//
// Header, big-endian: code (byte 0), identifier (1), length (2-3),
// authenticator (4-19).  Attributes from byte 20: type (1 byte), length
// (1 byte, counting these two), value.  Vendor-Specific (26) holds a 32-bit
// enterprise number and sub-attributes of the same type-length form.
#include "printers/application/radius.h"

#include "names/names.h"

#include <ctime>

namespace {

const char tstr[] = " [|radius]";

constexpr value_name_table radius_command_names[] = {
    {1, "Access-Request"},
    {2, "Access-Accept"},
    {3, "Access-Reject"},
    {4, "Accounting-Request"},
    {5, "Accounting-Response"},
    {11, "Access-Challenge"},
    {12, "Status-Server"},
    {13, "Status-Client"},
    {40, "Disconnect-Request"},
    {41, "Disconnect-ACK"},
    {42, "Disconnect-NAK"},
    {43, "CoA-Request"},
    {44, "CoA-ACK"},
    {45, "CoA-NAK"},
    {255, "Reserved"},
    {0, nullptr},
};

constexpr value_name_table radius_vlan_tag_names[] = {
    {0x31, "Tagged"},
    {0x32, "Untagged"},
    {0, nullptr},
};

// Named values of the enumerated attributes.
constexpr const char *service_type_values[] = {
    "Login", "Framed", "Callback Login", "Callback Framed", "Outbound", "Administrative",
    "NAS Prompt", "Authenticate Only", "Callback NAS Prompt", "Call Check", "Callback Administrative",
};
constexpr const char *framed_protocol_values[] = {
    "PPP", "SLIP", "ARAP", "Gandalf proprietary", "Xylogics IPX/SLIP", "X.75 Synchronous",
};
constexpr const char *framed_routing_values[] = {"None", "Send", "Listen", "Send&Listen"};
constexpr const char *framed_compression_values[] = {"None", "VJ TCP/IP", "IPX", "Stac-LZS"};
constexpr const char *login_service_values[] = {
    "Telnet", "Rlogin", "TCP Clear", "PortMaster(proprietary)", "LAT", "X.25-PAD", "X.25-T3POS",
    "Unassigned", "TCP Clear Quiet",
};
constexpr const char *termination_action_values[] = {"Default", "RADIUS-Request"};
constexpr const char *acct_status_type_values[] = {
    "Start", "Stop", "Interim-Update", "Unassigned", "Unassigned", "Unassigned", "Accounting-On",
    "Accounting-Off", "Tunnel-Start", "Tunnel-Stop", "Tunnel-Reject", "Tunnel-Link-Start",
    "Tunnel-Link-Stop", "Tunnel-Link-Reject", "Failed",
};
constexpr const char *acct_authentic_values[] = {"RADIUS", "Local", "Remote"};
constexpr const char *acct_terminate_cause_values[] = {
    "User Request", "Lost Carrier", "Lost Service", "Idle Timeout", "Session Timeout", "Admin Reset",
    "Admin Reboot", "Port Error", "NAS Error", "NAS Request", "NAS Reboot", "Port Unneeded",
    "Port Preempted", "Port Suspended", "Service Unavailable", "Callback", "User Error", "Host Request",
};
constexpr const char *ingress_filters_values[] = {"Enabled", "Disabled"};
constexpr const char *nas_port_type_values[] = {
    "Async", "Sync", "ISDN Sync", "ISDN Async V.120", "ISDN Async V.110", "Virtual", "PIAFS",
    "HDLC Clear Channel", "X.25", "X.75", "G.3 Fax", "SDSL", "ADSL-CAP", "ADSL-DMT", "ISDN-DSL",
    "Ethernet", "xDSL", "Cable", "Wireless - Other", "Wireless - IEEE 802.11",
};
constexpr const char *tunnel_type_values[] = {
    "PPTP", "L2F", "L2TP", "ATMP", "VTP", "AH", "IP-IP", "MIN-IP-IP", "ESP", "GRE", "DVS",
    "IP-in-IP Tunneling",
};
constexpr const char *tunnel_medium_type_values[] = {
    "IPv4", "IPv6", "NSAP", "HDLC", "BBN 1822", "802", "E.163", "E.164", "F.69", "X.121", "IPX",
    "Appletalk", "Decnet IV", "Banyan Vines", "E.164 with NSAP subaddress",
};
constexpr const char *arap_zone_access_values[] = {
    "Only access to dfl zone", "Use zone filter inc.", "Not used", "Use zone filter exc.",
};
constexpr const char *prompt_values[] = {"No Echo", "Echo"};

// Value printers: (value, value length, attribute type).  Each returns
// false after printing the truncation marker, which ends the message.
using radius_value_printer = bool (*)(dissect_context *ctx, const uint8_t *v, unsigned n, unsigned type);

bool print_radius_attr_text(dissect_context *ctx, const uint8_t *v, unsigned n, unsigned type);
bool print_radius_attr_number(dissect_context *ctx, const uint8_t *v, unsigned n, unsigned type);
bool print_radius_attr_address(dissect_context *ctx, const uint8_t *v, unsigned n, unsigned type);
bool print_radius_vendor_attr(dissect_context *ctx, const uint8_t *v, unsigned n, unsigned type);
bool print_radius_attr_time(dissect_context *ctx, const uint8_t *v, unsigned n, unsigned type);
bool print_radius_arap_attr(dissect_context *ctx, const uint8_t *v, unsigned n, unsigned type);

struct radius_attr_row {
    const char *name;
    const char *const *value_names;
    unsigned value_count;
    unsigned first_value;
    radius_value_printer print;
};

#define NAMED(values, first) values, unsigned(sizeof values / sizeof values[0]), first

constexpr radius_attr_row radius_attr_table[] = {
    {nullptr, nullptr, 0, 0, nullptr},
    {"User-Name", nullptr, 0, 0, print_radius_attr_text},
    {"User-Password", nullptr, 0, 0, nullptr},
    {"CHAP-Password", nullptr, 0, 0, nullptr},
    {"NAS-IP-Address", nullptr, 0, 0, print_radius_attr_address},
    {"NAS-Port", nullptr, 0, 0, print_radius_attr_number},
    {"Service-Type", NAMED(service_type_values, 1), print_radius_attr_number},
    {"Framed-Protocol", NAMED(framed_protocol_values, 1), print_radius_attr_number},
    {"Framed-IP-Address", nullptr, 0, 0, print_radius_attr_address},
    {"Framed-IP-Netmask", nullptr, 0, 0, print_radius_attr_address},
    {"Framed-Routing", NAMED(framed_routing_values, 0), print_radius_attr_number},
    {"Filter-Id", nullptr, 0, 0, print_radius_attr_text},
    {"Framed-MTU", nullptr, 0, 0, print_radius_attr_number},
    {"Framed-Compression", NAMED(framed_compression_values, 0), print_radius_attr_number},
    {"Login-IP-Host", nullptr, 0, 0, print_radius_attr_address},
    {"Login-Service", NAMED(login_service_values, 0), print_radius_attr_number},
    {"Login-TCP-Port", nullptr, 0, 0, print_radius_attr_number},
    {"Unassigned", nullptr, 0, 0, nullptr},
    {"Reply-Message", nullptr, 0, 0, print_radius_attr_text},
    {"Callback-Number", nullptr, 0, 0, print_radius_attr_text},
    {"Callback-Id", nullptr, 0, 0, print_radius_attr_text},
    {"Unassigned", nullptr, 0, 0, nullptr},
    {"Framed-Route", nullptr, 0, 0, print_radius_attr_text},
    {"Framed-IPX-Network", nullptr, 0, 0, print_radius_attr_number},
    {"State", nullptr, 0, 0, print_radius_attr_text},
    {"Class", nullptr, 0, 0, print_radius_attr_text},
    {"Vendor-Specific", nullptr, 0, 0, print_radius_vendor_attr},
    {"Session-Timeout", nullptr, 0, 0, print_radius_attr_number},
    {"Idle-Timeout", nullptr, 0, 0, print_radius_attr_number},
    {"Termination-Action", NAMED(termination_action_values, 0), print_radius_attr_number},
    {"Called-Station-Id", nullptr, 0, 0, print_radius_attr_text},
    {"Calling-Station-Id", nullptr, 0, 0, print_radius_attr_text},
    {"NAS-Identifier", nullptr, 0, 0, print_radius_attr_text},
    {"Proxy-State", nullptr, 0, 0, print_radius_attr_text},
    {"Login-LAT-Service", nullptr, 0, 0, print_radius_attr_text},
    {"Login-LAT-Node", nullptr, 0, 0, print_radius_attr_text},
    {"Login-LAT-Group", nullptr, 0, 0, print_radius_attr_text},
    {"Framed-AppleTalk-Link", nullptr, 0, 0, print_radius_attr_number},
    {"Framed-AppleTalk-Network", nullptr, 0, 0, print_radius_attr_number},
    {"Framed-AppleTalk-Zone", nullptr, 0, 0, print_radius_attr_text},
    {"Acct-Status-Type", NAMED(acct_status_type_values, 1), print_radius_attr_number},
    {"Acct-Delay-Time", nullptr, 0, 0, print_radius_attr_number},
    {"Acct-Input-Octets", nullptr, 0, 0, print_radius_attr_number},
    {"Acct-Output-Octets", nullptr, 0, 0, print_radius_attr_number},
    {"Acct-Session-Id", nullptr, 0, 0, print_radius_attr_text},
    {"Acct-Authentic", NAMED(acct_authentic_values, 1), print_radius_attr_number},
    {"Acct-Session-Time", nullptr, 0, 0, print_radius_attr_number},
    {"Acct-Input-Packets", nullptr, 0, 0, print_radius_attr_number},
    {"Acct-Output-Packets", nullptr, 0, 0, print_radius_attr_number},
    {"Acct-Terminate-Cause", NAMED(acct_terminate_cause_values, 1), print_radius_attr_number},
    {"Acct-Multi-Session-Id", nullptr, 0, 0, print_radius_attr_text},
    {"Acct-Link-Count", nullptr, 0, 0, print_radius_attr_number},
    {"Acct-Input-Gigawords", nullptr, 0, 0, print_radius_attr_number},
    {"Acct-Output-Gigawords", nullptr, 0, 0, print_radius_attr_number},
    {"Unassigned", nullptr, 0, 0, nullptr},
    {"Event-Timestamp", nullptr, 0, 0, print_radius_attr_time},
    {"Egress-VLANID", nullptr, 0, 0, print_radius_attr_number},
    {"Ingress-Filters", NAMED(ingress_filters_values, 1), print_radius_attr_number},
    {"Egress-VLAN-Name", nullptr, 0, 0, print_radius_attr_text},
    {"User-Priority-Table", nullptr, 0, 0, nullptr},
    {"CHAP-Challenge", nullptr, 0, 0, print_radius_attr_text},
    {"NAS-Port-Type", NAMED(nas_port_type_values, 0), print_radius_attr_number},
    {"Port-Limit", nullptr, 0, 0, print_radius_attr_number},
    {"Login-LAT-Port", nullptr, 0, 0, print_radius_attr_text},
    {"Tunnel-Type", NAMED(tunnel_type_values, 1), print_radius_attr_number},
    {"Tunnel-Medium-Type", NAMED(tunnel_medium_type_values, 1), print_radius_attr_number},
    {"Tunnel-Client-Endpoint", nullptr, 0, 0, print_radius_attr_text},
    {"Tunnel-Server-Endpoint", nullptr, 0, 0, print_radius_attr_text},
    {"Acct-Tunnel-Connection", nullptr, 0, 0, print_radius_attr_text},
    {"Tunnel-Password", nullptr, 0, 0, print_radius_attr_text},
    {"ARAP-Password", nullptr, 0, 0, print_radius_arap_attr},
    {"ARAP-Features", nullptr, 0, 0, print_radius_arap_attr},
    {"ARAP-Zone-Access", NAMED(arap_zone_access_values, 1), print_radius_attr_number},
    {"ARAP-Security", nullptr, 0, 0, print_radius_attr_text},
    {"ARAP-Security-Data", nullptr, 0, 0, print_radius_attr_text},
    {"Password-Retry", nullptr, 0, 0, print_radius_attr_number},
    {"Prompt", NAMED(prompt_values, 0), print_radius_attr_number},
    {"Connect-Info", nullptr, 0, 0, print_radius_attr_text},
    {"Configuration-Token", nullptr, 0, 0, print_radius_attr_text},
    {"EAP-Message", nullptr, 0, 0, print_radius_attr_text},
    {"Message-Authenticator", nullptr, 0, 0, print_radius_attr_text},
    {"Tunnel-Private-Group-ID", nullptr, 0, 0, print_radius_attr_text},
    {"Tunnel-Assignment-ID", nullptr, 0, 0, print_radius_attr_text},
    {"Tunnel-Preference", nullptr, 0, 0, print_radius_attr_number},
    {"ARAP-Challenge-Response", nullptr, 0, 0, print_radius_arap_attr},
    {"Acct-Interim-Interval", nullptr, 0, 0, print_radius_attr_number},
    {"Acct-Tunnel-Packets-Lost", nullptr, 0, 0, print_radius_attr_number},
    {"NAS-Port-Id", nullptr, 0, 0, print_radius_attr_text},
    {"Framed-Pool", nullptr, 0, 0, print_radius_attr_text},
    {"CUI", nullptr, 0, 0, print_radius_attr_text},
    {"Tunnel-Client-Auth-ID", nullptr, 0, 0, print_radius_attr_text},
    {"Tunnel-Server-Auth-ID", nullptr, 0, 0, print_radius_attr_text},
    {"Unassigned", nullptr, 0, 0, nullptr},
    {"Unassigned", nullptr, 0, 0, nullptr},
};

#undef NAMED

constexpr unsigned radius_attr_max = unsigned(sizeof radius_attr_table / sizeof radius_attr_table[0]) - 1;
static_assert(radius_attr_max == 93);

constexpr unsigned radius_header_length = 20;

// Text form: 0x20 to 0x80 as themselves, anything else as ".".
void print_text_byte(dissect_context *ctx, uint8_t c)
{
    if (c >= 0x20 && c <= 0x80)
        PRINT("%c", c);
    else
        PRINT(".");
}

void print_tag(dissect_context *ctx, unsigned tag)
{
    if (tag == 0)
        PRINT("Tag[Unused] ");
    else
        PRINT("Tag[%d] ", int(tag));
}

bool print_radius_attr_text(dissect_context *ctx, const uint8_t *v, unsigned n, unsigned type)
{
    if (!bytes_available(ctx, v, n)) {
        PRINT("%s", tstr);
        return false;
    }
    unsigned start = 0;
    switch (type) {
    case 58: { // Egress-VLAN-Name
        unsigned tag = get_u8(v);
        PRINT("%s (0x%02x) ", value_name(radius_vlan_tag_names, "Unknown tag", tag), tag);
        start = 1;
        break;
    }
    case 66: // Tunnel-Client-Endpoint
    case 67: // Tunnel-Server-Endpoint
    case 81: // Tunnel-Private-Group-ID
    case 82: // Tunnel-Assignment-ID
    case 90: // Tunnel-Client-Auth-ID
    case 91: // Tunnel-Server-Auth-ID
        if (get_u8(v) <= 0x1f) {
            print_tag(ctx, get_u8(v));
            start = 1;
        }
        break;
    case 69: { // Tunnel-Password
        if (n <= 2) {
            PRINT("%s", tstr);
            return false;
        }
        unsigned tag = get_u8(v);
        if (tag >= 1 && tag <= 0x1f)
            PRINT("Tag[%u] ", tag);
        else
            PRINT("Tag[Unused] ");
        PRINT("Salt %u ", get_be16(v + 1));
        start = 3;
        break;
    }
    default:
        break;
    }
    for (unsigned i = start; i < n; ++i) {
        uint8_t c = get_u8(v + i);
        if (c == 0)
            break;
        print_text_byte(ctx, c);
    }
    return true;
}

void print_seconds(dissect_context *ctx, uint32_t t)
{
    if (t < 60)
        PRINT("%02d secs", int(t));
    else if (t < 3600)
        PRINT("%02d:%02d min", int(t / 60), int(t % 60));
    else
        PRINT("%02d:%02d:%02d hours", int(t / 3600), int(t % 3600 / 60), int(t % 60));
}

bool print_radius_attr_number(dissect_context *ctx, const uint8_t *v, unsigned n, unsigned type)
{
    if (n != 4) {
        PRINT("ERROR: length %u != 4", n);
        return true;
    }
    if (!bytes_available(ctx, v, 4)) {
        PRINT("%s", tstr);
        return false;
    }
    const radius_attr_row &row = radius_attr_table[type];
    if (row.value_names != nullptr) {
        uint32_t value;
        if (type == 64 || type == 65) { // Tunnel-Type, Tunnel-Medium-Type
            print_tag(ctx, get_u8(v));
            value = get_be24(v + 1);
        } else {
            value = get_be32(v);
        }
        if (value >= row.first_value && value - row.first_value < row.value_count)
            PRINT("%s", row.value_names[value - row.first_value]);
        else
            PRINT("#%u", value);
        return true;
    }
    uint32_t value = get_be32(v);
    switch (type) {
    case 23: // Framed-IPX-Network
        if (value == 0xfffffffe)
            PRINT("NAS Select");
        else
            PRINT("%d", int(value));
        break;
    case 27: // Session-Timeout
    case 28: // Idle-Timeout
    case 41: // Acct-Delay-Time
    case 46: // Acct-Session-Time
    case 85: // Acct-Interim-Interval
        print_seconds(ctx, value);
        break;
    case 37: // Framed-AppleTalk-Link
        if (value == 0)
            PRINT("Unnumbered");
        else
            PRINT("%d", int(value));
        break;
    case 38: // Framed-AppleTalk-Network
        if (value == 0)
            PRINT("NAS assigned");
        else
            PRINT("%d", int(value));
        break;
    case 56: { // Egress-VLANID
        unsigned tag = get_u8(v);
        PRINT("%s (0x%02x) ", value_name(radius_vlan_tag_names, "Unknown tag", tag), tag);
        PRINT("%d", int(get_be24(v + 1)));
        break;
    }
    case 83: // Tunnel-Preference
        print_tag(ctx, get_u8(v));
        PRINT("%d", int(get_be24(v + 1)));
        break;
    default:
        PRINT("%d", int(value));
        break;
    }
    return true;
}

bool print_radius_attr_address(dissect_context *ctx, const uint8_t *v, unsigned n, unsigned type)
{
    if (n != 4) {
        PRINT("ERROR: length %u != 4", n);
        return true;
    }
    if (!bytes_available(ctx, v, 4)) {
        PRINT("%s", tstr);
        return false;
    }
    uint32_t value = get_be32(v);
    if ((type == 8 || type == 14) && value == 0xffffffff)
        PRINT("User Selected");
    else if ((type == 8 || type == 14) && value == 0xfffffffe)
        PRINT("NAS Select");
    else
        PRINT("%s", ipv4_to_name(ctx, get_span(v, 4)));
    return true;
}

bool print_radius_attr_time(dissect_context *ctx, const uint8_t *v, unsigned n, unsigned)
{
    static constexpr const char *days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (n != 4) {
        PRINT("ERROR: length %u != 4", n);
        return true;
    }
    if (!bytes_available(ctx, v, 4)) {
        PRINT("%s", tstr);
        return false;
    }
    time_t t = time_t(get_be32(v));
    struct tm tm;
    if (localtime_r(&t, &tm) == nullptr)
        return true;
    PRINT("%.3s %.3s %2d %02d:%02d:%02d %04d", days[tm.tm_wday % 7], months[tm.tm_mon % 12], tm.tm_mday,
          tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_year + 1900);
    return true;
}

bool print_radius_vendor_attr(dissect_context *ctx, const uint8_t *v, unsigned n, unsigned)
{
    if (n <= 3 || !bytes_available(ctx, v, 4)) {
        PRINT("%s", tstr);
        return false;
    }
    uint32_t vendor = get_be32(v);
    PRINT("Vendor: %s (%u)", value_name(smi_enterprise_names, "Unknown", vendor), vendor);
    const uint8_t *p = v + 4;
    unsigned left = n - 4;
    while (left >= 2) {
        if (!bytes_available(ctx, p, 2)) {
            PRINT("%s", tstr);
            return false;
        }
        unsigned subtype = get_u8(p);
        unsigned sublen = get_u8(p + 1);
        if (sublen < 2) {
            PRINT("\n\t    Vendor Attribute: %u, Length: %u (bogus, must be >= 2)", subtype, sublen);
            return true;
        }
        if (sublen > left) {
            PRINT("\n\t    Vendor Attribute: %u, Length: %u (bogus, goes past end of vendor-specific attribute)",
                  subtype, sublen);
            return true;
        }
        if (!bytes_available(ctx, p + 2, sublen - 2)) {
            PRINT("%s", tstr);
            return false;
        }
        PRINT("\n\t    Vendor Attribute: %u, Length: %u, Value: ", subtype, sublen - 2);
        for (unsigned i = 2; i < sublen; ++i)
            print_text_byte(ctx, get_u8(p + i));
        p += sublen;
        left -= sublen;
    }
    return true;
}

// Bytes of a group as "%02X", after the group is known to be captured.
bool print_hex_group(dissect_context *ctx, const uint8_t *p, unsigned n)
{
    if (!bytes_available(ctx, p, n)) {
        PRINT("%s", tstr);
        return false;
    }
    for (unsigned i = 0; i < n; ++i)
        PRINT("%02X", get_u8(p + i));
    return true;
}

bool print_radius_arap_attr(dissect_context *ctx, const uint8_t *v, unsigned n, unsigned type)
{
    switch (type) {
    case 70: // ARAP-Password
        if (n != 16) {
            PRINT("ERROR: length %u != 16", n);
            return true;
        }
        PRINT("User_challenge (");
        if (!print_hex_group(ctx, v, 8))
            return false;
        PRINT(") User_resp(");
        if (!print_hex_group(ctx, v + 8, 8))
            return false;
        PRINT(")");
        return true;
    case 71: // ARAP-Features
        if (n != 14) {
            PRINT("ERROR: length %u != 14", n);
            return true;
        }
        if (!bytes_available(ctx, v, 1)) {
            PRINT("%s", tstr);
            return false;
        }
        PRINT("%s", get_u8(v) != 0 ? "User can change password" : "User cannot change password");
        if (!bytes_available(ctx, v + 1, 1)) {
            PRINT("%s", tstr);
            return false;
        }
        PRINT(", Min password length: %d", int(get_u8(v + 1)));
        PRINT(", created at: ");
        if (!print_hex_group(ctx, v + 2, 4))
            return false;
        PRINT(", expires in: ");
        if (!print_hex_group(ctx, v + 6, 4))
            return false;
        PRINT(", Current Time: ");
        return print_hex_group(ctx, v + 10, 4);
    case 84: // ARAP-Challenge-Response
        if (n < 8) {
            PRINT("ERROR: length %u != 8", n);
            return true;
        }
        return print_hex_group(ctx, v, 8);
    default:
        return true;
    }
}

} // namespace

const value_name_table smi_enterprise_names[] = {
    {0, "IETF (reserved)"},
    {5, "ACC"},
    {9, "Cisco"},
    {11, "Hewlett Packard"},
    {42, "Sun Microsystems"},
    {61, "Merit"},
    {166, "Shiva"},
    {193, "Ericsson AB"},
    {255, "Cisco VPN 5000"},
    {307, "Livingston"},
    {311, "Microsoft"},
    {429, "3Com"},
    {529, "Ascend"},
    {1584, "Bay Networks"},
    {1991, "Foundry"},
    {2180, "Versanet"},
    {2352, "Redback"},
    {2636, "Juniper Networks"},
    {2637, "Aptis"},
    {3076, "Cisco VPN 3000"},
    {3085, "CoSine Communications"},
    {3224, "Netscreen"},
    {3199, "Shasta"},
    {3309, "Nomadix"},
    {4329, "Siemens"},
    {4491, "CableLabs"},
    {4874, "Unisphere Networks"},
    {5263, "Cisco BBSM"},
    {5535, "3rd Generation Partnership Project 2 (3GPP2)"},
    {5925, "ipUnplugged"},
    {5948, "Issanni Communications"},
    {6618, "Quintum"},
    {6728, "Interlink"},
    {8744, "Colubris"},
    {11862, "Columbia University"},
    {10415, "3GPP"},
    {10529, "Gemtek-Systems"},
    {14122, "Wi-Fi Alliance"},
    {0, nullptr},
};

void print_radius(dissect_context *ctx, const uint8_t *msg, unsigned length)
{
    if (!bytes_available(ctx, msg, radius_header_length) || get_be16(msg + 2) < radius_header_length) {
        PRINT("%s", tstr);
        return;
    }
    unsigned field = get_be16(msg + 2);
    unsigned len = field < length ? field : length;
    unsigned code = get_u8(msg);
    unsigned id = get_u8(msg + 1);
    const char *name = value_name(radius_command_names, "Unknown Command", code);
    if (ctx->verbose == 0) {
        PRINT("RADIUS, %s (%u), id: 0x%02x length: %u", name, code, id, len);
        return;
    }
    PRINT("RADIUS, length: %u\n\t%s (%u), id: 0x%02x, Authenticator: ", len, name, code, id);
    for (unsigned i = 4; i < radius_header_length; ++i)
        PRINT("%02x", get_u8(msg + i));
    if (len <= radius_header_length)
        return;

    const uint8_t *p = msg + radius_header_length;
    unsigned remaining = len - radius_header_length;
    while (remaining > 0) {
        if (remaining == 1 || !bytes_available(ctx, p, 2)) {
            PRINT("%s", tstr);
            return;
        }
        unsigned type = get_u8(p);
        unsigned alen = get_u8(p + 1);
        const char *attr = type >= 1 && type <= radius_attr_max ? radius_attr_table[type].name : "Unknown";
        if (alen < 2) {
            PRINT("\n\t  %s Attribute (%u), length: %u (bogus, must be >= 2)", attr, type, alen);
            return;
        }
        if (alen > remaining) {
            PRINT("\n\t  %s Attribute (%u), length: %u (bogus, goes past end of packet)", attr, type, alen);
            return;
        }
        PRINT("\n\t  %s Attribute (%u), length: %u, Value: ", attr, type, alen);
        if (type <= radius_attr_max && alen > 2 && radius_attr_table[type].print != nullptr &&
            !radius_attr_table[type].print(ctx, p + 2, alen - 2, type))
            return;
        if (ctx->verbose >= 2)
            print_unknown_data(ctx, p + 2, "\n\t    ", int(alen - 2));
        remaining -= alen;
        p += alen;
    }
}
