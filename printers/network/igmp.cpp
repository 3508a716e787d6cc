// IGMP: version 1 (RFC 1112), version 2 (RFC 2236) and version 3 (RFC 3376)
// queries and membership reports, leave messages, and the multicast
// traceroute query and response (draft-ietf-idmr-traceroute-ipm).
//
// Message: type (1), maximum response code (1), checksum (2), group (4).
// Version 3 query: then flags (1), QQIC (1), number of sources (2), sources
// (4 each).  Version 3 report: number of group records at bytes 6-7; from
// byte 8 the records, each: record type (1), auxiliary data length (1, in
// 32-bit words), number of sources (2), group (4), sources (4 each), then the
// auxiliary data.  Multicast traceroute:
// from byte 8 source (4), destination (4), response address (4), response
// TTL (1), query id (3).
#include "printers/network/igmp.h"

#include "checksum/checksum.h"
#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/other/dvmrp.h"
#include "printers/other/pim.h"

namespace {

constexpr uint8_t igmp_query = 0x11;
constexpr uint8_t igmp_v1_report = 0x12;
constexpr uint8_t igmp_dvmrp = 0x13;
constexpr uint8_t igmp_pimv1 = 0x14;
constexpr uint8_t igmp_v2_report = 0x16;
constexpr uint8_t igmp_leave = 0x17;
constexpr uint8_t igmp_mtrace_response = 0x1e;
constexpr uint8_t igmp_mtrace_query = 0x1f;
constexpr uint8_t igmp_v3_report = 0x22;

constexpr value_name_table igmpv3_record_type_names[] = {
    {1, "is_in"},
    {2, "is_ex"},
    {3, "to_in"},
    {4, "to_ex"},
    {5, "allow"},
    {6, "block"},
    {0, nullptr},
};

// How a message's text ended: normally, or on a byte that was not captured
// after which the checksum is still checked, or on one after which the
// packet's text stops.
enum class igmp_end { done, truncated, stop };

igmp_end truncated(dissect_context *ctx, igmp_end how)
{
    PRINT("[|igmp]");
    return how;
}

bool is_zero_address(const uint8_t *a)
{
    return get_be32(a) == 0;
}

// " {" and each source address, " }": sources of 4 bytes from p.
bool print_source_list(dissect_context *ctx, const uint8_t *p, unsigned count)
{
    PRINT(" {");
    for (unsigned i = 0; i < count; ++i, p += 4) {
        if (!bytes_available(ctx, p, 4))
            return false;
        PRINT(" %s", ipv4_to_name(ctx, get_span(p, 4)));
    }
    PRINT(" }");
    return true;
}

igmp_end print_v3_query(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    PRINT(" v3");
    if (length % 4 != 0) {
        PRINT(" [invalid len %d]", int(length));
        return igmp_end::done;
    }
    if (!bytes_available(ctx, p + 1, 1))
        return truncated(ctx, igmp_end::truncated);
    unsigned mrc = get_u8(p + 1);
    unsigned delay = mrc < 128 ? mrc : ((mrc & 0x0f) | 0x10) << (((mrc >> 4) & 7) + 3);
    if (mrc != 100) {
        PRINT(" [max resp time ");
        if (delay < 600)
            PRINT("%.1fs", delay * 0.1);
        else
            print_duration(ctx, int32_t(delay / 10));
        PRINT("]");
    }
    if (!bytes_available(ctx, p + 4, 4))
        return truncated(ctx, igmp_end::truncated);
    if (is_zero_address(p + 4))
        return igmp_end::done;
    PRINT(" [gaddr %s", ipv4_to_name(ctx, get_span(p + 4, 4)));
    if (!bytes_available(ctx, p + 10, 2))
        return truncated(ctx, igmp_end::truncated);
    unsigned sources = get_be16(p + 10);
    if (sources != 0) {
        if (length < 12 + 4 * sources)
            PRINT(" [invalid number of sources]");
        else if (ctx->verbose >= 2) {
            if (!print_source_list(ctx, p + 12, sources))
                return truncated(ctx, igmp_end::truncated);
        } else
            PRINT(", %d source(s)", int(sources));
    }
    PRINT("]");
    return igmp_end::done;
}

igmp_end print_v12_query(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (!bytes_available(ctx, p + 1, 1))
        return truncated(ctx, igmp_end::stop);
    unsigned code = get_u8(p + 1);
    if (code != 0) {
        PRINT(" v2");
        if (code != 100)
            PRINT(" [max resp time %d]", int(code));
    } else {
        PRINT(" v1");
    }
    if (!bytes_available(ctx, p + 4, 4))
        return truncated(ctx, igmp_end::stop);
    if (!is_zero_address(p + 4))
        PRINT(" [gaddr %s]", ipv4_to_name(ctx, get_span(p + 4, 4)));
    if (length != 8)
        PRINT(" [len %d]", int(length));
    return igmp_end::done;
}

igmp_end print_v3_report(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    PRINT("igmp v3 report");
    if (length < 16 || length % 4 != 0) {
        PRINT(" [invalid len %d]", int(length));
        return igmp_end::done;
    }
    if (!bytes_available(ctx, p + 6, 2))
        return truncated(ctx, igmp_end::truncated);
    unsigned groups = get_be16(p + 6);
    PRINT(", %d group record(s)", int(groups));
    if (ctx->verbose < 1)
        return igmp_end::done;
    // Offsets stay below length + 8 + 4 * 65535, far from overflow.
    unsigned offset = 8;
    for (unsigned i = 0; i < groups; ++i) {
        if (length < offset + 8) {
            PRINT(" [invalid number of groups]");
            return igmp_end::done;
        }
        const uint8_t *record = p + offset;
        if (!bytes_available(ctx, record, 8))
            return truncated(ctx, igmp_end::truncated);
        PRINT(" [gaddr %s", ipv4_to_name(ctx, get_span(record + 4, 4)));
        PRINT(" %s", value_name(igmpv3_record_type_names, " [v3-report-#%d]", get_u8(record)));
        unsigned sources = get_be16(record + 2);
        if (length < offset + 8 + 4 * sources) {
            PRINT(" [invalid number of sources %d]", int(sources));
            return igmp_end::done;
        }
        if (ctx->verbose == 1)
            PRINT(", %d source(s)", int(sources));
        else if (!print_source_list(ctx, record + 8, sources))
            return truncated(ctx, igmp_end::truncated);
        // The auxiliary data (its length in 32-bit words at byte 1, RFC 3376
        // 4.2.6) lies between this record's sources and the next record.
        offset += 8 + 4 * sources + 4 * unsigned(get_u8(record + 1));
        PRINT("]");
    }
    return igmp_end::done;
}

igmp_end print_mtrace(dissect_context *ctx, const uint8_t *p, unsigned length, uint8_t type)
{
    if (!bytes_available(ctx, p + 8, 16))
        return truncated(ctx, igmp_end::truncated);
    if (length < 24) {
        PRINT(" [invalid len %d]", int(length));
        return igmp_end::done;
    }
    uint32_t query_id = get_be24(p + 21);
    // Each name is printed before the next look-up may reuse its buffer.
    PRINT("%s %u: ", type == igmp_mtrace_response ? "mresp" : "mtrace", unsigned(query_id));
    PRINT("%s", ipv4_to_name(ctx, get_span(p + 8, 4)));
    PRINT(" to %s", ipv4_to_name(ctx, get_span(p + 12, 4)));
    PRINT(" reply-to %s", ipv4_to_name(ctx, get_span(p + 16, 4)));
    uint8_t first = get_u8(p + 16);
    if (first >= 224 && first <= 239)
        PRINT(" with-ttl %d", int(get_u8(p + 20)));
    return igmp_end::done;
}

// "igmp <word> %s" with the group address of a report or leave message.
igmp_end print_group_message(dissect_context *ctx, const uint8_t *p, const char *word)
{
    if (!bytes_available(ctx, p + 4, 4))
        return truncated(ctx, igmp_end::stop);
    PRINT("igmp %s %s", word, ipv4_to_name(ctx, get_span(p + 4, 4)));
    return igmp_end::done;
}

igmp_end print_message(dissect_context *ctx, const uint8_t *p, unsigned length, uint8_t type)
{
    switch (type) {
    case igmp_query:
        PRINT("igmp query");
        return length >= 12 ? print_v3_query(ctx, p, length) : print_v12_query(ctx, p, length);
    case igmp_v1_report: {
        igmp_end end = print_group_message(ctx, p, "v1 report");
        if (end == igmp_end::done && length != 8)
            PRINT(" [len %d]", int(length));
        return end;
    }
    case igmp_v2_report:
        return print_group_message(ctx, p, "v2 report");
    case igmp_leave:
        return print_group_message(ctx, p, "leave");
    case igmp_v3_report:
        return print_v3_report(ctx, p, length);
    case igmp_dvmrp:
        PRINT("igmp dvmrp");
        if (length < 8)
            PRINT(" [len %d]", int(length));
        else
            print_dvmrp(ctx, p, length);
        return igmp_end::done;
    case igmp_pimv1:
        PRINT("igmp pimv1");
        print_pimv1(ctx, p, length);
        return igmp_end::done;
    case igmp_mtrace_response:
    case igmp_mtrace_query:
        return print_mtrace(ctx, p, length, type);
    default:
        PRINT("igmp-%d", int(type));
        return igmp_end::done;
    }
}

} // namespace

void print_igmp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (ctx->quiet) {
        PRINT("igmp");
        return;
    }
    if (mark_truncated(ctx, p, 1, "igmp", marker_tight))
        return;
    if (print_message(ctx, p, length, get_u8(p)) == igmp_end::stop)
        return;
    // The checksum field must lie inside the message to be reported.
    if (ctx->verbose >= 1 && length >= 4 && bytes_available(ctx, p, length)) {
        checksum_vector vec{get_span(p, length), int32_t(length)};
        if (internet_checksum(&vec, 1) != 0)
            PRINT(" bad igmp cksum %x!", unsigned(get_be16(p + 2)));
    }
}
