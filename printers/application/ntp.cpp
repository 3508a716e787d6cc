// NTP (RFC 958, RFC 1059, RFC 1305, RFC 5905): the 48-byte message shared by
// versions 1 to 4, with the optional key identifier and message digest.
//
// Message: status (1: leap indicator 7-6, version 5-3, mode 2-0), stratum
// (1), poll exponent (1), precision exponent (1, signed), root delay (4) and
// root dispersion (4) in short format, reference identifier (4), then the
// reference, originator, receive and transmit timestamps (8 each).  A
// 52-byte message adds a key identifier (4), a 68-byte one also a 16-byte
// digest.  Short format: 16-bit seconds, 16-bit fraction.  Timestamp: 32-bit
// seconds since 1900-01-01 00:00 UTC, 32-bit fraction.
#include "printers/application/ntp.h"

#include "names/names.h"

#include <ctime>

namespace {

constexpr value_name_table ntp_mode_names[] = {
    {0, "unspecified"},
    {1, "symmetric active"},
    {2, "symmetric passive"},
    {3, "Client"},
    {4, "Server"},
    {5, "Broadcast"},
    {6, "Reserved"},
    {7, "Reserved"},
    {0, nullptr},
};

constexpr value_name_table ntp_leap_names[] = {
    {0x00, ""},
    {0x40, "+1s"},
    {0x80, "-1s"},
    {0xc0, "clock unsynchronized"},
    {0, nullptr},
};

constexpr value_name_table ntp_stratum_names[] = {
    {0, "unspecified"},
    {1, "primary reference"},
    {0, nullptr},
};

constexpr unsigned ntp_stratum_info_query = 62;
constexpr unsigned ntp_stratum_info_reply = 63;
constexpr uint32_t seconds_1900_to_1970 = 2208988800u;

constexpr unsigned off_stratum = 1;
constexpr unsigned off_poll = 2;
constexpr unsigned off_precision = 3;
constexpr unsigned off_root_delay = 4;
constexpr unsigned off_root_dispersion = 8;
constexpr unsigned off_reference_id = 12;
constexpr unsigned off_reference_time = 16;
constexpr unsigned off_originator_time = 24;
constexpr unsigned off_receive_time = 32;
constexpr unsigned off_transmit_time = 40;
constexpr unsigned off_key_id = 48;
constexpr unsigned off_digest = 52;

const char *stratum_name(unsigned stratum)
{
    const char *name = value_name_or_null(ntp_stratum_names, stratum);
    if (name != nullptr)
        return name;
    return stratum <= 15 ? "secondary reference" : "reserved";
}

// A 32-bit fraction of a second in nanoseconds.  The scaling is done in
// single precision, which decides the last digits printed.
unsigned fraction_nanoseconds(uint32_t fraction)
{
    float scaled = float(fraction);
    scaled *= 0x1p-32f;
    return unsigned(double(scaled) * 1000000000.0);
}

void print_truncated(dissect_context *ctx)
{
    PRINT(" [|ntp]");
}

// The reference identifier, by stratum.  Returns false when the printing
// ends here.
bool print_reference_id(dissect_context *ctx, const uint8_t *p, unsigned stratum)
{
    switch (stratum) {
    case 0:
        PRINT("(unspec)");
        return true;
    case 1:
        if (print_counted_string(ctx, p, 4, ctx->snapend) != 0) {
            print_truncated(ctx);
            return false;
        }
        return true;
    case ntp_stratum_info_query:
        PRINT("%s INFO_QUERY", ipv4_to_name(ctx, get_span(p, 4)));
        return false;
    case ntp_stratum_info_reply:
        PRINT("%s INFO_REPLY", ipv4_to_name(ctx, get_span(p, 4)));
        return false;
    default:
        PRINT("%s", ipv4_to_name(ctx, get_span(p, 4)));
        return true;
    }
}

} // namespace

void print_ntp_short(dissect_context *ctx, const uint8_t *p)
{
    unsigned seconds = get_be16(p);
    unsigned fraction = get_be16(p + 2);
    float part = float(fraction / 65536.0);
    unsigned microseconds = unsigned(double(part) * 1000000.0);
    PRINT("%d.%06d", int(seconds), int(microseconds));
}

void print_ntp_timestamp(dissect_context *ctx, const uint8_t *p)
{
    uint32_t seconds = get_be32(p);
    uint32_t fraction = get_be32(p + 4);
    PRINT("%u.%09d", seconds, int(fraction_nanoseconds(fraction)));
    if (seconds == 0)
        return;
    time_t unix_time = int32_t(seconds - seconds_1900_to_1970);
    struct tm local;
    if (localtime_r(&unix_time, &local) == nullptr)
        return;
    char text[128];
    if (strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local) == 0)
        return;
    PRINT(" (%s)", text);
}

void print_ntp_delta(dissect_context *ctx, const uint8_t *earlier, const uint8_t *later)
{
    uint32_t os = get_be32(earlier);
    uint32_t of = get_be32(earlier + 4);
    uint32_t ts = get_be32(later);
    uint32_t tf = get_be32(later + 4);
    if (os == 0 && of == 0) {
        print_ntp_timestamp(ctx, later);
        return;
    }
    // Whole seconds are kept wider than 32 bits so that the magnitude of the
    // most negative difference can be printed.
    int64_t whole = int32_t(ts - os);
    const char *sign;
    uint32_t fraction;
    if (whole > 0) {
        sign = "+";
        fraction = tf - of;
        if (of > tf)
            --whole;
    } else if (whole < 0) {
        sign = "-";
        fraction = of - tf;
        if (tf > of)
            ++whole;
        whole = -whole;
    } else if (tf > of) {
        sign = "+";
        fraction = tf - of;
    } else {
        sign = "-";
        fraction = of - tf;
    }
    PRINT("%s%lld.%09d", sign, (long long)whole, int(fraction_nanoseconds(fraction)));
}

void print_ntp(dissect_context *ctx, const uint8_t *bytes, unsigned length)
{
    const uint8_t *p = bytes;
    if (!bytes_available(ctx, p, 1)) {
        print_truncated(ctx);
        return;
    }
    unsigned status = get_u8(p);
    unsigned mode = status & 7;
    const char *mode_name = value_name(ntp_mode_names, "Unknown mode", mode);
    PRINT("NTPv%u", (status >> 3) & 7);
    if (ctx->verbose == 0) {
        PRINT(", %s, length %u", mode_name, length);
        return;
    }
    unsigned leap = status & 0xc0;
    PRINT(", length %u\n\t%s", length, mode_name);
    PRINT(", Leap indicator: %s (%u)", value_name(ntp_leap_names, "Unknown", leap), leap);

    if (!bytes_available(ctx, p + off_stratum, 1))
        return print_truncated(ctx);
    unsigned stratum = get_u8(p + off_stratum);
    PRINT(", Stratum %u (%s)", stratum, stratum_name(stratum));

    if (!bytes_available(ctx, p + off_poll, 1))
        return print_truncated(ctx);
    unsigned poll = get_u8(p + off_poll);
    PRINT(", poll %u (%us)", poll, poll < 32 ? 1u << poll : 0u);

    if (!bytes_available(ctx, p + off_precision, 1))
        return print_truncated(ctx);
    PRINT(", precision %d", int(int8_t(get_u8(p + off_precision))));

    if (!bytes_available(ctx, p + off_root_delay, 4))
        return print_truncated(ctx);
    PRINT("\n\tRoot Delay: ");
    print_ntp_short(ctx, p + off_root_delay);
    if (!bytes_available(ctx, p + off_root_dispersion, 4))
        return print_truncated(ctx);
    PRINT(", Root dispersion: ");
    print_ntp_short(ctx, p + off_root_dispersion);

    if (!bytes_available(ctx, p + off_reference_id, 4))
        return print_truncated(ctx);
    PRINT(", Reference-ID: ");
    if (!print_reference_id(ctx, p + off_reference_id, stratum))
        return;

    static constexpr struct {
        unsigned offset;
        const char *label;
    } timestamps[] = {
        {off_reference_time, "\n\t  Reference Timestamp:  "},
        {off_originator_time, "\n\t  Originator Timestamp: "},
        {off_receive_time, "\n\t  Receive Timestamp:    "},
        {off_transmit_time, "\n\t  Transmit Timestamp:   "},
    };
    for (const auto &ts : timestamps) {
        if (!bytes_available(ctx, p + ts.offset, 8))
            return print_truncated(ctx);
        PRINT("%s", ts.label);
        print_ntp_timestamp(ctx, p + ts.offset);
    }

    PRINT("\n\t    Originator - Receive Timestamp:  ");
    print_ntp_delta(ctx, p + off_originator_time, p + off_receive_time);
    PRINT("\n\t    Originator - Transmit Timestamp: ");
    print_ntp_delta(ctx, p + off_originator_time, p + off_transmit_time);

    if (length != 52 && length != 68)
        return;
    if (!bytes_available(ctx, p + off_key_id, 4))
        return print_truncated(ctx);
    PRINT("\n\tKey id: %u", get_be32(p + off_key_id));
    if (length != 68)
        return;
    if (!bytes_available(ctx, p + off_digest, 16))
        return print_truncated(ctx);
    PRINT("\n\tAuthentication: %08x%08x%08x%08x", get_be32(p + off_digest), get_be32(p + off_digest + 4),
          get_be32(p + off_digest + 8), get_be32(p + off_digest + 12));
}
