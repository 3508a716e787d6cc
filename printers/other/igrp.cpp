// IGRP, Cisco's Interior Gateway Routing Protocol, in IP protocol 9.
//
// Header (12 bytes): version and opcode (4 bits each: 1 Update, 2
// Request), edition (1), autonomous system (2), the counts of interior,
// system and exterior routes (2 each), checksum (2, the Internet sum over
// the message).  Route entries of 14 bytes follow, interior ones first:
// network (3: for interior routes the low three bytes, the first taken from
// the sender's address; for the others the high three), delay (3, tens of
// microseconds), bandwidth (3, 10^7 divided by the rate in Kbit/s), MTU
// (2), reliability (1), load (1), hop count (1).
#include "printers/other/igrp.h"

#include "checksum/checksum.h"
#include "dissect/cursor.h"

namespace {

constexpr value_name_table igrp_opcode_names[] = {
    {1, "Update"},
    {2, "Request"},
    {0, nullptr},
};

constexpr const char *trunc_name = "igrp";

} // namespace

void print_igrp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor whole = make_cursor(ctx, p, length);
    cursor c = whole;
    unsigned first = c.u8();
    unsigned edition = c.u8();
    unsigned as = c.be16();
    unsigned interior = c.be16();
    unsigned system = c.be16();
    unsigned exterior = c.be16();
    unsigned checksum = c.be16();
    PRINT("IGRP");
    if (print_truncated(ctx, c, trunc_name))
        return;
    PRINT(" v%u, %s, AS %u, edition %u, %u interior, %u system, %u exterior, length %u", first >> 4,
          value_name(igrp_opcode_names, "Unknown (%u)", first & 0x0f), as, edition, interior, system, exterior, length);
    if (ctx->verbose == 0)
        return;
    PRINT("\n\tchecksum 0x%04x", checksum);
    if (whole.has(length)) {
        checksum_vector range = {get_span(p, length), int32_t(length)};
        PRINT(internet_checksum(&range, 1) == 0 ? " (correct)" : " (incorrect)");
    }
    unsigned total = interior + system + exterior;
    for (unsigned i = 0; i < total && !c.empty(); ++i) {
        uint8_t net[3];
        c.bytes(net, 3);
        uint32_t delay = c.be24();
        uint32_t bandwidth = c.be24();
        unsigned mtu = c.be16();
        unsigned reliability = c.u8();
        unsigned load = c.u8();
        unsigned hops = c.u8();
        if (print_truncated(ctx, c, trunc_name))
            return;
        if (i < interior)
            PRINT("\n\t  interior *.%u.%u.%u", net[0], net[1], net[2]);
        else
            PRINT("\n\t  %s %u.%u.%u.0", i < interior + system ? "system" : "exterior", net[0], net[1], net[2]);
        PRINT(": delay %uus, bandwidth %u Kbps, mtu %u, reliability %u, load %u, hops %u", delay * 10,
              bandwidth == 0 ? 0 : 10000000u / bandwidth, mtu, reliability, load, hops);
    }
    if (!c.empty())
        PRINT(" [%u bytes after the routes]", c.declared_left());
}
