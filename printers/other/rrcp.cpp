// Realtek remote control protocol (ethertype 0x8899), as the Realtek
// switch controllers' datasheets give it.  Called with the Ethernet header
// in front: destination (6), source (6), type (2), then the protocol byte
// (1: 0x01 RRCP), the opcode byte (bit 7 reply, bits 6-0 hello, get or
// set) and the authentication key (2, little-endian).  Get and set carry a
// register address (2) and register data (2), little-endian; a hello reply
// carries the downlink and uplink port numbers (1 each), the uplink MAC
// address (6), the chip id (2) and the vendor id (4).
#include "printers/other/rrcp.h"

#include "names/names.h"
#include "printers/other/l2_text.h"

namespace {

constexpr value_name_table rrcp_opcode_names[] = {
    {0, "hello"},
    {1, "get"},
    {2, "set"},
    {0, nullptr},
};

constexpr value_name_table rrcp_protocol_names[] = {
    {0x01, "RRCP"},
    {0x02, "RRCP-REP"},
    {0x03, "RLDP"},
    {0, nullptr},
};

} // namespace

void print_rrcp(dissect_context *ctx, const uint8_t *eth, unsigned length)
{
    if (ctx->packet_start == nullptr || eth < ctx->packet_start) {
        PRINT(" [|rrcp]");
        return;
    }
    cursor c = make_cursor(ctx, eth, length);
    const uint8_t *dst = c.span(6);
    const uint8_t *src = c.span(6);
    c.skip(2);
    unsigned protocol = c.u8();
    unsigned opcode = c.u8();
    if (print_truncated(ctx, c, "rrcp"))
        return;
    PRINT("%s > %s, %s", mac48_to_name(ctx, src), mac48_to_name(ctx, dst),
          value_name(rrcp_protocol_names, "RRCP-0x%02x", protocol));
    PRINT(", %s %s", value_name(rrcp_opcode_names, "opcode-0x%02x", opcode & 0x7f), opcode & 0x80 ? "reply" : "query");
    unsigned key = c.le16();
    if (c.ok())
        PRINT(", authkey 0x%04x", key);
    if (c.ok() && protocol == 0x01) {
        unsigned op = opcode & 0x7f;
        if (op == 1 || op == 2) {
            unsigned address = c.le16();
            if (c.ok())
                PRINT(", addr 0x%04x", address);
            if (op == 2 || (opcode & 0x80)) {
                unsigned data = c.le16();
                if (c.ok())
                    PRINT(", data 0x%04x", data);
            }
        } else if (op == 0 && (opcode & 0x80)) {
            unsigned downlink = c.u8();
            unsigned uplink = c.u8();
            const uint8_t *mac = c.span(6);
            unsigned chip = c.le16();
            uint32_t vendor = c.le32();
            if (c.ok())
                PRINT(", downlink port %u, uplink port %u, uplink MAC %s, chip id 0x%04x, vendor id 0x%08x",
                      downlink, uplink, mac48_to_name(ctx, mac), chip, vendor);
        }
    }
    PRINT(", length %u", length - 14);
    print_truncated(ctx, c, "rrcp");
}
