// Bidirectional Forwarding Detection (RFC 5880, RFC 5881) printer for UDP
// ports 3784 (control) and 3785 (echo).
//
// Control packet, 24 bytes, big-endian:
//   byte 0: version (3 bits) | diagnostic (5 bits)
//   byte 1: version 1: state (2 bits) | flags (6 bits); version 0: 8 flags
//   byte 2: detection time multiplier   byte 3: length
//   my discriminator(4) your discriminator(4)
//   desired min tx(4) required min rx(4) required min echo rx(4), in us
//   version 1 with the A flag: auth type(1) auth length(1) ...
// Echo packets and other versions print only their name and length.
#include "printers/other/bfd.h"

#include "dissect/cursor.h"

namespace {

// Port 3785 is named here but has no decoder of its own; a port outside the table prints through
// the "unknown (%u)" format.
constexpr value_name_table bfd_port_names[] = {
    {3784, "Control"},
    {3785, "Echo"},
    {0, nullptr},
};

constexpr value_name_table bfd_v0_flag_names[] = {
    {0x80, "I Hear You"}, {0x40, "Demand"},   {0x20, "Poll"},     {0x10, "Final"},
    {0x08, "Reserved"},   {0x04, "Reserved"}, {0x02, "Reserved"}, {0x01, "Reserved"},
    {0, nullptr},
};

constexpr value_name_table bfd_v1_flag_names[] = {
    {0x20, "Poll"},
    {0x10, "Final"},
    {0x08, "Control Plane Independent"},
    {0x04, "Authentication Present"},
    {0x02, "Demand"},
    {0x01, "Reserved"},
    {0, nullptr},
};

// Key 0 is a real state here, so the closing row can be told from it only by its null name.
constexpr value_name_table bfd_state_names[] = {
    {0, "AdminDown"},
    {1, "Down"},
    {2, "Init"},
    {3, "Up"},
    {0, nullptr},
};

constexpr value_name_table bfd_diag_names[] = {
    {0, "No Diagnostic"},
    {1, "Control Detection Time Expired"},
    {2, "Echo Function Failed"},
    {3, "Neighbor Signaled Session Down"},
    {4, "Forwarding Plane Reset"},
    {5, "Path Down"},
    {6, "Concatenated Path Down"},
    {7, "Administratively Down"},
    {8, "Reverse Concatenated Path Down"},
    {0, nullptr},
};

constexpr value_name_table bfd_auth_names[] = {
    {0, "Reserved"},
    {1, "Simple Password"},
    {2, "Keyed MD5"},
    {3, "Meticulous Keyed MD5"},
    {4, "Keyed SHA1"},
    {5, "Meticulous Keyed SHA1"},
    {0, nullptr},
};

constexpr unsigned bfd_control_port = 3784;
constexpr unsigned bfd_control_size = 24;
// The same bit is a reserved flag in version 0, so it may be tested only once the version is known
// to be 1.
constexpr uint8_t bfd_v1_auth_present = 0x04;

// The caller must have checked bfd_control_size bytes. The fixed fields take all 24 (four single
// bytes and five 32-bit words), which leaves the cursor at the authentication section.
void print_bfd_control(dissect_context *ctx, cursor c, unsigned length, unsigned port, unsigned version)
{
    // Each read moves the cursor, so these statements must stay in wire order, even for values
    // that the short form never prints.
    uint8_t byte0 = c.u8();
    uint8_t byte1 = c.u8();
    uint8_t multiplier = c.u8();
    uint8_t bfd_length = c.u8();
    uint32_t my_discriminator = c.be32();
    uint32_t your_discriminator = c.be32();
    uint32_t desired_tx = c.be32();
    uint32_t required_rx = c.be32();
    uint32_t required_echo_rx = c.be32();
    const char *port_name = value_name(bfd_port_names, "unknown (%u)", port);
    // In version 1 the top two bits are the state and must not reach the flag names. For example,
    // 0xc8 gives state 3 (Up) and flags 0x08 (Control Plane Independent), while version 0 names
    // all eight bits.
    uint8_t flags = version == 1 ? uint8_t(byte1 & 0x3f) : byte1;
    const value_name_table *flag_table = version == 1 ? bfd_v1_flag_names : bfd_v0_flag_names;

    if (ctx->verbose < 1) {
        if (version == 0)
            PRINT("BFDv%u, %s, Flags: [%s], length: %u", version, port_name,
                  flag_names(flag_table, "none", flags), length);
        else
            PRINT("BFDv%u, %s, State %s, Flags: [%s], length: %u", version, port_name,
                  value_name(bfd_state_names, "unknown (%u)", byte1 >> 6), flag_names(flag_table, "none", flags),
                  length);
        // The short form ends before the authentication section, so a capture cut there goes
        // unreported without -v.
        return;
    }

    // The low five bits remain once the version is taken off: 0x21 is version 1 with diagnostic 1.
    uint8_t diag = byte0 & 0x1f;
    PRINT("BFDv%u, length: %u\n\t%s", version, length, port_name);
    if (version == 1)
        PRINT(", State %s", value_name(bfd_state_names, "unknown (%u)", byte1 >> 6));
    PRINT(", Flags: [%s], Diagnostic: %s (0x%02x)", flag_names(flag_table, "none", flags),
          value_name(bfd_diag_names, "unknown", diag), diag);

    // Multiplying before dividing keeps the fractions of a millisecond: 3 * 300000 us / 1000 gives
    // 900 ms.
    PRINT("\n\tDetection Timer Multiplier: %u (%u ms Detection time), BFD Length: %u", multiplier,
          uint32_t(multiplier * desired_tx) / 1000, bfd_length);
    PRINT("\n\tMy Discriminator: 0x%08x", my_discriminator);
    PRINT(", Your Discriminator: 0x%08x", your_discriminator);
    // The intervals arrive in microseconds and the division drops the remainder, so 1500 prints as
    // 1 ms and 999 as 0 ms.
    PRINT("\n\t  Desired min Tx Interval:    %4u ms", desired_tx / 1000);
    PRINT("\n\t  Required min Rx Interval:   %4u ms", required_rx / 1000);
    PRINT("\n\t  Required min Echo Interval: %4u ms", required_echo_rx / 1000);

    if (version == 1 && (byte1 & bfd_v1_auth_present) != 0) {
        uint8_t type = c.u8();
        uint8_t auth_length = c.u8();
        // Skipping a third byte makes the truncation test below ask for one byte beyond type and
        // length, 27 in all. Neither value is printed until that test has passed.
        c.skip(1);
        if (print_truncated(ctx, c, "BFD", marker_tight))
            return;
        PRINT("\n\t%s (%u) Authentication, length %u present", value_name(bfd_auth_names, "Unknown", type), type,
              auth_length);
    }
}

} // namespace

void print_bfd(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned port)
{
    if (port == bfd_control_port) {
        // Decoded as far as it was captured, whatever the UDP length says.
        cursor c = make_capture_cursor(ctx, p);
        // This one test covers the version peek and every fixed field. It comes before the version
        // is known, so a short control packet of any version gets the truncation marker.
        if (!c.need(bfd_control_size)) {
            print_truncated(ctx, c, "BFD", marker_tight);
            return;
        }
        // Peeking leaves byte 0 in place for print_bfd_control, which reads it again for the
        // diagnostic.
        unsigned version = c.peek_u8() >> 5;
        if (version == 0 || version == 1) {
            print_bfd_control(ctx, c, length, port, version);
            return;
        }
    }
    // Echo packets, other ports and control versions above 1 all arrive here.
    PRINT("BFD, %s, length: %u", value_name(bfd_port_names, "unknown (%u)", port), length);
    if (ctx->verbose >= 1)
        print_unknown_data(ctx, p, "\n\t", int(length));
}
