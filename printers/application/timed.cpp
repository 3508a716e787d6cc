// TSP, the time synchronisation protocol of the timed daemon; UDP port 525.
//
// Message: type (0), version (1), sequence number (2-3, in the sender's
// host byte order), then either a time value -- seconds (4-7) and
// microseconds (8-11), signed big-endian -- or a hop count (4, signed), and
// a 256-byte NUL-terminated host name field (12-267).
#include "printers/application/timed.h"

namespace {

enum tsp_type : uint8_t {
    TSP_ADJTIME = 1,
    TSP_SETTIME = 5,
    TSP_SETDATE = 22,
    TSP_SETDATEREQ = 23,
    TSP_LOOP = 24,
};

constexpr const char *const timed_type_names[] = {
    "ANY",      "ADJTIME",  "ACK",    "MASTERREQ", "MASTERACK",  "SETTIME",  "MASTERUP",
    "SLAVEUP",  "ELECTION", "ACCEPT", "REFUSE",    "CONFLICT",   "RESOLVE",  "QUIT",
    "DATE",     "DATEREQ",  "DATEACK", "TRACEON",  "TRACEOFF",   "MSITE",    "MSITEREQ",
    "TEST",     "SETDATE",  "SETDATEREQ", "LOOP",
};
constexpr unsigned timed_type_count = sizeof timed_type_names / sizeof timed_type_names[0];

constexpr unsigned tsp_name_offset = 12;
constexpr unsigned tsp_name_length = 256;

int32_t get_be32_signed(const uint8_t *p)
{
    return int32_t(get_be32(p));
}

} // namespace

void print_timed(dissect_context *ctx, const uint8_t *p)
{
    if (!bytes_available(ctx, p, 1)) {
        PRINT(" %s", "[|timed]");
        return;
    }
    unsigned type = get_u8(p);
    if (type < timed_type_count)
        PRINT("TSP_%s", timed_type_names[type]);
    else
        PRINT("(tsp_type %#x)", type);

    if (!bytes_available(ctx, p + 1, 1)) {
        PRINT(" %s", "[|timed]");
        return;
    }
    PRINT(" vers %u", unsigned(get_u8(p + 1)));

    if (!bytes_available(ctx, p + 2, 2)) {
        PRINT(" %s", "[|timed]");
        return;
    }
    uint16_t sequence;
    get_bytes(&sequence, p + 2, sizeof sequence);
    PRINT(" seq %u", unsigned(sequence));

    if (type == TSP_ADJTIME || type == TSP_SETTIME || type == TSP_SETDATE || type == TSP_SETDATEREQ) {
        if (!bytes_available(ctx, p + 4, 8)) {
            PRINT(" %s", "[|timed]");
            return;
        }
        long seconds = get_be32_signed(p + 4);
        long microseconds = get_be32_signed(p + 8);
        if (microseconds < 0)
            return;
        PRINT(" time ");
        if (seconds >= 0 || microseconds == 0) {
            PRINT("%ld.%06ld", seconds, microseconds);
        } else {
            // -1.25 s is stored as -2 s + 750000 us.
            seconds += 1;
            microseconds = 1000000 - microseconds;
            if (seconds == 0)
                PRINT("-");
            PRINT("%ld.%06ld", seconds, microseconds);
        }
    } else if (type == TSP_LOOP) {
        if (!bytes_available(ctx, p + 4, 1)) {
            PRINT(" %s", "[|timed]");
            return;
        }
        PRINT(" hopcnt %u", unsigned(int8_t(get_u8(p + 4))));
    }

    const uint8_t *name = p + tsp_name_offset;
    if (!bytes_available(ctx, name, tsp_name_length)) {
        PRINT(" %s", "[|timed]");
        return;
    }
    PRINT(" name ");
    if (print_nul_string(ctx, name, name + tsp_name_length) != 0)
        PRINT(" %s", "[|timed]");
}
