// IEEE 1588-2008 precision time protocol, version 2: ethertype 0x88f7 and
// UDP ports 319 (event messages) and 320 (general messages).
//
// Common header, 34 bytes: transport specific (high 4 bits) and message
// type (low 4) in byte 0, the minor version (high 4) and version (low 4) in
// byte 1, message length 2-3, domain 4, flags 6-7, correction field 8-15
// (nanoseconds times 2^16, signed), source port identity 20-29 (clock
// identity 8, port number 2), sequence id 30-31, control 32, log message
// interval 33 (signed).  Bodies: a timestamp (seconds 6, nanoseconds 4)
// for Sync, Delay_Req and Follow_Up; a timestamp and the requesting port
// identity for Delay_Resp and the peer-delay responses; Announce with the
// UTC offset, the grandmaster's priorities, clock quality and identity,
// steps removed and time source; Signaling and Management with a target
// port identity, Management with hop counts and an action, then TLVs of
// type (2), length (2) and value.
#include "printers/other/ptp.h"

#include "printers/other/l2_text.h"

#include <cinttypes>

namespace {

enum ptp_message : uint8_t {
    ptp_sync = 0x0,
    ptp_delay_req = 0x1,
    ptp_pdelay_req = 0x2,
    ptp_pdelay_resp = 0x3,
    ptp_follow_up = 0x8,
    ptp_delay_resp = 0x9,
    ptp_pdelay_resp_follow_up = 0xa,
    ptp_announce = 0xb,
    ptp_signaling = 0xc,
    ptp_management = 0xd,
};

constexpr value_name_table ptp_message_names[] = {
    {ptp_sync, "Sync"},
    {ptp_delay_req, "Delay_Req"},
    {ptp_pdelay_req, "Pdelay_Req"},
    {ptp_pdelay_resp, "Pdelay_Resp"},
    {ptp_follow_up, "Follow_Up"},
    {ptp_delay_resp, "Delay_Resp"},
    {ptp_pdelay_resp_follow_up, "Pdelay_Resp_Follow_Up"},
    {ptp_announce, "Announce"},
    {ptp_signaling, "Signaling"},
    {ptp_management, "Management"},
    {0, nullptr},
};

// The flag field as one 16-bit number: octet 0 in the high byte.
constexpr value_name_table ptp_flag_names[] = {
    {0x0100, "alternate master"},
    {0x0200, "two step"},
    {0x0400, "unicast"},
    {0x2000, "profile specific 1"},
    {0x4000, "profile specific 2"},
    {0x8000, "security"},
    {0x0001, "leap61"},
    {0x0002, "leap59"},
    {0x0004, "UTC offset valid"},
    {0x0008, "PTP timescale"},
    {0x0010, "time traceable"},
    {0x0020, "frequency traceable"},
    {0x0040, "synchronization uncertain"},
    {0, nullptr},
};

constexpr value_name_table ptp_time_source_names[] = {
    {0x10, "atomic clock"},
    {0x20, "GNSS"},
    {0x30, "terrestrial radio"},
    {0x39, "serial time code"},
    {0x40, "PTP"},
    {0x50, "NTP"},
    {0x60, "hand set"},
    {0x90, "other"},
    {0xa0, "internal oscillator"},
    {0, nullptr},
};

constexpr value_name_table ptp_clock_accuracy_names[] = {
    {0x17, "1 ps"},
    {0x18, "2.5 ps"},
    {0x19, "10 ps"},
    {0x1a, "25 ps"},
    {0x1b, "100 ps"},
    {0x1c, "250 ps"},
    {0x1d, "1 ns"},
    {0x1e, "2.5 ns"},
    {0x1f, "10 ns"},
    {0x20, "25 ns"},
    {0x21, "100 ns"},
    {0x22, "250 ns"},
    {0x23, "1 us"},
    {0x24, "2.5 us"},
    {0x25, "10 us"},
    {0x26, "25 us"},
    {0x27, "100 us"},
    {0x28, "250 us"},
    {0x29, "1 ms"},
    {0x2a, "2.5 ms"},
    {0x2b, "10 ms"},
    {0x2c, "25 ms"},
    {0x2d, "100 ms"},
    {0x2e, "250 ms"},
    {0x2f, "1 s"},
    {0x30, "10 s"},
    {0x31, "more than 10 s"},
    {0xfe, "unknown"},
    {0, nullptr},
};

constexpr value_name_table ptp_tlv_names[] = {
    {0x0001, "MANAGEMENT"},
    {0x0002, "MANAGEMENT_ERROR_STATUS"},
    {0x0003, "ORGANIZATION_EXTENSION"},
    {0x0004, "REQUEST_UNICAST_TRANSMISSION"},
    {0x0005, "GRANT_UNICAST_TRANSMISSION"},
    {0x0006, "CANCEL_UNICAST_TRANSMISSION"},
    {0x0007, "ACKNOWLEDGE_CANCEL_UNICAST_TRANSMISSION"},
    {0x0008, "PATH_TRACE"},
    {0x0009, "ALTERNATE_TIME_OFFSET_INDICATOR"},
    {0x2000, "AUTHENTICATION"},
    {0x2001, "AUTHENTICATION_CHALLENGE"},
    {0x2002, "SECURITY_ASSOCIATION_UPDATE"},
    {0x2003, "CUM_FREQ_SCALE_FACTOR_OFFSET"},
    {0x4000, "ORGANIZATION_EXTENSION_PROPAGATE"},
    {0x4001, "ENHANCED_ACCURACY_METRICS"},
    {0x8000, "ORGANIZATION_EXTENSION_DO_NOT_PROPAGATE"},
    {0x8001, "L1_SYNC"},
    {0x8002, "PORT_COMMUNICATION_AVAILABILITY"},
    {0x8003, "PROTOCOL_ADDRESS"},
    {0x8004, "SLAVE_RX_SYNC_TIMING_DATA"},
    {0x8005, "SLAVE_RX_SYNC_COMPUTED_DATA"},
    {0x8006, "SLAVE_TX_EVENT_TIMESTAMPS"},
    {0x8007, "SLAVE_DELAY_TIMING_DATA_NP"},
    {0x8008, "CUMULATIVE_RATE_RATIO"},
    {0, nullptr},
};

constexpr value_name_table ptp_management_action_names[] = {
    {0, "GET"},
    {1, "SET"},
    {2, "RESPONSE"},
    {3, "COMMAND"},
    {4, "ACKNOWLEDGE"},
    {0, nullptr},
};

constexpr value_name_table ptp_management_id_names[] = {
    {0x0000, "NULL_MANAGEMENT"},
    {0x0001, "CLOCK_DESCRIPTION"},
    {0x0002, "USER_DESCRIPTION"},
    {0x0003, "SAVE_IN_NON_VOLATILE_STORAGE"},
    {0x0004, "RESET_NON_VOLATILE_STORAGE"},
    {0x0005, "INITIALIZE"},
    {0x0006, "FAULT_LOG"},
    {0x0007, "FAULT_LOG_RESET"},
    {0x2000, "DEFAULT_DATA_SET"},
    {0x2001, "CURRENT_DATA_SET"},
    {0x2002, "PARENT_DATA_SET"},
    {0x2003, "TIME_PROPERTIES_DATA_SET"},
    {0x2004, "PORT_DATA_SET"},
    {0x2005, "PRIORITY1"},
    {0x2006, "PRIORITY2"},
    {0x2007, "DOMAIN"},
    {0x2008, "SLAVE_ONLY"},
    {0x2009, "LOG_ANNOUNCE_INTERVAL"},
    {0x200a, "ANNOUNCE_RECEIPT_TIMEOUT"},
    {0x200b, "LOG_SYNC_INTERVAL"},
    {0x200c, "VERSION_NUMBER"},
    {0x200d, "ENABLE_PORT"},
    {0x200e, "DISABLE_PORT"},
    {0x200f, "TIME"},
    {0x2010, "CLOCK_ACCURACY"},
    {0x2011, "UTC_PROPERTIES"},
    {0x2012, "TRACEABILITY_PROPERTIES"},
    {0x2013, "TIMESCALE_PROPERTIES"},
    {0x2014, "UNICAST_NEGOTIATION_ENABLE"},
    {0x2015, "PATH_TRACE_LIST"},
    {0x2016, "PATH_TRACE_ENABLE"},
    {0x2017, "GRANDMASTER_CLUSTER_TABLE"},
    {0x2018, "UNICAST_MASTER_TABLE"},
    {0x2019, "UNICAST_MASTER_MAX_TABLE_SIZE"},
    {0x201a, "ACCEPTABLE_MASTER_TABLE"},
    {0x201b, "ACCEPTABLE_MASTER_TABLE_ENABLED"},
    {0x201c, "ACCEPTABLE_MASTER_MAX_TABLE_SIZE"},
    {0x201d, "ALTERNATE_MASTER"},
    {0x201e, "ALTERNATE_TIME_OFFSET_ENABLE"},
    {0x201f, "ALTERNATE_TIME_OFFSET_NAME"},
    {0x2020, "ALTERNATE_TIME_OFFSET_MAX_KEY"},
    {0x2021, "ALTERNATE_TIME_OFFSET_PROPERTIES"},
    {0x4000, "TRANSPARENT_CLOCK_DEFAULT_DATA_SET"},
    {0x4001, "TRANSPARENT_CLOCK_PORT_DATA_SET"},
    {0x4002, "PRIMARY_DOMAIN"},
    {0x6000, "DELAY_MECHANISM"},
    {0x6001, "LOG_MIN_PDELAY_REQ_INTERVAL"},
    {0, nullptr},
};

constexpr value_name_table ptp_management_error_names[] = {
    {0x0001, "RESPONSE_TOO_BIG"},
    {0x0002, "NO_SUCH_ID"},
    {0x0003, "WRONG_LENGTH"},
    {0x0004, "WRONG_VALUE"},
    {0x0005, "NOT_SETABLE"},
    {0x0006, "NOT_SUPPORTED"},
    {0xfffe, "GENERAL_ERROR"},
    {0, nullptr},
};

constexpr const char *indent0 = "\n\t";
constexpr const char *indent1 = "\n\t  ";

// A port identity: the clock identity as three groups, then the port.
void print_port_identity(dissect_context *ctx, const uint8_t *id)
{
    PRINT("%02x%02x%02x.%02x%02x.%02x%02x%02x-%u", get_u8(id), get_u8(id + 1), get_u8(id + 2), get_u8(id + 3),
          get_u8(id + 4), get_u8(id + 5), get_u8(id + 6), get_u8(id + 7), get_be16(id + 8));
}

void print_clock_identity(dissect_context *ctx, const uint8_t *id)
{
    PRINT("%02x%02x%02x.%02x%02x.%02x%02x%02x", get_u8(id), get_u8(id + 1), get_u8(id + 2), get_u8(id + 3),
          get_u8(id + 4), get_u8(id + 5), get_u8(id + 6), get_u8(id + 7));
}

// A timestamp: 48 bits of seconds, 32 of nanoseconds.
bool print_timestamp_field(dissect_context *ctx, cursor &c, const char *label)
{
    uint64_t seconds = uint64_t(c.be16()) << 32;
    seconds |= c.be32();
    uint32_t nanoseconds = c.be32();
    if (!c.ok())
        return false;
    PRINT("%s%s %" PRIu64 ".%09u", indent0, label, seconds, nanoseconds);
    return true;
}

bool print_port_identity_field(dissect_context *ctx, cursor &c, const char *label)
{
    const uint8_t *id = c.span(10);
    if (!c.ok())
        return false;
    PRINT("%s%s ", indent0, label);
    print_port_identity(ctx, id);
    return true;
}

void print_announce(dissect_context *ctx, cursor &c)
{
    if (!print_timestamp_field(ctx, c, "origin timestamp"))
        return;
    int utc_offset = int16_t(c.be16());
    c.skip(1);
    unsigned priority1 = c.u8();
    unsigned clock_class = c.u8();
    unsigned accuracy = c.u8();
    unsigned variance = c.be16();
    unsigned priority2 = c.u8();
    const uint8_t *grandmaster = c.span(8);
    unsigned steps = c.be16();
    unsigned source = c.u8();
    if (!c.ok())
        return;
    PRINT(", current UTC offset %d", utc_offset);
    PRINT("%sgrandmaster priority1 %u, clock class %u, accuracy %s (0x%02x), offset scaled log variance 0x%04x, "
          "priority2 %u",
          indent0, priority1, clock_class, value_name(ptp_clock_accuracy_names, "Unknown", accuracy), accuracy,
          variance, priority2);
    PRINT("%sgrandmaster identity ", indent0);
    print_clock_identity(ctx, grandmaster);
    PRINT(", steps removed %u, time source %s (0x%02x)", steps, value_name(ptp_time_source_names, "Unknown", source),
          source);
}

// A management TLV's value: the management id and its data.
void print_management_tlv(dissect_context *ctx, cursor &v)
{
    unsigned id = v.be16();
    if (!v.ok())
        return;
    PRINT(": %s (0x%04x)", value_name(ptp_management_id_names, "Unknown", id), id);
    print_undecoded(ctx, v, indent1);
}

// TLVs to the end of the message.
void print_ptp_tlvs(dissect_context *ctx, cursor &c)
{
    while (!c.empty()) {
        unsigned type = c.be16();
        unsigned n = c.be16();
        if (!c.ok())
            return;
        PRINT("\n\t%s (0x%04x), length %u", value_name(ptp_tlv_names, "Unknown", type), type, n);
        if (n > c.declared_left()) {
            PRINT(" [bad length %u]", n);
            c.skip_rest();
            return;
        }
        cursor v = c.sub(n);
        switch (type) {
        case 0x0001:
            print_management_tlv(ctx, v);
            break;
        case 0x0002: {
            unsigned error = v.be16();
            unsigned id = v.be16();
            v.skip(4);
            if (v.ok())
                PRINT(": %s (0x%04x), management id %s (0x%04x)",
                      value_name(ptp_management_error_names, "Unknown", error), error,
                      value_name(ptp_management_id_names, "Unknown", id), id);
            print_undecoded(ctx, v, indent1);
            break;
        }
        case 0x0004:
        case 0x0005:
        case 0x0006:
        case 0x0007: {
            unsigned b = v.u8();
            if (!v.ok())
                break;
            PRINT(": message type %s (%u)", value_name(ptp_message_names, "Unknown", b >> 4), b >> 4);
            if (type == 0x0004 || type == 0x0005) {
                int interval = int8_t(v.u8());
                uint32_t duration = v.be32();
                if (v.ok())
                    PRINT(", log inter message period %d, duration %us", interval, duration);
                if (type == 0x0005) {
                    v.skip(1);
                    unsigned renewal = v.u8();
                    if (v.ok())
                        PRINT(", renewal %s", renewal & 1 ? "invited" : "not invited");
                }
            } else {
                v.skip(1);
            }
            break;
        }
        case 0x0008:
            PRINT(":");
            while (v.ok() && v.declared_left() >= 8) {
                const uint8_t *id = v.span(8);
                if (id == nullptr)
                    break;
                PRINT(" ");
                print_clock_identity(ctx, id);
            }
            break;
        case 0x0003:
        case 0x4000:
        case 0x8000: {
            uint32_t oui = v.be24();
            uint32_t subtype = v.be24();
            if (v.ok())
                PRINT(": OUI 0x%06x, subtype 0x%06x", oui, subtype);
            print_undecoded(ctx, v, indent1);
            break;
        }
        default:
            print_undecoded(ctx, v, indent1);
            break;
        }
        carry_fault(ctx, c, v, n);
        if (v.ok() && !v.empty()) {
            PRINT(" [bad length %u]", n);
        }
        if (!c.ok())
            return;
    }
}

void print_ptp_body(dissect_context *ctx, cursor &c, unsigned type)
{
    switch (type) {
    case ptp_sync:
    case ptp_delay_req:
        print_timestamp_field(ctx, c, "origin timestamp");
        return;
    case ptp_follow_up:
        print_timestamp_field(ctx, c, "precise origin timestamp");
        return;
    case ptp_pdelay_req:
        if (print_timestamp_field(ctx, c, "origin timestamp"))
            c.skip(10);
        return;
    case ptp_delay_resp:
        if (print_timestamp_field(ctx, c, "receive timestamp"))
            print_port_identity_field(ctx, c, "requesting port");
        return;
    case ptp_pdelay_resp:
        if (print_timestamp_field(ctx, c, "request receipt timestamp"))
            print_port_identity_field(ctx, c, "requesting port");
        return;
    case ptp_pdelay_resp_follow_up:
        if (print_timestamp_field(ctx, c, "response origin timestamp"))
            print_port_identity_field(ctx, c, "requesting port");
        return;
    case ptp_announce:
        print_announce(ctx, c);
        if (c.ok())
            print_ptp_tlvs(ctx, c);
        return;
    case ptp_signaling:
        if (print_port_identity_field(ctx, c, "target port"))
            print_ptp_tlvs(ctx, c);
        return;
    case ptp_management: {
        if (!print_port_identity_field(ctx, c, "target port"))
            return;
        unsigned starting = c.u8();
        unsigned hops = c.u8();
        unsigned action = c.u8() & 0x0f;
        c.skip(1);
        if (!c.ok())
            return;
        PRINT(", starting boundary hops %u, boundary hops %u, action %s (%u)", starting, hops,
              value_name(ptp_management_action_names, "Unknown", action), action);
        print_ptp_tlvs(ctx, c);
        return;
    }
    default:
        print_undecoded(ctx, c, indent1);
        return;
    }
}

} // namespace

void print_ptp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    unsigned b0 = c.u8();
    unsigned b1 = c.u8();
    if (print_truncated(ctx, c, "ptp"))
        return;
    unsigned version = b1 & 0x0f;
    unsigned type = b0 & 0x0f;
    PRINT("PTPv%u", version);
    if (version != 2) {
        PRINT(", length %u", length);
        return;
    }
    PRINT(", %s", value_name(ptp_message_names, "Unknown (%u)", type));
    unsigned message_length = c.be16();
    unsigned domain = c.u8();
    c.skip(1);
    unsigned flags = c.be16();
    int64_t correction = int64_t(c.be64());
    c.skip(4);
    const uint8_t *source = c.span(10);
    unsigned sequence = c.be16();
    unsigned control = c.u8();
    int interval = int8_t(c.u8());
    if (c.ok()) {
        PRINT(", domain %u, source ", domain);
        print_port_identity(ctx, source);
        PRINT(", seq %u", sequence);
    }
    PRINT(", length %u", length);
    if (print_truncated(ctx, c, "ptp"))
        return;
    if (ctx->verbose == 0)
        return;
    PRINT("\n\ttransport specific %u, minor version %u, message length %u, flags [%s] (0x%04x)", b0 >> 4, b1 >> 4,
          message_length, flag_names(ptp_flag_names, "none", flags), flags);
    PRINT("\n\tcorrection %.3f ns, control %u, log message interval %d", double(correction) / 65536.0, control,
          interval);
    // The body within the message length (UDP may carry a trailer).
    if (message_length < 34 || message_length > length) {
        PRINT(" [bad length %u]", message_length);
        return;
    }
    cursor body = c.sub(message_length - 34);
    print_ptp_body(ctx, body, type);
    if (body.truncated())
        print_truncated(ctx, body, "ptp");
    else if (body.bad_length())
        PRINT(" [bad length %u]", message_length);
}
