// OpenFlow, the ONF switch protocol (TCP ports 6633 and 6653).  Every
// message opens with an 8-byte header: version 1 (1 = 1.0, 2 = 1.1, ...,
// 6 = 1.5), type 1, length 2 (the whole message), transaction id 4; a
// segment may hold several messages.  The header and the type's name are
// decoded for versions 1.0 to 1.5; the bodies of version 1.0 (wire
// protocol 0x01):
//   ERROR           type 2, code 2, data
//   ECHO            data
//   VENDOR          vendor 4
//   FEATURES_REPLY  datapath id 8, buffers 4, tables 1, pad 3,
//                   capabilities 4, actions 4, ports (48 bytes each)
//   CONFIG          flags 2, miss send length 2
//   PACKET_IN       buffer id 4, total length 2, in port 2, reason 1, pad 1,
//                   the frame
//   FLOW_REMOVED    match 40, cookie 8, priority 2, reason 1, pad 1,
//                   duration 4+4, idle timeout 2, pad 2, packets 8, bytes 8
//   PORT_STATUS     reason 1, pad 7, port 48
//   PACKET_OUT      buffer id 4, in port 2, actions length 2, actions, frame
//   FLOW_MOD        match 40, cookie 8, command 2, idle 2, hard 2,
//                   priority 2, buffer id 4, out port 2, flags 2, actions
//   PORT_MOD        port 2, address 6, config 4, mask 4, advertise 4, pad 4
//   STATS           type 2, flags 2, body
//   QUEUE_GET_CONFIG_REQUEST  port 2, pad 2
// A port: number 2, address 6, name 16, config 4, state 4, current 4,
// advertised 4, supported 4, peer 4.  A match: wildcards 4, in port 2,
// source and destination MAC 6+6, VLAN 2, PCP 1, pad 1, ethertype 2, ToS 1,
// protocol 1, pad 2, source and destination IPv4 4+4, ports 2+2.  An
// action: type 2, length 2 (a multiple of 8), value.
#include "printers/other/openflow.h"

#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/printers.h"

namespace {

constexpr unsigned OF_HEADER = 8;

constexpr value_name_table of10_type_names[] = {
    {0, "HELLO"},
    {1, "ERROR"},
    {2, "ECHO_REQUEST"},
    {3, "ECHO_REPLY"},
    {4, "VENDOR"},
    {5, "FEATURES_REQUEST"},
    {6, "FEATURES_REPLY"},
    {7, "GET_CONFIG_REQUEST"},
    {8, "GET_CONFIG_REPLY"},
    {9, "SET_CONFIG"},
    {10, "PACKET_IN"},
    {11, "FLOW_REMOVED"},
    {12, "PORT_STATUS"},
    {13, "PACKET_OUT"},
    {14, "FLOW_MOD"},
    {15, "PORT_MOD"},
    {16, "STATS_REQUEST"},
    {17, "STATS_REPLY"},
    {18, "BARRIER_REQUEST"},
    {19, "BARRIER_REPLY"},
    {20, "QUEUE_GET_CONFIG_REQUEST"},
    {21, "QUEUE_GET_CONFIG_REPLY"},
    {0, nullptr},
};

// Versions 1.1 to 1.5, indexed by type; the version that brought each.
struct later_type {
    const char *name;
    uint8_t since;
};
constexpr later_type of11_types[] = {
    {"HELLO", 2},
    {"ERROR", 2},
    {"ECHO_REQUEST", 2},
    {"ECHO_REPLY", 2},
    {"EXPERIMENTER", 2},
    {"FEATURES_REQUEST", 2},
    {"FEATURES_REPLY", 2},
    {"GET_CONFIG_REQUEST", 2},
    {"GET_CONFIG_REPLY", 2},
    {"SET_CONFIG", 2},
    {"PACKET_IN", 2},
    {"FLOW_REMOVED", 2},
    {"PORT_STATUS", 2},
    {"PACKET_OUT", 2},
    {"FLOW_MOD", 2},
    {"GROUP_MOD", 2},
    {"PORT_MOD", 2},
    {"TABLE_MOD", 2},
    {"STATS_REQUEST", 2}, // MULTIPART_REQUEST from 1.3
    {"STATS_REPLY", 2},   // MULTIPART_REPLY from 1.3
    {"BARRIER_REQUEST", 2},
    {"BARRIER_REPLY", 2},
    {"QUEUE_GET_CONFIG_REQUEST", 2},
    {"QUEUE_GET_CONFIG_REPLY", 2},
    {"ROLE_REQUEST", 3},
    {"ROLE_REPLY", 3},
    {"GET_ASYNC_REQUEST", 4},
    {"GET_ASYNC_REPLY", 4},
    {"SET_ASYNC", 4},
    {"METER_MOD", 4},
    {"ROLE_STATUS", 5},
    {"TABLE_STATUS", 5},
    {"REQUESTFORWARD", 5},
    {"BUNDLE_CONTROL", 5},
    {"BUNDLE_ADD_MESSAGE", 5},
    {"CONTROLLER_STATUS", 6},
};

constexpr value_name_table of10_error_type_names[] = {
    {0, "HELLO_FAILED"},   {1, "BAD_REQUEST"},     {2, "BAD_ACTION"},
    {3, "FLOW_MOD_FAILED"}, {4, "PORT_MOD_FAILED"}, {5, "QUEUE_OP_FAILED"},
    {0, nullptr},
};

constexpr value_name_table of10_hello_failed_codes[] = {{0, "INCOMPATIBLE"}, {1, "EPERM"}, {0, nullptr}};
constexpr value_name_table of10_bad_request_codes[] = {
    {0, "BAD_VERSION"}, {1, "BAD_TYPE"}, {2, "BAD_STAT"},     {3, "BAD_VENDOR"},     {4, "BAD_SUBTYPE"},
    {5, "EPERM"},       {6, "BAD_LEN"},  {7, "BUFFER_EMPTY"}, {8, "BUFFER_UNKNOWN"}, {0, nullptr},
};
constexpr value_name_table of10_bad_action_codes[] = {
    {0, "BAD_TYPE"},     {1, "BAD_LEN"},      {2, "BAD_VENDOR"}, {3, "BAD_VENDOR_TYPE"}, {4, "BAD_OUT_PORT"},
    {5, "BAD_ARGUMENT"}, {6, "EPERM"},        {7, "TOO_MANY"},   {8, "BAD_QUEUE"},       {0, nullptr},
};
constexpr value_name_table of10_flow_mod_failed_codes[] = {
    {0, "ALL_TABLES_FULL"}, {1, "OVERLAP"},     {2, "EPERM"}, {3, "BAD_EMERG_TIMEOUT"},
    {4, "BAD_COMMAND"},     {5, "UNSUPPORTED"}, {0, nullptr},
};
constexpr value_name_table of10_port_mod_failed_codes[] = {{0, "BAD_PORT"}, {1, "BAD_HW_ADDR"}, {0, nullptr}};
constexpr value_name_table of10_queue_op_failed_codes[] = {
    {0, "BAD_PORT"}, {1, "BAD_QUEUE"}, {2, "EPERM"}, {0, nullptr}};
constexpr const value_name_table *of10_error_codes[] = {
    of10_hello_failed_codes,    of10_bad_request_codes,    of10_bad_action_codes,
    of10_flow_mod_failed_codes, of10_port_mod_failed_codes, of10_queue_op_failed_codes,
};

constexpr value_name_table of10_port_names[] = {
    {0xfff8, "IN_PORT"}, {0xfff9, "TABLE"},      {0xfffa, "NORMAL"}, {0xfffb, "FLOOD"},
    {0xfffc, "ALL"},     {0xfffd, "CONTROLLER"}, {0xfffe, "LOCAL"},  {0xffff, "NONE"},
    {0, nullptr},
};

constexpr value_name_table of10_capability_names[] = {
    {1u << 0, "FLOW_STATS"}, {1u << 1, "TABLE_STATS"}, {1u << 2, "PORT_STATS"}, {1u << 3, "STP"},
    {1u << 5, "IP_REASM"},   {1u << 6, "QUEUE_STATS"}, {1u << 7, "ARP_MATCH_IP"}, {0, nullptr},
};

constexpr value_name_table of10_action_names[] = {
    {0, "OUTPUT"},      {1, "SET_VLAN_VID"}, {2, "SET_VLAN_PCP"}, {3, "STRIP_VLAN"}, {4, "SET_DL_SRC"},
    {5, "SET_DL_DST"},  {6, "SET_NW_SRC"},   {7, "SET_NW_DST"},   {8, "SET_NW_TOS"}, {9, "SET_TP_SRC"},
    {10, "SET_TP_DST"}, {11, "ENQUEUE"},     {0xffff, "VENDOR"},  {0, nullptr},
};

// The action types a switch supports, as bits by action type.
constexpr value_name_table of10_action_bit_names[] = {
    {1u << 0, "OUTPUT"},      {1u << 1, "SET_VLAN_VID"}, {1u << 2, "SET_VLAN_PCP"}, {1u << 3, "STRIP_VLAN"},
    {1u << 4, "SET_DL_SRC"},  {1u << 5, "SET_DL_DST"},   {1u << 6, "SET_NW_SRC"},   {1u << 7, "SET_NW_DST"},
    {1u << 8, "SET_NW_TOS"},  {1u << 9, "SET_TP_SRC"},   {1u << 10, "SET_TP_DST"},  {1u << 11, "ENQUEUE"},
    {0, nullptr},
};

constexpr value_name_table of10_port_config_names[] = {
    {1u << 0, "PORT_DOWN"}, {1u << 1, "NO_STP"},   {1u << 2, "NO_RECV"},    {1u << 3, "NO_RECV_STP"},
    {1u << 4, "NO_FLOOD"},  {1u << 5, "NO_FWD"},   {1u << 6, "NO_PACKET_IN"}, {0, nullptr},
};

constexpr value_name_table of10_port_feature_names[] = {
    {1u << 0, "10MB_HD"},  {1u << 1, "10MB_FD"},  {1u << 2, "100MB_HD"}, {1u << 3, "100MB_FD"},
    {1u << 4, "1GB_HD"},   {1u << 5, "1GB_FD"},   {1u << 6, "10GB_FD"},  {1u << 7, "COPPER"},
    {1u << 8, "FIBER"},    {1u << 9, "AUTONEG"},  {1u << 10, "PAUSE"},   {1u << 11, "PAUSE_ASYM"},
    {0, nullptr},
};

constexpr value_name_table of10_config_flag_names[] = {
    {0, "FRAG_NORMAL"}, {1, "FRAG_DROP"}, {2, "FRAG_REASM"}, {0, nullptr}};
constexpr value_name_table of10_packet_in_reasons[] = {{0, "NO_MATCH"}, {1, "ACTION"}, {0, nullptr}};
constexpr value_name_table of10_port_reasons[] = {{0, "ADD"}, {1, "DELETE"}, {2, "MODIFY"}, {0, nullptr}};
constexpr value_name_table of10_flow_removed_reasons[] = {
    {0, "IDLE_TIMEOUT"}, {1, "HARD_TIMEOUT"}, {2, "DELETE"}, {0, nullptr}};
constexpr value_name_table of10_flow_mod_commands[] = {
    {0, "ADD"}, {1, "MODIFY"}, {2, "MODIFY_STRICT"}, {3, "DELETE"}, {4, "DELETE_STRICT"}, {0, nullptr}};
constexpr value_name_table of10_flow_mod_flag_names[] = {
    {1, "SEND_FLOW_REM"}, {2, "CHECK_OVERLAP"}, {4, "EMERG"}, {0, nullptr}};
constexpr value_name_table of10_stats_type_names[] = {
    {0, "DESC"}, {1, "FLOW"}, {2, "AGGREGATE"}, {3, "TABLE"}, {4, "PORT"}, {5, "QUEUE"}, {0xffff, "VENDOR"},
    {0, nullptr},
};

const char *type_name(unsigned version, unsigned type)
{
    if (version == 1)
        return value_name_or_null(of10_type_names, type);
    if (version < 2 || version > 6 || type >= sizeof(of11_types) / sizeof(of11_types[0]) ||
        of11_types[type].since > version)
        return nullptr;
    if (version >= 4 && type == 18)
        return "MULTIPART_REQUEST";
    if (version >= 4 && type == 19)
        return "MULTIPART_REPLY";
    return of11_types[type].name;
}

// A port number: its name for the reserved ones.
void print_port_number(dissect_context *ctx, const char *label, unsigned port)
{
    const char *name = value_name_or_null(of10_port_names, port);
    if (name)
        PRINT("%s%s", label, name);
    else
        PRINT("%s%u", label, port);
}

// A port description (48 bytes) on its own line.
void print_phy_port(dissect_context *ctx, cursor &c)
{
    unsigned no = c.be16();
    const uint8_t *mac = c.span(6);
    const uint8_t *name = c.span(16);
    uint32_t config = c.be32(), state = c.be32(), curr = c.be32(), advertised = c.be32(), supported = c.be32(),
             peer = c.be32();
    if (!c.ok())
        return;
    print_port_number(ctx, "\n\t  port ", no);
    PRINT(", address %s, name \"", mac48_to_name(ctx, mac));
    print_nul_string(ctx, name, name + 16);
    PRINT("\", config [%s]", flag_names(of10_port_config_names, "none", config));
    PRINT(", state 0x%08x", state);
    PRINT(", current [%s]", flag_names(of10_port_feature_names, "none", curr));
    if (ctx->verbose >= 2) {
        PRINT("\n\t    advertised [%s]", flag_names(of10_port_feature_names, "none", advertised));
        PRINT(", supported [%s]", flag_names(of10_port_feature_names, "none", supported));
        PRINT(", peer [%s]", flag_names(of10_port_feature_names, "none", peer));
    }
}

// The 40-byte match: the fields the wildcards leave exact.
void print_match(dissect_context *ctx, cursor &c)
{
    uint32_t w = c.be32();
    unsigned in_port = c.be16();
    const uint8_t *dl_src = c.span(6);
    const uint8_t *dl_dst = c.span(6);
    unsigned vlan = c.be16();
    unsigned pcp = c.u8();
    c.skip(1);
    unsigned dl_type = c.be16();
    unsigned tos = c.u8();
    unsigned proto = c.u8();
    c.skip(2);
    const uint8_t *nw_src = c.span(4);
    const uint8_t *nw_dst = c.span(4);
    unsigned tp_src = c.be16(), tp_dst = c.be16();
    if (!c.ok())
        return;
    PRINT("\n\t  match");
    if ((w & 0x3fffff) == 0x3fffff) {
        PRINT(" all");
        return;
    }
    if (!(w & (1u << 0)))
        print_port_number(ctx, " in_port ", in_port);
    if (!(w & (1u << 2)))
        PRINT(" dl_src %s", mac48_to_name(ctx, dl_src));
    if (!(w & (1u << 3)))
        PRINT(" dl_dst %s", mac48_to_name(ctx, dl_dst));
    if (!(w & (1u << 1)))
        PRINT(" dl_vlan %u", vlan);
    if (!(w & (1u << 20)))
        PRINT(" dl_vlan_pcp %u", pcp);
    if (!(w & (1u << 4)))
        PRINT(" dl_type 0x%04x", dl_type);
    if (!(w & (1u << 21)))
        PRINT(" nw_tos %u", tos);
    if (!(w & (1u << 5)))
        PRINT(" nw_proto %u", proto);
    unsigned src_bits = (w >> 8) & 0x3f, dst_bits = (w >> 14) & 0x3f;
    if (src_bits < 32)
        PRINT(" nw_src %s/%u", ipv4_to_name(ctx, nw_src), 32 - src_bits);
    if (dst_bits < 32)
        PRINT(" nw_dst %s/%u", ipv4_to_name(ctx, nw_dst), 32 - dst_bits);
    if (!(w & (1u << 6)))
        PRINT(" tp_src %u", tp_src);
    if (!(w & (1u << 7)))
        PRINT(" tp_dst %u", tp_dst);
}

// One action a line; stops after a length that cannot hold the action.
bool print_actions(dissect_context *ctx, cursor &c)
{
    while (!c.empty()) {
        unsigned type = c.be16();
        unsigned len = c.be16();
        if (print_truncated(ctx, c, "openflow"))
            return true;
        PRINT("\n\t  action %s", value_name(of10_action_names, "Unknown (%u)", type));
        if (len < 8 || len % 8 != 0) {
            PRINT(" [bad length %u]", len);
            c.skip_rest();
            return true;
        }
        cursor a = c.sub(len - 4);
        switch (type) {
        case 0: {
            unsigned port = a.be16(), max_len = a.be16();
            if (a.ok()) {
                print_port_number(ctx, " port ", port);
                if (port == 0xfffd)
                    PRINT(", max_len %u", max_len);
            }
            break;
        }
        case 1:
        case 9:
        case 10: {
            unsigned v = a.be16();
            if (a.ok())
                PRINT(" %u", v);
            break;
        }
        case 2:
        case 8: {
            unsigned v = a.u8();
            if (a.ok())
                PRINT(" %u", v);
            break;
        }
        case 4:
        case 5: {
            const uint8_t *mac = a.span(6);
            if (mac)
                PRINT(" %s", mac48_to_name(ctx, mac));
            break;
        }
        case 6:
        case 7: {
            const uint8_t *addr = a.span(4);
            if (addr)
                PRINT(" %s", ipv4_to_name(ctx, addr));
            break;
        }
        case 11: {
            unsigned port = a.be16();
            a.skip(6);
            uint32_t queue = a.be32();
            if (a.ok()) {
                print_port_number(ctx, " port ", port);
                PRINT(", queue %u", queue);
            }
            break;
        }
        case 0xffff: {
            uint32_t vendor = a.be32();
            if (a.ok())
                PRINT(" 0x%08x", vendor);
            break;
        }
        default:
            if (ctx->verbose >= 2 && a.remaining() > 0)
                print_unknown_data(ctx, a.pos(), "\n\t    ", int(a.remaining()));
            break;
        }
        if (print_truncated(ctx, a, "openflow"))
            return true;
    }
    return false;
}

// A frame carried in PACKET_IN or PACKET_OUT, printed as an Ethernet frame.
void print_frame(dissect_context *ctx, cursor &c)
{
    unsigned length = c.declared_left();
    if (length == 0)
        return;
    if (ctx->verbose == 0) {
        c.skip_rest();
        return;
    }
    unsigned captured = c.remaining();
    const uint8_t *frame = c.pos();
    c.skip_rest();
    PRINT("\n\t  frame, length %u: ", length);
    snapend_scope scope(ctx, frame + captured);
    print_ethernet(ctx, frame, length, captured, nullptr, nullptr);
}

// The statistics bodies with fixed fields: the description strings, the
// flow and aggregate requests, the aggregate reply and the port request.
// True after a marker.
bool print_stats_body(dissect_context *ctx, bool request, unsigned stype, cursor &c)
{
    if (!request && stype == 0) { // DESC
        static constexpr struct {
            const char *label;
            unsigned size;
        } fields[] = {{"manufacturer", 256}, {"hardware", 256}, {"software", 256}, {"serial", 32}, {"datapath", 256}};
        for (const auto &f : fields) {
            const uint8_t *text = c.span(f.size);
            if (print_truncated(ctx, c, "openflow"))
                return true;
            PRINT("\n\t  %s \"", f.label);
            print_nul_string(ctx, text, text + f.size);
            PRINT("\"");
        }
        return false;
    }
    if (request && (stype == 1 || stype == 2)) { // FLOW, AGGREGATE
        cursor m = c.sub(40);
        unsigned table = c.u8();
        c.skip(1);
        unsigned out_port = c.be16();
        if (print_truncated(ctx, c, "openflow"))
            return true;
        print_match(ctx, m);
        PRINT("\n\t  table %u", table);
        print_port_number(ctx, ", out_port ", out_port);
        return false;
    }
    if (!request && stype == 2) { // AGGREGATE
        uint64_t packets = c.be64(), octets = c.be64();
        uint32_t flows = c.be32();
        c.skip(4);
        if (print_truncated(ctx, c, "openflow"))
            return true;
        PRINT("\n\t  packets %llu, bytes %llu, flows %u", static_cast<unsigned long long>(packets),
              static_cast<unsigned long long>(octets), flows);
        return false;
    }
    if (request && (stype == 4 || stype == 5)) { // PORT, QUEUE
        unsigned port = c.be16();
        c.skip(2);
        if (print_truncated(ctx, c, "openflow"))
            return true;
        print_port_number(ctx, "\n\t  port ", port);
        if (stype == 5) {
            uint32_t queue = c.be32();
            if (print_truncated(ctx, c, "openflow"))
                return true;
            PRINT(", queue %u", queue);
        }
        return false;
    }
    return false;
}

// The body of a version 1.0 message after its header; c covers the body.
bool print_of10_body(dissect_context *ctx, unsigned type, cursor &c, unsigned mlen)
{
    switch (type) {
    case 1: { // ERROR
        unsigned etype = c.be16(), code = c.be16();
        if (print_truncated(ctx, c, "openflow"))
            return true;
        PRINT(", %s", value_name(of10_error_type_names, "Unknown (%u)", etype));
        if (etype < sizeof(of10_error_codes) / sizeof(of10_error_codes[0]))
            PRINT(" %s", value_name(of10_error_codes[etype], "Unknown (%u)", code));
        else
            PRINT(" code %u", code);
        PRINT(", length %u", mlen);
        if (ctx->verbose >= 2 && c.remaining() > 0)
            print_unknown_data(ctx, c.pos(), "\n\t  ", int(c.remaining()));
        c.skip_rest();
        return false;
    }
    case 4: { // VENDOR
        uint32_t vendor = c.be32();
        if (print_truncated(ctx, c, "openflow"))
            return true;
        PRINT(", vendor 0x%08x, length %u", vendor, mlen);
        c.skip_rest();
        return false;
    }
    case 6: { // FEATURES_REPLY
        uint64_t dpid = c.be64();
        uint32_t buffers = c.be32();
        unsigned tables = c.u8();
        c.skip(3);
        uint32_t caps = c.be32(), actions = c.be32();
        if (print_truncated(ctx, c, "openflow"))
            return true;
        PRINT(", dpid 0x%016llx, length %u", static_cast<unsigned long long>(dpid), mlen);
        if (ctx->verbose == 0) {
            c.skip_rest();
            return false;
        }
        PRINT("\n\t  buffers %u, tables %u", buffers, tables);
        PRINT("\n\t  capabilities [%s]", flag_names(of10_capability_names, "none", caps));
        PRINT("\n\t  actions [%s]", flag_names(of10_action_bit_names, "none", actions));
        while (!c.empty()) {
            cursor port = c.sub(48);
            print_phy_port(ctx, port);
            if (print_truncated(ctx, port, "openflow"))
                return true;
        }
        return false;
    }
    case 8:
    case 9: { // GET_CONFIG_REPLY, SET_CONFIG
        unsigned flags = c.be16(), miss = c.be16();
        if (print_truncated(ctx, c, "openflow"))
            return true;
        PRINT(", flags %s, miss_send_len %u, length %u", value_name(of10_config_flag_names, "Unknown (%u)", flags),
              miss, mlen);
        return false;
    }
    case 10: { // PACKET_IN
        uint32_t buffer = c.be32();
        unsigned total = c.be16(), in_port = c.be16(), reason = c.u8();
        c.skip(1);
        if (print_truncated(ctx, c, "openflow"))
            return true;
        PRINT(", buffer 0x%08x, total_len %u", buffer, total);
        print_port_number(ctx, ", in_port ", in_port);
        PRINT(", reason %s", value_name(of10_packet_in_reasons, "Unknown (%u)", reason));
        PRINT(", length %u", mlen);
        print_frame(ctx, c);
        return false;
    }
    case 11: { // FLOW_REMOVED
        cursor m = c.sub(40);
        uint64_t cookie = c.be64();
        unsigned priority = c.be16(), reason = c.u8();
        c.skip(1);
        uint32_t sec = c.be32(), nsec = c.be32();
        unsigned idle = c.be16();
        c.skip(2);
        uint64_t packets = c.be64(), octets = c.be64();
        if (print_truncated(ctx, c, "openflow"))
            return true;
        PRINT(", priority %u, reason %s, length %u", priority,
              value_name(of10_flow_removed_reasons, "Unknown (%u)", reason), mlen);
        if (ctx->verbose == 0)
            return false;
        print_match(ctx, m);
        PRINT("\n\t  cookie 0x%016llx, duration %u.%09us, idle_timeout %u, packets %llu, bytes %llu",
              static_cast<unsigned long long>(cookie), sec, nsec, idle, static_cast<unsigned long long>(packets),
              static_cast<unsigned long long>(octets));
        return false;
    }
    case 12: { // PORT_STATUS
        unsigned reason = c.u8();
        c.skip(7);
        if (print_truncated(ctx, c, "openflow"))
            return true;
        PRINT(", reason %s", value_name(of10_port_reasons, "Unknown (%u)", reason));
        PRINT(", length %u", mlen);
        if (ctx->verbose == 0) {
            c.skip_rest();
            return false;
        }
        cursor port = c.sub(48);
        print_phy_port(ctx, port);
        print_truncated(ctx, port, "openflow");
        return true;
    }
    case 13: { // PACKET_OUT
        uint32_t buffer = c.be32();
        unsigned in_port = c.be16(), actions_len = c.be16();
        if (print_truncated(ctx, c, "openflow"))
            return true;
        PRINT(", buffer 0x%08x", buffer);
        print_port_number(ctx, ", in_port ", in_port);
        PRINT(", actions_len %u", actions_len);
        PRINT(", length %u", mlen);
        cursor actions = c.sub(actions_len);
        if (ctx->verbose) {
            if (print_actions(ctx, actions) || print_truncated(ctx, actions, "openflow"))
                return true;
        } else if (print_truncated(ctx, c, "openflow")) {
            return true;
        }
        print_frame(ctx, c);
        return false;
    }
    case 14: { // FLOW_MOD
        cursor m = c.sub(40);
        uint64_t cookie = c.be64();
        unsigned command = c.be16(), idle = c.be16(), hard = c.be16(), priority = c.be16();
        uint32_t buffer = c.be32();
        unsigned out_port = c.be16(), flags = c.be16();
        if (print_truncated(ctx, c, "openflow"))
            return true;
        PRINT(", %s, priority %u", value_name(of10_flow_mod_commands, "Unknown (%u)", command), priority);
        PRINT(", length %u", mlen);
        if (ctx->verbose == 0) {
            c.skip_rest();
            return false;
        }
        print_match(ctx, m);
        PRINT("\n\t  cookie 0x%016llx, idle_timeout %u, hard_timeout %u, buffer 0x%08x",
              static_cast<unsigned long long>(cookie), idle, hard, buffer);
        print_port_number(ctx, ", out_port ", out_port);
        PRINT(", flags [%s]", flag_names(of10_flow_mod_flag_names, "none", flags));
        return print_actions(ctx, c);
    }
    case 15: { // PORT_MOD
        unsigned port = c.be16();
        const uint8_t *mac = c.span(6);
        uint32_t config = c.be32(), mask = c.be32(), advertise = c.be32();
        c.skip(4);
        if (print_truncated(ctx, c, "openflow"))
            return true;
        print_port_number(ctx, ", port ", port);
        PRINT(", address %s", mac48_to_name(ctx, mac));
        PRINT(", length %u", mlen);
        if (ctx->verbose) {
            PRINT("\n\t  config [%s]", flag_names(of10_port_config_names, "none", config));
            PRINT(", mask [%s]", flag_names(of10_port_config_names, "none", mask));
            PRINT(", advertise [%s]", flag_names(of10_port_feature_names, "none", advertise));
        }
        return false;
    }
    case 16:
    case 17: { // STATS_REQUEST, STATS_REPLY
        unsigned stype = c.be16(), flags = c.be16();
        if (print_truncated(ctx, c, "openflow"))
            return true;
        PRINT(", %s", value_name(of10_stats_type_names, "Unknown (%u)", stype));
        if (type == 17 && (flags & 1))
            PRINT(", more");
        PRINT(", length %u", mlen);
        if (ctx->verbose && print_stats_body(ctx, type == 16, stype, c))
            return true;
        if (ctx->verbose >= 2 && c.remaining() > 0)
            print_unknown_data(ctx, c.pos(), "\n\t  ", int(c.remaining()));
        c.skip_rest();
        return false;
    }
    case 20: { // QUEUE_GET_CONFIG_REQUEST
        unsigned port = c.be16();
        c.skip(2);
        if (print_truncated(ctx, c, "openflow"))
            return true;
        print_port_number(ctx, ", port ", port);
        PRINT(", length %u", mlen);
        return false;
    }
    default: // HELLO, ECHO, FEATURES_REQUEST, GET_CONFIG_REQUEST, BARRIER and the rest
        PRINT(", length %u", mlen);
        if (ctx->verbose >= 2 && c.remaining() > 0)
            print_unknown_data(ctx, c.pos(), "\n\t  ", int(c.remaining()));
        c.skip_rest();
        return false;
    }
}

} // namespace

void print_openflow(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor seg = make_cursor(ctx, p, length);
    PRINT(": ");
    for (unsigned n = 0; !seg.empty(); ++n) {
        unsigned version = seg.peek_u8(0);
        unsigned type = seg.peek_u8(1);
        unsigned mlen = seg.peek_be16(2);
        uint32_t xid = seg.peek_be32(4);
        if (!seg.need(OF_HEADER)) {
            if (n > 0)
                PRINT(ctx->verbose ? "\n\t" : "; ");
            PRINT("OpenFlow");
            print_truncated(ctx, seg, "openflow");
            return;
        }
        if (n > 0)
            PRINT(ctx->verbose ? "\n\t" : "; ");
        if (version >= 1 && version <= 6)
            PRINT("OpenFlow 1.%u", version - 1);
        else
            PRINT("OpenFlow version %u", version);
        const char *name = type_name(version, type);
        if (name)
            PRINT(", %s", name);
        else
            PRINT(", Unknown (%u)", type);
        PRINT(", xid 0x%08x", xid);
        if (mlen < OF_HEADER) {
            PRINT(", length %u [bad length %u]", mlen, mlen);
            return;
        }
        bool whole = seg.has(mlen);
        cursor msg = seg.sub(mlen);
        msg.skip(OF_HEADER);
        bool marked = false;
        if (version == 1 && name != nullptr)
            marked = print_of10_body(ctx, type, msg, mlen);
        else {
            PRINT(", length %u", mlen);
            if (ctx->verbose >= 2 && msg.remaining() > 0)
                print_unknown_data(ctx, msg.pos(), "\n\t  ", int(msg.remaining()));
        }
        if (marked)
            return;
        if (print_truncated(ctx, msg, "openflow"))
            return;
        // A message that ends past the capture ends the segment's output.
        if (!whole) {
            if (mlen > seg.length)
                PRINT(" [bad length %u]", mlen);
            else
                print_truncation_marker(ctx, "openflow", marker_after_blank);
            return;
        }
    }
}
