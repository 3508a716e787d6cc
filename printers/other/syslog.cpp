// BSD syslog (RFC 3164) over UDP port 514.
//
// A message opens with its priority, one to three decimal digits between
// "<" and ">"; the facility is the priority divided by 8 and the severity
// its low three bits.  The free text that follows is shown escaped at -v,
// and the whole message is dumped in hex at -vv.
#include "printers/other/syslog.h"

#include "dissect/cursor.h"

namespace {

constexpr value_name_table syslog_facility_names[] = {
    {0, "kernel"},    {1, "user"},     {2, "mail"},    {3, "daemon"},   {4, "auth"},     {5, "syslog"},
    {6, "lpr"},       {7, "news"},     {8, "uucp"},    {9, "cron"},     {10, "authpriv"}, {11, "ftp"},
    {12, "ntp"},      {13, "security"}, {14, "console"}, {15, "cron"},   {16, "local0"},  {17, "local1"},
    {18, "local2"},   {19, "local3"},  {20, "local4"}, {21, "local5"},  {22, "local6"},  {23, "local7"},
    {0, nullptr},
};

constexpr value_name_table syslog_severity_names[] = {
    {0, "emergency"}, {1, "alert"},  {2, "critical"}, {3, "error"},
    {4, "warning"},   {5, "notice"}, {6, "info"},     {7, "debug"},
    {0, nullptr},
};

constexpr unsigned max_priority_digits = 3;

} // namespace

void print_syslog(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (!bytes_available(ctx, p, 1) || get_u8(p) != '<') {
        PRINT("[|syslog]");
        return;
    }

    // The priority: at most three digits, closed by '>'.
    uint16_t priority = 0;
    unsigned offset = 1;
    for (;;) {
        if (mark_truncated(ctx, p + offset, 1, "syslog", marker_tight))
            return;
        uint8_t c = get_u8(p + offset);
        if (c < '0' || c > '9')
            break;
        if (offset > max_priority_digits) {
            PRINT("[|syslog]");
            return;
        }
        priority = uint16_t(priority * 10 + (c - '0'));
        ++offset;
    }
    if (get_u8(p + offset) != '>') {
        PRINT("[|syslog]");
        return;
    }
    ++offset;

    unsigned facility = (priority >> 3) & 0x7f;
    unsigned severity = priority & 7;

    if (ctx->verbose == 0) {
        PRINT("SYSLOG %s.%s, length: %u", value_name(syslog_facility_names, "unknown (%u)", facility),
              value_name(syslog_severity_names, "unknown (%u)", severity), length);
        return;
    }

    PRINT("SYSLOG, length: %u\n\tFacility %s (%u), Severity %s (%u)\n\tMsg: ", length,
          value_name(syslog_facility_names, "unknown (%u)", facility), facility,
          value_name(syslog_severity_names, "unknown (%u)", severity), severity);
    for (; offset < length; ++offset) {
        if (mark_truncated(ctx, p + offset, 1, "syslog", marker_tight))
            return;
        print_escaped_char(ctx, get_u8(p + offset));
    }

    if (ctx->verbose >= 2)
        print_unknown_data(ctx, p, "\n\t", int(length));
}
