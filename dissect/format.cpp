// Value-to-name lookups over value_name_table rows, names of set flag bits,
// netmask-to-prefix conversion, durations and bounded string copies.
//
// The lookups return either a row's own name or text in a static buffer:
// value_name rotates through four buffers so that a printer can put four
// results into one formatted line; flag_names and flag_names_nosep share one
// buffer; index_name has its own.
#include "dissect/dissect.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int value_name_buffers = 4;
constexpr size_t value_name_size = 128;
char value_name_text[value_name_buffers][value_name_size];
int value_name_next;

constexpr size_t flag_names_size = 256;
char flag_names_text[flag_names_size];

constexpr size_t index_name_size = 128;
char index_name_text[index_name_size];

// Duration units, largest first.
struct duration_unit {
    int32_t seconds;
    char letter;
};
constexpr duration_unit duration_units[] = {
    {31536000, 'y'}, {604800, 'w'}, {86400, 'd'}, {3600, 'h'}, {60, 'm'}, {1, 's'},
};

// A row matches when its value equals (flags AND 2^k) for some bit k: a
// single-bit value set in flags, or 0 when at least one bit is clear.
inline bool flag_row_matches(uint32_t row_value, uint32_t flags)
{
    if (row_value == 0)
        return flags != 0xffffffffu;
    return (row_value & (row_value - 1)) == 0 && (flags & row_value) != 0;
}

// The names are composed into the shared buffer.  A few recent results are
// remembered (printers alternate between a handful of flag fields, TCP's
// and IPv4's on nearly every packet) and copied back instead of composed.
struct flag_names_memo {
    const value_name_table *table;
    const char *default_fmt;
    const char *separator;
    uint32_t flags;
    uint8_t length;
    char text[39];
};
constexpr unsigned flag_memo_slots = 4;
flag_names_memo flag_memo[flag_memo_slots];
unsigned flag_memo_next;
const flag_names_memo *flag_buffer_holds;    // the memo the buffer's text matches

const char *flag_names_with(const value_name_table *table, const char *default_fmt, uint32_t flags,
                            const char *separator)
{
    char *buf = flag_names_text;
    if (table != nullptr) {
        for (const flag_names_memo &m : flag_memo) {
            if (m.table == table && m.flags == flags && m.default_fmt == default_fmt && m.separator == separator) {
                if (flag_buffer_holds != &m) {
                    memcpy(buf, m.text, size_t(m.length) + 1);
                    flag_buffer_holds = &m;
                }
                return buf;
            }
        }
    }
    flag_buffer_holds = nullptr;

    buf[0] = '\0';
    bool any = false;
    char *end = buf;
    if (table != nullptr) {
        const char *limit = buf + flag_names_size - 1;
        for (const value_name_table *row = table; row->name != nullptr; ++row) {
            if (!flag_row_matches(row->value, flags))
                continue;
            if (any)
                for (const char *t = separator; *t != '\0' && end < limit; ++t)
                    *end++ = *t;
            for (const char *t = row->name; *t != '\0' && end < limit; ++t)
                *end++ = *t;
            any = true;
        }
        *end = '\0';
    }
    if (!any) {
        snprintf(buf, flag_names_size, default_fmt != nullptr ? default_fmt : "#%08x", flags);
        return buf;
    }
    size_t length = size_t(end - buf);
    if (length < sizeof flag_memo[0].text) {
        flag_names_memo &m = flag_memo[flag_memo_next];
        flag_memo_next = (flag_memo_next + 1) % flag_memo_slots;
        m = flag_names_memo{table, default_fmt, separator, flags, uint8_t(length), {}};
        memcpy(m.text, buf, length + 1);
        flag_buffer_holds = &m;
    }
    return buf;
}

} // namespace

const char *value_name_or_null(const value_name_table *table, uint32_t value)
{
    if (table == nullptr)
        return nullptr;
    for (const value_name_table *row = table; row->name != nullptr; ++row)
        if (row->value == value)
            return row->name;
    return nullptr;
}

const char *value_name_into(const value_name_table *table, const char *default_fmt, uint32_t value,
                            char *buffer, size_t size)
{
    const char *name = value_name_or_null(table, value);
    if (name != nullptr)
        return name;
    snprintf(buffer, size, default_fmt != nullptr ? default_fmt : "#%d", value);
    return buffer;
}

const char *value_name(const value_name_table *table, const char *default_fmt, uint32_t value)
{
    char *buffer = value_name_text[value_name_next];
    value_name_next = (value_name_next + 1) % value_name_buffers;
    return value_name_into(table, default_fmt, value, buffer, value_name_size);
}

const char *flag_names(const value_name_table *table, const char *default_fmt, uint32_t flags)
{
    return flag_names_with(table, default_fmt, flags, ", ");
}

const char *flag_names_nosep(const value_name_table *table, const char *default_fmt, uint32_t flags)
{
    return flag_names_with(table, default_fmt, flags, "");
}

const char *index_name(const char *const *names, int count, const char *default_fmt, int index)
{
    if (names != nullptr && index >= 0 && index < count && names[index] != nullptr)
        return names[index];
    snprintf(index_name_text, index_name_size, default_fmt != nullptr ? default_fmt : "#%d", index);
    return index_name_text;
}

int mask_to_prefix_len(uint32_t mask)
{
    // A prefix mask is a run of leading ones: its complement plus one is a
    // power of two (or zero for the all-ones mask).
    uint32_t host = ~mask;
    if ((host & (host + 1)) != 0)
        return -1;
    int len = 32;
    while (host != 0) {
        host >>= 1;
        --len;
    }
    return len;
}

int mask6_to_prefix_len(const uint8_t *mask)
{
    int len = 0;
    for (int i = 0; i < 16; ++i) {
        uint8_t b = mask[i];
        switch (b) {
        case 0xff: len += 8; break;
        case 0xfe: len += 7; break;
        case 0xfc: len += 6; break;
        case 0xf8: len += 5; break;
        case 0xf0: len += 4; break;
        case 0xe0: len += 3; break;
        case 0xc0: len += 2; break;
        case 0x80: len += 1; break;
        default: break;
        }
        if (b != 0xff)
            break;
    }
    return len;
}

void print_duration(dissect_context *ctx, int32_t seconds)
{
    char text[64];
    size_t n = 0;
    if (seconds == 0) {
        PRINT("0s");
        return;
    }
    int64_t left = seconds;
    if (left < 0) {
        text[n++] = '-';
        left = -left;
    }
    for (const duration_unit &unit : duration_units) {
        if (unit.seconds > left)
            continue;
        int64_t count = left / unit.seconds;
        left %= unit.seconds;
        char digits[12];
        int nd = 0;
        do {
            digits[nd++] = char('0' + count % 10);
            count /= 10;
        } while (count != 0);
        while (nd > 0)
            text[n++] = digits[--nd];
        text[n++] = unit.letter;
    }
    PRINT("%.*s", int(n), text);
}

size_t bounded_copy(char *dst, const char *src, size_t size)
{
    size_t len = strlen(src);
    if (size != 0) {
        size_t n = len < size - 1 ? len : size - 1;
        memcpy(dst, src, n);
        dst[n] = '\0';
    }
    return len;
}

size_t bounded_append(char *dst, const char *src, size_t size)
{
    size_t used = strnlen(dst, size);
    if (used == size)
        return size + strlen(src);
    return used + bounded_copy(dst + used, src, size - used);
}
