// ATM LAN emulation (ATM Forum LANE 1.0/2.0).
//
// Every frame starts with a 2-byte LE header: the LEC identifier of the
// sender in a data frame, or the marker 0xff00 in a control frame, which
// goes on with protocol (1), version (1) and opcode (2).  A data frame
// carries an Ethernet frame after the LE header.
#include "printers/other/lane.h"

#include "printers/printers.h"

namespace {

constexpr unsigned lane_header_length = 2;
constexpr unsigned lane_control_length = 6;
constexpr uint16_t lane_control_marker = 0xff00;

constexpr value_name_table lane_opcode_names[] = {
    {0x0001, "LE_CONFIGURE_REQUEST"},
    {0x0101, "LE_CONFIGURE_RESPONSE"},
    {0x0002, "LE_JOIN_REQUEST"},
    {0x0102, "LE_JOIN_RESPONSE"},
    {0x0003, "READY_QUERY"},
    {0x0103, "READY_IND"},
    {0x0004, "LE_REGISTER_REQUEST"},
    {0x0104, "LE_REGISTER_RESPONSE"},
    {0x0005, "LE_UNREGISTER_REQUEST"},
    {0x0105, "LE_UNREGISTER_RESPONSE"},
    {0x0006, "LE_ARP_REQUEST"},
    {0x0106, "LE_ARP_RESPONSE"},
    {0x0007, "LE_FLUSH_REQUEST"},
    {0x0107, "LE_FLUSH_RESPONSE"},
    {0x0008, "LE_NARP_REQUEST"},
    {0x0009, "LE_TOPOLOGY_REQUEST"},
    {0, nullptr},
};

// Printed by the Ethernet printer in front of its header line.
void print_lane_header(dissect_context *ctx, const uint8_t *lane_header)
{
    PRINT("lecid:%x ", get_be16(lane_header));
}

} // namespace

void print_lane(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen)
{
    if (length < lane_header_length || caplen < lane_header_length ||
        !bytes_available(ctx, p, lane_header_length)) {
        PRINT(" [|lane]");
        return;
    }
    if (get_be16(p) == lane_control_marker) {
        if (length < lane_control_length || !bytes_available(ctx, p, lane_control_length)) {
            PRINT("LANE control [|lane]");
            return;
        }
        const uint16_t opcode = get_be16(p + 4);
        PRINT("LANE control %s (0x%04x), length %u",
              value_name(lane_opcode_names, "unknown opcode", opcode), opcode, length);
        return;
    }
    print_ethernet(ctx, p + lane_header_length, length - lane_header_length, caplen - lane_header_length,
                   print_lane_header, p);
}
