// IEEE 802.11 wireless LAN frames (IEEE Std 802.11, mesh control of
// 802.11s) and the capture headers in front of them.
//
// MAC header, little-endian: frame control (2: version, type, subtype,
// flags), duration (2), address 1-3 (6 each), sequence control (2),
// address 4 (6) with both DS bits, QoS control (2) in QoS data frames, the
// 802.11s mesh control after it (with -H).  Management bodies are fixed
// fields and information elements (id, length, data); control frames are
// read from the start of the frame; data bodies go to the LLC printer.
// Radio headers decoded here (radiotap.cpp): radiotap, Prism (144 bytes)
// and AVS.
#include "printers/link/ieee80211.h"

#include "dissect/compose.h"
#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/printers.h"

namespace {

// Turns one wireless frame into text. print_ieee80211 drives the work: it takes off the FCS, reads
// type, subtype and flags from the frame control word, settles the header length, prints the
// header and then hands the rest to the management, control or data path. Management printers
// whose bodies carry elements collect them with parse_mgmt_elements first, and unprotected data
// goes on to print_llc with the addresses found in the header. The shared state is the
// dissect_context: link_header decides whether addresses appear in the header text or the body
// text, and snapend bounds what may be read. Body printers report truncation by returning 0 or
// false, and their caller prints the marker.
constexpr const char trunc_marker[] = "[|802.11]";

// The word is read low byte first, so a beacon starting 80 00 gives 0x0080: type (0x80 >> 2) & 3 =
// 0 and subtype 8.
constexpr unsigned fc_type(uint16_t fc) { return (fc >> 2) & 3; }
constexpr unsigned fc_subtype(uint16_t fc) { return (fc >> 4) & 0xf; }

enum : unsigned { type_mgmt = 0, type_ctrl = 1, type_data = 2 };

enum : uint16_t {
    fc_to_ds = 0x0100,
    fc_from_ds = 0x0200,
    fc_more_frag = 0x0400,
    fc_retry = 0x0800,
    fc_pwr_mgmt = 0x1000,
    fc_more_data = 0x2000,
    fc_protected = 0x4000,
    fc_order = 0x8000,
    // These four bits lie inside the subtype field and act as flags in data frames alone. A beacon
    // (0x0080) has the fc_qos bit set too, so the type must be tested before any of them.
    fc_cf_ack = 0x0010,
    fc_cf_poll = 0x0020,
    fc_no_data = 0x0040,
    fc_qos = 0x0080,
};

enum : unsigned {
    ctrl_bar = 8,
    ctrl_ba = 9,
    ctrl_ps_poll = 10,
    ctrl_rts = 11,
    ctrl_cts = 12,
    ctrl_ack = 13,
    ctrl_cf_end = 14,
    ctrl_cf_end_ack = 15,
};

// Bits of the capability word, which opens an association response but comes last, at byte 10, in
// the fixed part of a beacon.
constexpr uint16_t cap_ess = 0x0001;
constexpr uint16_t cap_privacy = 0x0010;

// Subtype 0 is a real entry, so the closing row differs from it by its null name alone.
constexpr value_name_table ieee80211_mgmt_subtype_names[] = {
    {0, "Assoc Request"},     {1, "Assoc Response"},   {2, "ReAssoc Request"}, {3, "ReAssoc Response"},
    {4, "Probe Request"},     {5, "Probe Response"},   {8, "Beacon"},          {9, "ATIM"},
    {10, "Disassociation"},   {11, "Authentication"},  {12, "DeAuthentication"}, {13, "Action"},
    {0, nullptr},
};

constexpr value_name_table ieee80211_ctrl_subtype_names[] = {
    {7, "Control Wrapper"}, {8, "BAR"},           {9, "BA"},            {10, "Power Save-Poll"},
    {11, "Request-To-Send"}, {12, "Clear-To-Send"}, {13, "Acknowledgment"}, {14, "CF-End"},
    {15, "CF-End+CF-Ack"},  {0, nullptr},
};

// Indexed by the algorithm number; print_auth holds the matching bound of 3 as a literal, so the
// two must change together.
constexpr const char *ieee80211_auth_alg_names[] = {"Open System", "Shared Key", "EAP"};

// Indexed directly by reason code, so the Reserved entries are placeholders that keep later codes
// in position. Some texts are two adjacent literals joined into one entry: a comma between them
// would shift all codes after it.
constexpr const char *ieee80211_reason_texts[] = {
    "Reserved",
    "Unspecified reason",
    "Previous authentication no longer valid",
    "Deauthenticated because sending station is leaving (or has left) IBSS or ESS",
    "Disassociated due to inactivity",
    "Disassociated because AP is unable to handle all currently  associated stations",
    "Class 2 frame received from nonauthenticated station",
    "Class 3 frame received from nonassociated station",
    "Disassociated because sending station is leaving (or has left) BSS",
    "Station requesting (re)association is not authenticated with responding station",
    "Disassociated because the information in the Power Capability element is unacceptable",
    "Disassociated because the information in the SupportedChannels element is unacceptable",
    "Invalid Information Element",
    "Reserved",
    "Michael MIC failure",
    "4-Way Handshake timeout",
    "Group key update timeout",
    "Information element in 4-Way Handshake different from (Re)AssociationRequest/Probe Response/Beacon",
    "Group Cipher is not valid",
    "AKMP is not valid",
    "Unsupported RSN IE version",
    "Invalid RSN IE Capabilities",
    "IEEE 802.1X Authentication failed",
    "Cipher suite is rejected per security policy",
    "Reserved",
    "Reserved",
    "Reserved",
    "Reserved",
    "Reserved",
    "Reserved",
    "TS deleted because QoS AP lacks sufficient bandwidth for this QoS STA due to a change in BSS service "
    "characteristics or operational mode (e.g. an HT BSS change from 40 MHz channel to 20 MHz channel)",
    "Disassociated for unspecified, QoS-related reason",
    "Disassociated because QoS AP lacks sufficient bandwidth for this QoS STA",
    "Disassociated because of excessive number of frames that need to be acknowledged, but are not "
    "acknowledged for AP transmissions and/or poor channel conditions",
    "Disassociated because STA is transmitting outside the limits of its TXOPs",
    "Requested from peer STA as the STA is leaving the BSS (or resetting)",
    "Requested from peer STA as it does not want to use the mechanism",
    "Requested from peer STA as the STA received frames using the mechanism for which a set up is required",
    "Requested from peer STA due to time out",
    "Reserved",
    "Reserved",
    "Reserved",
    "Reserved",
    "Reserved",
    "Peer STA does not support the requested cipher suite",
    "Association denied due to requesting STA not supporting HT features",
};
// Ties the table to the literal 46 in reason_text; a lost or extra comma above changes the count
// and stops the build.
static_assert(sizeof ieee80211_reason_texts / sizeof ieee80211_reason_texts[0] == 46);

constexpr const char *ieee80211_status_texts[] = {
    "Successful",
    "Unspecified failure",
    "Reserved",
    "Reserved",
    "Reserved",
    "Reserved",
    "Reserved",
    "Reserved",
    "Reserved",
    "Reserved",
    "Cannot Support all requested capabilities in the Capability Information field",
    "Reassociation denied due to inability to confirm that association exists",
    "Association denied due to reason outside the scope of the standard",
    "Responding station does not support the specified authentication algorithm ",
    "Received an Authentication frame with authentication transaction sequence number out of expected sequence",
    "Authentication rejected because of challenge failure",
    "Authentication rejected due to timeout waiting for next frame in sequence",
    "Association denied because AP is unable to handle additionalassociated stations",
    "Association denied due to requesting station not supporting all of the data rates in BSSBasicRateSet "
    "parameter",
    "Association denied due to requesting station not supporting short preamble operation",
    "Association denied due to requesting station not supporting PBCC encoding",
    "Association denied due to requesting station not supporting channel agility",
    "Association request rejected because Spectrum Management capability is required",
    "Association request rejected because the information in the Power Capability element is unacceptable",
    "Association request rejected because the information in the Supported Channels element is unacceptable",
    "Association denied due to requesting station not supporting short slot operation",
    "Association denied due to requesting station not supporting DSSS-OFDM operation",
    "Association denied because the requested STA does not support HT features",
    "Reserved",
    "Association denied because the requested STA does not support the PCO transition time required by the AP",
    "Reserved",
    "Reserved",
    "Unspecified, QoS-related failure",
    "Association denied due to QAP having insufficient bandwidth to handle another QSTA",
    "Association denied due to excessive frame loss rates and/or poor conditions on current operating channel",
    "Association (with QBSS) denied due to requesting station not supporting the QoS facility",
    "Association denied due to requesting station not supporting Block Ack",
    "The request has been declined",
    "The request has not been successful as one or more parameters have invalid values",
    "The TS has not been created because the request cannot be honored. Try again with the suggested changes "
    "to the TSPEC",
    "Invalid Information Element",
    "Group Cipher is not valid",
    "Pairwise Cipher is not valid",
    "AKMP is not valid",
    "Unsupported RSN IE version",
    "Invalid RSN IE Capabilities",
    "Cipher suite is rejected per security policy",
    "The TS has not been created. However, the HC may be capable of creating a TS, in response to a request, "
    "after the time indicated in the TS Delay element",
    "Direct Link is not allowed in the BSS by policy",
    "Destination STA is not present within this QBSS.",
    "The Destination STA is not a QSTA.",
};
// The same guard for the literal 51 in status_text.
static_assert(sizeof ieee80211_status_texts / sizeof ieee80211_status_texts[0] == 51);

// Action frame categories whose actions have names.
constexpr const char *ba_action_names[] = {"ADDBA Request", "ADDBA Response", "DELBA"};
constexpr const char *ht_action_names[] = {"TxChWidth", "MIMOPwrSave"};
constexpr const char *mesh_action_names[] = {
    "MeshLink",           "HWMP",
    "Gate Announcement",  "Congestion Control",
    "MCCA Setup Request", "MCCA Setup Reply",
    "MCCA Advertisement Request", "MCCA Advertisement",
    "MCCA Teardown",      "TBTT Adjustment Request",
    "TBTT Adjustment Response",
};
constexpr const char *multihop_action_names[] = {"Proxy Update", "Proxy Update Confirmation"};
// Action 0 has no name. The null keeps the other names at their own numbers, and print_action
// tests for it and prints Act#0 instead.
constexpr const char *selfprot_action_names[] = {
    nullptr, "Peering Open", "Peering Confirm", "Peering Close", "Group Key Inform", "Group Key Acknowledge",
};

// One category whose actions print by name: the prefix goes out first, then names[action] when
// action is below count and the entry is not null, otherwise the number.
struct action_category {
    uint8_t category;
    const char *prefix;
    const char *const *names;
    unsigned count;
};

// The counts are written by hand and are the sole bound on the name lookup, so adding a name to an
// array means raising its count here.
constexpr action_category action_categories[] = {
    {3, "BA ", ba_action_names, 3},
    {7, "HT ", ht_action_names, 2},
    {13, "MeshAction ", mesh_action_names, 11},
    {14, "MultiohopAction ", multihop_action_names, 2},
    {15, "SelfprotectAction ", selfprot_action_names, 6},
};

// Codes come straight from the packet and may be as high as 65535; from 46 up they share the text
// of the reserved entries.
const char *reason_text(unsigned code)
{
    return code < 46 ? ieee80211_reason_texts[code] : "Reserved";
}

const char *status_text(unsigned code)
{
    return code < 51 ? ieee80211_status_texts[code] : "n/a";
}

// Length of the MAC header before padding and mesh control. Data frames have 24 bytes, 30 when
// both DS bits are set because of address 4, and 2 more with QoS: 0x0388 is QoS data with both
// bits, so 32. A result of 0 means that no length is known, and the caller's length check then
// proves nothing about the captured bytes.
unsigned ieee80211_header_length(uint16_t fc)
{
    switch (fc_type(fc)) {
    case type_mgmt:
        return 24;
    case type_ctrl:
        switch (fc_subtype(fc)) {
        case ctrl_bar:
            return 20;
        case ctrl_ps_poll:
        case ctrl_rts:
        case ctrl_cf_end:
        case ctrl_cf_end_ack:
            return 16;
        case ctrl_cts:
        case ctrl_ack:
            return 10;
        default:
            return 0; // block ack, control wrapper and reserved subtypes
        }
    case type_data: {
        unsigned n = (fc & fc_to_ds) && (fc & fc_from_ds) ? 30 : 24;
        return (fc & fc_qos) ? n + 2 : n;
    }
    default:
        return 0;
    }
}

// The caller must have checked that 6 bytes are captured at addr. One PRINT may hold four results
// of this function, so the returned strings have to stay valid side by side.
const char *mac(dissect_context *ctx, const uint8_t *addr)
{
    return mac48_to_name(ctx, get_span(addr, 6));
}

// "Data IV:..." of a WEP-protected body; false when the IV was not captured.
bool print_wep_iv(dissect_context *ctx, const uint8_t *p)
{
    if (!bytes_available(ctx, p, 4))
        return false;
    // The low 24 bits are the IV, the next 6 the pad and the top 2 the key number. Bytes 01 02 03
    // 40 read as 0x40030201 and print IV 30201, Pad 0, KeyID 1.
    const uint32_t iv = get_le32(p);
    PRINT("Data IV:%3x Pad %x KeyID %x", iv & 0xffffff, (iv >> 24) & 0x3f, iv >> 30);
    return true;
}

// ---- information elements ----------------------------------------------

enum : uint8_t {
    element_ssid = 0,
    element_rates = 1,
    element_ds = 3,
    element_cf = 4,
    element_tim = 5,
    element_challenge = 16,
};

// Prints what parse_mgmt_elements managed to record, which may be part of the list when the body
// was cut short. An SSID that is present but empty still prints as a pair of parentheses.
void print_ssid_and_rates(dissect_context *ctx, const mgmt_elements &e, bool rates)
{
    if (e.ssid_present) {
        PRINT(" (");
        print_nul_string(ctx, e.ssid, e.ssid + e.ssid_length);
        PRINT(")");
    }
    if (rates && e.rates_present) {
        // Each rate as "%2.1f" of its 500 kb/s units, composed in one run.
        composer c(ctx);
        // rates_present is set for a non-empty element alone, so the first pass always runs and
        // the opening bracket matches the closing one. Rates 82 0b print as [1.0* 5.5 Mbit]: the
        // low 7 bits count half megabits and the top bit adds the star.
        for (unsigned i = 0; i < e.rate_count; ++i) {
            if (i == 0)
                compose_literal(c, " [");
            else
                compose_literal(c, " ");
            // Room is requested before write_halves, which writes at c.d directly and returns the
            // new end.
            compose_room(c, 13);
            c.d = write_halves(c.d, e.rates[i] & 0x7fu);
            if ((e.rates[i] & 0x80) != 0)
                compose_literal(c, "*");
        }
        compose_literal(c, " Mbit]");
    }
}

// ---- management bodies ---------------------------------------------------

struct mgmt_body {
    const uint8_t *header;
    const uint8_t *p;
    unsigned length;
};

// Both tests are needed: the first rejects a frame that is really too short, the second one whose
// capture stopped early. After it succeeds, n bytes at p may be read and length - n cannot wrap.
bool fixed_fields(dissect_context *ctx, const mgmt_body &b, unsigned n)
{
    return b.length >= n && bytes_available(ctx, b.p, n);
}

int print_assoc_request(dissect_context *ctx, const mgmt_body &b)
{
    if (!fixed_fields(ctx, b, 4))
        return 0;
    mgmt_elements e;
    // The elements start after the 4 fixed bytes. A parse that fails midway still leaves usable
    // fields in e, so they are printed before the result makes print_mgmt_frame add the marker.
    int ok = parse_mgmt_elements(ctx, &e, b.p, 4, b.length - 4);
    print_ssid_and_rates(ctx, e, true);
    return ok;
}

// Serves reassociation responses as well. The elements are parsed for their result, which tells
// whether the list was whole; nothing from e is printed.
int print_assoc_response(dissect_context *ctx, const mgmt_body &b)
{
    if (!fixed_fields(ctx, b, 6))
        return 0;
    const uint16_t capability = get_le16(b.p);
    const uint16_t status = get_le16(b.p + 2);
    const uint16_t aid = get_le16(b.p + 4);
    mgmt_elements e;
    int ok = parse_mgmt_elements(ctx, &e, b.p, 6, b.length - 6);
    // The mask drops the two top bits of the field: 0xc001 prints as AID(1).
    PRINT(" AID(%x) :%s: %s", aid & 0x3fff, (capability & cap_privacy) ? " PRIVACY " : "", status_text(status));
    return ok;
}

// The fixed part is 10 bytes because a 6-byte AP address follows the first 4; it is printed after
// the SSID, and the rates are left out.
int print_reassoc_request(dissect_context *ctx, const mgmt_body &b)
{
    if (!fixed_fields(ctx, b, 10))
        return 0;
    mgmt_elements e;
    int ok = parse_mgmt_elements(ctx, &e, b.p, 10, b.length - 10);
    print_ssid_and_rates(ctx, e, false);
    PRINT(" AP : %s", mac(ctx, b.p + 4));
    return ok;
}

// There is no fixed part, so elements are read from offset 0 and an empty body counts as complete.
int print_probe_request(dissect_context *ctx, const mgmt_body &b)
{
    mgmt_elements e;
    int ok = parse_mgmt_elements(ctx, &e, b.p, 0, b.length);
    print_ssid_and_rates(ctx, e, true);
    return ok;
}

// Probe response and beacon: timestamp, interval, capability, elements.
int print_probe_response_or_beacon(dissect_context *ctx, const mgmt_body &b, bool beacon)
{
    if (!fixed_fields(ctx, b, 12))
        return 0;
    // The 12 fixed bytes are 8 of timestamp, 2 of interval and 2 of capability, which puts the
    // capability at byte 10.
    const uint16_t capability = get_le16(b.p + 10);
    mgmt_elements e;
    int ok = parse_mgmt_elements(ctx, &e, b.p, 12, b.length - 12);
    print_ssid_and_rates(ctx, e, true);
    if (beacon)
        PRINT(" %s", (capability & cap_ess) ? "ESS" : "IBSS");
    if (e.ds_present)
        PRINT(" CH: %u", e.ds_channel);
    PRINT("%s", (capability & cap_privacy) ? ", PRIVACY" : "");
    return ok;
}

int print_disassoc(dissect_context *ctx, const mgmt_body &b)
{
    if (!fixed_fields(ctx, b, 2))
        return 0;
    PRINT(": %s", reason_text(get_le16(b.p)));
    return 1;
}

int print_deauth(dissect_context *ctx, const mgmt_body &b)
{
    if (!fixed_fields(ctx, b, 2))
        return 0;
    const char *reason = reason_text(get_le16(b.p));
    // With link_header set, print_ieee80211 has already printed the address at header + 10 as SA,
    // so it is added here just when that header text was left out.
    if (ctx->link_header)
        PRINT(": %s", reason);
    else
        PRINT(" (%s): %s", mac(ctx, b.header + 10), reason);
    return 1;
}

int print_auth(dissect_context *ctx, const mgmt_body &b)
{
    // Three bytes are enough to choose the path. An Open System exchange opens with 00 00 01,
    // whose sequence number in the third byte keeps it out of the branch below.
    if (!bytes_available(ctx, b.p, 3))
        return 0;
    if (get_u8(b.p) == 0 && get_u8(b.p + 1) == 0 && get_u8(b.p + 2) == 0) {
        // The encrypted third frame of a shared-key exchange.
        PRINT("Authentication (Shared-Key)-3 ");
        return print_wep_iv(ctx, b.p) ? 1 : 0;
    }
    if (!fixed_fields(ctx, b, 6))
        return 0;
    const uint16_t algorithm = get_le16(b.p);
    const uint16_t transaction = get_le16(b.p + 2);
    const uint16_t status = get_le16(b.p + 4);
    mgmt_elements e;
    int ok = parse_mgmt_elements(ctx, &e, b.p, 6, b.length - 6);
    const char *status_part = (transaction % 2) ? status_text(status) : "";
    if (algorithm == 1 && (transaction == 2 || transaction == 3))
        PRINT(" (%s)-%x [Challenge Text] %s", "Shared Key", transaction, status_part);
    else
        PRINT(" (%s)-%x: %s", algorithm < 3 ? ieee80211_auth_alg_names[algorithm] : "Reserved", transaction,
              status_part);
    return ok;
}

// Reads a category byte and an action byte. Four categories print a bare number from the switch,
// those in action_categories print names, and the rest fall through to the Reserved text. Bytes
// after these two are not looked at, so success does not mean that the whole body was captured.
int print_action(dissect_context *ctx, const mgmt_body &b)
{
    if (!fixed_fields(ctx, b, 2))
        return 0;
    if (ctx->link_header)
        PRINT(": ");
    else
        PRINT(" (%s): ", mac(ctx, b.header + 10));
    const uint8_t category = get_u8(b.p);
    const uint8_t action = get_u8(b.p + 1);
    switch (category) {
    case 0:
        PRINT("Spectrum Management Act#%d", action);
        return 1;
    case 1:
        PRINT("QoS Act#%d", action);
        return 1;
    case 2:
        PRINT("DLS Act#%d", action);
        return 1;
    case 127:
        PRINT("Vendor Act#%d", action);
        return 1;
    default:
        break;
    }
    for (const action_category &row : action_categories) {
        if (row.category != category)
            continue;
        PRINT("%s", row.prefix);
        // The bound is tested before the entry is read, since action can be up to 255.
        if (action < row.count && row.names[action] != nullptr)
            PRINT("%s", row.names[action]);
        else
            PRINT("Act#%d", action);
        return 1;
    }
    PRINT("Reserved(%d) Act#%d", category, action);
    return 1;
}

void print_mgmt_frame(dissect_context *ctx, uint16_t fc, const mgmt_body &b)
{
    const unsigned subtype = fc_subtype(fc);
    PRINT("%s", value_name(ieee80211_mgmt_subtype_names, "Unhandled Management subtype(%x)", subtype));
    int ok;
    switch (subtype) {
    case 0: ok = print_assoc_request(ctx, b); break;
    case 1:
    case 3: ok = print_assoc_response(ctx, b); break;
    case 2: ok = print_reassoc_request(ctx, b); break;
    case 4: ok = print_probe_request(ctx, b); break;
    case 5: ok = print_probe_response_or_beacon(ctx, b, false); break;
    case 8: ok = print_probe_response_or_beacon(ctx, b, true); break;
    case 10: ok = print_disassoc(ctx, b); break;
    case 11: ok = print_auth(ctx, b); break;
    case 12: ok = print_deauth(ctx, b); break;
    case 13: ok = print_action(ctx, b); break;
    // ATIM and the unnamed subtypes have no body printer. Returning here also keeps ok from being
    // read without a value.
    default: return;
    }
    if (!ok)
        PRINT("%s", trunc_marker);
}

// ---- control bodies (read from the start of the frame) -------------------

bool print_ctrl_body(dissect_context *ctx, unsigned subtype, const uint8_t *p)
{
    switch (subtype) {
    case ctrl_bar:
        if (!bytes_available(ctx, p, 20))
            return false;
        if (!ctx->link_header)
            PRINT(" RA:%s TA:%s CTL(%x) SEQ(%u) ", mac(ctx, p + 4), mac(ctx, p + 10), get_le16(p + 16),
                  get_le16(p + 18));
        return true;
    case ctrl_ba:
    case ctrl_cts:
    case ctrl_ack:
        if (!bytes_available(ctx, p, 10))
            return false;
        if (!ctx->link_header)
            PRINT(" RA:%s ", mac(ctx, p + 4));
        return true;
    case ctrl_ps_poll:
        if (!bytes_available(ctx, p, 16))
            return false;
        // Bytes 2 and 3 hold the AID in this subtype, where other frames have the duration;
        // print_ieee80211 skips its duration text for it for the same reason. It is printed with
        // or without link_header.
        PRINT(" AID(%x)", get_le16(p + 2));
        return true;
    case ctrl_rts:
        if (!bytes_available(ctx, p, 16))
            return false;
        if (!ctx->link_header)
            PRINT(" TA:%s ", mac(ctx, p + 10));
        return true;
    // The caller passes subtypes from 8 to 15, so the two CF-End values are all that reach this
    // case.
    default: // CF-End, CF-End+CF-Ack
        if (!bytes_available(ctx, p, 16))
            return false;
        if (!ctx->link_header)
            PRINT(" RA:%s ", mac(ctx, p + 4));
        return true;
    }
}

// ---- header ----------------------------------------------------------------

void print_mesh_control(dissect_context *ctx, const uint8_t *m)
{
    const unsigned mode = get_u8(m) & 3;
    PRINT("MeshData (AE %d TTL %u seq %u", mode, get_u8(m + 1), get_le32(m + 2));
    if (mode >= 1)
        PRINT(" A4:%s", mac(ctx, m + 6));
    if (mode >= 2)
        PRINT(" A5:%s", mac(ctx, m + 12));
    if (mode >= 3)
        PRINT(" A6:%s", mac(ctx, m + 18));
    PRINT(") ");
}

// Stores the source and destination for print_llc whether or not link_header asks for the text.
// Which address plays which role depends on the two DS bits.
void print_data_header(dissect_context *ctx, uint16_t fc, const uint8_t *p, const uint8_t **src,
                       const uint8_t **dst)
{
    if (fc & (fc_cf_ack | fc_cf_poll | fc_qos)) {
        PRINT("CF ");
        if ((fc & fc_cf_ack) && (fc & fc_cf_poll))
            PRINT("Ack/Poll");
        else if (fc & fc_cf_ack)
            PRINT("Ack");
        else if (fc & fc_cf_poll)
            PRINT("Poll");
        if (fc & fc_qos)
            PRINT("+QoS");
        PRINT(" ");
    }
    // Address 4 lies within the checked header just when both DS bits are set, so a4 may be read
    // in the last branch alone; elsewhere those bytes belong to what follows.
    const uint8_t *a1 = p + 4, *a2 = p + 10, *a3 = p + 16, *a4 = p + 24;
    const bool to_ds = fc & fc_to_ds, from_ds = fc & fc_from_ds;
    if (!to_ds && !from_ds) {
        *src = a2, *dst = a1;
        if (ctx->link_header)
            PRINT("DA:%s SA:%s BSSID:%s ", mac(ctx, a1), mac(ctx, a2), mac(ctx, a3));
    } else if (!to_ds) {
        *src = a3, *dst = a1;
        if (ctx->link_header)
            PRINT("DA:%s BSSID:%s SA:%s ", mac(ctx, a1), mac(ctx, a2), mac(ctx, a3));
    } else if (!from_ds) {
        *src = a2, *dst = a3;
        if (ctx->link_header)
            PRINT("BSSID:%s SA:%s DA:%s ", mac(ctx, a1), mac(ctx, a2), mac(ctx, a3));
    } else {
        *src = a4, *dst = a3;
        if (ctx->link_header)
            PRINT("RA:%s TA:%s DA:%s SA:%s ", mac(ctx, a1), mac(ctx, a2), mac(ctx, a3), mac(ctx, a4));
    }
}

// Subtypes with a known header length rely on the caller's check of that many bytes: 20 covers the
// block ack request up to its sequence field, 16 covers two addresses and 10 covers one.
void print_ctrl_header(dissect_context *ctx, uint16_t fc, const uint8_t *p)
{
    if (!ctx->link_header)
        return;
    // Block ack and the reserved subtypes have no header length of their
    // own: their addresses are printed only when captured.
    switch (fc_subtype(fc)) {
    case ctrl_bar:
        PRINT(" RA:%s TA:%s CTL(%x) SEQ(%u) ", mac(ctx, p + 4), mac(ctx, p + 10), get_le16(p + 16),
              get_le16(p + 18));
        break;
    case ctrl_ba:
        if (bytes_available(ctx, p, 10))
            PRINT("RA:%s ", mac(ctx, p + 4));
        break;
    case ctrl_cts:
    case ctrl_ack:
        PRINT("RA:%s ", mac(ctx, p + 4));
        break;
    case ctrl_ps_poll:
        PRINT("BSSID:%s TA:%s ", mac(ctx, p + 4), mac(ctx, p + 10));
        break;
    case ctrl_rts:
        PRINT("RA:%s TA:%s ", mac(ctx, p + 4), mac(ctx, p + 10));
        break;
    case ctrl_cf_end:
    case ctrl_cf_end_ack:
        PRINT("RA:%s BSSID:%s ", mac(ctx, p + 4), mac(ctx, p + 10));
        break;
    default:
        PRINT("(H) Unknown Ctrl Subtype");
        break;
    }
}

} // namespace

// ---- elements ----------------------------------------------------------------

int parse_mgmt_elements(dissect_context *ctx, mgmt_elements *found, const uint8_t *body, unsigned offset,
                        unsigned length)
{
    *found = mgmt_elements{};
    while (length != 0) {
        const uint8_t *e = body + offset;
        // A single leftover byte cannot hold an id and a length, so it counts as truncation.
        if (length < 2 || !bytes_available(ctx, e, 2))
            return 0;
        const uint8_t id = get_u8(e);
        const unsigned n = get_u8(e + 1);
        if (length < n + 2 || !bytes_available(ctx, e + 2, n))
            return 0;
        const uint8_t *data = e + 2;
        switch (id) {
        case element_ssid:
            if (n > 32)
                return 0;
            if (!found->ssid_present) {
                found->ssid_present = true;
                // The SSID is kept as a pointer into the packet, so found must not be used after
                // that buffer is gone.
                found->ssid = data;
                found->ssid_length = n;
            }
            break;
        case element_rates:
            // The element length can be as high as 255, so it is held to the size of the array
            // before the bytes are stored there.
            if (n > sizeof found->rates)
                return 0;
            // An empty element does not set the flag, which print_ssid_and_rates depends on, and
            // does not stop a later, filled one from being used.
            if (n != 0 && !found->rates_present) {
                found->rates_present = true;
                found->rate_count = n;
                get_bytes(found->rates, data, n);
            }
            break;
        case element_ds:
            // A wrong length makes this element ignored, not the whole list fail.
            if (n == 1 && !found->ds_present) {
                found->ds_present = true;
                found->ds_channel = get_u8(data);
            }
            break;
        case element_cf:
            if (n == 6)
                found->cf_present = true;
            break;
        case element_tim:
            if (n == 255)
                return 0;
            if (n > 3)
                found->tim_present = true;
            break;
        case element_challenge:
            if (n > 253)
                return 0;
            found->challenge_present = true;
            break;
        default:
            break;
        }
        // The test above guarantees length >= n + 2, so the subtraction cannot wrap, and a step of
        // at least 2 makes the loop end.
        offset += n + 2;
        length -= n + 2;
    }
    return 1;
}

// ---- frame -------------------------------------------------------------------

unsigned print_ieee80211(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen, int pad,
                         unsigned fcs_length)
{
    const unsigned caplen_given = caplen;
    if (length < fcs_length) {
        PRINT("%s", trunc_marker);
        return caplen;
    }
    length -= fcs_length;
    // The captured FCS is hidden from every printer that follows.
    snapend_scope without_fcs(ctx, caplen > length ? p + length : ctx->snapend);
    // From here on caplen <= length holds, which the subtractions before the body rely on.
    if (caplen > length)
        caplen = length;
    if (caplen < 2 || !bytes_available(ctx, p, 2)) {
        PRINT("%s", trunc_marker);
        return caplen_given;
    }
    const uint16_t fc = get_le16(p);
    const unsigned type = fc_type(fc);
    unsigned header = ieee80211_header_length(fc);
    if (type == 3)
        PRINT("unknown IEEE802.11 frame type (%d)", type);
    // Rounds up to a multiple of 4 for captures that pad the header: 26 becomes 28. This has to
    // come before the mesh step, which looks for its flags byte right after the padding.
    if (pad)
        header = (header + 3) & ~3u;

    unsigned mesh = 0;
    if (ctx->mesh_80211s && type == type_data && (fc & fc_qos)) {
        if (!bytes_available(ctx, p + header, 1) || caplen <= header) {
            PRINT("%s", trunc_marker);
            return header;
        }
        const uint8_t flags = get_u8(p + header);
        // Mesh control is assumed only when the upper six bits of the byte are clear; otherwise
        // the bytes are left to the body. Flags of 2 give 6 * 3 = 18 bytes.
        if ((flags & ~3u) == 0)
            mesh = 6 * (1 + (flags & 3));
        header += mesh;
    }
    // This one check covers the fixed offsets read by the mesh, management and data header
    // printers below.
    if (caplen < header || !bytes_available(ctx, p, header)) {
        PRINT("%s", trunc_marker);
        return header;
    }

    // Header: -v flags and duration, mesh control, addresses.
    if (ctx->verbose) {
        if (fc & fc_more_data)
            PRINT("More Data ");
        if (fc & fc_more_frag)
            PRINT("More Fragments ");
        if (fc & fc_pwr_mgmt)
            PRINT("Pwr Mgmt ");
        if (fc & fc_retry)
            PRINT("Retry ");
        if (fc & fc_order)
            PRINT("Strictly Ordered ");
        if (fc & fc_protected)
            PRINT("WEP Encrypted ");
        if (!(type == type_ctrl && fc_subtype(fc) == ctrl_ps_poll) && bytes_available(ctx, p + 2, 2))
            PRINT("%dus ", get_le16(p + 2));
    }
    // header already includes the mesh part, so going back by mesh finds its first byte.
    if (mesh != 0)
        print_mesh_control(ctx, p + header - mesh);
    // Control frames leave both null; management frames set them but do not use them further, and
    // data frames pass them to print_llc.
    const uint8_t *src = nullptr, *dst = nullptr;
    switch (type) {
    case type_mgmt:
        src = p + 10, dst = p + 4;
        if (ctx->link_header)
            PRINT("BSSID:%s DA:%s SA:%s ", mac(ctx, p + 16), mac(ctx, p + 4), mac(ctx, p + 10));
        break;
    case type_data:
        print_data_header(ctx, fc, p, &src, &dst);
        break;
    case type_ctrl:
        print_ctrl_header(ctx, fc, p);
        break;
    default:
        PRINT("(header) unknown IEEE802.11 frame type (%d)", type);
        break;
    }

    const uint8_t *body = p + header;
    // Neither value can wrap: caplen >= header was checked above, and length is at least caplen.
    length -= header;
    caplen -= header;
    switch (type) {
    case type_mgmt:
        print_mgmt_frame(ctx, fc, mgmt_body{p, body, length});
        break;
    case type_ctrl: {
        const unsigned subtype = fc_subtype(fc);
        PRINT("%s", value_name(ieee80211_ctrl_subtype_names, "Unknown Ctrl Subtype", subtype));
        // Control Wrapper, subtype 7, and those below it have no body printer, so their name or
        // the unknown text is all that is printed here.
        if (subtype >= ctrl_bar && !print_ctrl_body(ctx, subtype, p))
            PRINT("%s", trunc_marker);
        break;
    }
    case type_data:
        // Subtypes with this bit carry no payload, so neither the IV nor the LLC printer may run
        // on them.
        if (fc & fc_no_data)
            break;
        // The payload is encrypted, so its IV is printed and print_llc is not given the bytes.
        if (fc & fc_protected) {
            if (!print_wep_iv(ctx, body))
                PRINT("%s", trunc_marker);
        } else {
            print_llc(ctx, body, length, caplen, src, dst);
        }
        break;
    default:
        PRINT("unknown 802.11 frame type (%d)", type);
        break;
    }
    return header;
}

// Entry for captures that begin directly with the MAC header: no padding and no FCS are assumed,
// so whatever trails the frame is treated as body.
unsigned print_ieee80211_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_ieee80211(ctx, p, h->len, h->caplen, 0, 0);
}
