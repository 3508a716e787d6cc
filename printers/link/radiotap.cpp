// Radio headers in front of IEEE 802.11 frames: radiotap, the Prism
// monitoring header and the AVS radio header.
//
// Radiotap (little-endian): version (1), pad (1), header length (2), presence
// bitmap (4, bit 31 announces another bitmap), then the announced fields in
// bit order, each aligned to its natural size from the start of the header.
// Prism: 144 bytes starting with a big-endian message code.  AVS: a magic and
// version word (0x80211001 or 0x80211002), then a big-endian header length.
#include "printers/link/ieee80211.h"

#include "dissect/digits.h"

#include <cstring>

namespace {

// Gets past the radio header in front of an 802.11 frame and passes the rest to print_ieee80211.
// For radiotap, print_radiotap_link moves a field_unpacker over the header and calls
// print_radiotap_field for the presence bits in rising order, because the place of a field depends
// on those before it. The flags field is handed back, since its padding and FCS bits change how
// the frame is read. AVS and Prism headers are skipped without printing their fields. The link
// functions return both header lengths added up, or the captured length after truncation.
constexpr const char trunc_marker[] = "[|802.11]";

// ---- tables --------------------------------------------------------------

// 802.11n data rates by MCS index, from the 20 MHz long-guard-interval rate
// of each index (Mb/s); the other columns scale from it.
constexpr float ht_base_rates[77] = {
    6.5,   13.0,  19.5,  26.0,  39.0,  52.0,  58.5,  65.0,            // 1 stream
    13.0,  26.0,  39.0,  52.0,  78.0,  104.0, 117.0, 130.0,           // 2 streams
    19.5,  39.0,  58.5,  78.0,  117.0, 156.0, 175.5, 195.0,           // 3 streams
    26.0,  52.0,  78.0,  104.0, 156.0, 208.0, 234.0, 260.0,           // 4 streams
    0.0,                                                              // 32: 40 MHz duplicate
    39.0,  52.0,  65.0,  58.5,  78.0,  97.5,                          // 33-38
    52.0,  65.0,  65.0,  78.0,  91.0,  91.0,  104.0,                  // 39-45
    78.0,  97.5,  97.5,  117.0, 136.5, 136.5, 156.0,                  // 46-52
    65.0,  78.0,  91.0,  78.0,  91.0,  104.0, 117.0, 104.0, 117.0, 130.0, 130.0, 143.0, // 53-64
    97.5,  117.0, 136.5, 117.0, 136.5, 156.0, 175.5, 156.0, 175.5, 195.0, 195.0, 214.5, // 65-76
};

constexpr float round_tenth(double v) { return float(static_cast<long>(v * 10 + 0.5) / 10.0); }

struct ht_rate_row {
    float rates[4]; // 20 MHz long GI, 20 MHz short GI, 40 MHz long GI, 40 MHz short GI
};

// index must be below 77, the size of ht_base_rates.
constexpr ht_rate_row ht_rate(unsigned index)
{
    // The base table holds 0 for index 32, so its row is written out. The zeros in the 20 MHz
    // columns make print_mcs leave the rate out.
    if (index == 32)
        return {{0.0f, 0.0f, 6.0f, 6.7f}};
    const double r = ht_base_rates[index];
    // A 40 MHz channel has 108 data subcarriers against 52, and the short guard interval cuts the
    // symbol from 4 to 3.6 microseconds, a factor of 10/9. Index 7 gives 65.0, 72.2, 135.0 and
    // 150.0.
    const double r40 = r * 108.0 / 52.0;
    return {{round_tenth(r), round_tenth(r * 10.0 / 9.0), round_tenth(r40), round_tenth(r40 * 10.0 / 9.0)}};
}

// The struct is needed because a function cannot return a bare array.
struct ht_rate_table {
    ht_rate_row rows[77];
};

constexpr ht_rate_table make_ht_mcs_rates()
{
    ht_rate_table t{};
    for (unsigned i = 0; i < 77; ++i)
        t.rows[i] = ht_rate(i);
    return t;
}

constexpr ht_rate_table ht_mcs_rates = make_ht_mcs_rates();
// Stops the build if a base rate or the scaling changes these rows. For row 76, 214.5 * 108 / 52
// is 445.5, and times 10/9 that is 495.0.
static_assert(ht_mcs_rates.rows[7].rates[1] == 72.2f && ht_mcs_rates.rows[31].rates[1] == 288.9f &&
              ht_mcs_rates.rows[76].rates[3] == 495.0f && ht_mcs_rates.rows[0].rates[3] == 15.0f);

// Indexed by the low two bits of the MCS flags, so it must keep four entries in this order.
constexpr const char *ht_bandwidth_names[] = {"20 MHz", "40 MHz", "20 MHz (L)", "20 MHz (U)"};

// The FCS and data-pad bits have no text in radiotap_flag_texts; print_radiotap_link turns them
// into arguments for print_ieee80211.
enum : uint8_t {
    rt_flag_cfp = 0x01,
    rt_flag_short_preamble = 0x02,
    rt_flag_wep = 0x04,
    rt_flag_fragmented = 0x08,
    rt_flag_fcs = 0x10,
    rt_flag_data_pad = 0x20,
    rt_flag_bad_fcs = 0x40,
};

constexpr value_name_table radiotap_flag_texts[] = {
    {rt_flag_cfp, "cfp "},
    {rt_flag_short_preamble, "short preamble "},
    {rt_flag_wep, "wep "},
    {rt_flag_fragmented, "fragmented "},
    {rt_flag_bad_fcs, "bad-fcs "},
    {0, nullptr},
};

// The bits from 0x10000 up can arrive only through the 32-bit flags of the extended channel field,
// as the plain channel field carries 16 bits.
enum : uint32_t {
    chan_turbo = 0x0010,
    chan_cck = 0x0020,
    chan_ofdm = 0x0040,
    chan_2ghz = 0x0080,
    chan_5ghz = 0x0100,
    chan_dyn = 0x0400,
    chan_gfsk = 0x0800,
    chan_half = 0x4000,
    chan_quarter = 0x8000,
    chan_ht20 = 0x10000,
    chan_ht40u = 0x20000,
    chan_ht40d = 0x40000,
};

// Bit numbers in the presence bitmap, not masks; print_radiotap_link gets them by counting
// trailing zeros.
enum : unsigned {
    rt_tsft = 0,
    rt_flags = 1,
    rt_rate = 2,
    rt_channel = 3,
    rt_fhss = 4,
    rt_dbm_signal = 5,
    rt_dbm_noise = 6,
    rt_lock_quality = 7,
    rt_tx_attenuation = 8,
    rt_db_tx_attenuation = 9,
    rt_dbm_tx_power = 10,
    rt_antenna = 11,
    rt_db_signal = 12,
    rt_db_noise = 13,
    rt_rx_flags = 14,
    rt_xchannel = 18,
    rt_mcs = 19,
    rt_vendor_namespace = 30,
};

// ---- field cursor ------------------------------------------------------------

struct field_unpacker {
    // Start of the radiotap header, not of the first field, because alignment is counted from
    // here.
    const uint8_t *start;
    // Can pass length after a vendor skip; the checks in unpacker_advance and
    // unpacker_align_reserve allow for that.
    size_t position;
    size_t length;
};

void unpacker_init(field_unpacker *u, const uint8_t *buffer, size_t length)
{
    u->start = buffer;
    u->position = 0;
    u->length = length;
}

int unpacker_advance(field_unpacker *u, size_t n)
{
    // The first test keeps the subtraction in the second from wrapping when the position is
    // already past the end.
    if (u->position > u->length || n > u->length - u->position)
        return -1;
    u->position += n;
    return 0;
}

// The position rounded up to `size` from the start, or -1 when `size` bytes
// there would pass the end.  The cursor does not move.
long unpacker_align_reserve(const field_unpacker *u, size_t size)
{
    // Position 12 with size 8 becomes 16, while position 8 stays at 8. The comparison with the old
    // position below catches a sum that wrapped.
    const size_t aligned = (u->position + size - 1) / size * size;
    if (aligned < u->position || aligned > u->length || size > u->length - aligned)
        return -1;
    return long(aligned);
}

// Like the wider readers below, returns 0 after a read, or -1 with the cursor and the output left
// as they were.
int unpacker_u8(field_unpacker *u, uint8_t *v)
{
    long at = unpacker_align_reserve(u, 1);
    if (at < 0)
        return -1;
    *v = get_u8(u->start + at);
    u->position = size_t(at) + 1;
    return 0;
}

int unpacker_u16(field_unpacker *u, uint16_t *v)
{
    long at = unpacker_align_reserve(u, 2);
    if (at < 0)
        return -1;
    *v = get_le16(u->start + at);
    u->position = size_t(at) + 2;
    return 0;
}

int unpacker_u32(field_unpacker *u, uint32_t *v)
{
    long at = unpacker_align_reserve(u, 4);
    if (at < 0)
        return -1;
    *v = get_le32(u->start + at);
    u->position = size_t(at) + 4;
    return 0;
}

int unpacker_u64(field_unpacker *u, uint64_t *v)
{
    // With one bitmap the first field starts at offset 8 and needs no gap; with two it starts at
    // 12, and an 8-byte field moves on to 16.
    long at = unpacker_align_reserve(u, 8);
    if (at < 0)
        return -1;
    *v = get_le64(u->start + at);
    u->position = size_t(at) + 8;
    return 0;
}

// ---- fields --------------------------------------------------------------------

void print_mcs(dissect_context *ctx, uint8_t known, uint8_t flags, uint8_t index)
{
    // known tells which parts of flags and index are valid, and each part below is printed under
    // its own bit.
    if (known & 0x02) {
        float rate = 0;
        if (index <= 76 && (known & 0x05)) {
            // The bandwidth value 1 is 40 MHz and picks the upper two columns; 2 and 3 are halves
            // of a 40 MHz channel and use the 20 MHz rates. Index 7 with flags 0x05 gives column
            // 3, 150.0 Mb/s.
            const unsigned column = ((flags & 3) == 1 ? 2 : 0) + ((flags & 0x04) ? 1 : 0);
            rate = ht_mcs_rates.rows[index].rates[column];
        }
        // A rate of 0 means unknown or undefined, such as index 32 at 20 MHz, and leaves the index
        // alone in the text.
        if (rate != 0)
            PRINT("%.1f Mb/s MCS %u ", double(rate), index);
        else
            PRINT("MCS %u ", index);
    }
    if (known & 0x01)
        PRINT("%s ", ht_bandwidth_names[flags & 3]);
    if (known & 0x04)
        PRINT("%s GI ", (flags & 0x04) ? "short" : "lon");
    if (known & 0x08)
        PRINT("%s ", (flags & 0x08) ? "greenfield" : "mixed");
    if (known & 0x10)
        PRINT("%s FEC ", (flags & 0x10) ? "LDPC" : "BCC");
    if (known & 0x20)
        PRINT("RX-STBC%u ", (flags >> 5) & 3);
}

// Reads and prints the field of one presence bit.  Returns false when the
// walk ends (a failed read or a bit without a field).
bool print_radiotap_field(dissect_context *ctx, field_unpacker *u, unsigned bit, uint32_t present,
                          uint8_t *rt_flags_out)
{
    // Carries the result of the last read to the common check after the switch; chained reads stop
    // at the first failure.
    int rc = 0;
    switch (bit) {
    case rt_tsft: {
        uint64_t v;
        if ((rc = unpacker_u64(u, &v)) == 0)
            PRINT("%lluus tsft ", static_cast<unsigned long long>(v));
        break;
    }
    case rt_flags: {
        uint8_t v;
        if ((rc = unpacker_u8(u, &v)) == 0) {
            *rt_flags_out = v;
            for (const value_name_table *row = radiotap_flag_texts; row->name != nullptr; ++row)
                if (v & row->value)
                    PRINT("%s", row->name);
        }
        break;
    }
    case rt_rate: {
        uint8_t v;
        if ((rc = unpacker_u8(u, &v)) == 0) {
            // Values 0x80 to 0x8f carry an MCS index in the low bits; the others count units of
            // 0.5 Mb/s, so 11 is 5.5 Mb/s.
            if (v >= 0x80 && v <= 0x8f)
                PRINT("MCS %u ", v & 0x7f);
            else {
                // "%2.1f Mb/s " of v * 0.5, written without the formatter.
                char text[24];
                char *end = write_halves(text, v);
                // Copies 6 characters without a terminator, which is enough because print_text is
                // given the length.
                memcpy(end, " Mb/s ", 6);
                print_text(ctx, text, size_t(end + 6 - text));
            }
        }
        break;
    }
    case rt_channel: {
        uint16_t frequency, flags;
        // Both halves are read even when the extended channel field is announced, since the cursor
        // must still pass them; only the printing is left to that later field.
        if ((rc = unpacker_u16(u, &frequency)) == 0 && (rc = unpacker_u16(u, &flags)) == 0 &&
            !(present & (1u << rt_xchannel)))
            print_channel_info(ctx, frequency, flags);
        break;
    }
    case rt_fhss: {
        uint16_t v;
        // The hop set is the first byte and the pattern the second, so the little-endian value
        // 0x0502 prints fhset 2 fhpat 5.
        if ((rc = unpacker_u16(u, &v)) == 0)
            PRINT("fhset %d fhpat %d ", v & 0xff, v >> 8);
        break;
    }
    case rt_dbm_signal:
    case rt_dbm_noise: {
        uint8_t v;
        // The byte is signed: 0xc4 prints as -60.
        if ((rc = unpacker_u8(u, &v)) == 0)
            PRINT(bit == rt_dbm_signal ? "%ddB signal " : "%ddB noise ", int(int8_t(v)));
        break;
    }
    case rt_lock_quality: {
        uint16_t v;
        if ((rc = unpacker_u16(u, &v)) == 0)
            PRINT("%u sq ", v);
        break;
    }
    case rt_tx_attenuation: {
        uint16_t v;
        if ((rc = unpacker_u16(u, &v)) == 0)
            PRINT("%d tx power ", -int(v));
        break;
    }
    case rt_db_tx_attenuation: {
        // A 16-bit field on a 2-byte boundary, like the other attenuation.
        uint16_t v;
        if ((rc = unpacker_u16(u, &v)) == 0)
            PRINT("%ddB tx power ", -int(v));
        break;
    }
    case rt_dbm_tx_power: {
        uint8_t v;
        if ((rc = unpacker_u8(u, &v)) == 0)
            PRINT("%ddBm tx power ", int(int8_t(v)));
        break;
    }
    case rt_antenna: {
        uint8_t v;
        if ((rc = unpacker_u8(u, &v)) == 0)
            PRINT("antenna %d ", v);
        break;
    }
    case rt_db_signal:
    case rt_db_noise: {
        uint8_t v;
        // Unlike the dBm fields, this byte is unsigned, so 0xc4 prints as 196.
        if ((rc = unpacker_u8(u, &v)) == 0)
            PRINT(bit == rt_db_signal ? "%ddB signal " : "%ddB noise ", v);
        break;
    }
    case rt_rx_flags: {
        uint16_t v;
        // Read just to move the cursor, so that the fields after it are found.
        rc = unpacker_u16(u, &v);
        break;
    }
    case rt_xchannel: {
        uint32_t flags;
        uint16_t frequency;
        uint8_t channel, max_power;
        // Takes 8 bytes in this order; the channel number and maximum power are read to pass them
        // and are not printed.
        if ((rc = unpacker_u32(u, &flags)) == 0 && (rc = unpacker_u16(u, &frequency)) == 0 &&
            (rc = unpacker_u8(u, &channel)) == 0 && (rc = unpacker_u8(u, &max_power)) == 0)
            print_channel_info(ctx, frequency, flags);
        break;
    }
    case rt_mcs: {
        uint8_t known, flags, index;
        if ((rc = unpacker_u8(u, &known)) == 0 && (rc = unpacker_u8(u, &flags)) == 0 &&
            (rc = unpacker_u8(u, &index)) == 0)
            print_mcs(ctx, known, flags, index);
        break;
    }
    case rt_vendor_namespace: {
        // The whole field is aligned to 2 bytes, but its first parts are single bytes that would
        // not align themselves, so the cursor is moved first.
        long at = unpacker_align_reserve(u, 2);
        if (at < 0) {
            rc = -1;
            break;
        }
        u->position = size_t(at);
        uint8_t oui0, oui1, oui2, subns;
        uint16_t skip;
        if ((rc = unpacker_u8(u, &oui0)) == 0 && (rc = unpacker_u8(u, &oui1)) == 0 &&
            (rc = unpacker_u8(u, &oui2)) == 0 && (rc = unpacker_u8(u, &subns)) == 0 &&
            (rc = unpacker_u16(u, &skip)) == 0)
            u->position += skip; // a later read past the end fails
        break;
    }
    default:
        // The size of an unknown field is not known, so the ones after it cannot be located and
        // the walk has to end.
        PRINT("[bit %u] ", bit);
        return false;
    }
    if (rc != 0) {
        PRINT("%s", trunc_marker);
        return false;
    }
    return true;
}

const char *channel_rate_text(uint32_t flags, const char *half, const char *quarter, const char *plain)
{
    // Half rate wins when both width bits are set.
    if (flags & chan_half)
        return half;
    if (flags & chan_quarter)
        return quarter;
    return plain;
}

} // namespace

// Each label needs both its band bit and its modulation bit. 2412 with flags 0x00a0 (CCK, 2 GHz)
// prints 11b, and 0x00c0 (OFDM, 2 GHz) prints 11g; 11g wins when CCK is set as well.
void print_channel_info(dissect_context *ctx, unsigned frequency, uint32_t flags)
{
    PRINT("%u MHz", frequency);
    if ((flags & (chan_gfsk | chan_2ghz)) == (chan_gfsk | chan_2ghz))
        PRINT(" FHSS");
    if ((flags & (chan_5ghz | chan_ofdm)) == (chan_5ghz | chan_ofdm))
        PRINT("%s", channel_rate_text(flags, " 11a/10Mhz", " 11a/5Mhz", " 11a"));
    if ((flags & (chan_ofdm | chan_2ghz)) == (chan_ofdm | chan_2ghz) ||
        (flags & (chan_dyn | chan_2ghz)) == (chan_dyn | chan_2ghz))
        PRINT("%s", channel_rate_text(flags, " 11g/10Mhz", " 11g/5Mhz", " 11g"));
    else if ((flags & (chan_cck | chan_2ghz)) == (chan_cck | chan_2ghz))
        PRINT(" 11b");
    if (flags & chan_turbo)
        PRINT(" Turbo");
    if (flags & chan_ht20)
        PRINT(" ht/20");
    else if (flags & chan_ht40d)
        PRINT(" ht/40-");
    else if (flags & chan_ht40u)
        PRINT(" ht/40+");
    PRINT(" ");
}

unsigned print_radiotap_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    const unsigned caplen = h->caplen;
    if (caplen < 8 || !bytes_available(ctx, p, 8)) {
        PRINT("%s", trunc_marker);
        return caplen;
    }
    const unsigned header = get_le16(p + 2);
    // Covers the whole header once, so the field reads below need to check only against its
    // length.
    if (caplen < header || !bytes_available(ctx, p, header)) {
        PRINT("%s", trunc_marker);
        return caplen;
    }
    field_unpacker u;
    unpacker_init(&u, p, header);
    // Moves past version, pad, length and the first bitmap, which take 8 bytes.
    if (unpacker_advance(&u, 8) != 0) {
        // A header length below the fixed header holds no fields.
        PRINT("%s", trunc_marker);
        return caplen;
    }
    const uint32_t present = get_le32(p + 4);
    // Steps over every further bitmap to reach the first field. Advancing before the next word is
    // read keeps that read inside the header. Only the bits of the first bitmap are walked below.
    for (const uint8_t *bitmap = p + 4; get_le32(bitmap) & 0x80000000u; bitmap += 4) {
        if (unpacker_advance(&u, 4) != 0) {
            PRINT("%s", trunc_marker);
            return caplen;
        }
    }

    uint8_t rt_flags = 0;
    // Clears the lowest set bit each turn, so 0x2f visits bits 0, 1, 2, 3 and 5. The loop
    // condition also keeps zero away from __builtin_ctz, whose result would be undefined.
    for (uint32_t bits = present; bits != 0; bits &= bits - 1) {
        const unsigned bit = unsigned(__builtin_ctz(bits));
        // Stopping early still lets the 802.11 frame be printed, because its start comes from the
        // header length and not from the cursor.
        if (!print_radiotap_field(ctx, &u, bit, present, &rt_flags))
            break;
    }

    // Stays 0 when the flags field is absent or was not reached, which means no padding and no
    // FCS.
    const int pad = (rt_flags & rt_flag_data_pad) != 0;
    const unsigned fcs_length = (rt_flags & rt_flag_fcs) ? 4 : 0;
    return header + print_ieee80211(ctx, p + header, h->len - header, caplen - header, pad, fcs_length);
}

unsigned print_avs_frame(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen)
{
    if (caplen < 8 || !bytes_available(ctx, p, 8)) {
        PRINT("%s", trunc_marker);
        return caplen;
    }
    const uint32_t header = get_be32(p + 4);
    // The length counts the magic and itself, hence at least 8. The upper bound keeps p + header
    // and caplen - header within the captured bytes.
    if (header < 8 || header > caplen) {
        PRINT("%s", trunc_marker);
        return caplen;
    }
    return header + print_ieee80211(ctx, p + header, length - header, caplen - header, 0, 0);
}

unsigned print_avs_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_avs_frame(ctx, p, h->len, h->caplen);
}

unsigned print_prism_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    constexpr unsigned prism_header = 144;
    const unsigned caplen = h->caplen;
    if (caplen < 4 || !bytes_available(ctx, p, 4)) {
        PRINT("%s", trunc_marker);
        return caplen;
    }
    const uint32_t code = get_be32(p);
    // An AVS header can also arrive here, so the first word decides. The test comes before the
    // 144-byte check, because an AVS header may be shorter than that.
    if (code == 0x80211001 || code == 0x80211002)
        return print_avs_frame(ctx, p, h->len, caplen);
    if (caplen < prism_header) {
        PRINT("%s", trunc_marker);
        return caplen;
    }
    return prism_header + print_ieee80211(ctx, p + prism_header, h->len - prism_header, caplen - prism_header, 0, 0);
}
