// Multipath TCP option (TCP option kind 30, RFC 6824): kind (1), length
// (1), subtype in the high nibble of byte 2, then subtype fields: capable
// (keys), join (token, nonce, HMAC), dss (data ack, data sequence mapping,
// checksum), add-addr and rem-addr (address ids), prio, fail and
// fast-close.  Each subtype checks the option length against the segment's
// SYN and ACK flags; a mismatch makes the TCP printer call it a bad option.
#include "printers/printers.h"

#include "names/names.h"

namespace {

constexpr uint8_t TH_SYN = 0x02;
constexpr uint8_t TH_ACK = 0x10;

// DSS flags, byte 3.
constexpr uint8_t DSS_ACK_PRESENT = 0x01;   // A
constexpr uint8_t DSS_ACK_64 = 0x02;        // a
constexpr uint8_t DSS_MAP_PRESENT = 0x04;   // M
constexpr uint8_t DSS_MAP_64 = 0x08;        // m
constexpr uint8_t DSS_FIN = 0x10;           // F

using subtype_printer = int (*)(dissect_context *ctx, const uint8_t *opt, unsigned length, uint8_t flags);

int print_capable(dissect_context *ctx, const uint8_t *opt, unsigned length, uint8_t flags)
{
    bool syn = (flags & TH_SYN) != 0, ack = (flags & TH_ACK) != 0;
    if (!((length == 12 && syn) || (length == 20 && ack && !syn)))
        return 0;
    unsigned version = get_u8(opt + 2) & 0x0f;
    if (version != 0) {
        PRINT(" Unknown Version (%d)", int(version));
        return 1;
    }
    if ((get_u8(opt + 3) & 0x80) != 0)
        PRINT(" csum");
    PRINT(" {0x%llx", (unsigned long long)get_be64(opt + 4));
    if (length == 20)
        PRINT(",0x%llx", (unsigned long long)get_be64(opt + 12));
    PRINT("}");
    return 1;
}

int print_join(dissect_context *ctx, const uint8_t *opt, unsigned length, uint8_t flags)
{
    bool syn = (flags & TH_SYN) != 0, ack = (flags & TH_ACK) != 0;
    if (!((length == 12 && syn) || (length == 16 && syn && ack) || (length == 24 && ack)))
        return 0;
    if (length != 24) {
        if ((get_u8(opt + 2) & 0x01) != 0)
            PRINT(" backup");
        PRINT(" id %u", get_u8(opt + 3));
    }
    switch (length) {
    case 12:
        PRINT(" token 0x%x nonce 0x%x", get_be32(opt + 4), get_be32(opt + 8));
        break;
    case 16:
        PRINT(" hmac 0x%llx nonce 0x%x", (unsigned long long)get_be64(opt + 4), get_be32(opt + 12));
        break;
    default:
        PRINT(" hmac 0x");
        for (unsigned i = 4; i < 24; ++i)
            PRINT("%02x", get_u8(opt + i));
        break;
    }
    return 1;
}

int print_dss(dissect_context *ctx, const uint8_t *opt, unsigned length, uint8_t flags)
{
    // Every DSS form is at least 4 bytes long: a shorter option has no
    // flags byte to read.
    if ((flags & TH_SYN) != 0 || length < 4)
        return 0;
    uint8_t dss = get_u8(opt + 3);
    unsigned expected = 4;
    if ((dss & DSS_ACK_PRESENT) != 0)
        expected += (dss & DSS_ACK_64) != 0 ? 8 : 4;
    bool mapping = (dss & DSS_MAP_PRESENT) != 0;
    if (mapping)
        expected += (dss & DSS_MAP_64) != 0 ? 14 : 10;
    bool checksum = mapping && length == expected + 2;
    if (length != expected && !checksum)
        return 0;

    if ((dss & DSS_FIN) != 0)
        PRINT(" fin");
    const uint8_t *cp = opt + 4;
    if ((dss & DSS_ACK_PRESENT) != 0) {
        PRINT(" ack ");
        if ((dss & DSS_ACK_64) != 0) {
            PRINT("%llu", (unsigned long long)get_be64(cp));
            cp += 8;
        } else {
            PRINT("%u", get_be32(cp));
            cp += 4;
        }
    }
    if (mapping) {
        PRINT(" seq ");
        if ((dss & DSS_MAP_64) != 0) {
            PRINT("%llu", (unsigned long long)get_be64(cp));
            cp += 8;
        } else {
            PRINT("%u", get_be32(cp));
            cp += 4;
        }
        PRINT(" subseq %u", get_be32(cp));
        PRINT(" len %u", get_be16(cp + 4));
        if (checksum)
            PRINT(" csum 0x%x", get_be16(cp + 6));
    }
    return 1;
}

int print_add_addr(dissect_context *ctx, const uint8_t *opt, unsigned length, uint8_t /*flags*/)
{
    unsigned version = get_u8(opt + 2) & 0x0f;
    bool v4 = version == 4 && (length == 8 || length == 10);
    bool v6 = version == 6 && (length == 20 || length == 22);
    if (!v4 && !v6)
        return 0;
    PRINT(" id %u", get_u8(opt + 3));
    if (v4) {
        PRINT(" %s", ipv4_to_name(ctx, get_span(opt + 4, 4)));
        if (length == 10)
            PRINT(":%u", get_be16(opt + 8));
    } else {
        PRINT(" %s", ipv6_to_name(ctx, get_span(opt + 4, 16)));
        if (length == 22)
            PRINT(":%u", get_be16(opt + 20));
    }
    return 1;
}

int print_rem_addr(dissect_context *ctx, const uint8_t *opt, unsigned length, uint8_t /*flags*/)
{
    if (length < 4)
        return 0;
    PRINT(" id");
    for (unsigned i = 3; i < length; ++i)
        PRINT(" %u", get_u8(opt + i));
    return 1;
}

int print_prio(dissect_context *ctx, const uint8_t *opt, unsigned length, uint8_t /*flags*/)
{
    if (length != 3 && length != 4)
        return 0;
    PRINT((get_u8(opt + 2) & 0x01) != 0 ? " backup" : " non-backup");
    if (length == 4)
        PRINT(" id %u", get_u8(opt + 3));
    return 1;
}

int print_fail(dissect_context *ctx, const uint8_t *opt, unsigned length, uint8_t /*flags*/)
{
    if (length != 12)
        return 0;
    PRINT(" seq %llu", (unsigned long long)get_be64(opt + 4));
    return 1;
}

int print_fast_close(dissect_context *ctx, const uint8_t *opt, unsigned length, uint8_t /*flags*/)
{
    if (length != 12)
        return 0;
    PRINT(" key 0x%llx", (unsigned long long)get_be64(opt + 4));
    return 1;
}

int print_unknown_subtype(dissect_context * /*ctx*/, const uint8_t * /*opt*/, unsigned /*length*/,
                          uint8_t /*flags*/)
{
    return 1;
}

struct mptcp_subtype {
    const char *name;
    subtype_printer print;
};

constexpr mptcp_subtype mptcp_subtypes[] = {
    {"capable", print_capable},
    {"join", print_join},
    {"dss", print_dss},
    {"add-addr", print_add_addr},
    {"rem-addr", print_rem_addr},
    {"prio", print_prio},
    {"fail", print_fail},
    {"fast-close", print_fast_close},
    {"unknown", print_unknown_subtype},
};
constexpr unsigned MPTCP_SUBTYPE_UNKNOWN = 8;

} // namespace

int print_mptcp_option(dissect_context *ctx, const uint8_t *opt, unsigned length, uint8_t tcp_flags)
{
    // The TCP printer has tested the whole option; the test here keeps the
    // readers below inside the capture for any other caller.
    if (length < 3 || !bytes_available(ctx, opt, length))
        return 0;
    unsigned subtype = get_u8(opt + 2) >> 4;
    if (subtype > MPTCP_SUBTYPE_UNKNOWN)
        subtype = MPTCP_SUBTYPE_UNKNOWN;
    PRINT(" %s", mptcp_subtypes[subtype].name);
    return mptcp_subtypes[subtype].print(ctx, opt, length, tcp_flags);
}
