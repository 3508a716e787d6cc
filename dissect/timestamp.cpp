// The per-packet time stamp in the five -t styles, the time of day text and
// the local time-zone offset.
//
// Fractions are microseconds, or nanoseconds with ts_precision 1; the time of
// day and date styles show six or nine digits accordingly, and so do the raw
// (-tt) and delta (-ttt, -ttttt) styles, which also borrow a whole second of
// the fraction's own unit.
#include "dissect/dissect.h"
#include "dissect/digits.h"

#include <cstdio>
#include <cstring>
#include <ctime>

int32_t local_zone_offset;

namespace {

constexpr size_t time_of_day_size = 19;
char time_of_day_text[time_of_day_size];

// Reference time stamp of the delta styles; zero seconds means "not set".
int64_t reference_seconds;
int64_t reference_fraction;

// The date of the last day printed by -tttt, so that gmtime runs once a day.
int64_t cached_day_start = -1;
char cached_date[32];
size_t cached_date_length;

// "HH:MM:SS.ffffff" (nine fraction digits with precision 1), cut to 18
// characters; returns the length written (no NUL).
size_t compose_time_of_day(char *out, int precision, uint32_t seconds, uint32_t fraction)
{
    // Packets come many to a second: the "HH:MM:SS." part of the last
    // second is kept and only the fraction is formatted anew.
    static uint32_t cached_seconds;
    static char cached_prefix[24];
    static size_t cached_length;
    if (cached_length == 0 || seconds != cached_seconds) {
        char *q = write_decimal(cached_prefix, seconds / 3600, 2);
        *q++ = ':';
        q = write_decimal(q, seconds % 3600 / 60, 2);
        *q++ = ':';
        q = write_decimal(q, seconds % 60, 2);
        *q++ = '.';
        cached_length = size_t(q - cached_prefix);
        cached_seconds = seconds;
    }
    // The usual case: "HH:MM:SS." and a fraction of its six or nine digits
    // (18 characters at most), written by digit pairs.
    if (cached_length == 9 && fraction < (precision == 1 ? 1000000000u : 1000000u)) {
        memcpy(out, cached_prefix, 9);
        char *d = out + 9;
        if (precision == 1) {
            *d++ = char('0' + fraction / 100000000);
            fraction %= 100000000;
            uint32_t high = fraction / 10000, low = fraction % 10000;
            memcpy(d, &digit_pairs[2 * (high / 100)], 2);
            memcpy(d + 2, &digit_pairs[2 * (high % 100)], 2);
            memcpy(d + 4, &digit_pairs[2 * (low / 100)], 2);
            memcpy(d + 6, &digit_pairs[2 * (low % 100)], 2);
            return size_t(d + 8 - out);
        }
        memcpy(d, &digit_pairs[2 * (fraction / 10000)], 2);
        memcpy(d + 2, &digit_pairs[2 * (fraction / 100 % 100)], 2);
        memcpy(d + 4, &digit_pairs[2 * (fraction % 100)], 2);
        return size_t(d + 6 - out);
    }
    char text[48];
    memcpy(text, cached_prefix, sizeof cached_prefix);
    char *p = write_decimal(text + cached_length, fraction, precision == 1 ? 9 : 6);
    size_t n = size_t(p - text);
    if (n > time_of_day_size - 1)
        n = time_of_day_size - 1;
    memcpy(out, text, n);
    return n;
}

inline int64_t seconds_of_day(int64_t t)
{
    int64_t s = t % 86400;
    return s < 0 ? s + 86400 : s;
}

} // namespace

int gmt_offset(time_t t)
{
    if (t == 0)
        t = time(nullptr);
    tm utc{}, local{};
    if (gmtime_r(&t, &utc) == nullptr || localtime_r(&t, &local) == nullptr)
        return 0;
    int offset = (local.tm_min - utc.tm_min) * 60 + (local.tm_hour - utc.tm_hour) * 3600;
    int days = local.tm_year - utc.tm_year;
    if (days == 0)
        days = local.tm_yday - utc.tm_yday;
    return offset + days * 86400;
}

const char *format_time_of_day(int precision, uint32_t seconds, uint32_t fraction)
{
    size_t n = compose_time_of_day(time_of_day_text, precision, seconds, fraction);
    time_of_day_text[n] = '\0';
    return time_of_day_text;
}

void reset_timestamp_reference()
{
    reference_seconds = 0;
    reference_fraction = 0;
}

namespace {

// Prints the time stamp in the run's style.  A packet's own time stamp moves
// the reference of the delta styles (move_reference); a time carried inside
// a packet only reads it and prints its signed distance from it.
void print_time(dissect_context *ctx, const pcap_pkthdr *h, bool move_reference)
{
    int precision = ctx->ts_precision == 1 ? 1 : 0;
    int64_t seconds = h->ts.tv_sec;
    int64_t fraction = h->ts.tv_usec;
    char text[64];
    char *p = text;

    switch (ctx->ts_mode) {
    case 0:
        p += compose_time_of_day(p, precision, uint32_t(seconds_of_day(seconds + local_zone_offset)),
                                 uint32_t(fraction));
        break;
    case 2:
        p = write_decimal(p, uint32_t(seconds), 1);
        *p++ = '.';
        p = write_decimal(p, uint32_t(fraction), precision == 1 ? 9 : 6);
        break;
    case 3:
    case 5: {
        int64_t base_seconds = reference_seconds, base_fraction = reference_fraction;
        if (base_seconds == 0) {
            base_seconds = seconds;
            base_fraction = fraction;
            if (move_reference) {
                reference_seconds = seconds;
                reference_fraction = fraction;
            }
        }
        int64_t unit = precision == 1 ? 1000000000 : 1000000;
        int64_t delta_seconds = seconds - base_seconds;
        int64_t delta_fraction = fraction - base_fraction;
        if (!move_reference && (delta_seconds < 0 || (delta_seconds == 0 && delta_fraction < 0))) {
            // Before the reference: the distance, with a minus sign.
            *p++ = '-';
            delta_seconds = -delta_seconds;
            delta_fraction = -delta_fraction;
        }
        while (delta_fraction < 0) {
            delta_fraction += unit;
            --delta_seconds;
        }
        p += compose_time_of_day(p, precision, uint32_t(delta_seconds), uint32_t(delta_fraction));
        if (ctx->ts_mode == 3 && move_reference) {
            reference_seconds = seconds;
            reference_fraction = fraction;
        }
        break;
    }
    case 4: {
        int64_t local = seconds + local_zone_offset;
        int64_t s = seconds_of_day(local);
        int64_t day_start = local - s;
        if (day_start != cached_day_start) {
            time_t t = time_t(day_start);
            tm date{};
            if (gmtime_r(&t, &date) == nullptr) {
                PRINT("Date fail  ");
                return;
            }
            int year = date.tm_year + 1900;
            if (year >= 0 && year <= 9999) {
                char *d = write_decimal(cached_date, uint32_t(year), 4);
                *d++ = '-';
                d = write_decimal(d, uint32_t(date.tm_mon + 1), 2);
                *d++ = '-';
                d = write_decimal(d, uint32_t(date.tm_mday), 2);
                *d++ = ' ';
                cached_date_length = size_t(d - cached_date);
            } else {
                cached_date_length = size_t(snprintf(cached_date, sizeof cached_date, "%04d-%02d-%02d ", year,
                                                     date.tm_mon + 1, date.tm_mday));
            }
            cached_day_start = day_start;
        }
        memcpy(p, cached_date, cached_date_length);
        p += cached_date_length;
        p += compose_time_of_day(p, precision, uint32_t(s), uint32_t(fraction));
        break;
    }
    default:
        return;
    }
    *p++ = ' ';
    print_text(ctx, text, size_t(p - text));
}

} // namespace

void print_timestamp(dissect_context *ctx, const pcap_pkthdr *h)
{
    print_time(ctx, h, true);
}

void print_timestamp_value(dissect_context *ctx, const pcap_pkthdr *h)
{
    print_time(ctx, h, false);
}
