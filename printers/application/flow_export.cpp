// Template-based flow export: NetFlow version 9 (RFC 3954) and IPFIX
// (RFC 7011), with the information element names of the IANA IPFIX
// registry.
//
// NetFlow v9 header, 20 bytes: version 9 (2), record count (2), system
// uptime in milliseconds (4), export time in seconds (4), sequence number
// (4), source id (4).  IPFIX header, 16 bytes: version 10 (2), message
// length (2), export time (4), sequence number (4), observation domain (4).
// Then sets, each led by its id (2) and length with this header (2):
// templates (v9 0, IPFIX 2), options templates (v9 1, IPFIX 3), and data
// sets (256 and up) whose id names the template that lays out their
// records.
//
// Template record: template id (2), field count (2), then per field its
// element id (2) and length (2); in IPFIX a set top bit of the element id
// is followed by a 4-byte enterprise number, and the length 65535 marks a
// variable-length field (a 1-byte length, or 255 and a 2-byte length, before
// each value).  Options templates: v9 gives the scope and option lengths in
// bytes (2 + 2) before the fields; IPFIX the field count and the scope field
// count (2 + 2).
//
// Templates are remembered per exporter (the datagram's source address),
// version and source id or observation domain, in a fixed table: a new
// template replaces the oldest when it is full, so memory never grows.
#include "printers/application/flow_export.h"

#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/application/netflow.h"
#include "printers/printers.h"

#include <cstring>

namespace {

constexpr unsigned max_template_fields = 32;
constexpr unsigned template_slots = 128;
constexpr unsigned max_records_printed = 64;

// IANA "IPFIX Information Elements" (NetFlow v9 shares 1-127).
constexpr value_name_table element_names[] = {
    {1, "octetDeltaCount"},
    {2, "packetDeltaCount"},
    {3, "deltaFlowCount"},
    {4, "protocolIdentifier"},
    {5, "ipClassOfService"},
    {6, "tcpControlBits"},
    {7, "sourceTransportPort"},
    {8, "sourceIPv4Address"},
    {9, "sourceIPv4PrefixLength"},
    {10, "ingressInterface"},
    {11, "destinationTransportPort"},
    {12, "destinationIPv4Address"},
    {13, "destinationIPv4PrefixLength"},
    {14, "egressInterface"},
    {15, "ipNextHopIPv4Address"},
    {16, "bgpSourceAsNumber"},
    {17, "bgpDestinationAsNumber"},
    {18, "bgpNextHopIPv4Address"},
    {19, "postMCastPacketDeltaCount"},
    {20, "postMCastOctetDeltaCount"},
    {21, "flowEndSysUpTime"},
    {22, "flowStartSysUpTime"},
    {23, "postOctetDeltaCount"},
    {24, "postPacketDeltaCount"},
    {25, "minimumIpTotalLength"},
    {26, "maximumIpTotalLength"},
    {27, "sourceIPv6Address"},
    {28, "destinationIPv6Address"},
    {29, "sourceIPv6PrefixLength"},
    {30, "destinationIPv6PrefixLength"},
    {31, "flowLabelIPv6"},
    {32, "icmpTypeCodeIPv4"},
    {33, "igmpType"},
    {34, "samplingInterval"},
    {35, "samplingAlgorithm"},
    {36, "flowActiveTimeout"},
    {37, "flowIdleTimeout"},
    {38, "engineType"},
    {39, "engineId"},
    {40, "exportedOctetTotalCount"},
    {41, "exportedMessageTotalCount"},
    {42, "exportedFlowRecordTotalCount"},
    {44, "sourceIPv4Prefix"},
    {45, "destinationIPv4Prefix"},
    {46, "mplsTopLabelType"},
    {47, "mplsTopLabelIPv4Address"},
    {48, "samplerId"},
    {49, "samplerMode"},
    {50, "samplerRandomInterval"},
    {52, "minimumTTL"},
    {53, "maximumTTL"},
    {54, "fragmentIdentification"},
    {55, "postIpClassOfService"},
    {56, "sourceMacAddress"},
    {57, "postDestinationMacAddress"},
    {58, "vlanId"},
    {59, "postVlanId"},
    {60, "ipVersion"},
    {61, "flowDirection"},
    {62, "ipNextHopIPv6Address"},
    {63, "bgpNextHopIPv6Address"},
    {64, "ipv6ExtensionHeaders"},
    {70, "mplsTopLabelStackSection"},
    {80, "destinationMacAddress"},
    {81, "postSourceMacAddress"},
    {82, "interfaceName"},
    {83, "interfaceDescription"},
    {85, "octetTotalCount"},
    {86, "packetTotalCount"},
    {88, "fragmentOffset"},
    {89, "forwardingStatus"},
    {95, "applicationId"},
    {96, "applicationName"},
    {128, "bgpNextAdjacentAsNumber"},
    {129, "bgpPrevAdjacentAsNumber"},
    {130, "exporterIPv4Address"},
    {131, "exporterIPv6Address"},
    {132, "droppedOctetDeltaCount"},
    {133, "droppedPacketDeltaCount"},
    {136, "flowEndReason"},
    {138, "observationPointId"},
    {139, "icmpTypeCodeIPv6"},
    {144, "exportingProcessId"},
    {145, "templateId"},
    {148, "flowId"},
    {149, "observationDomainId"},
    {150, "flowStartSeconds"},
    {151, "flowEndSeconds"},
    {152, "flowStartMilliseconds"},
    {153, "flowEndMilliseconds"},
    {154, "flowStartMicroseconds"},
    {155, "flowEndMicroseconds"},
    {156, "flowStartNanoseconds"},
    {157, "flowEndNanoseconds"},
    {160, "systemInitTimeMilliseconds"},
    {161, "flowDurationMilliseconds"},
    {176, "icmpTypeIPv4"},
    {177, "icmpCodeIPv4"},
    {178, "icmpTypeIPv6"},
    {179, "icmpCodeIPv6"},
    {180, "udpSourcePort"},
    {181, "udpDestinationPort"},
    {182, "tcpSourcePort"},
    {183, "tcpDestinationPort"},
    {192, "ipTTL"},
    {193, "nextHeaderIPv6"},
    {195, "ipDiffServCodePoint"},
    {210, "paddingOctets"},
    {225, "postNATSourceIPv4Address"},
    {226, "postNATDestinationIPv4Address"},
    {227, "postNAPTSourceTransportPort"},
    {228, "postNAPTDestinationTransportPort"},
    {239, "biflowDirection"},
    {243, "dot1qVlanId"},
    {0, nullptr},
};

// The element names as an array indexed by element id, for the look-up
// every field of every record makes.
struct element_index {
    const char *names[256] = {};
    constexpr element_index()
    {
        for (const value_name_table *t = element_names; t->name != nullptr; ++t)
            if (t->value < 256)
                names[t->value] = t->name;
    }
};
constexpr element_index element_index_table;

const char *element_name(unsigned id)
{
    return id < 256 ? element_index_table.names[id] : nullptr;
}

// NetFlow v9 option scopes (RFC 3954 6.1).
constexpr value_name_table v9_scope_names[] = {
    {1, "System"}, {2, "Interface"}, {3, "Line Card"}, {4, "Cache"}, {5, "Template"}, {0, nullptr},
};

enum value_kind : uint8_t { kind_number, kind_ipv4, kind_ipv6, kind_mac, kind_text, kind_bytes };

value_kind element_kind(uint32_t enterprise, unsigned id, unsigned length)
{
    if (enterprise == 0) {
        switch (id) {
        case 8: case 12: case 15: case 18: case 44: case 45: case 47: case 130: case 225: case 226:
            if (length == 4)
                return kind_ipv4;
            break;
        case 27: case 28: case 62: case 63: case 131:
            if (length == 16)
                return kind_ipv6;
            break;
        case 56: case 57: case 80: case 81:
            if (length == 6)
                return kind_mac;
            break;
        case 82: case 83: case 84: case 96: case 100:
            return kind_text;
        default:
            break;
        }
    }
    return length >= 1 && length <= 8 ? kind_number : kind_bytes;
}

// ---- the template table -------------------------------------------------------

struct template_field {
    uint16_t id;
    uint16_t length;
    uint32_t enterprise;
};

struct flow_template {
    bool used;
    bool too_long;          // more fields than kept: its data sets are not decoded
    uint8_t version;
    uint8_t address_length;
    uint8_t address[16];
    uint32_t domain;
    uint16_t id;
    uint16_t count;
    uint16_t scope_count;
    template_field fields[max_template_fields];
};

flow_template templates[template_slots];
unsigned next_victim;

struct exporter {
    uint8_t version;
    uint8_t address_length;
    uint8_t address[16];
    uint32_t domain;
};

bool same_exporter(const flow_template &t, const exporter &e)
{
    return t.used && t.version == e.version && t.domain == e.domain && t.address_length == e.address_length &&
           memcmp(t.address, e.address, e.address_length) == 0;
}

flow_template *find_template(const exporter &e, unsigned id)
{
    for (flow_template &t : templates)
        if (t.id == id && same_exporter(t, e))
            return &t;
    return nullptr;
}

// The slot for a template: its old entry, a free slot, or the oldest.
flow_template *template_slot(const exporter &e, unsigned id)
{
    if (flow_template *t = find_template(e, id))
        return t;
    for (flow_template &t : templates)
        if (!t.used)
            return &t;
    flow_template *t = &templates[next_victim];
    next_victim = (next_victim + 1) % template_slots;
    return t;
}

void print_indent(dissect_context *ctx, unsigned level)
{
    PRINT("\n\t%.*s", int(2 * level), "            ");
}

// ---- sets -------------------------------------------------------------------------

// One template or options template record; true when it was read whole.
bool read_template(dissect_context *ctx, cursor &c, const exporter &e, bool options, bool ipfix, unsigned level)
{
    unsigned id = c.be16();
    unsigned count = c.be16();
    unsigned scope = 0;
    if (options) {
        unsigned b = c.be16();
        if (ipfix) {
            scope = b;
        } else {
            // NetFlow v9 gives the scope and option lengths in bytes.
            scope = count / 4;
            count = count / 4 + b / 4;
        }
    }
    if (!c.ok())
        return false;
    if (ctx->verbose) {
        print_indent(ctx, level);
        PRINT("%sTemplate %u, %u field%s", options ? "Options " : "", id, count, count == 1 ? "" : "s");
        if (options)
            PRINT(", %u scope", scope);
    }
    flow_template scratch{};
    flow_template &t = scratch;
    t.id = uint16_t(id);
    t.count = uint16_t(count);
    t.scope_count = uint16_t(scope);
    t.too_long = count > max_template_fields;
    for (unsigned i = 0; i < count; ++i) {
        unsigned fid = c.be16();
        unsigned flen = c.be16();
        uint32_t enterprise = 0;
        if (ipfix && (fid & 0x8000)) {
            enterprise = c.be32();
            fid &= 0x7fff;
        }
        if (!c.ok())
            return false;
        if (i < max_template_fields)
            t.fields[i] = template_field{uint16_t(fid), uint16_t(flen), enterprise};
        if (ctx->verbose) {
            print_indent(ctx, level + 1);
            if (enterprise != 0)
                PRINT("enterprise %u element %u", enterprise, fid);
            else if (options && !ipfix && i < scope)
                PRINT("%s (%u)", value_name(v9_scope_names, "Unknown", fid), fid);
            else
                PRINT("%s (%u)", value_name(element_names, "Unknown", fid), fid);
            if (flen == 65535)
                PRINT(", variable length");
            else
                PRINT(", length %u", flen);
            if (options && i < scope)
                PRINT(", scope");
        }
    }
    // Templates with the id of a set (withdrawals, count 0) are not kept.
    if (id >= 256 && count != 0) {
        flow_template *slot = template_slot(e, id);
        t.used = true;
        t.version = e.version;
        t.address_length = e.address_length;
        memcpy(t.address, e.address, sizeof t.address);
        t.domain = e.domain;
        *slot = t;
    } else if (id >= 256 && ipfix) {
        if (flow_template *old = find_template(e, id))
            old->used = false;
    }
    return true;
}

void print_template_set(dissect_context *ctx, cursor &s, const exporter &e, bool options, bool ipfix,
                        unsigned level)
{
    // Records until fewer bytes than a record header remain (padding).
    unsigned header = options ? 6 : 4;
    while (s.declared_left() >= header) {
        if (!read_template(ctx, s, e, options, ipfix, level))
            return;
    }
    s.skip_rest();
}

void print_value(dissect_context *ctx, cursor &v, value_kind kind, unsigned length)
{
    const uint8_t *a = v.span(length);
    if (a == nullptr)
        return;
    switch (kind) {
    case kind_ipv4:
        PRINT("%s", ipv4_to_name(ctx, a));
        return;
    case kind_ipv6:
        PRINT("%s", ipv6_to_name(ctx, a));
        return;
    case kind_mac:
        PRINT("%s", mac48_to_name(ctx, a));
        return;
    case kind_text:
        PRINT("\"");
        print_counted_string(ctx, a, length, a + length);
        PRINT("\"");
        return;
    case kind_number: {
        uint64_t n = 0;
        for (unsigned i = 0; i < length; ++i)
            n = n << 8 | get_u8(a + i);
        PRINT("%llu", static_cast<unsigned long long>(n));
        return;
    }
    case kind_bytes:
        PRINT("0x");
        for (unsigned i = 0; i < length && i < 32; ++i)
            PRINT("%02x", get_u8(a + i));
        if (length > 32)
            PRINT("...");
        return;
    }
}

// The records of a data set laid out by template t.
void print_data_records(dissect_context *ctx, cursor &s, const flow_template &t, unsigned level)
{
    unsigned fixed = 0;
    bool variable = false;
    for (unsigned i = 0; i < t.count; ++i) {
        if (t.fields[i].length == 65535)
            variable = true;
        else
            fixed += t.fields[i].length;
    }
    unsigned record = 0;
    // Padding after the last record is shorter than a record.
    while (!s.empty() && (variable || s.declared_left() >= fixed) && (fixed != 0 || variable)) {
        ++record;
        bool print = record <= max_records_printed;
        if (print) {
            print_indent(ctx, level);
            PRINT("Record %u:", record);
        }
        for (unsigned i = 0; i < t.count; ++i) {
            const template_field &f = t.fields[i];
            unsigned length = f.length;
            if (length == 65535) {
                length = s.u8();
                if (length == 255)
                    length = s.be16();
            }
            if (!s.ok())
                return;
            if (length > s.declared_left()) {
                PRINT(" [bad length %u]", length);
                s.skip_rest();
                return;
            }
            if (!print) {
                s.skip(length);
                continue;
            }
            if (f.enterprise != 0)
                PRINT("%s%u/%u ", i == 0 ? " " : ", ", f.enterprise, f.id);
            else if (t.version == 9 && i < t.scope_count)
                PRINT("%sscope %s ", i == 0 ? " " : ", ", value_name(v9_scope_names, "%u", f.id));
            else if (const char *name = element_name(f.id))
                PRINT("%s%s ", i == 0 ? " " : ", ", name);
            else
                PRINT("%selement %u ", i == 0 ? " " : ", ", f.id);
            print_value(ctx, s, element_kind(f.enterprise, f.id, length), length);
            if (!s.ok())
                return;
        }
        if (record == max_records_printed + 1) {
            print_indent(ctx, level);
            PRINT("...");
        }
    }
    s.skip_rest();
}

// Passes over a set that is not decoded; running out of the capture inside
// it is still truncation.
void skip_captured(cursor &s)
{
    if (s.has(s.declared_left()))
        s.skip_rest();
    else
        s.fail(s.declared_left());
}

const char *set_name(bool ipfix, unsigned id)
{
    if (ipfix)
        return id == 2 ? "Template Set" : id == 3 ? "Options Template Set" : id >= 256 ? "Data Set" : "Set";
    return id == 0 ? "Template FlowSet" : id == 1 ? "Options Template FlowSet" : id >= 256 ? "Data FlowSet" : "FlowSet";
}

// The sets of one message; the summary counts them.
void print_sets(dissect_context *ctx, cursor &c, const exporter &e, bool ipfix)
{
    while (c.declared_left() >= 4) {
        unsigned id = c.be16();
        unsigned length = c.be16();
        if (!c.ok())
            break;
        if (ctx->verbose) {
            print_indent(ctx, 1);
            PRINT("%s (%u), length %u", set_name(ipfix, id), id, length);
        }
        if (length < 4 || length - 4 > c.declared_left()) {
            PRINT(" [bad length %u]", length);
            return;
        }
        cursor s = c.sub(length - 4);
        bool is_template = ipfix ? id == 2 : id == 0;
        bool is_options = ipfix ? id == 3 : id == 1;
        if (is_template || is_options) {
            // Templates are learnt at every verbosity.
            print_template_set(ctx, s, e, is_options, ipfix, 2);
        } else if (id >= 256 && ctx->verbose) {
            const flow_template *t = find_template(e, id);
            if (t == nullptr || t->too_long) {
                PRINT(": %s", t == nullptr ? "no template" : "template too long to decode");
                skip_captured(s);
            } else {
                print_data_records(ctx, s, *t, 2);
            }
        } else {
            skip_captured(s);
        }
        if (!s.ok()) {
            print_truncated(ctx, s, ipfix ? "ipfix" : "cnfp");
            if (s.truncated())
                return;
        }
    }
    if (!c.ok())
        print_truncated(ctx, c, ipfix ? "ipfix" : "cnfp");
}

void exporter_address(dissect_context *ctx, const uint8_t *ip_header, exporter &e)
{
    int version = ip_header != nullptr ? captured_ip_version(ctx, ip_header) : 0;
    if (version == 4) {
        e.address_length = 4;
        get_bytes(e.address, ip_header + 12, 4);
    } else if (version == 6) {
        e.address_length = 16;
        get_bytes(e.address, ip_header + 8, 16);
    }
}

} // namespace

void print_netflow_v9(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip_header)
{
    cursor c = make_cursor(ctx, p, length);
    c.skip(2);
    unsigned count = c.be16();
    uint32_t uptime = c.be32();
    uint32_t seconds = c.be32();
    uint32_t sequence = c.be32();
    uint32_t source = c.be32();
    if (print_truncated(ctx, c, "cnfp", marker_tight))
        return;
    PRINT("NetFlow v9, seq %u, source id %u, %u record%s", sequence, source, count, count == 1 ? "" : "s");
    if (ctx->verbose)
        PRINT(", uptime %u.%03us, time %u", uptime / 1000, uptime % 1000, seconds);
    PRINT(", length %u", length);
    exporter e{};
    e.version = 9;
    e.domain = source;
    exporter_address(ctx, ip_header, e);
    print_sets(ctx, c, e, false);
}

void print_ipfix(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip_header)
{
    cursor c = make_cursor(ctx, p, length);
    unsigned version = c.be16();
    unsigned msg_length = c.be16();
    uint32_t seconds = c.be32();
    uint32_t sequence = c.be32();
    uint32_t domain = c.be32();
    if (print_truncated(ctx, c, "ipfix", marker_tight))
        return;
    if (version != 10) {
        PRINT("IPFIX, version %u, length %u", version, length);
        return;
    }
    PRINT("IPFIX, seq %u, domain %u", sequence, domain);
    if (ctx->verbose)
        PRINT(", time %u", seconds);
    PRINT(", length %u", msg_length);
    if (msg_length < 16 || msg_length > length) {
        PRINT(" [bad length %u]", msg_length);
        return;
    }
    cursor sets = make_cursor(ctx, p + 16, msg_length - 16);
    exporter e{};
    e.version = 10;
    e.domain = domain;
    exporter_address(ctx, ip_header, e);
    print_sets(ctx, sets, e, true);
}

void print_flow_export(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip_header)
{
    if (bytes_available(ctx, p, 2)) {
        unsigned version = get_be16(p);
        if (version == 9) {
            print_netflow_v9(ctx, p, length, ip_header);
            return;
        }
        if (version == 10) {
            print_ipfix(ctx, p, length, ip_header);
            return;
        }
    }
    print_netflow(ctx, p);
}

void reset_flow_templates()
{
    memset(templates, 0, sizeof templates);
    next_victim = 0;
}
