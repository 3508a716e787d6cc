// sFlow version 5 (sflow.org's sFlow Version 5; version 4 is RFC 3176),
// carried in UDP on port 6343.  All fields are big-endian 32-bit words;
// 64-bit counters are two words, high word first.
//
// Datagram header: version (0), agent address type (4: 1 IPv4, 2 IPv6),
// agent address (8: 4 bytes, or 16 for IPv6), then sub-agent id, sequence
// number, uptime and number of samples: 28 bytes, or 40 with an IPv6 agent.
//
// Sample: a word whose low 12 bits are the sample type, the body length,
// then the body.  Flow samples (type 1) and counter samples (type 2) carry
// the data source as one word (type in the top byte, index in the low three
// bytes); the expanded forms (3 and 4) carry the type and the index as two
// words.  Records inside a sample: a word of enterprise (top 20 bits) and
// format (low 12 bits), the record length, then the record data.
#include "printers/application/sflow.h"

#include "names/names.h"

namespace {

const char tstr[] = "[|SFLOW]";

constexpr unsigned sflow_version = 5;
constexpr unsigned sflow_header_length = 28;      // IPv4 agent
constexpr unsigned sflow_header_length_ip6 = 40;  // IPv6 agent
constexpr unsigned SFLOW_AGENT_IPV4 = 1;
constexpr unsigned SFLOW_AGENT_IPV6 = 2;
constexpr unsigned sflow_sample_header_length = 8;
constexpr unsigned sflow_record_header_length = 8;

constexpr unsigned SFLOW_FLOW_SAMPLE = 1;
constexpr unsigned SFLOW_COUNTER_SAMPLE = 2;
constexpr unsigned SFLOW_EXPANDED_FLOW_SAMPLE = 3;
constexpr unsigned SFLOW_EXPANDED_COUNTER_SAMPLE = 4;

constexpr value_name_table sflow_sample_type_names[] = {
    {SFLOW_FLOW_SAMPLE, "flow sample"},
    {SFLOW_COUNTER_SAMPLE, "counter sample"},
    {SFLOW_EXPANDED_FLOW_SAMPLE, "expanded flow sample"},
    {SFLOW_EXPANDED_COUNTER_SAMPLE, "expanded counter sample"},
    {0, nullptr},
};

constexpr value_name_table sflow_flow_record_names[] = {
    {1, "Raw packet"},
    {2, "Ethernet frame"},
    {3, "IPv4 Data"},
    {4, "IPv6 Data"},
    {1001, "Extended Switch data"},
    {1002, "Extended Router data"},
    {1003, "Extended Gateway data"},
    {1004, "Extended User data"},
    {1005, "Extended URL data"},
    {1006, "Extended MPLS data"},
    {1007, "Extended NAT data"},
    {1008, "Extended MPLS tunnel"},
    {1009, "Extended MPLS VC"},
    {1010, "Extended MPLS FEC"},
    {1011, "Extended MPLS LVP FEC"},
    {1012, "Extended VLAN Tunnel"},
    {0, nullptr},
};

constexpr value_name_table sflow_header_protocol_names[] = {
    {1, "Ethernet"},
    {11, "IPv4"},
    {12, "IPv6"},
    {0, nullptr},
};

constexpr value_name_table sflow_counter_record_names[] = {
    {1, "Generic counter"},
    {2, "Ethernet counter"},
    {3, "Token ring counter"},
    {4, "100 BaseVG counter"},
    {5, "Vlan counter"},
    {1001, "Processor counter"},
    {0, nullptr},
};

constexpr value_name_table sflow_iface_direction_names[] = {
    {0, "unknown"},
    {1, "full-duplex"},
    {2, "half-duplex"},
    {3, "in"},
    {4, "out"},
    {0, nullptr},
};

unsigned long long be64(const uint8_t *p)
{
    return static_cast<unsigned long long>(get_be64(p));
}

// ---------------------------------------------------------------------------
// Record bodies: d is the record data, its `minimum` bytes captured.

void print_sflow_raw_packet(dissect_context *ctx, const uint8_t *d)
{
    unsigned protocol = get_be32(d);
    PRINT("\n\t      protocol %s (%u), length %u, stripped bytes %u, header_size %u",
          value_name(sflow_header_protocol_names, "Unknown", protocol), protocol, get_be32(d + 4), get_be32(d + 8),
          get_be32(d + 12));
}

// The two MAC addresses (each padded to 8 bytes) are not printed.
void print_sflow_ethernet_frame(dissect_context *ctx, const uint8_t *d)
{
    PRINT("\n\t      frame len %u, type %u", get_be32(d), get_be32(d + 20));
}

void print_sflow_extended_switch(dissect_context *ctx, const uint8_t *d)
{
    PRINT("\n\t      src vlan %u, src pri %u, dst vlan %u, dst pri %u", get_be32(d), get_be32(d + 4), get_be32(d + 8),
          get_be32(d + 12));
}

void print_sflow_generic_counters(dissect_context *ctx, const uint8_t *d)
{
    unsigned direction = get_be32(d + 16);
    PRINT("\n\t      ifindex %u, iftype %u, ifspeed %llu, ifdirection %u (%s)", get_be32(d), get_be32(d + 4), be64(d + 8),
          direction, value_name(sflow_iface_direction_names, "Unknown", direction));
    unsigned status = get_be32(d + 20);
    PRINT("\n\t      ifstatus %u, adminstatus: %s, operstatus: %s", status, (status & 1) ? "up" : "down",
          (status & 2) ? "up" : "down");
    PRINT("\n\t      In octets %llu, unicast pkts %u, multicast pkts %u, broadcast pkts %u, discards %u", be64(d + 24),
          get_be32(d + 32), get_be32(d + 36), get_be32(d + 40), get_be32(d + 44));
    PRINT("\n\t      In errors %u, unknown protos %u", get_be32(d + 48), get_be32(d + 52));
    PRINT("\n\t      Out octets %llu, unicast pkts %u, multicast pkts %u, broadcast pkts %u, discards %u", be64(d + 56),
          get_be32(d + 64), get_be32(d + 68), get_be32(d + 72), get_be32(d + 76));
    PRINT("\n\t      Out errors %u, promisc mode %u", get_be32(d + 80), get_be32(d + 84));
}

void print_sflow_ethernet_counters(dissect_context *ctx, const uint8_t *d)
{
    PRINT("\n\t      align errors %u, fcs errors %u, single collision %u, multiple collision %u, test error %u",
          get_be32(d), get_be32(d + 4), get_be32(d + 8), get_be32(d + 12), get_be32(d + 16));
    PRINT("\n\t      deferred %u, late collision %u, excessive collision %u, mac trans error %u", get_be32(d + 20),
          get_be32(d + 24), get_be32(d + 28), get_be32(d + 32));
    PRINT("\n\t      carrier error %u, frames too long %u, mac receive errors %u, symbol errors %u", get_be32(d + 36),
          get_be32(d + 40), get_be32(d + 44), get_be32(d + 48));
}

void print_sflow_100basevg_counters(dissect_context *ctx, const uint8_t *d)
{
    PRINT("\n\t      in high prio frames %u, in high prio octets %llu", get_be32(d), be64(d + 4));
    PRINT("\n\t      in norm prio frames %u, in norm prio octets %llu", get_be32(d + 12), be64(d + 16));
    PRINT("\n\t      in ipm errors %u, oversized %u, in data errors %u, null addressed frames %u", get_be32(d + 24),
          get_be32(d + 28), get_be32(d + 32), get_be32(d + 36));
    PRINT("\n\t      out high prio frames %u, out high prio octets %llu, trans into frames %u", get_be32(d + 40),
          be64(d + 44), get_be32(d + 52));
    PRINT("\n\t      in hc high prio octets %llu, in hc norm prio octets %llu, out hc high prio octets %llu",
          be64(d + 56), be64(d + 64), be64(d + 72));
}

void print_sflow_vlan_counters(dissect_context *ctx, const uint8_t *d)
{
    PRINT("\n\t      vlan_id %u, octets %llu, unicast_pkt %u, multicast_pkt %u, broadcast_pkt %u, discards %u",
          get_be32(d), be64(d + 4), get_be32(d + 12), get_be32(d + 16), get_be32(d + 20), get_be32(d + 24));
}

// CPU load over three periods, then total and free memory.
void print_sflow_processor_counters(dissect_context *ctx, const uint8_t *d)
{
    PRINT("\n\t      5sec %u, 1min %u, 5min %u, total_mem %llu, free_mem %llu", get_be32(d), get_be32(d + 4),
          get_be32(d + 8), be64(d + 12), be64(d + 20));
}

// How an enterprise-0 record format prints: a body printer with the bytes it
// needs, or nothing at all (printer and minimum absent).  Formats without a
// row are dumped at -v.
using sflow_record_printer = void (*)(dissect_context *ctx, const uint8_t *data);

struct sflow_record_row {
    unsigned first_format;
    unsigned last_format;
    unsigned minimum;
    sflow_record_printer print;
};

constexpr sflow_record_row sflow_flow_record_rows[] = {
    {1, 1, 16, print_sflow_raw_packet},
    {2, 2, 24, print_sflow_ethernet_frame},
    {3, 4, 0, nullptr},
    {1001, 1001, 16, print_sflow_extended_switch},
    {1002, 1012, 0, nullptr},
};

constexpr sflow_record_row sflow_counter_record_rows[] = {
    {1, 1, 88, print_sflow_generic_counters},
    {2, 2, 52, print_sflow_ethernet_counters},
    {3, 3, 0, nullptr},
    {4, 4, 80, print_sflow_100basevg_counters},
    {5, 5, 28, print_sflow_vlan_counters},
    {1001, 1001, 28, print_sflow_processor_counters},
};

template <size_t N>
const sflow_record_row *find_record_row(const sflow_record_row (&rows)[N], unsigned format)
{
    for (const sflow_record_row &r : rows)
        if (format >= r.first_format && format <= r.last_format)
            return &r;
    return nullptr;
}

// The walk shared by flow and counter records; heading is the record's
// heading format (enterprise, format name, format, length).
template <size_t N>
int print_sflow_records(dissect_context *ctx, const uint8_t *p, unsigned remaining, unsigned count,
                        const char *heading, const value_name_table *names, const sflow_record_row (&rows)[N])
{
    for (unsigned i = 0; i < count; ++i) {
        if (remaining < sflow_record_header_length || !bytes_available(ctx, p, sflow_record_header_length))
            return 1;
        uint32_t word = get_be32(p);
        unsigned enterprise = word >> 12;
        unsigned format = word & 0xfff;
        unsigned record_length = get_be32(p + 4);
        PRINT(heading, enterprise, enterprise == 0 ? value_name(names, "Unknown", format) : "Unknown", format,
              record_length);
        remaining -= sflow_record_header_length;
        if (record_length > remaining)
            return 1;
        const uint8_t *data = p + sflow_record_header_length;
        if (enterprise == 0) {
            const sflow_record_row *row = find_record_row(rows, format);
            if (row == nullptr) {
                if (ctx->verbose <= 1)
                    print_unknown_data(ctx, data, "\n\t\t", int(record_length));
            } else if (row->print != nullptr) {
                // The minimum is measured against the datagram, and the
                // bytes it covers must also have been captured.
                if (remaining < row->minimum || !bytes_available(ctx, data, row->minimum))
                    return 1;
                row->print(ctx, data);
            }
        }
        p = data + record_length;
        remaining -= record_length;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Samples: body at b, its `length` bytes captured, with `remaining` bytes of
// the datagram from the sample header on.  False when the marker is due.

// The fixed part of each sample type before its records.
constexpr unsigned sflow_fixed_part(unsigned type)
{
    switch (type) {
    case SFLOW_FLOW_SAMPLE: return 32;
    case SFLOW_COUNTER_SAMPLE: return 12;
    case SFLOW_EXPANDED_FLOW_SAMPLE: return 44;
    case SFLOW_EXPANDED_COUNTER_SAMPLE: return 16;
    default: return 0;
    }
}

// A compact data source: type in the top byte, index in the other three.
unsigned source_type(uint32_t id) { return id >> 24; }
unsigned source_index(uint32_t id) { return id & 0x00ffffff; }

bool print_sflow_sample(dissect_context *ctx, unsigned type, const uint8_t *b, unsigned length, unsigned remaining)
{
    unsigned fixed = sflow_fixed_part(type);
    if (fixed == 0) {
        if (ctx->verbose == 1)
            print_unknown_data(ctx, b, "\n\t    ", int(length));
        return true;
    }
    if (length < fixed)
        return false;
    const uint8_t *records = b + fixed;
    unsigned records_remaining = remaining - sflow_sample_header_length - fixed;
    int r = 0;
    switch (type) {
    case SFLOW_FLOW_SAMPLE: {
        uint32_t id = get_be32(b + 4);
        unsigned count = get_be32(b + 28);
        PRINT(" seqnum %u, type %u, idx %u, rate %u, pool %u, drops %u, input %u output %u records %u", get_be32(b),
              source_type(id), source_index(id), get_be32(b + 8), get_be32(b + 12), get_be32(b + 16),
              get_be32(b + 20), get_be32(b + 24), count);
        r = print_sflow_flow_records(ctx, records, records_remaining, count);
        break;
    }
    case SFLOW_COUNTER_SAMPLE: {
        uint32_t id = get_be32(b + 4);
        unsigned count = get_be32(b + 8);
        PRINT(" seqnum %u, type %u, idx %u, records %u", get_be32(b), source_type(id), source_index(id), count);
        r = print_sflow_counter_records(ctx, records, records_remaining, count);
        break;
    }
    case SFLOW_EXPANDED_FLOW_SAMPLE: {
        unsigned count = get_be32(b + 40);
        PRINT(" seqnum %u, type %u, idx %u, rate %u, pool %u, drops %u, records %u", get_be32(b), get_be32(b + 4),
              get_be32(b + 8), get_be32(b + 12), get_be32(b + 16), get_be32(b + 20), count);
        r = print_sflow_flow_records(ctx, records, records_remaining, count);
        break;
    }
    case SFLOW_EXPANDED_COUNTER_SAMPLE: {
        unsigned count = get_be32(b + 12);
        PRINT(" seqnum %u, type %u, idx %u, records %u", get_be32(b), get_be32(b + 4), get_be32(b + 8), count);
        r = print_sflow_counter_records(ctx, records, records_remaining, count);
        break;
    }
    }
    return r == 0;
}

} // namespace

int print_sflow_flow_records(dissect_context *ctx, const uint8_t *p, unsigned remaining, unsigned count)
{
    return print_sflow_records(ctx, p, remaining, count, "\n\t    enterprise %u %s (%u) length %u",
                               sflow_flow_record_names, sflow_flow_record_rows);
}

int print_sflow_counter_records(dissect_context *ctx, const uint8_t *p, unsigned remaining, unsigned count)
{
    return print_sflow_records(ctx, p, remaining, count, "\n\t    enterprise %u, %s (%u) length %u",
                               sflow_counter_record_names, sflow_counter_record_rows);
}

void print_sflow(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (!bytes_available(ctx, p, sflow_header_length)) {
        PRINT("%s", tstr);
        return;
    }
    unsigned version = get_be32(p);
    if (version != sflow_version) {
        PRINT("sFlow version %u packet not supported", version);
        return;
    }
    // An IPv6 agent's address takes 16 bytes; any other type is read with
    // the 4-byte layout.
    unsigned address_type = get_be32(p + 4);
    bool ip6 = address_type == SFLOW_AGENT_IPV6;
    unsigned header_length = ip6 ? sflow_header_length_ip6 : sflow_header_length;
    if (!bytes_available(ctx, p, header_length)) {
        PRINT("%s", tstr);
        return;
    }
    const char *agent = ip6 ? ipv6_to_name(ctx, get_span(p + 8, 16)) : ipv4_to_name(ctx, get_span(p + 8, 4));
    const uint8_t *h = p + header_length - 16; // sub-agent id, sequence, uptime, samples
    const char *type_text = address_type == SFLOW_AGENT_IPV4 ? "IPv4" : "IPv6";
    unsigned samples = get_be32(h + 12);
    if (!ctx->verbose) {
        PRINT("sFlowv%u, %s agent %s, agent-id %u, length %u", version, type_text, agent, get_be32(h), length);
        return;
    }
    PRINT("sFlowv%u, %s agent %s, agent-id %u, seqnum %u, uptime %u, samples %u, length %u", version, type_text,
          agent, get_be32(h), get_be32(h + 4), get_be32(h + 8), samples, length);
    // A UDP length shorter than the header leaves no samples to walk.
    if (samples == 0 || length <= header_length)
        return;

    const uint8_t *cp = p + header_length;
    unsigned remaining = length - header_length;
    for (unsigned n = 0; n < samples; ++n) {
        if (remaining < sflow_sample_header_length || !bytes_available(ctx, cp, sflow_sample_header_length)) {
            PRINT("%s", tstr);
            return;
        }
        unsigned type = get_be32(cp) & 0xfff;
        unsigned sample_length = get_be32(cp + 4);
        PRINT("\n\t%s (%u), length %u,", value_name(sflow_sample_type_names, "Unknown", type), type, sample_length);
        if (sample_length == 0 || type == 0)
            return;
        const uint8_t *body = cp + sflow_sample_header_length;
        if (sample_length > remaining - sflow_sample_header_length || !bytes_available(ctx, body, sample_length)) {
            PRINT("%s", tstr);
            return;
        }
        if (!print_sflow_sample(ctx, type, body, sample_length, remaining)) {
            PRINT("%s", tstr);
            return;
        }
        if (sample_length == remaining - sflow_sample_header_length)
            return;
        remaining -= sflow_sample_header_length + sample_length;
        cp = body + sample_length;
    }
}
