// IEEE 802.3 multi-point control protocol (clauses 64 and 77; ethertype
// 0x8808).
//
// Opcode (2) and timestamp (4), then by opcode: Gate (number of grants in
// bits 2-0 and the discovery flag in bit 3 of a flags byte, force-report
// flags in bits 7-4, then per grant a start time (4) and length (2), and
// for a discovery gate the sync time (2)); Report (number of queue sets,
// per set a bitmap of the queues reported and a 2-byte report for each);
// Register Request (flags, pending grants); Register (assigned port, flags,
// sync time, echoed pending grants); Register Ack (flags, echoed assigned
// port, echoed sync time).  Times count 16 ns units.
#include "printers/other/mpcp.h"

#include "printers/other/l2_text.h"

namespace {

enum mpcp_opcode : uint16_t {
    mpcp_pause = 1,
    mpcp_gate = 2,
    mpcp_report = 3,
    mpcp_register_request = 4,
    mpcp_register = 5,
    mpcp_register_ack = 6,
};

constexpr value_name_table mpcp_opcode_names[] = {
    {mpcp_pause, "Pause"},
    {mpcp_gate, "Gate"},
    {mpcp_report, "Report"},
    {mpcp_register_request, "Register Request"},
    {mpcp_register, "Register"},
    {mpcp_register_ack, "Register ACK"},
    {0, nullptr},
};

constexpr value_name_table register_request_flag_names[] = {
    {1, "Register"},
    {3, "Deregister"},
    {0, nullptr},
};

constexpr value_name_table register_flag_names[] = {
    {1, "Reregister"},
    {2, "Deregister"},
    {3, "Ack"},
    {4, "Nack"},
    {0, nullptr},
};

constexpr value_name_table register_ack_flag_names[] = {
    {0, "Nack"},
    {1, "Ack"},
    {0, nullptr},
};

constexpr const char *indent0 = "\n\t";
constexpr const char *indent1 = "\n\t  ";

void print_gate(dissect_context *ctx, cursor &c)
{
    unsigned flags = c.u8();
    if (!c.ok())
        return;
    unsigned grants = flags & 7;
    PRINT("%sgrants %u%s, force report [", indent0, grants, flags & 8 ? ", discovery" : "");
    const char *sep = "";
    for (unsigned i = 0; i < 4; ++i)
        if (flags & (0x10 << i)) {
            PRINT("%sgrant %u", sep, i);
            sep = ", ";
        }
    PRINT("%s]", *sep ? "" : "none");
    for (unsigned i = 0; i < grants; ++i) {
        uint32_t start = c.be32();
        unsigned n = c.be16();
        if (!c.ok())
            return;
        PRINT("%sgrant %u: start time 0x%08x, length %u", indent1, i, start, n);
    }
    if (flags & 8) {
        unsigned sync = c.be16();
        if (c.ok())
            PRINT("%ssync time %u", indent0, sync);
    }
}

void print_report(dissect_context *ctx, cursor &c)
{
    unsigned sets = c.u8();
    if (!c.ok())
        return;
    PRINT("%squeue sets %u", indent0, sets);
    for (unsigned s = 0; s < sets; ++s) {
        unsigned bitmap = c.u8();
        if (!c.ok())
            return;
        PRINT("%sset %u, bitmap 0x%02x:", indent1, s, bitmap);
        for (unsigned q = 0; q < 8; ++q)
            if (bitmap & (1u << q)) {
                unsigned report = c.be16();
                if (!c.ok())
                    return;
                PRINT(" Q%u %u", q, report);
            }
    }
}

} // namespace

void print_mpcp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    unsigned opcode = c.be16();
    uint32_t timestamp = c.be32();
    if (print_truncated(ctx, c, "mpcp"))
        return;
    PRINT("MPCP, %s", value_name(mpcp_opcode_names, "Unknown opcode (%u)", opcode));
    // The summary: the port a Register assigns.
    cursor s = c;
    if (opcode == mpcp_register) {
        unsigned port = s.be16();
        if (s.ok())
            PRINT(", assigned port %u", port);
    }
    PRINT(", length %u", length);
    if (ctx->verbose == 0)
        return;
    PRINT("%stimestamp 0x%08x", indent0, timestamp);
    switch (opcode) {
    case mpcp_gate:
        print_gate(ctx, c);
        break;
    case mpcp_report:
        print_report(ctx, c);
        break;
    case mpcp_register_request: {
        unsigned flags = c.u8();
        unsigned pending = c.u8();
        if (c.ok())
            PRINT("%sflags %s (%u), pending grants %u", indent0,
                  value_name(register_request_flag_names, "Unknown", flags), flags, pending);
        break;
    }
    case mpcp_register: {
        unsigned port = c.be16();
        unsigned flags = c.u8();
        unsigned sync = c.be16();
        unsigned pending = c.u8();
        if (c.ok())
            PRINT("%sassigned port %u, flags %s (%u), sync time %u, echoed pending grants %u", indent0, port,
                  value_name(register_flag_names, "Unknown", flags), flags, sync, pending);
        break;
    }
    case mpcp_register_ack: {
        unsigned flags = c.u8();
        unsigned port = c.be16();
        unsigned sync = c.be16();
        if (c.ok())
            PRINT("%sflags %s (%u), echoed assigned port %u, echoed sync time %u", indent0,
                  value_name(register_ack_flag_names, "Unknown", flags), flags, port, sync);
        break;
    }
    default:
        print_undecoded(ctx, c, indent1);
        break;
    }
    print_truncated(ctx, c, "mpcp");
}
