// IEEE 802.1ag (802.1Q clause 21) connectivity fault management and the
// ITU-T Y.1731 OAM messages, on ethertype 0x8902 and the old 0xabcd.
//
// Common header, 4 bytes: MD level (bits 7-5) and version (bits 4-0),
// opcode, flags, first TLV offset (from the byte after it).  Bodies: CCM
// (sequence number 4, MEP id 2, the 48-byte MAID of MD name format,
// length and name and short MA name format, length and name, then the
// Y.1731 frame counters 16); LBM and LBR (transaction id 4); LTM
// (transaction id 4, TTL 1, original and target MAC 6 each); LTR
// (transaction id 4, reply TTL 1, relay action 1); Y.1731 LMM and LMR
// (three frame counters), DMM and DMR (four timestamps), 1DM (two), AIS and
// LCK (the period in the flags).  TLVs after the first TLV offset: type
// (1), length (2), value, up to an End TLV (type 0).
#include "printers/other/cfm.h"

#include "names/names.h"
#include "printers/other/l2_text.h"

namespace {

enum cfm_opcode : uint8_t {
    cfm_ccm = 1,
    cfm_lbr = 2,
    cfm_lbm = 3,
    cfm_ltr = 4,
    cfm_ltm = 5,
    y1731_ais = 33,
    y1731_lck = 35,
    y1731_tst = 37,
    y1731_lmr = 42,
    y1731_lmm = 43,
    y1731_1dm = 45,
    y1731_dmr = 46,
    y1731_dmm = 47,
};

constexpr value_name_table cfm_opcode_names[] = {
    {cfm_ccm, "CCM"},
    {cfm_lbr, "LBR"},
    {cfm_lbm, "LBM"},
    {cfm_ltr, "LTR"},
    {cfm_ltm, "LTM"},
    {y1731_ais, "AIS"},
    {y1731_lck, "LCK"},
    {y1731_tst, "TST"},
    {39, "Linear APS"},
    {40, "Ring APS"},
    {41, "MCC"},
    {y1731_lmr, "LMR"},
    {y1731_lmm, "LMM"},
    {y1731_1dm, "1DM"},
    {y1731_dmr, "DMR"},
    {y1731_dmm, "DMM"},
    {48, "EXR"},
    {49, "EXM"},
    {50, "VSR"},
    {51, "VSM"},
    {52, "CSF"},
    {53, "1SL"},
    {54, "SLR"},
    {55, "SLM"},
    {0, nullptr},
};

constexpr value_name_table ccm_interval_names[] = {
    {0, "invalid"},
    {1, "3.3ms"},
    {2, "10ms"},
    {3, "100ms"},
    {4, "1s"},
    {5, "10s"},
    {6, "1min"},
    {7, "10min"},
    {0, nullptr},
};

constexpr value_name_table md_name_format_names[] = {
    {1, "none"},
    {2, "domain name"},
    {3, "MAC address and integer"},
    {4, "character string"},
    {0, nullptr},
};

constexpr value_name_table ma_name_format_names[] = {
    {1, "primary VID"},
    {2, "character string"},
    {3, "integer"},
    {4, "VPN ID"},
    {32, "ICC-based"},
    {0, nullptr},
};

constexpr value_name_table cfm_tlv_names[] = {
    {0, "End"},
    {1, "Sender ID"},
    {2, "Port Status"},
    {3, "Data"},
    {4, "Interface Status"},
    {5, "Reply Ingress"},
    {6, "Reply Egress"},
    {7, "LTM Egress Identifier"},
    {8, "LTR Egress Identifier"},
    {31, "Organization specific"},
    {32, "Test"},
    {0, nullptr},
};

constexpr value_name_table port_status_names[] = {
    {1, "blocked"},
    {2, "up"},
    {0, nullptr},
};

constexpr value_name_table interface_status_names[] = {
    {1, "up"},
    {2, "down"},
    {3, "testing"},
    {4, "unknown"},
    {5, "dormant"},
    {6, "not present"},
    {7, "lower layer down"},
    {0, nullptr},
};

constexpr value_name_table relay_action_names[] = {
    {1, "RlyHit"},
    {2, "RlyFDB"},
    {3, "RlyMPDB"},
    {0, nullptr},
};

constexpr value_name_table ingress_action_names[] = {
    {1, "IngOK"},
    {2, "IngDown"},
    {3, "IngBlocked"},
    {4, "IngVID"},
    {0, nullptr},
};

constexpr value_name_table egress_action_names[] = {
    {1, "EgrOK"},
    {2, "EgrDown"},
    {3, "EgrBlocked"},
    {4, "EgrVID"},
    {0, nullptr},
};

constexpr value_name_table chassis_subtype_names[] = {
    {1, "chassis component"},
    {2, "interface alias"},
    {3, "port component"},
    {4, "MAC address"},
    {5, "network address"},
    {6, "interface name"},
    {7, "locally assigned"},
    {0, nullptr},
};

constexpr value_name_table ccm_flag_names[] = {
    {0x80, "RDI"},
    {0, nullptr},
};

constexpr value_name_table ltm_flag_names[] = {
    {0x80, "UseFDBonly"},
    {0, nullptr},
};

constexpr value_name_table ltr_flag_names[] = {
    {0x80, "UseFDBonly"},
    {0x40, "FwdYes"},
    {0x20, "TerminalMEP"},
    {0, nullptr},
};

constexpr const char *indent0 = "\n\t";
constexpr const char *indent1 = "\n\t  ";

// A MAID name of the given format: text, a MAC and an integer, a VID or
// an integer, else hex.
void print_maid_name(dissect_context *ctx, cursor &c, unsigned format, unsigned n, bool md)
{
    if ((md && (format == 2 || format == 4)) || (!md && format == 2)) {
        print_cursor_text(ctx, c, n);
        return;
    }
    if (md && format == 3 && n == 8) {
        const uint8_t *mac = c.span(6);
        unsigned value = c.be16();
        if (c.ok())
            PRINT("%s/%u", mac48_to_name(ctx, mac), value);
        return;
    }
    if (!md && (format == 1 || format == 3) && n == 2) {
        unsigned value = c.be16();
        if (c.ok())
            PRINT("%u", format == 1 ? value & 0x0fff : value);
        return;
    }
    print_cursor_hex(ctx, c, n);
}

void print_ccm(dissect_context *ctx, cursor &c)
{
    // The MAID and the counters: a shorter body is the offset's fault.
    if (c.declared_left() < 48 + 16) {
        c.fail(c.declared_left() + 1);
        return;
    }
    cursor maid = c.sub(48);
    unsigned md_format = maid.u8();
    if (!maid.ok()) {
        carry_fault(ctx, c, maid, 48);
        return;
    }
    PRINT("%sMD name format %s (%u)", indent0, value_name(md_name_format_names, "Unknown", md_format), md_format);
    if (md_format != 1) {
        unsigned n = maid.u8();
        if (!maid.ok()) {
            carry_fault(ctx, c, maid, 48);
            return;
        }
        PRINT(", length %u: ", n);
        print_maid_name(ctx, maid, md_format, n, true);
    }
    unsigned ma_format = maid.u8();
    unsigned ma_length = maid.u8();
    if (maid.ok()) {
        PRINT("%sMA name format %s (%u), length %u: ", indent0, value_name(ma_name_format_names, "Unknown", ma_format),
              ma_format, ma_length);
        print_maid_name(ctx, maid, ma_format, ma_length, false);
    }
    carry_fault(ctx, c, maid, 48);
    if (!c.ok())
        return;
    uint32_t tx_fcf = c.be32();
    uint32_t rx_fcb = c.be32();
    uint32_t tx_fcb = c.be32();
    c.skip(4);
    if (c.ok())
        PRINT("%sTxFCf %u, RxFCb %u, TxFCb %u", indent0, tx_fcf, rx_fcb, tx_fcb);
}

// A Y.1731 timestamp: 32 bits of seconds and of nanoseconds.
void print_y1731_timestamp(dissect_context *ctx, cursor &c, const char *label)
{
    uint32_t seconds = c.be32();
    uint32_t nanoseconds = c.be32();
    if (c.ok())
        PRINT("%s%s %u.%09u", indent0, label, seconds, nanoseconds);
}

void print_sender_id(dissect_context *ctx, cursor &v)
{
    unsigned n = v.u8();
    if (!v.ok())
        return;
    if (n > 0) {
        unsigned subtype = v.u8();
        if (!v.ok())
            return;
        PRINT(": chassis id subtype %s (%u), ", value_name(chassis_subtype_names, "Unknown", subtype), subtype);
        if (subtype == 4 && n == 6) {
            if (const uint8_t *mac = v.span(6))
                PRINT("%s", mac48_to_name(ctx, mac));
        } else if (subtype == 6 || subtype == 7 || subtype == 2) {
            print_cursor_text(ctx, v, n);
        } else {
            print_cursor_hex(ctx, v, n);
        }
    }
    if (v.empty())
        return;
    // The management address domain and address (SNMP transport domain
    // OID and address, both BER-free octet strings here).
    unsigned domain_length = v.u8();
    if (!v.ok() || domain_length == 0)
        return;
    PRINT("%smanagement domain ", indent1);
    print_cursor_hex(ctx, v, domain_length);
    if (v.empty())
        return;
    unsigned address_length = v.u8();
    if (!v.ok())
        return;
    PRINT(", address ");
    print_cursor_hex(ctx, v, address_length);
}

void print_reply_port(dissect_context *ctx, cursor &v, const value_name_table *actions)
{
    unsigned action = v.u8();
    const uint8_t *mac = v.span(6);
    if (!v.ok())
        return;
    PRINT(": action %s (%u), MAC %s", value_name(actions, "Unknown", action), action, mac48_to_name(ctx, mac));
    print_undecoded(ctx, v, indent1);
}

// The TLVs from c's position to an End TLV.
void print_cfm_tlvs(dissect_context *ctx, cursor &c)
{
    while (!c.empty()) {
        unsigned type = c.u8();
        if (!c.ok())
            return;
        if (type == 0) {
            PRINT("%sEnd (0)", indent0);
            return;
        }
        unsigned n = c.be16();
        if (!c.ok())
            return;
        PRINT("%s%s (%u), length %u", indent0, value_name(cfm_tlv_names, "Unknown", type), type, n);
        if (n > c.declared_left()) {
            PRINT(" [bad length %u]", n);
            c.skip_rest();
            return;
        }
        cursor v = c.sub(n);
        switch (type) {
        case 1:
            print_sender_id(ctx, v);
            break;
        case 2:
        case 4: {
            unsigned status = v.u8();
            if (v.ok())
                PRINT(": %s (%u)", value_name(type == 2 ? port_status_names : interface_status_names, "Unknown", status),
                      status);
            break;
        }
        case 5:
            print_reply_port(ctx, v, ingress_action_names);
            break;
        case 6:
            print_reply_port(ctx, v, egress_action_names);
            break;
        case 7: {
            unsigned unique = v.be16();
            const uint8_t *mac = v.span(6);
            if (v.ok())
                PRINT(": %u/%s", unique, mac48_to_name(ctx, mac));
            break;
        }
        case 8: {
            unsigned last = v.be16();
            const uint8_t *last_mac = v.span(6);
            unsigned next = v.be16();
            const uint8_t *next_mac = v.span(6);
            if (v.ok()) {
                PRINT(": last %u/%s", last, mac48_to_name(ctx, last_mac));
                PRINT(", next %u/%s", next, mac48_to_name(ctx, next_mac));
            }
            break;
        }
        case 31: {
            uint32_t oui = v.be24();
            unsigned subtype = v.u8();
            if (v.ok())
                PRINT(": OUI %s (0x%06x), subtype %u", value_name(oui_names, "Unknown", oui), oui, subtype);
            print_undecoded(ctx, v, indent1);
            break;
        }
        default:
            print_undecoded(ctx, v, indent1);
            break;
        }
        carry_fault(ctx, c, v, n);
        if (!c.ok())
            return;
    }
}

} // namespace

void print_cfm(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    unsigned first = c.u8();
    unsigned opcode = c.u8();
    unsigned flags = c.u8();
    unsigned offset = c.u8();
    if (print_truncated(ctx, c, "cfm"))
        return;
    PRINT("CFMv%u, %s, MD level %u", first & 0x1f, value_name(cfm_opcode_names, "Unknown (%u)", opcode), first >> 5);
    // The summary's identifiers, from the fixed fields.
    cursor s = c;
    switch (opcode) {
    case cfm_ccm: {
        uint32_t sequence = s.be32();
        unsigned mep = s.be16();
        if (s.ok())
            PRINT(", MEP %u, seq %u, interval %s%s", mep & 0x1fff, sequence, value_name(ccm_interval_names, "%u", flags & 7),
                  flags & 0x80 ? ", RDI" : "");
        break;
    }
    case cfm_lbm:
    case cfm_lbr:
    case cfm_ltr: {
        uint32_t transaction = s.be32();
        if (s.ok())
            PRINT(", transaction %u", transaction);
        break;
    }
    case cfm_ltm: {
        uint32_t transaction = s.be32();
        unsigned ttl = s.u8();
        s.skip(6);
        const uint8_t *target = s.span(6);
        if (s.ok())
            PRINT(", transaction %u, ttl %u, target %s", transaction, ttl, mac48_to_name(ctx, target));
        break;
    }
    case y1731_ais:
    case y1731_lck:
        PRINT(", period %s", value_name(ccm_interval_names, "%u", flags & 7));
        break;
    }
    PRINT(", length %u", length);
    if (ctx->verbose == 0) {
        if (s.truncated())
            PRINT(" [|cfm]");
        return;
    }
    const value_name_table *flag_table = opcode == cfm_ccm   ? ccm_flag_names
                                         : opcode == cfm_ltm ? ltm_flag_names
                                         : opcode == cfm_ltr ? ltr_flag_names
                                                             : nullptr;
    if (flag_table != nullptr)
        PRINT("%sflags [%s] (0x%02x), first TLV offset %u", indent0, flag_names(flag_table, "none", flags & 0xe0),
              flags, offset);
    else
        PRINT("%sflags 0x%02x, first TLV offset %u", indent0, flags, offset);
    if (offset > c.declared_left()) {
        PRINT(" [bad length %u]", offset);
        return;
    }
    cursor body = c.sub(offset);
    switch (opcode) {
    case cfm_ccm: {
        uint32_t sequence = body.be32();
        unsigned mep = body.be16();
        if (!body.ok())
            break;
        PRINT("%sMEP ID %u, sequence %u, interval %s (%u)", indent0, mep & 0x1fff, sequence,
              value_name(ccm_interval_names, "Unknown", flags & 7), flags & 7);
        print_ccm(ctx, body);
        break;
    }
    case cfm_lbm:
    case cfm_lbr:
        body.skip(4);
        break;
    case cfm_ltm: {
        uint32_t transaction = body.be32();
        unsigned ttl = body.u8();
        const uint8_t *original = body.span(6);
        const uint8_t *target = body.span(6);
        if (!body.ok())
            break;
        PRINT("%stransaction %u, TTL %u", indent0, transaction, ttl);
        PRINT("%soriginal MAC %s", indent0, mac48_to_name(ctx, original));
        PRINT(", target MAC %s", mac48_to_name(ctx, target));
        break;
    }
    case cfm_ltr: {
        uint32_t transaction = body.be32();
        unsigned ttl = body.u8();
        unsigned action = body.u8();
        if (body.ok())
            PRINT("%stransaction %u, reply TTL %u, relay action %s (%u)", indent0, transaction, ttl,
                  value_name(relay_action_names, "Unknown", action), action);
        break;
    }
    case y1731_lmm:
    case y1731_lmr: {
        uint32_t tx_fcf = body.be32();
        uint32_t rx_fcf = body.be32();
        uint32_t tx_fcb = body.be32();
        if (body.ok())
            PRINT("%sTxFCf %u, RxFCf %u, TxFCb %u", indent0, tx_fcf, rx_fcf, tx_fcb);
        break;
    }
    case y1731_dmm:
    case y1731_dmr:
        print_y1731_timestamp(ctx, body, "TxTimeStampf");
        print_y1731_timestamp(ctx, body, "RxTimeStampf");
        print_y1731_timestamp(ctx, body, "TxTimeStampb");
        print_y1731_timestamp(ctx, body, "RxTimeStampb");
        break;
    case y1731_1dm:
        print_y1731_timestamp(ctx, body, "TxTimeStampf");
        print_y1731_timestamp(ctx, body, "RxTimeStampf");
        break;
    default:
        print_undecoded(ctx, body, indent1);
        break;
    }
    if (body.truncated()) {
        print_truncated(ctx, body, "cfm");
        return;
    }
    if (body.bad_length())
        PRINT(" [bad length %u]", offset);
    print_cfm_tlvs(ctx, c);
    print_truncated(ctx, c, "cfm");
}
