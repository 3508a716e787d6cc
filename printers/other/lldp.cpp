// IEEE 802.1AB link layer discovery protocol (ethertype 0x88cc).
//
// An LLDPDU is a list of TLVs, each a 2-byte header (type in bits 15-9,
// value length in bits 8-0) and its value; chassis id, port id and time to
// live come first, an End TLV (type 0) closes the list.  Basic TLVs: chassis
// id and port id (subtype byte, then the id), TTL (2 bytes of seconds),
// port description, system name and description (text), capabilities
// (system and enabled, 2 bytes each), management address (address string
// length, IANA address family, address, interface numbering subtype,
// interface number (4), OID length, OID).  Organisationally specific TLVs
// (type 127) carry an OUI (3) and a subtype (1); decoded here are IEEE
// 802.1 (00-80-c2, with the DCB TLVs of 802.1Qaz), IEEE 802.3 (00-12-0f)
// and ANSI/TIA-1057 LLDP-MED (00-12-bb, with the coordinate LCI of RFC 3825
// and the civic address elements of RFC 4776).
#include "printers/other/lldp.h"

#include "names/names.h"
#include "printers/other/l2_text.h"

namespace {

// The OUIs are kept as the 24-bit numbers that be24() yields, so 00-80-c2 on the wire compares
// equal to 0x0080c2. They select both the subtype name table and the decoder in
// print_organization_tlv().
constexpr uint32_t oui_ieee_8021 = 0x0080c2;
constexpr uint32_t oui_ieee_8023 = 0x00120f;
constexpr uint32_t oui_tia_med = 0x0012bb;

// Type numbers as read_tlv_header() extracts them from the top 7 bits of a header, hence the upper
// bound of 127. Types between 8 and 127 have no enumerator; print_tlv_value() sends them to
// print_undecoded().
enum lldp_tlv : uint8_t {
    tlv_end = 0,
    tlv_chassis_id = 1,
    tlv_port_id = 2,
    tlv_ttl = 3,
    tlv_port_description = 4,
    tlv_system_name = 5,
    tlv_system_description = 6,
    tlv_capabilities = 7,
    tlv_management_address = 8,
    tlv_organization = 127,
};

// A null name has to be what ends a table, not the value 0, because the End type is itself 0 and
// comes first here. Several tables below also name the value 0, so a new table needs the same
// closing entry.
constexpr value_name_table lldp_tlv_names[] = {
    {tlv_end, "End"},
    {tlv_chassis_id, "Chassis ID"},
    {tlv_port_id, "Port ID"},
    {tlv_ttl, "Time to Live"},
    {tlv_port_description, "Port Description"},
    {tlv_system_name, "System Name"},
    {tlv_system_description, "System Description"},
    {tlv_capabilities, "System Capabilities"},
    {tlv_management_address, "Management Address"},
    {tlv_organization, "Organization specific"},
    {0, nullptr},
};

// Chassis subtypes are numbered differently from port subtypes: 4 is a MAC address here but a
// network address in the port table. print_id_tlv() must therefore pick the name table and the
// id_form function for the same kind of TLV.
constexpr value_name_table lldp_chassis_subtype_names[] = {
    {1, "Chassis component"},
    {2, "Interface alias"},
    {3, "Port component"},
    {4, "MAC address"},
    {5, "Network address"},
    {6, "Interface name"},
    {7, "Locally assigned"},
    {0, nullptr},
};

// Port subtypes, with their own numbering; the matching display form comes from port_id_form(), so
// a change to one calls for a look at the other.
constexpr value_name_table lldp_port_subtype_names[] = {
    {1, "Interface alias"},
    {2, "Port component"},
    {3, "MAC address"},
    {4, "Network address"},
    {5, "Interface name"},
    {6, "Agent circuit ID"},
    {7, "Locally assigned"},
    {0, nullptr},
};

// How an id of each subtype is shown.
enum id_form : uint8_t { id_text, id_mac, id_address, id_hex };

// Maps a chassis subtype to the way print_id_value() shows the id. Subtype 4 gives a MAC, 5 an
// address with its family byte, the other values from 1 to 7 text; 0 and anything from 8 up fall
// back to hex, since nothing is known about their contents.
constexpr id_form chassis_id_form(unsigned subtype)
{
    return subtype == 4 ? id_mac : subtype == 5 ? id_address : subtype >= 1 && subtype <= 7 ? id_text : id_hex;
}

// The same mapping for port ids, where the MAC is subtype 3 and the address subtype 4.
constexpr id_form port_id_form(unsigned subtype)
{
    // The test for 6 has to come before the range test: the agent circuit ID lies within 1 to 7
    // but is binary, and would otherwise be printed as text.
    return subtype == 3   ? id_mac
           : subtype == 4 ? id_address
           : subtype == 6 ? id_hex
           : subtype >= 1 && subtype <= 7 ? id_text
                                          : id_hex;
}

// Bit masks rather than plain values, used for both the system and the enabled word. A word of
// 0x0014 has 0x0004 and 0x0010 set and so names Bridge and Router.
constexpr value_name_table lldp_capability_names[] = {
    {0x0001, "Other"},
    {0x0002, "Repeater"},
    {0x0004, "Bridge"},
    {0x0008, "WLAN AP"},
    {0x0010, "Router"},
    {0x0020, "Telephone"},
    {0x0040, "DOCSIS device"},
    {0x0080, "Station Only"},
    {0x0100, "C-VLAN component"},
    {0x0200, "S-VLAN component"},
    {0x0400, "Two-port MAC Relay"},
    {0, nullptr},
};

// IANA address family numbers as management addresses use them.
constexpr value_name_table lldp_afi_names[] = {
    {1, "IPv4"},
    {2, "IPv6"},
    {6, "802"},
    {0, nullptr},
};

// How the 4-byte interface number of a management address is to be read; with 2, for example, the
// number is an ifIndex.
constexpr value_name_table lldp_interface_numbering_names[] = {
    {1, "Unknown"},
    {2, "ifIndex"},
    {3, "System port number"},
    {0, nullptr},
};

// Just the OUIs whose subtypes are decoded here. print_organization_tlv() looks here first and
// turns to the general oui_names table for the rest.
constexpr value_name_table lldp_oui_names[] = {
    {oui_ieee_8021, "IEEE 802.1"},
    {oui_ieee_8023, "IEEE 802.3"},
    {oui_tia_med, "TIA LLDP-MED"},
    {0, nullptr},
};

// A name here does not imply a decoder: 13 and 14 are named in the header line, but
// print_ieee8021() leaves their contents to print_undecoded().
constexpr value_name_table ieee8021_subtype_names[] = {
    {1, "Port VLAN ID"},
    {2, "Port and Protocol VLAN ID"},
    {3, "VLAN name"},
    {4, "Protocol identity"},
    {5, "VID usage digest"},
    {6, "Management VID"},
    {7, "Link aggregation"},
    {8, "Congestion notification"},
    {9, "ETS configuration"},
    {10, "ETS recommendation"},
    {11, "PFC configuration"},
    {12, "Application priority"},
    {13, "EVB"},
    {14, "CDCP"},
    {0, nullptr},
};

// Subtypes 6 to 8 are named only; print_ieee8023() has no case for them and treats their values as
// undecoded.
constexpr value_name_table ieee8023_subtype_names[] = {
    {1, "MAC/PHY configuration/status"},
    {2, "Power via MDI"},
    {3, "Link aggregation"},
    {4, "Maximum frame size"},
    {5, "EEE"},
    {6, "EEE fast wake"},
    {7, "Additional Ethernet capabilities"},
    {8, "Power via MDI measurements"},
    {0, nullptr},
};

// Subtypes 5 to 11 are the inventory strings, which print_med() handles in one shared case.
constexpr value_name_table med_subtype_names[] = {
    {1, "LLDP-MED capabilities"},
    {2, "Network policy"},
    {3, "Location identification"},
    {4, "Extended power via MDI"},
    {5, "Hardware revision"},
    {6, "Firmware revision"},
    {7, "Software revision"},
    {8, "Serial number"},
    {9, "Manufacturer name"},
    {10, "Model name"},
    {11, "Asset ID"},
    {0, nullptr},
};

// Bit 0 has no name here; it still shows in the raw hex value that print_ieee8021() prints next to
// the names.
constexpr value_name_table ppvid_flag_names[] = {
    {0x02, "supported"},
    {0x04, "enabled"},
    {0, nullptr},
};

// Aggregation status (802.1AX): capability and state, then the port type
// in bits 2-3.
constexpr value_name_table aggregation_flag_names[] = {
    {0x01, "supported"},
    {0x02, "enabled"},
    {0, nullptr},
};

// Indexed by the two bits taken from the status byte after a shift, so the four entries cover
// every possible value.
constexpr value_name_table aggregation_port_type_names[] = {
    {0, "unspecified"},
    {1, "aggregation port"},
    {2, "aggregator"},
    {3, "aggregator with one port"},
    {0, nullptr},
};

// Transmission selection algorithms of 802.1Qaz.
constexpr value_name_table ets_tsa_names[] = {
    {0, "strict"},
    {1, "CBS"},
    {2, "ETS"},
    {255, "vendor"},
    {0, nullptr},
};

// Selector values from the low 3 bits of an application priority entry. The selector also decides
// how the protocol number is printed: hex for 1, decimal for the others.
constexpr value_name_table app_selector_names[] = {
    {1, "Ethertype"},
    {2, "TCP/SCTP port"},
    {3, "UDP/DCCP port"},
    {4, "TCP/SCTP/UDP/DCCP port"},
    {5, "DSCP"},
    {0, nullptr},
};

constexpr value_name_table autoneg_flag_names[] = {
    {0x01, "supported"},
    {0x02, "enabled"},
    {0, nullptr},
};

// ifMauAutoNegCapAdvertisedBits (RFC 3636): bit 0 of the BITS string is the
// most significant bit of the field.
constexpr value_name_table pmd_capability_names[] = {
    {0x8000, "Other"},
    {0x4000, "10BASE-T hd"},
    {0x2000, "10BASE-T fd"},
    {0x1000, "100BASE-T4"},
    {0x0800, "100BASE-TX hd"},
    {0x0400, "100BASE-TX fd"},
    {0x0200, "100BASE-T2 hd"},
    {0x0100, "100BASE-T2 fd"},
    {0x0080, "PAUSE"},
    {0x0040, "asym PAUSE"},
    {0x0020, "sym PAUSE"},
    {0x0010, "asym and sym PAUSE"},
    {0x0008, "1000BASE-X hd"},
    {0x0004, "1000BASE-X fd"},
    {0x0002, "1000BASE-T hd"},
    {0x0001, "1000BASE-T fd"},
    {0, nullptr},
};

// dot3MauType (RFC 4836).
constexpr value_name_table mau_type_names[] = {
    {1, "AUI"},
    {2, "10BASE5"},
    {3, "FOIRL"},
    {4, "10BASE2"},
    {5, "10BASE-T"},
    {6, "10BASE-FP"},
    {7, "10BASE-FB"},
    {8, "10BASE-FL"},
    {9, "10BROAD36"},
    {10, "10BASE-T hd"},
    {11, "10BASE-T fd"},
    {12, "10BASE-FL hd"},
    {13, "10BASE-FL fd"},
    {14, "100BASE-T4"},
    {15, "100BASE-TX hd"},
    {16, "100BASE-TX fd"},
    {17, "100BASE-FX hd"},
    {18, "100BASE-FX fd"},
    {19, "100BASE-T2 hd"},
    {20, "100BASE-T2 fd"},
    {21, "1000BASE-X hd"},
    {22, "1000BASE-X fd"},
    {23, "1000BASE-LX hd"},
    {24, "1000BASE-LX fd"},
    {25, "1000BASE-SX hd"},
    {26, "1000BASE-SX fd"},
    {27, "1000BASE-CX hd"},
    {28, "1000BASE-CX fd"},
    {29, "1000BASE-T hd"},
    {30, "1000BASE-T fd"},
    {31, "10GBASE-X"},
    {32, "10GBASE-LX4"},
    {33, "10GBASE-R"},
    {34, "10GBASE-ER"},
    {35, "10GBASE-LR"},
    {36, "10GBASE-SR"},
    {37, "10GBASE-W"},
    {38, "10GBASE-EW"},
    {39, "10GBASE-LW"},
    {40, "10GBASE-SW"},
    {41, "10GBASE-CX4"},
    {42, "2BASE-TL"},
    {43, "10PASS-TS"},
    {44, "100BASE-BX10D"},
    {45, "100BASE-BX10U"},
    {46, "100BASE-LX10"},
    {47, "1000BASE-BX10D"},
    {48, "1000BASE-BX10U"},
    {49, "1000BASE-LX10"},
    {50, "1000BASE-PX10D"},
    {51, "1000BASE-PX10U"},
    {52, "1000BASE-PX20D"},
    {53, "1000BASE-PX20U"},
    {54, "10GBASE-T"},
    {55, "10GBASE-LRM"},
    {56, "1000BASE-KX"},
    {57, "10GBASE-KX4"},
    {58, "10GBASE-KR"},
    {59, "10/1GBASE-PRX-D1"},
    {60, "10/1GBASE-PRX-D2"},
    {61, "10/1GBASE-PRX-D3"},
    {62, "10/1GBASE-PRX-U1"},
    {63, "10/1GBASE-PRX-U2"},
    {64, "10/1GBASE-PRX-U3"},
    {65, "10GBASE-PR-D1"},
    {66, "10GBASE-PR-D2"},
    {67, "10GBASE-PR-D3"},
    {68, "10GBASE-PR-U1"},
    {69, "10GBASE-PR-U3"},
    {70, "40GBASE-KR4"},
    {71, "40GBASE-CR4"},
    {72, "40GBASE-SR4"},
    {73, "40GBASE-FR"},
    {74, "40GBASE-LR4"},
    {75, "100GBASE-CR10"},
    {76, "100GBASE-SR10"},
    {77, "100GBASE-LR4"},
    {78, "100GBASE-ER4"},
    {0, nullptr},
};

// MDI power support: bit 0 is the port class (1 PSE, 0 PD).
constexpr value_name_table mdi_power_flag_names[] = {
    {0x02, "supported"},
    {0x04, "enabled"},
    {0x08, "pair control"},
    {0, nullptr},
};

// The low 3 bits of the autoclass byte of the 802.3bt extension; the caller masks with 7 before
// looking up the names, while the raw byte is printed whole.
constexpr value_name_table autoclass_flag_names[] = {
    {0x04, "PSE support"},
    {0x02, "completed"},
    {0x01, "request"},
    {0, nullptr},
};

constexpr value_name_table pse_pair_names[] = {
    {1, "signal"},
    {2, "spare"},
    {0, nullptr},
};

// 802.3at power type (bits 7-6 of the type/source/priority byte).
constexpr value_name_table dot3_power_type_names[] = {
    {0, "type 2 PSE"},
    {1, "type 2 PD"},
    {2, "type 1 PSE"},
    {3, "type 1 PD"},
    {0, nullptr},
};

// The 2-bit power source means different things for the two ends of a link, so the caller chooses
// between this table and pd_source_names by the power type. This one is for a PSE.
constexpr value_name_table pse_source_names[] = {
    {0, "unknown"},
    {1, "primary"},
    {2, "backup"},
    {0, nullptr},
};

// Power sources of a PD. The value 2 has no entry and comes out as "Unknown".
constexpr value_name_table pd_source_names[] = {
    {0, "unknown"},
    {1, "PSE"},
    {3, "PSE and local"},
    {0, nullptr},
};

// Shared by the 802.3 and the LLDP-MED power TLVs, which store the same values in fields of
// different widths: 2 bits in the former, 4 bits in the latter.
constexpr value_name_table power_priority_names[] = {
    {0, "unknown"},
    {1, "critical"},
    {2, "high"},
    {3, "low"},
    {0, nullptr},
};

constexpr value_name_table med_capability_names[] = {
    {0x0001, "LLDP-MED capabilities"},
    {0x0002, "network policy"},
    {0x0004, "location identification"},
    {0x0008, "extended power via MDI-PSE"},
    {0x0010, "extended power via MDI-PD"},
    {0x0020, "inventory"},
    {0, nullptr},
};

constexpr value_name_table med_device_type_names[] = {
    {0, "not defined"},
    {1, "endpoint class I"},
    {2, "endpoint class II"},
    {3, "endpoint class III"},
    {4, "network connectivity"},
    {0, nullptr},
};

constexpr value_name_table med_application_names[] = {
    {1, "voice"},
    {2, "voice signaling"},
    {3, "guest voice"},
    {4, "guest voice signaling"},
    {5, "softphone voice"},
    {6, "video conferencing"},
    {7, "streaming video"},
    {8, "video signaling"},
    {0, nullptr},
};

// Bits 23 and 22 of the 24-bit policy word. print_med() masks with 0xc00000 first, because the
// lower bits hold the VLAN, priority and DSCP and are not flags.
constexpr value_name_table med_policy_flag_names[] = {
    {0x800000, "unknown policy"},
    {0x400000, "tagged"},
    {0, nullptr},
};

// The format byte decides the layout of everything after it; print_med() compares against these
// same three numbers.
constexpr value_name_table med_location_format_names[] = {
    {1, "coordinate-based LCI"},
    {2, "civic address LCI"},
    {3, "ECS ELIN"},
    {0, nullptr},
};

constexpr value_name_table lci_altitude_type_names[] = {
    {1, "meters"},
    {2, "floors"},
    {0, nullptr},
};

constexpr value_name_table lci_datum_names[] = {
    {1, "WGS84"},
    {2, "NAD83/NAVD88"},
    {3, "NAD83/MLLW"},
    {0, nullptr},
};

constexpr value_name_table civic_what_names[] = {
    {0, "DHCP server"},
    {1, "network element"},
    {2, "client"},
    {0, nullptr},
};

// Civic address element types (RFC 4776).
constexpr value_name_table civic_type_names[] = {
    {0, "language"},
    {1, "national subdivision"},
    {2, "county"},
    {3, "city"},
    {4, "city division"},
    {5, "neighborhood"},
    {6, "street"},
    {16, "leading street direction"},
    {17, "trailing street suffix"},
    {18, "street suffix"},
    {19, "house number"},
    {20, "house number suffix"},
    {21, "landmark"},
    {22, "additional location"},
    {23, "name"},
    {24, "postal code"},
    {25, "building"},
    {26, "unit"},
    {27, "floor"},
    {28, "room"},
    {29, "place type"},
    {30, "postal community"},
    {31, "post office box"},
    {32, "additional code"},
    {33, "seat"},
    {34, "road"},
    {35, "road section"},
    {36, "road branch"},
    {37, "road sub-branch"},
    {38, "road pre-modifier"},
    {39, "road post-modifier"},
    {128, "script"},
    {0, nullptr},
};

// The 2-bit power type of the LLDP-MED power TLV. Its numbering is not that of
// dot3_power_type_names, where 0 and 2 are PSEs and 1 and 3 are PDs.
constexpr value_name_table med_power_type_names[] = {
    {0, "PSE"},
    {1, "PD"},
    {0, nullptr},
};

// Both indents begin with a newline, so printing one ends the current line and starts a detail
// line. indent1 is for the fields of a TLV, indent2 for those nested one level deeper, as in the
// location formats.
constexpr const char *indent1 = "\n\t  ";
constexpr const char *indent2 = "\n\t    ";

// A TLV header: type and value length.
struct tlv_header {
    // 0 to 127, from 7 bits.
    unsigned type;
    // 0 to 511, from 9 bits; counts the value alone, not the 2 header bytes.
    unsigned length;
};

// Splits one big-endian 16-bit word. 0x0207 gives type 1 (0x0207 >> 9) and length 7 (0x0207 &
// 0x1ff): a chassis id of one subtype byte and a 6-byte MAC. The result has meaning only while
// c.ok() holds, so callers test the cursor before using it.
tlv_header read_tlv_header(cursor &c)
{
    unsigned h = c.be16();
    return {h >> 9, h & 0x1ff};
}

// A chassis or port id value: the subtype's form of the rest of v.
void print_id_value(dissect_context *ctx, cursor &v, id_form form)
{
    // Each form either prints the id and returns, or breaks out of the switch to the hex dump at
    // the end. The hex dump thus catches ids whose length does not fit the form that their subtype
    // promises.
    switch (form) {
    case id_mac:
        // Only exactly 6 bytes can be shown as a MAC; any other length goes to the hex dump. When
        // the 6 bytes are declared but not captured, span() yields nullptr, nothing is printed and
        // the caller finds the fault on v.
        if (v.declared_left() == 6) {
            if (const uint8_t *mac = v.span(6))
                PRINT("%s", mac48_to_name(ctx, mac));
            return;
        }
        break;
    case id_address: {
        // The family byte is consumed here, so the lengths compared below are those of the bare
        // address: an IPv4 id has a TLV length of 6, made of subtype, family and 4 address bytes.
        unsigned afi = v.u8();
        if (afi == 1 && v.declared_left() == 4) {
            if (const uint8_t *a = v.span(4))
                PRINT("%s", ipv4_to_name(ctx, a));
            return;
        }
        if (afi == 2 && v.declared_left() == 16) {
            if (const uint8_t *a = v.span(16))
                PRINT("%s", ipv6_to_name(ctx, a));
            return;
        }
        // An unknown family, or a length that does not suit it: the family number is printed
        // because it is already consumed and would be missing from the hex digits that follow.
        PRINT("AFI %u ", afi);
        break;
    }
    case id_text:
        print_cursor_text_rest(ctx, v);
        return;
    case id_hex:
        break;
    }
    print_cursor_hex(ctx, v, v.declared_left());
}

// ---------------------------------------------------------------------------
// Basic TLVs (with -v)

void print_id_tlv(dissect_context *ctx, cursor &v, bool chassis)
{
    // Without a subtype byte there is nothing to print. Like the other value printers, this one
    // returns silently on a fault and leaves it on v, where print_lldp() reports it as truncation
    // or as a bad length.
    unsigned subtype = v.u8();
    if (!v.ok())
        return;
    PRINT(": subtype %s (%u), ",
          value_name(chassis ? lldp_chassis_subtype_names : lldp_port_subtype_names, "Unknown", subtype), subtype);
    print_id_value(ctx, v, chassis ? chassis_id_form(subtype) : port_id_form(subtype));
}

// Both words are read before either is printed, so that a value cut in the middle does not show a
// system line without its enabled line.
void print_capabilities_tlv(dissect_context *ctx, cursor &v)
{
    unsigned system = v.be16();
    unsigned enabled = v.be16();
    if (!v.ok())
        return;
    PRINT("%sSystem capabilities [%s] (0x%04x)", indent1, flag_names(lldp_capability_names, "none", system),
          system);
    PRINT("%sEnabled capabilities [%s] (0x%04x)", indent1, flag_names(lldp_capability_names, "none", enabled),
          enabled);
}

// An OID in BER form as dotted numbers.
void print_oid(dissect_context *ctx, cursor &c, unsigned n)
{
    // A cursor of its own keeps a number with its continuation bit set from running on into bytes
    // after the n declared for the OID.
    cursor oid = c.sub(n);
    uint64_t value = 0;
    bool first = true;
    while (!oid.empty()) {
        unsigned b = oid.u8();
        if (!oid.ok())
            break;
        // Each byte adds 7 bits, high part first, and a set top bit says that more follow. The
        // bytes 0x82 0x37 give 2 * 128 + 55 = 311.
        value = value << 7 | (b & 0x7f);
        if (b & 0x80)
            continue;
        if (first) {
            // The first encoded number packs the first two arcs as 40 * x + y. Since y is below 40
            // under arcs 0 and 1, values under 80 divide cleanly, and all others belong to arc 2:
            // 43 prints as 1.3, and 1079 as 2.999.
            unsigned x = value < 80 ? unsigned(value / 40) : 2;
            PRINT("%u.%llu", x, static_cast<unsigned long long>(value - 40 * x));
            first = false;
        } else {
            PRINT(".%llu", static_cast<unsigned long long>(value));
        }
        // Start the next number from zero; without this the 7-bit groups of successive arcs would
        // run together.
        value = 0;
    }
    // Truncation met in the sub-cursor is not visible on c by itself; fail(0) marks it there so
    // that the caller's marker is printed.
    if (oid.truncated())
        c.fail(0);
}

// The value has two parts: an address string with its own length, read through a, then the
// interface number and OID, read from v again. A fault in the first part ends the decoding, as the
// second would have no dependable start.
void print_management_address_tlv(dissect_context *ctx, cursor &v)
{
    unsigned address_length = v.u8();
    if (!v.ok())
        return;
    // The length includes the family byte, so it cannot be 0, and 32 is the longest accepted. The
    // message here names this inner length; skipping the rest keeps print_lldp() from also
    // treating the remaining bytes as undecoded.
    if (address_length < 1 || address_length > 32) {
        PRINT(": [bad address length %u]", address_length);
        v.skip_rest();
        return;
    }
    cursor a = v.sub(address_length);
    unsigned afi = a.u8();
    if (!a.ok()) {
        // Replacing v by the failed sub-cursor hands its fault, truncation or bad length alike, to
        // print_lldp(), which looks at v only.
        v = a;
        return;
    }
    PRINT(": %s (%u) ", value_name(lldp_afi_names, "AFI", afi), afi);
    // What is left after the family byte is the address itself, so an IPv4 address arrives with an
    // address_length of 5 and n equal to 4.
    unsigned n = a.declared_left();
    if (afi == 1 && n == 4) {
        if (const uint8_t *addr = a.span(4))
            PRINT("%s", ipv4_to_name(ctx, addr));
    } else if (afi == 2 && n == 16) {
        if (const uint8_t *addr = a.span(16))
            PRINT("%s", ipv6_to_name(ctx, addr));
    } else if (afi == 6 && n == 6) {
        if (const uint8_t *addr = a.span(6))
            PRINT("%s", mac48_to_name(ctx, addr));
    } else {
        // Families without a printer, and known ones with an unexpected length, are shown as raw
        // bytes.
        print_cursor_hex(ctx, a, n);
    }
    if (!a.ok()) {
        v = a;
        return;
    }
    // Six fixed bytes follow the address: numbering subtype, 4-byte number and OID length. They
    // are checked together before any of them is printed.
    unsigned numbering = v.u8();
    uint32_t number = v.be32();
    unsigned oid_length = v.u8();
    if (!v.ok())
        return;
    PRINT("%sInterface numbering %s (%u), number %u", indent1,
          value_name(lldp_interface_numbering_names, "Unknown", numbering), numbering, number);
    // An OID length of 0 is the normal way to say that there is none, so no line is printed for
    // it.
    if (oid_length > 0) {
        PRINT("%sOID ", indent1);
        print_oid(ctx, v, oid_length);
    }
}

// ---------------------------------------------------------------------------
// IEEE 802.1 organisationally specific TLVs

void print_aggregation(dissect_context *ctx, cursor &v)
{
    // Serves both 802.1 subtype 7 and 802.3 subtype 3, which have the same 5-byte layout. A status
    // of 0x07 reads as supported and enabled, with port type (0x07 >> 2) & 3 = 1, an aggregation
    // port.
    unsigned status = v.u8();
    uint32_t port = v.be32();
    if (!v.ok())
        return;
    PRINT("%sstatus [%s] (0x%02x), port type %s, port id %u", indent1,
          flag_names(aggregation_flag_names, "none", status & 0x03), status,
          value_name(aggregation_port_type_names, "Unknown", (status >> 2) & 3), port);
}

// Eight 4-bit priority-to-class entries, then the class bandwidths and
// the selection algorithms of an ETS configuration or recommendation.
void print_ets_tables(dissect_context *ctx, cursor &v)
{
    // The three tables take 20 bytes together. The pointers may be nullptr after a fault, so the
    // ok() test below has to stand before the first get_u8().
    const uint8_t *prio = v.span(4);
    const uint8_t *bw = v.span(8);
    const uint8_t *tsa = v.span(8);
    if (!v.ok())
        return;
    PRINT("%sPriority to TC:", indent1);
    // Two priorities share a byte, the even one in the high half: the bytes 0x01 0x23 start the
    // list with 0 1 2 3. Index i / 2 stays within the 4 bytes for all 8 priorities.
    for (unsigned i = 0; i < 8; ++i)
        PRINT(" %u", (get_u8(prio + i / 2) >> (i % 2 ? 0 : 4)) & 0x0f);
    PRINT("%sTC bandwidth:", indent1);
    for (unsigned i = 0; i < 8; ++i)
        PRINT(" %u%%", get_u8(bw + i));
    PRINT("%sTSA:", indent1);
    for (unsigned i = 0; i < 8; ++i)
        PRINT(" %s", value_name(ets_tsa_names, "%u", get_u8(tsa + i)));
}

// The priorities whose bit is set, as "[0, 3]".
void print_priority_list(dissect_context *ctx, unsigned bits)
{
    PRINT("[");
    // The separator doubles as the record of whether anything was printed: it is still empty after
    // the loop when no bit was set, and the closing bracket then gets "none" in front. Bits of
    // 0x09 give "[0, 3]", 0 gives "[none]".
    const char *sep = "";
    for (unsigned i = 0; i < 8; ++i)
        if (bits & (1u << i)) {
            PRINT("%s%u", sep, i);
            sep = ", ";
        }
    PRINT("%s]", *sep ? "" : "none");
}

// v stands just after the OUI and subtype. Cases with fixed fields read them all before printing;
// bytes that a case does not consume stay on v for print_lldp() to dump or skip.
void print_ieee8021(dissect_context *ctx, cursor &v, unsigned subtype)
{
    switch (subtype) {
    case 1: {
        unsigned pvid = v.be16();
        if (v.ok())
            PRINT("%sPVID %u", indent1, pvid);
        return;
    }
    case 2: {
        unsigned flags = v.u8();
        unsigned ppvid = v.be16();
        if (v.ok())
            PRINT("%sflags [%s] (0x%02x), PPVID %u", indent1, flag_names(ppvid_flag_names, "none", flags), flags,
                  ppvid);
        return;
    }
    case 3: {
        unsigned vid = v.be16();
        // The name has its own length inside the TLV. One that exceeds the value makes
        // print_cursor_text() mark v, and one that falls short leaves bytes over for print_lldp().
        unsigned n = v.u8();
        if (!v.ok())
            return;
        PRINT("%sVLAN %u, name ", indent1, vid);
        print_cursor_text(ctx, v, n);
        return;
    }
    case 4: {
        unsigned n = v.u8();
        if (!v.ok())
            return;
        PRINT("%sprotocol identity ", indent1);
        print_cursor_hex(ctx, v, n);
        return;
    }
    case 5: {
        uint32_t digest = v.be32();
        if (v.ok())
            PRINT("%sVID usage digest 0x%08x", indent1, digest);
        return;
    }
    case 6: {
        unsigned vid = v.be16();
        if (v.ok())
            PRINT("%smanagement VID %u", indent1, vid);
        return;
    }
    case 7:
        print_aggregation(ctx, v);
        return;
    case 8: {
        // Two bitmaps with one bit per priority, the first for the priorities in use for
        // congestion notification, the second for those ready.
        unsigned cnpv = v.u8();
        unsigned ready = v.u8();
        if (!v.ok())
            return;
        PRINT("%sCNPV ", indent1);
        print_priority_list(ctx, cnpv);
        PRINT(", ready ");
        print_priority_list(ctx, ready);
        return;
    }
    case 9: {
        unsigned b = v.u8();
        if (!v.ok())
            return;
        // Three bits cannot hold 8, so a count of 8 traffic classes is carried as 0 and turned
        // back when printed.
        unsigned tcs = b & 0x07;
        PRINT("%swilling %s, CBS %s, max TCs %u", indent1, b & 0x80 ? "yes" : "no", b & 0x40 ? "yes" : "no",
              tcs == 0 ? 8 : tcs);
        print_ets_tables(ctx, v);
        return;
    }
    case 10:
        // The recommendation has the same tables as the configuration, but its first byte carries
        // nothing that is printed; it must still be stepped over to line the tables up.
        v.skip(1);
        print_ets_tables(ctx, v);
        return;
    // The first byte holds the willing bit, the MBC bit and a 4-bit capability; the second is a
    // bitmap of the priorities with PFC enabled.
    case 11: {
        unsigned b = v.u8();
        unsigned enable = v.u8();
        if (!v.ok())
            return;
        PRINT("%swilling %s, MBC %s, PFC capability %u, enabled ", indent1, b & 0x80 ? "yes" : "no",
              b & 0x40 ? "yes" : "no", b & 0x0f);
        print_priority_list(ctx, enable);
        return;
    }
    case 12:
        v.skip(1);
        // Entries of 3 bytes fill the rest of the value. The bytes 0x61 0x89 0x06 give priority
        // 0x61 >> 5 = 3, selector 0x61 & 7 = 1 and, as selector 1 is an Ethertype, protocol 0x8906
        // in hex.
        while (v.ok() && v.declared_left() >= 3) {
            unsigned b = v.u8();
            unsigned protocol = v.be16();
            if (!v.ok())
                return;
            unsigned selector = b & 0x07;
            PRINT("%spriority %u, selector %s (%u), protocol ", indent1, b >> 5,
                  value_name(app_selector_names, "Unknown", selector), selector);
            if (selector == 1)
                PRINT("0x%04x", protocol);
            else
                PRINT("%u", protocol);
        }
        // One or two bytes left over cannot form an entry. Asking for one byte more than is
        // declared marks v as a bad length, where fail(0) would mark truncation, and so
        // print_lldp() reports the TLV's length.
        if (v.ok() && !v.empty())
            v.fail(v.declared_left() + 1);
        return;
    default:
        print_undecoded(ctx, v, indent1);
        return;
    }
}

// ---------------------------------------------------------------------------
// IEEE 802.3 organisationally specific TLVs

// Tenths of a watt.
void print_watts(dissect_context *ctx, const char *label, unsigned tenths)
{
    // Integer arithmetic keeps the single decimal exact: 154 prints as 15.4 W.
    PRINT("%s%u.%u W", label, tenths / 10, tenths % 10);
}

// The value comes in three sizes, each extending the one before: 3 bytes, then 5 more, then 17
// more. After each part an empty cursor means that the sender used the shorter form, which is
// complete and not a fault; a part that is only begun leaves a fault on v.
void print_power_via_mdi(dissect_context *ctx, cursor &v)
{
    unsigned support = v.u8();
    unsigned pair = v.u8();
    unsigned klass = v.u8();
    if (!v.ok())
        return;
    PRINT("%sport class %s, PSE MDI power [%s] (0x%02x), PSE power pair %s (%u), power class ", indent1,
          support & 1 ? "PSE" : "PD", flag_names(mdi_power_flag_names, "none", support & 0x0e), support,
          value_name(pse_pair_names, "Unknown", pair), pair);
    // The field holds the power class plus one, so 1 to 5 stand for classes 0 to 4. Both numbers
    // are printed: a field of 4 shows as "3 (4)".
    if (klass >= 1 && klass <= 5)
        PRINT("%u (%u)", klass - 1, klass);
    else
        PRINT("Unknown (%u)", klass);
    if (v.empty())
        return;
    // 802.3at: type, source and priority, requested and allocated power.
    unsigned tsp = v.u8();
    unsigned requested = v.be16();
    unsigned allocated = v.be16();
    if (!v.ok())
        return;
    // The byte packs type in bits 7-6, source in bits 5-4 and priority in bits 1-0. 0x51 gives
    // type 1 (type 2 PD), source 1 and priority 1; as bit 0 of the type marks a PD, source 1 is
    // named "PSE" and not "primary".
    unsigned type = tsp >> 6;
    unsigned source = (tsp >> 4) & 3;
    PRINT("%spower %s (%u), source %s (%u), priority %s (%u)", indent1,
          value_name(dot3_power_type_names, "Unknown", type), type,
          value_name(type & 1 ? pd_source_names : pse_source_names, "Unknown", source), source,
          value_name(power_priority_names, "Unknown", tsp & 3), tsp & 3);
    print_watts(ctx, ", requested ", requested);
    print_watts(ctx, ", allocated ", allocated);
    if (v.empty())
        return;
    // 802.3bt: per-mode powers, power status, system setup, the maximum
    // available power, autoclass and power down.
    unsigned req_a = v.be16();
    unsigned req_b = v.be16();
    unsigned alloc_a = v.be16();
    unsigned alloc_b = v.be16();
    unsigned status = v.be16();
    unsigned setup = v.u8();
    unsigned maximum = v.be16();
    unsigned autoclass = v.u8();
    uint32_t power_down = v.be24();
    if (!v.ok())
        return;
    print_watts(ctx, "\n\t  requested A ", req_a);
    print_watts(ctx, ", B ", req_b);
    print_watts(ctx, ", allocated A ", alloc_a);
    print_watts(ctx, ", B ", alloc_b);
    // The 16-bit status word, from the top: 2 bits each for the PSE's and the PD's powering state
    // and for the pairs, 3 bits each for the classes of modes A and B, and 4 bits for the overall
    // class.
    PRINT("%spower status: PSE powering %u, PD powered %u, PSE pairs %u, class A %u, class B %u, class %u",
          indent1, status >> 14, (status >> 12) & 3, (status >> 10) & 3, (status >> 7) & 7, (status >> 4) & 7,
          status & 0x0f);
    PRINT("%ssystem setup: power type %u, PD 4PID %u", indent1, (setup >> 1) & 7, setup & 1);
    print_watts(ctx, ", PSE maximum available ", maximum);
    // The last 3 bytes split unevenly: the upper 6 bits are the power down request and the lower
    // 18 bits its time in seconds.
    PRINT("%sautoclass [%s] (0x%02x), power down request 0x%02x, time %us", indent1,
          flag_names(autoclass_flag_names, "none", autoclass & 7), autoclass, power_down >> 18,
          power_down & 0x3ffff);
}

// Works like print_ieee8021(), on the 802.3 subtypes. The power and aggregation cases have
// printers of their own, the latter shared with 802.1.
void print_ieee8023(dissect_context *ctx, cursor &v, unsigned subtype)
{
    switch (subtype) {
    case 1: {
        unsigned autoneg = v.u8();
        unsigned capability = v.be16();
        unsigned mau = v.be16();
        if (!v.ok())
            return;
        PRINT("%sautonegotiation [%s] (0x%02x)", indent1, flag_names(autoneg_flag_names, "none", autoneg),
              autoneg);
        PRINT("%sPMD autonegotiation capability [%s] (0x%04x)", indent1,
              flag_names(pmd_capability_names, "none", capability), capability);
        PRINT("%sMAU type %s (%u)", indent1, value_name(mau_type_names, "Unknown", mau), mau);
        return;
    }
    case 2:
        print_power_via_mdi(ctx, v);
        return;
    case 3:
        print_aggregation(ctx, v);
        return;
    case 4: {
        unsigned size = v.be16();
        if (v.ok())
            PRINT("%smaximum frame size %u", indent1, size);
        return;
    }
    // Five 16-bit times in microseconds, 10 bytes in all; the last two echo the values received
    // from the link partner. Nothing is printed unless all five are there.
    case 5: {
        unsigned tx = v.be16();
        unsigned rx = v.be16();
        unsigned fallback = v.be16();
        unsigned echo_tx = v.be16();
        unsigned echo_rx = v.be16();
        if (v.ok())
            PRINT("%sTw_sys_tx %uus, Tw_sys_rx %uus, fallback %uus, echo tx %uus, echo rx %uus", indent1, tx, rx,
                  fallback, echo_tx, echo_rx);
        return;
    }
    default:
        print_undecoded(ctx, v, indent1);
        return;
    }
}

// ---------------------------------------------------------------------------
// LLDP-MED (ANSI/TIA-1057)

// A 34-bit (angle) or 30-bit (altitude) two's complement fixed-point value
// with the given fraction bits.
double fixed_point(uint64_t raw, unsigned bits, unsigned fraction)
{
    // The mask drops anything above the field, so the sign test below sees a clean value of the
    // given width.
    int64_t v = int64_t(raw & ((uint64_t(1) << bits) - 1));
    // If the field's top bit is set, subtracting 2^bits gives the negative number it stands for.
    // With 30 bits and 8 fraction bits, 0x3fffff00 becomes -256 and then -256 / 256 = -1.0.
    if (v & (int64_t(1) << (bits - 1)))
        v -= int64_t(1) << bits;
    return double(v) / double(uint64_t(1) << fraction);
}

// The layout is a fixed 16 bytes in which fields cross byte boundaries: latitude in bytes 0-4,
// longitude in 5-9, altitude in 10-14 and the datum in 15.
void print_coordinate_lci(dissect_context *ctx, cursor &v)
{
    const uint8_t *b = v.span(16);
    if (!v.ok())
        return;
    // A coordinate has 34 bits: the low 2 bits of its first byte and the 4 bytes after it. The
    // upper 6 bits of that first byte are the resolution. The cast to 64 bits is needed before the
    // shift by 32.
    uint64_t lat = uint64_t(get_u8(b) & 3) << 32 | get_be32(b + 1);
    uint64_t lon = uint64_t(get_u8(b + 5) & 3) << 32 | get_be32(b + 6);
    unsigned altitude_type = get_u8(b + 10) >> 4;
    // The 6-bit resolution lies across two bytes, 4 bits in the first and 2 in the second: 0x11
    // 0x80 gives altitude type 1 and resolution 1 << 2 | 2 = 6. The other 6 bits of the second
    // byte begin the 30-bit altitude.
    unsigned altitude_res = (get_u8(b + 10) & 0x0f) << 2 | get_u8(b + 11) >> 6;
    uint64_t alt = uint64_t(get_u8(b + 11) & 0x3f) << 24 | get_be24(b + 12);
    unsigned datum = get_u8(b + 15);
    double la = fixed_point(lat, 34, 25);
    double lo = fixed_point(lon, 34, 25);
    // The sign is shown as a hemisphere letter, so the number itself is printed without it; zero
    // counts as N and E.
    PRINT("%slatitude %.6f %c (resolution %u), longitude %.6f %c (resolution %u)", indent2, la < 0 ? -la : la,
          la < 0 ? 'S' : 'N', get_u8(b) >> 2, lo < 0 ? -lo : lo, lo < 0 ? 'W' : 'E', get_u8(b + 5) >> 2);
    PRINT("%saltitude %.2f, type %s (%u), resolution %u, datum %s (%u)", indent2, fixed_point(alt, 30, 8),
          value_name(lci_altitude_type_names, "Unknown", altitude_type), altitude_type, altitude_res,
          value_name(lci_datum_names, "Unknown", datum), datum);
}

void print_civic_lci(dissect_context *ctx, cursor &v)
{
    // This length counts from the "what" byte on, covering the country code and all the elements,
    // and the sub-cursor holds the element loop to it.
    unsigned lci_length = v.u8();
    if (!v.ok())
        return;
    cursor lci = v.sub(lci_length);
    unsigned what = lci.u8();
    const uint8_t *country = lci.span(2);
    if (!lci.ok()) {
        v = lci;
        return;
    }
    PRINT("%swhat %s (%u), country %c%c", indent2, value_name(civic_what_names, "Unknown", what), what,
          get_u8(country) & 0x7f, get_u8(country + 1) & 0x7f);
    // Each element is a type byte, a length byte and its text, until the LCI is used up. An
    // element of length 0 is valid and prints no text. A fault in the header or the text ends the
    // loop, since the next element could not be found.
    while (!lci.empty()) {
        unsigned type = lci.u8();
        unsigned n = lci.u8();
        if (!lci.ok())
            break;
        PRINT("%s%s (%u), length %u: ", indent2, value_name(civic_type_names, "Unknown", type), type, n);
        if (!print_cursor_text(ctx, lci, n))
            break;
    }
    // As with the management address, the fault is handed over by copying the failed cursor;
    // without one, v stays where sub() left it, behind the LCI.
    if (!lci.ok())
        v = lci;
}

// The LLDP-MED counterpart of print_ieee8021(): v stands after the OUI and subtype, and faults are
// left on it for print_lldp().
void print_med(dissect_context *ctx, cursor &v, unsigned subtype)
{
    switch (subtype) {
    case 1: {
        unsigned capabilities = v.be16();
        unsigned device = v.u8();
        if (!v.ok())
            return;
        PRINT("%scapabilities [%s] (0x%04x)", indent1, flag_names(med_capability_names, "none", capabilities),
              capabilities);
        PRINT("%sdevice type %s (%u)", indent1, value_name(med_device_type_names, "Unknown", device), device);
        return;
    }
    case 2: {
        unsigned application = v.u8();
        // The 24-bit word holds, from the top, two flags, one bit that is not shown, a 12-bit
        // VLAN, a 3-bit priority and a 6-bit DSCP. 0x40c96e decodes to tagged, VLAN 100, priority
        // 5 and DSCP 46.
        uint32_t policy = v.be24();
        if (!v.ok())
            return;
        PRINT("%sapplication %s (%u), flags [%s], VLAN %u, priority %u, DSCP %u", indent1,
              value_name(med_application_names, "Unknown", application), application,
              flag_names(med_policy_flag_names, "none", policy & 0xc00000), (policy >> 9) & 0xfff,
              (policy >> 6) & 7, policy & 0x3f);
        return;
    }
    case 3: {
        unsigned format = v.u8();
        if (!v.ok())
            return;
        PRINT("%sformat %s (%u)", indent1, value_name(med_location_format_names, "Unknown", format), format);
        if (format == 1) {
            print_coordinate_lci(ctx, v);
        } else if (format == 2) {
            print_civic_lci(ctx, v);
        } else if (format == 3) {
            // The ELIN has no length of its own, so its digits are whatever remains of the TLV.
            PRINT(": ");
            print_cursor_text_rest(ctx, v);
        } else {
            print_undecoded(ctx, v, indent2);
        }
        return;
    }
    case 4: {
        unsigned b = v.u8();
        unsigned value = v.be16();
        if (!v.ok())
            return;
        // Type and source sit in the same bits as in the 802.3 power TLV, but the priority takes
        // all 4 low bits. Only type 1 is a PD here, so the choice of source table compares with 1
        // instead of testing a bit.
        unsigned type = b >> 6;
        unsigned source = (b >> 4) & 3;
        PRINT("%spower type %s (%u), source %s (%u), priority %s (%u)", indent1,
              value_name(med_power_type_names, "Unknown", type), type,
              value_name(type == 1 ? pd_source_names : pse_source_names, "Unknown", source), source,
              value_name(power_priority_names, "Unknown", b & 0x0f), b & 0x0f);
        print_watts(ctx, ", value ", value);
        return;
    }
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
        // The inventory values are plain text with no inner structure or length, so the whole rest
        // of the TLV is printed on a line of its own.
        PRINT("%s", indent1);
        print_cursor_text_rest(ctx, v);
        return;
    default:
        print_undecoded(ctx, v, indent1);
        return;
    }
}

void print_organization_tlv(dissect_context *ctx, cursor &v)
{
    uint32_t oui = v.be24();
    unsigned subtype = v.u8();
    if (!v.ok())
        return;
    // The local table is asked first, with a lookup that can report a miss, so that its short
    // names win for the three decoded OUIs; the general vendor table supplies the rest.
    const char *org = value_name_or_null(lldp_oui_names, oui);
    if (org == nullptr)
        org = value_name(oui_names, "Unknown", oui);
    // A null table marks an OUI whose subtypes are not known. The subtype is then printed as a
    // bare number and the value goes to print_undecoded().
    const value_name_table *subtypes = oui == oui_ieee_8021   ? ieee8021_subtype_names
                                       : oui == oui_ieee_8023 ? ieee8023_subtype_names
                                       : oui == oui_tia_med   ? med_subtype_names
                                                              : nullptr;
    PRINT(": OUI %s (0x%06x), subtype ", org, oui);
    if (subtypes != nullptr)
        PRINT("%s (%u)", value_name(subtypes, "Unknown", subtype), subtype);
    else
        PRINT("%u", subtype);
    if (oui == oui_ieee_8021)
        print_ieee8021(ctx, v, subtype);
    else if (oui == oui_ieee_8023)
        print_ieee8023(ctx, v, subtype);
    else if (oui == oui_tia_med)
        print_med(ctx, v, subtype);
    else
        print_undecoded(ctx, v, indent1);
}

// One TLV's value with -v, after its header line.
void print_tlv_value(dissect_context *ctx, cursor &v, unsigned type)
{
    // v covers this one value, so no case can read into the next TLV. The cases report no faults
    // themselves: print_lldp() examines v afterwards. An End TLV lands in the default case, which
    // prints nothing for an empty value.
    switch (type) {
    case tlv_chassis_id:
    case tlv_port_id:
        print_id_tlv(ctx, v, type == tlv_chassis_id);
        return;
    case tlv_ttl: {
        unsigned ttl = v.be16();
        if (v.ok())
            PRINT(": TTL %us", ttl);
        return;
    }
    case tlv_port_description:
    case tlv_system_name:
    case tlv_system_description:
        PRINT(": ");
        print_cursor_text_rest(ctx, v);
        return;
    case tlv_capabilities:
        print_capabilities_tlv(ctx, v);
        return;
    case tlv_management_address:
        print_management_address_tlv(ctx, v);
        return;
    case tlv_organization:
        print_organization_tlv(ctx, v);
        return;
    default:
        print_undecoded(ctx, v, indent1);
        return;
    }
}

// The summary: chassis, port and TTL from the leading TLVs.  Returns false
// when the capture ended inside them.
bool print_summary(dissect_context *ctx, cursor c)
{
    while (!c.empty()) {
        tlv_header h = read_tlv_header(c);
        if (!c.ok())
            return false;
        if (h.type == tlv_end)
            return true;
        // Taking the value as a sub-cursor also moves c on to the next TLV, so the early continue
        // statements below do not lose the place in the list.
        cursor v = c.sub(h.length);
        if (h.type == tlv_chassis_id || h.type == tlv_port_id) {
            unsigned subtype = v.u8();
            if (!v.ok()) {
                // A missing subtype byte has two causes. If it was not captured, the summary is
                // incomplete; if the TLV is declared empty, the id is passed over and the next TLV
                // is tried.
                if (v.truncated())
                    return false;
                continue;
            }
            // The id must be captured as a whole before its label is printed, otherwise the
            // one-line summary could show part of an id as if it were complete.
            if (!v.has(v.declared_left()))
                return false;
            if (v.empty())
                continue;
            PRINT(h.type == tlv_chassis_id ? ", chassis " : ", port ");
            print_id_value(ctx, v, h.type == tlv_chassis_id ? chassis_id_form(subtype) : port_id_form(subtype));
        } else if (h.type == tlv_ttl) {
            unsigned ttl = v.be16();
            // Truncation makes the summary incomplete. A TTL declared too short is just left out,
            // and the summary still counts as whole.
            if (v.truncated())
                return false;
            if (v.ok())
                PRINT(", ttl %us", ttl);
            return true;
        } else {
            // Chassis, port and TTL lead the list, so the first TLV of another type ends the
            // search; later ids are not looked for.
            return true;
        }
    }
    return true;
}

} // namespace

void print_lldp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    PRINT("LLDP");
    // The summary gets a copy of the cursor, so c still stands at the first TLV and the loop for
    // -v can walk the whole list again.
    bool whole = print_summary(ctx, c);
    PRINT(", length %u", length);
    // Without -v the output ends with the summary line, and this is the one place where its result
    // is used. With -v the loop checks for truncation on its own, so the marker is not printed
    // twice.
    if (ctx->verbose == 0) {
        if (!whole)
            PRINT(" [|LLDP]");
        return;
    }
    while (!c.empty()) {
        tlv_header h = read_tlv_header(c);
        if (print_truncated(ctx, c, "LLDP"))
            return;
        PRINT("\n\t%s (%u), length %u", value_name(lldp_tlv_names, "Unknown", h.type), h.type, h.length);
        cursor v = c.sub(h.length);
        // A value longer than the rest of the LLDPDU faults the outer cursor. There is then no
        // position for a next TLV, so the walk stops, unlike for a fault inside a value further
        // down.
        if (c.bad_length()) {
            PRINT(" [bad length %u]", h.length);
            return;
        }
        print_tlv_value(ctx, v, h.type);
        // Truncation ends the packet: everything after the missing bytes is missing too.
        if (v.truncated()) {
            print_truncated(ctx, v, "LLDP");
            return;
        }
        // A bad length inside the value harms this TLV alone. c already stands behind it, so the
        // loop goes on with the next one after naming the declared length.
        if (v.bad_length()) {
            PRINT(" [bad length %u]", h.length);
        } else if (!v.empty()) {
            // The printer left bytes unread, as with a TTL value of 4 bytes of which it takes 2.
            // They are dumped with -vv and skipped otherwise, and the dump can itself run into the
            // end of the capture.
            print_undecoded(ctx, v, indent1);
            if (print_truncated(ctx, v, "LLDP"))
                return;
        }
        // Bytes behind the End TLV, such as Ethernet padding, do not belong to the list and must
        // not be read as further TLVs.
        if (h.type == tlv_end)
            return;
    }
}
