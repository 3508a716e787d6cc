// ATA over Ethernet (ethertype 0x88a2; the AoE protocol definition,
// revision 10).
//
// Header: version (bits 7-4) and flags (response 0x08, error 0x04) in
// byte 0, error (1), shelf (major, 2), slot (minor, 1), command (1), tag
// (4).  Arguments: Issue ATA Command (ATA flags, error/feature, sector
// count, command/status, LBA 6, reserved 2, data); Query Config
// Information (buffer count 2, firmware version 2, sector count 1, AoE
// version and config command 1, config string length 2, config string);
// MAC Mask List (reserved, command, error, directive count, then
// directives of reserved 1, command 1, MAC 6); Reserve/Release (command,
// MAC count, MACs).
#include "printers/other/aoe.h"

#include "names/names.h"
#include "printers/other/l2_text.h"

namespace {

// Prints an ATA over Ethernet message as one summary line and, when verbose, as further indented
// lines of its arguments. print_aoe reads the 10-byte header through a cursor, then passes that
// same cursor to the printer chosen by the command byte, so each printer starts at the first
// argument byte. The printers read a group of fields first and test the cursor once before using
// them, returning silently if a read failed. The failure stays in the shared cursor, and
// print_aoe's last call reports it for all of them.
enum aoe_command : uint8_t {
    aoe_ata = 0,
    aoe_query_config = 1,
    aoe_mac_mask = 2,
    aoe_reserve = 3,
};

// Command 0 is a real entry, so the closing entry is told by its null name and not by its value;
// keep it last.
constexpr value_name_table aoe_command_names[] = {
    {aoe_ata, "Issue ATA Command"},
    {aoe_query_config, "Query Config Information"},
    {aoe_mac_mask, "MAC Mask List"},
    {aoe_reserve, "Reserve/Release"},
    {0, nullptr},
};

constexpr value_name_table aoe_flag_names[] = {
    {0x08, "Response"},
    {0x04, "Error"},
    {0, nullptr},
};

constexpr value_name_table aoe_error_names[] = {
    {1, "Unrecognized command code"},
    {2, "Bad argument parameter"},
    {3, "Device unavailable"},
    {4, "Config string present"},
    {5, "Unsupported version"},
    {6, "Target is reserved"},
    {0, nullptr},
};

constexpr value_name_table ata_flag_names[] = {
    {0x40, "Extended"},
    {0x10, "Device"},
    {0x02, "Async"},
    {0x01, "Write"},
    {0, nullptr},
};

constexpr value_name_table config_command_names[] = {
    {0, "read config string"},
    {1, "test config string"},
    {2, "test config string prefix"},
    {3, "set config string"},
    {4, "force set config string"},
    {0, nullptr},
};

constexpr value_name_table mask_command_names[] = {
    {0, "Read"},
    {1, "Edit"},
    {0, nullptr},
};

constexpr value_name_table mask_error_names[] = {
    {1, "Unspecified error"},
    {2, "Bad directive command"},
    {3, "Mask list full"},
    {0, nullptr},
};

constexpr value_name_table directive_command_names[] = {
    {0, "No Directive"},
    {1, "Add MAC"},
    {2, "Delete MAC"},
    {0, nullptr},
};

constexpr value_name_table reserve_command_names[] = {
    {0, "Read reserve list"},
    {1, "Set reserve list"},
    {2, "Force set reserve list"},
    {0, nullptr},
};

// indent0 starts a line about the message itself, indent1 one set two columns deeper for list
// items and raw data.
constexpr const char *indent0 = "\n\t";
constexpr const char *indent1 = "\n\t  ";

// Takes 12 bytes of fixed arguments; whatever is left in the cursor is the sector data.
void print_ata(dissect_context *ctx, cursor &c)
{
    unsigned flags = c.u8();
    unsigned feature = c.u8();
    unsigned count = c.u8();
    unsigned command = c.u8();
    const uint8_t *lba = c.span(6);
    // Skipping the reserved bytes before the test means that arguments cut inside them print
    // nothing, and that the data starts at the right byte.
    c.skip(2);
    if (!c.ok())
        return;
    uint64_t address = 0;
    // The LBA is least significant byte first, so the loop runs from byte 5 down to byte 0: bytes
    // 01 02 00 00 00 00 give 0x0201, LBA 513. The index is unsigned, hence the test before the
    // decrement.
    for (unsigned i = 6; i-- > 0;)
        address = address << 8 | get_u8(lba + i);
    PRINT("%sATA flags [%s] (0x%02x), error/feature 0x%02x, sector count %u, command/status 0x%02x, LBA %llu",
          indent0, flag_names(ata_flag_names, "none", flags), flags, feature, count, command,
          static_cast<unsigned long long>(address));
    if (!c.empty()) {
        PRINT("%sdata, length %u", indent0, c.declared_left());
        print_undecoded(ctx, c, indent1);
    }
}

void print_query_config(dissect_context *ctx, cursor &c)
{
    unsigned buffers = c.be16();
    unsigned firmware = c.be16();
    unsigned sectors = c.u8();
    // Two fields share this byte: 0x13 is AoE version 1 and config command 3, "set config string".
    unsigned b = c.u8();
    unsigned n = c.be16();
    if (!c.ok())
        return;
    PRINT("%sbuffer count %u, firmware version %u, sector count %u, AoE version %u, config command %s (%u)",
          indent0, buffers, firmware, sectors, b >> 4, value_name(config_command_names, "Unknown", b & 0x0f),
          b & 0x0f);
    // The length printed is the one the message claims; it is shown before the string is read, so
    // it appears even when the string is cut short.
    PRINT("%sconfig string, length %u", indent0, n);
    if (n > 0) {
        PRINT(": ");
        print_cursor_text(ctx, c, n);
    }
}

void print_mac_mask(dissect_context *ctx, cursor &c)
{
    c.skip(1);
    unsigned command = c.u8();
    unsigned error = c.u8();
    unsigned count = c.u8();
    if (!c.ok())
        return;
    // Error 0 has no table entry, so the fallback text "none" covers success.
    PRINT("%smask command %s (%u), error %s (%u), directives %u", indent0,
          value_name(mask_command_names, "Unknown", command), command, value_name(mask_error_names, "none", error),
          error, count);
    // The count comes from the message, up to 255; testing the cursor for each 8-byte directive
    // ends the list at the first incomplete one, keeping those already printed.
    for (unsigned i = 0; i < count; ++i) {
        c.skip(1);
        unsigned directive = c.u8();
        const uint8_t *mac = c.span(6);
        if (!c.ok())
            return;
        PRINT("%s%s (%u) %s", indent1, value_name(directive_command_names, "Unknown", directive), directive,
              mac48_to_name(ctx, mac));
    }
}

void print_reserve(dissect_context *ctx, cursor &c)
{
    unsigned command = c.u8();
    unsigned count = c.u8();
    if (!c.ok())
        return;
    PRINT("%sreserve command %s (%u), MACs %u", indent0, value_name(reserve_command_names, "Unknown", command),
          command, count);
    // Entries here are bare 6-byte addresses, and mac must not be used until the cursor has been
    // tested.
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t *mac = c.span(6);
        if (!c.ok())
            return;
        PRINT("%s%s", indent1, mac48_to_name(ctx, mac));
    }
}

} // namespace

void print_aoe(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    unsigned first = c.u8();
    unsigned error = c.u8();
    unsigned shelf = c.be16();
    unsigned slot = c.u8();
    unsigned command = c.u8();
    uint32_t tag = c.be32();
    if (print_truncated(ctx, c, "aoe"))
        return;
    PRINT("AoEv%u, %s%s, shelf %u, slot %u, tag 0x%08x", first >> 4,
          value_name(aoe_command_names, "Unknown command (%u)", command), first & 0x08 ? " response" : "", shelf, slot,
          tag);
    // The error byte is shown only if the error flag is set; with 0x18 in byte 0 the message is a
    // version 1 response and the byte is ignored.
    if (first & 0x04)
        PRINT(", error %s (%u)", value_name(aoe_error_names, "Unknown", error), error);
    PRINT(", length %u", length);
    if (ctx->verbose == 0)
        return;
    // The number shows all four low bits, including those that have no name in the table.
    PRINT("%sflags [%s] (0x%x)", indent0, flag_names(aoe_flag_names, "none", first & 0x0f), first & 0x0f);
    switch (command) {
    case aoe_ata:
        print_ata(ctx, c);
        break;
    case aoe_query_config:
        print_query_config(ctx, c);
        break;
    case aoe_mac_mask:
        print_mac_mask(ctx, c);
        break;
    case aoe_reserve:
        print_reserve(ctx, c);
        break;
    default:
        print_undecoded(ctx, c, indent1);
        break;
    }
    // Reached after every command, since the argument printers return without a message when a
    // field is cut off.
    print_truncated(ctx, c, "aoe");
}
