// IEEE 802.3 slow protocols (ethertype 0x8809): the subtype byte selects
// LACP (1, IEEE 802.1AX), the marker protocol (2), link OAM (3, IEEE 802.3
// clause 57) or an organisation specific slow protocol (10), of which ITU-T
// G.8264 defines ESMC.
//
// LACP and marker PDUs: version (1), then TLVs of type (1), length (1,
// counting the 2 header bytes) and value, up to a terminator of type 0 and
// length 0.  LACP actor and partner information: system priority (2),
// system (6), key (2), port priority (2), port (2), state (1), reserved
// (3); collector information: maximum delay (2), reserved (12).  Marker
// and marker response information: requester port (2), system (6),
// transaction id (4), pad (2).
//
// OAMPDU: flags (2), code (1), then by code: information TLVs (type 1,
// length 1 counting the header), event notification (sequence number 2,
// then event TLVs), variable request (descriptors: branch 1, leaf 2),
// variable response (containers: branch, leaf, width with the indication
// bit, value), loopback control (command 1), organisation specific (OUI 3).
//
// OSSP: OUI (3), subtype (2); ESMC (00-19-a7, subtype 1): version and
// event flag (1), reserved (3), TLVs of type (1), length (2, counting the
// header) and value: quality level (SSM code in the low 4 bits), extended
// quality level (enhanced SSM code, SyncE clock identity, flags, cascaded
// eEEC and EEC counts).
#include "printers/other/slow.h"

#include "names/names.h"
#include "printers/other/l2_text.h"

namespace {

enum slow_subtype : uint8_t {
    slow_lacp = 1,
    slow_marker = 2,
    slow_oam = 3,
    slow_ossp = 10,
};

constexpr value_name_table slow_subtype_names[] = {
    {slow_lacp, "LACP"},
    {slow_marker, "Marker Protocol"},
    {slow_oam, "OAM"},
    {slow_ossp, "OSSP"},
    {0, nullptr},
};

constexpr value_name_table lacp_tlv_names[] = {
    {0, "Terminator"},
    {1, "Actor Information"},
    {2, "Partner Information"},
    {3, "Collector Information"},
    {4, "Port Algorithm"},
    {5, "Port Conversation ID Digest"},
    {6, "Port Conversation Mask-1"},
    {7, "Port Conversation Mask-2"},
    {8, "Port Conversation Mask-3"},
    {9, "Port Conversation Mask-4"},
    {10, "Port Conversation Service Mapping"},
    {0, nullptr},
};

constexpr value_name_table marker_tlv_names[] = {
    {0, "Terminator"},
    {1, "Marker Information"},
    {2, "Marker Response Information"},
    {0, nullptr},
};

constexpr value_name_table lacp_state_names[] = {
    {0x01, "Activity"},
    {0x02, "Timeout"},
    {0x04, "Aggregation"},
    {0x08, "Synchronization"},
    {0x10, "Collecting"},
    {0x20, "Distributing"},
    {0x40, "Default"},
    {0x80, "Expired"},
    {0, nullptr},
};

constexpr value_name_table oam_flag_names[] = {
    {0x0001, "Link Fault"},
    {0x0002, "Dying Gasp"},
    {0x0004, "Critical Event"},
    {0x0008, "Local Evaluating"},
    {0x0010, "Local Stable"},
    {0x0020, "Remote Evaluating"},
    {0x0040, "Remote Stable"},
    {0, nullptr},
};

enum oam_code : uint8_t {
    oam_information = 0,
    oam_event = 1,
    oam_variable_request = 2,
    oam_variable_response = 3,
    oam_loopback = 4,
    oam_organization = 0xfe,
};

constexpr value_name_table oam_code_names[] = {
    {oam_information, "Information"},
    {oam_event, "Event Notification"},
    {oam_variable_request, "Variable Request"},
    {oam_variable_response, "Variable Response"},
    {oam_loopback, "Loopback Control"},
    {oam_organization, "Organization Specific"},
    {0, nullptr},
};

constexpr value_name_table oam_info_tlv_names[] = {
    {0x00, "End"},
    {0x01, "Local Information"},
    {0x02, "Remote Information"},
    {0xfe, "Organization Specific"},
    {0, nullptr},
};

constexpr value_name_table oam_event_tlv_names[] = {
    {0x00, "End"},
    {0x01, "Errored Symbol Period Event"},
    {0x02, "Errored Frame Event"},
    {0x03, "Errored Frame Period Event"},
    {0x04, "Errored Frame Seconds Summary Event"},
    {0xfe, "Organization Specific Event"},
    {0, nullptr},
};

constexpr value_name_table oam_config_names[] = {
    {0x01, "active"},
    {0x02, "unidirectional"},
    {0x04, "remote loopback"},
    {0x08, "link events"},
    {0x10, "variable retrieval"},
    {0, nullptr},
};

constexpr value_name_table oam_parser_action_names[] = {
    {0, "forward"},
    {1, "loopback"},
    {2, "discard"},
    {0, nullptr},
};

constexpr value_name_table oam_branch_names[] = {
    {0x06, "Object"},
    {0x07, "Attribute"},
    {0x09, "Action"},
    {0, nullptr},
};

constexpr value_name_table oam_loopback_names[] = {
    {1, "Enable Remote Loopback"},
    {2, "Disable Remote Loopback"},
    {0, nullptr},
};

constexpr uint32_t oui_itu_t = 0x0019a7;

constexpr value_name_table esmc_tlv_names[] = {
    {1, "Quality Level"},
    {2, "Extended Quality Level"},
    {0, nullptr},
};

// SSM codes of G.781 option I networks.
constexpr value_name_table ssm_code_names[] = {
    {0x2, "QL-PRC"},
    {0x4, "QL-SSU-A"},
    {0x8, "QL-SSU-B"},
    {0xb, "QL-EEC1/SEC"},
    {0xf, "QL-DNU"},
    {0, nullptr},
};

constexpr value_name_table enhanced_ssm_code_names[] = {
    {0x20, "QL-PRTC"},
    {0x21, "QL-ePRTC"},
    {0x22, "QL-eEEC"},
    {0x23, "QL-ePRC"},
    {0xff, "none"},
    {0, nullptr},
};

constexpr value_name_table esmc_flag_names[] = {
    {0x01, "mixed EEC/eEEC"},
    {0x02, "partial chain"},
    {0, nullptr},
};

constexpr const char *indent1 = "\n\t  ";

// ---------------------------------------------------------------------------
// LACP and marker

// The system, key and port of an actor or partner TLV for the summary.
void print_lacp_party(dissect_context *ctx, cursor v, const char *who)
{
    v.skip(2);
    const uint8_t *system = v.span(6);
    unsigned key = v.be16();
    v.skip(2);
    unsigned port = v.be16();
    if (v.ok())
        PRINT(", %s %s key %u port %u", who, mac48_to_name(ctx, system), key, port);
}

void print_lacp_party_verbose(dissect_context *ctx, cursor &v)
{
    unsigned system_priority = v.be16();
    const uint8_t *system = v.span(6);
    unsigned key = v.be16();
    unsigned port_priority = v.be16();
    unsigned port = v.be16();
    unsigned state = v.u8();
    v.skip(3);
    if (!v.ok())
        return;
    PRINT("%sSystem %s, system priority %u, key %u, port priority %u, port %u", indent1,
          mac48_to_name(ctx, system), system_priority, key, port_priority, port);
    PRINT("%sState [%s] (0x%02x)", indent1, flag_names(lacp_state_names, "none", state), state);
}

void print_marker_info(dissect_context *ctx, cursor &v)
{
    unsigned port = v.be16();
    const uint8_t *system = v.span(6);
    uint32_t transaction = v.be32();
    v.skip(2);
    if (v.ok())
        PRINT("%sRequester system %s, port %u, transaction id %u", indent1, mac48_to_name(ctx, system), port,
              transaction);
}

// Walks the TLVs of an LACPDU or marker PDU after the version byte.  A
// TLV length counts the two header bytes.
void print_lacp_marker_tlvs(dissect_context *ctx, cursor &c, bool marker)
{
    while (!c.empty()) {
        unsigned type = c.u8();
        unsigned n = c.u8();
        if (print_truncated(ctx, c, marker ? "marker" : "LACP"))
            return;
        PRINT("\n\t%s (%u), length %u", value_name(marker ? marker_tlv_names : lacp_tlv_names, "Unknown", type),
              type, n);
        if (type == 0 && n == 0)
            return; // the rest is reserved padding
        if (n < 2) {
            PRINT(" [bad length %u]", n);
            return;
        }
        cursor v = c.sub(n - 2);
        if (c.bad_length()) {
            PRINT(" [bad length %u]", n);
            return;
        }
        if (!marker && (type == 1 || type == 2)) {
            print_lacp_party_verbose(ctx, v);
        } else if (!marker && type == 3) {
            unsigned delay = v.be16();
            v.skip(12);
            if (v.ok())
                PRINT(": max delay %u", delay);
        } else if (marker && (type == 1 || type == 2)) {
            print_marker_info(ctx, v);
        } else {
            print_undecoded(ctx, v, indent1);
        }
        if (v.truncated()) {
            print_truncated(ctx, v, marker ? "marker" : "LACP");
            return;
        }
        if (v.bad_length() || !v.empty())
            PRINT(" [bad length %u]", n);
    }
}

void print_lacp(dissect_context *ctx, cursor &c, unsigned length)
{
    unsigned version = c.u8();
    if (print_truncated(ctx, c, "LACP"))
        return;
    PRINT("LACPv%u", version);
    // The summary: actor and partner from their TLVs.
    cursor s = c;
    bool cut = false;
    while (!s.empty()) {
        unsigned type = s.u8();
        unsigned n = s.u8();
        if (!s.ok()) {
            cut = s.truncated();
            break;
        }
        if (type == 0 || n < 2)
            break;
        cursor v = s.sub(n - 2);
        if (type == 1 || type == 2) {
            if (!v.has(18)) {
                cut = !v.bad_length() && v.declared_left() >= 18;
                break;
            }
            print_lacp_party(ctx, v, type == 1 ? "actor" : "partner");
        }
        if (type == 2)
            break;
    }
    PRINT(", length %u", length);
    if (ctx->verbose == 0) {
        if (cut)
            PRINT(" [|LACP]");
        return;
    }
    print_lacp_marker_tlvs(ctx, c, false);
}

void print_marker(dissect_context *ctx, cursor &c, unsigned length)
{
    unsigned version = c.u8();
    if (print_truncated(ctx, c, "marker"))
        return;
    PRINT("Markerv%u", version);
    // The summary: the first TLV's type, requester and transaction id.
    cursor s = c;
    unsigned type = s.u8();
    unsigned n = s.u8();
    if (s.ok()) {
        PRINT(", %s", value_name(marker_tlv_names, "Unknown (%u)", type));
        if ((type == 1 || type == 2) && n == 16) {
            unsigned port = s.be16();
            const uint8_t *system = s.span(6);
            uint32_t transaction = s.be32();
            if (s.ok())
                PRINT(", requester %s port %u transaction %u", mac48_to_name(ctx, system), port, transaction);
        }
    }
    PRINT(", length %u", length);
    if (ctx->verbose == 0) {
        if (s.truncated())
            PRINT(" [|marker]");
        return;
    }
    print_lacp_marker_tlvs(ctx, c, true);
}

// ---------------------------------------------------------------------------
// Link OAM

void print_oam_information_tlv(dissect_context *ctx, cursor &v)
{
    unsigned version = v.u8();
    unsigned revision = v.be16();
    unsigned state = v.u8();
    unsigned config = v.u8();
    unsigned pdu_config = v.be16();
    uint32_t oui = v.be24();
    uint32_t vendor = v.be32();
    if (!v.ok())
        return;
    PRINT("%sversion %u, revision %u, parser %s (%u), multiplexer %s", indent1, version, revision,
          value_name(oam_parser_action_names, "Unknown", state & 3), state & 3, state & 4 ? "discard" : "forward");
    PRINT("%sconfiguration [%s] (0x%02x), max OAMPDU size %u", indent1,
          flag_names(oam_config_names, "none", config), config, pdu_config & 0x7ff);
    PRINT("%sOUI %s (0x%06x), vendor information 0x%08x", indent1, value_name(oui_names, "Unknown", oui), oui,
          vendor);
}

void print_oam_event_tlv(dissect_context *ctx, cursor &v, unsigned type)
{
    unsigned timestamp = v.be16();
    uint64_t window = 0, threshold = 0, errors = 0, error_total = 0;
    switch (type) {
    case 1:
        window = v.be64();
        threshold = v.be64();
        errors = v.be64();
        error_total = v.be64();
        break;
    case 2:
        window = v.be16();
        threshold = v.be32();
        errors = v.be32();
        error_total = v.be64();
        break;
    case 3:
        window = v.be32();
        threshold = v.be32();
        errors = v.be32();
        error_total = v.be64();
        break;
    case 4:
        window = v.be16();
        threshold = v.be16();
        errors = v.be16();
        error_total = v.be32();
        break;
    }
    uint32_t event_total = v.be32();
    if (!v.ok())
        return;
    PRINT("%stimestamp %u.%us, window %llu, threshold %llu, errors %llu, error running total %llu, event "
          "running total %u",
          indent1, timestamp / 10, timestamp % 10, static_cast<unsigned long long>(window), static_cast<unsigned long long>(threshold),
          static_cast<unsigned long long>(errors), static_cast<unsigned long long>(error_total), event_total);
}

// Information or event TLVs: type (1), length (1, counting the header).
void print_oam_tlvs(dissect_context *ctx, cursor &c, bool events)
{
    while (!c.empty()) {
        unsigned type = c.u8();
        if (print_truncated(ctx, c, "OAM"))
            return;
        if (type == 0)
            return; // End, then padding
        unsigned n = c.u8();
        if (print_truncated(ctx, c, "OAM"))
            return;
        PRINT("\n\t%s (%u), length %u", value_name(events ? oam_event_tlv_names : oam_info_tlv_names, "Unknown", type),
              type, n);
        if (n < 2) {
            PRINT(" [bad length %u]", n);
            return;
        }
        cursor v = c.sub(n - 2);
        if (c.bad_length()) {
            PRINT(" [bad length %u]", n);
            return;
        }
        if (!events && (type == 1 || type == 2)) {
            print_oam_information_tlv(ctx, v);
        } else if (events && type >= 1 && type <= 4) {
            print_oam_event_tlv(ctx, v, type);
        } else if (type == 0xfe) {
            uint32_t oui = v.be24();
            if (v.ok())
                PRINT(": OUI %s (0x%06x)", value_name(oui_names, "Unknown", oui), oui);
            print_undecoded(ctx, v, indent1);
        } else {
            print_undecoded(ctx, v, indent1);
        }
        if (v.truncated()) {
            print_truncated(ctx, v, "OAM");
            return;
        }
        if (v.bad_length() || !v.empty())
            PRINT(" [bad length %u]", n);
    }
}

// Variable descriptors (request) or containers (response) up to a branch
// of 0.
void print_oam_variables(dissect_context *ctx, cursor &c, bool response)
{
    while (!c.empty()) {
        unsigned branch = c.u8();
        if (branch == 0 || !c.ok())
            break;
        unsigned leaf = c.be16();
        if (!c.ok())
            break;
        PRINT("%sbranch %s (%u), leaf %u", indent1, value_name(oam_branch_names, "Unknown", branch), branch, leaf);
        if (!response)
            continue;
        unsigned width = c.u8();
        if (!c.ok())
            break;
        if (width & 0x80) {
            PRINT(", indication 0x%02x", width & 0x7f);
            continue;
        }
        unsigned n = width == 0 ? 128 : width;
        PRINT(", width %u: ", n);
        if (!print_cursor_hex(ctx, c, n))
            break;
    }
    print_truncated(ctx, c, "OAM");
}

void print_oam(dissect_context *ctx, cursor &c, unsigned length)
{
    unsigned flags = c.be16();
    unsigned code = c.u8();
    if (print_truncated(ctx, c, "OAM"))
        return;
    PRINT("OAM, %s, flags [%s] (0x%04x)", value_name(oam_code_names, "Unknown (%u)", code),
          flag_names(oam_flag_names, "none", flags), flags);
    cursor s = c;
    unsigned sequence = code == oam_event ? s.be16() : 0;
    if (code == oam_event && s.ok())
        PRINT(", seq %u", sequence);
    PRINT(", length %u", length);
    if (ctx->verbose == 0) {
        if (s.truncated())
            PRINT(" [|OAM]");
        return;
    }
    switch (code) {
    case oam_information:
        print_oam_tlvs(ctx, c, false);
        return;
    case oam_event:
        c.skip(2);
        print_oam_tlvs(ctx, c, true);
        return;
    case oam_variable_request:
    case oam_variable_response:
        print_oam_variables(ctx, c, code == oam_variable_response);
        return;
    case oam_loopback: {
        unsigned command = c.u8();
        if (print_truncated(ctx, c, "OAM"))
            return;
        PRINT("%scommand %s (%u)", indent1, value_name(oam_loopback_names, "Unknown", command), command);
        return;
    }
    case oam_organization: {
        uint32_t oui = c.be24();
        if (print_truncated(ctx, c, "OAM"))
            return;
        PRINT("%sOUI %s (0x%06x)", indent1, value_name(oui_names, "Unknown", oui), oui);
        print_undecoded(ctx, c, indent1);
        print_truncated(ctx, c, "OAM");
        return;
    }
    default:
        print_undecoded(ctx, c, indent1);
        print_truncated(ctx, c, "OAM");
        return;
    }
}

// ---------------------------------------------------------------------------
// OSSP and ESMC

void print_esmc_tlvs(dissect_context *ctx, cursor &c)
{
    while (!c.empty()) {
        unsigned type = c.u8();
        if (print_truncated(ctx, c, "ESMC"))
            return;
        if (type == 0)
            return; // padding up to the minimum frame
        unsigned n = c.be16();
        if (print_truncated(ctx, c, "ESMC"))
            return;
        PRINT("\n\t%s (%u), length %u", value_name(esmc_tlv_names, "Unknown", type), type, n);
        if (n < 3) {
            PRINT(" [bad length %u]", n);
            return;
        }
        cursor v = c.sub(n - 3);
        if (c.bad_length()) {
            PRINT(" [bad length %u]", n);
            return;
        }
        if (type == 1) {
            unsigned ssm = v.u8() & 0x0f;
            if (v.ok())
                PRINT(": SSM code %s (0x%x)", value_name(ssm_code_names, "Unknown", ssm), ssm);
        } else if (type == 2) {
            unsigned essm = v.u8();
            uint64_t clock = v.be64();
            unsigned flags = v.u8();
            unsigned eeecs = v.u8();
            unsigned eecs = v.u8();
            v.skip(5);
            if (v.ok()) {
                PRINT(": enhanced SSM code %s (0x%02x), clock identity 0x%016llx",
                      value_name(enhanced_ssm_code_names, "Unknown", essm), essm,
                      static_cast<unsigned long long>(clock));
                PRINT("%sflags [%s] (0x%02x), cascaded eEECs %u, cascaded EECs %u", indent1,
                      flag_names(esmc_flag_names, "none", flags & 3), flags, eeecs, eecs);
            }
        } else {
            print_undecoded(ctx, v, indent1);
        }
        if (v.truncated()) {
            print_truncated(ctx, v, "ESMC");
            return;
        }
        if (v.bad_length() || !v.empty())
            PRINT(" [bad length %u]", n);
    }
}

void print_ossp(dissect_context *ctx, cursor &c, unsigned length)
{
    uint32_t oui = c.be24();
    unsigned subtype = c.be16();
    if (print_truncated(ctx, c, "OSSP"))
        return;
    if (oui != oui_itu_t || subtype != 1) {
        PRINT("OSSP, OUI %s (0x%06x), subtype %u, length %u", value_name(oui_names, "Unknown", oui), oui, subtype,
              length);
        print_undecoded(ctx, c, indent1);
        print_truncated(ctx, c, "OSSP");
        return;
    }
    unsigned head = c.u8();
    c.skip(3);
    if (print_truncated(ctx, c, "ESMC"))
        return;
    PRINT("ESMCv%u, %s", head >> 4, head & 0x08 ? "Event" : "Information");
    // The summary names the quality level when the first TLV carries it.
    cursor s = c;
    unsigned type = s.u8();
    unsigned n = s.be16();
    unsigned ssm = s.u8() & 0x0f;
    if (s.ok() && type == 1 && n == 4)
        PRINT(", %s (0x%x)", value_name(ssm_code_names, "Unknown", ssm), ssm);
    PRINT(", length %u", length);
    if (ctx->verbose == 0) {
        if (s.truncated())
            PRINT(" [|ESMC]");
        return;
    }
    print_esmc_tlvs(ctx, c);
}

} // namespace

void print_slow_protocols(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    unsigned subtype = c.u8();
    if (print_truncated(ctx, c, "slow"))
        return;
    switch (subtype) {
    case slow_lacp:
        print_lacp(ctx, c, length);
        return;
    case slow_marker:
        print_marker(ctx, c, length);
        return;
    case slow_oam:
        print_oam(ctx, c, length);
        return;
    case slow_ossp:
        print_ossp(ctx, c, length);
        return;
    default:
        PRINT("Slow Protocols, subtype %s (%u), length %u", value_name(slow_subtype_names, "Unknown", subtype),
              subtype, length);
        print_undecoded(ctx, c, indent1);
        print_truncated(ctx, c, "slow");
        return;
    }
}
