// Writes a deterministic capture of one protocol, for measuring the
// printers that print field by field:
//
//   bgp       BGP UPDATEs on one TCP 179 session, each announcing and
//             withdrawing ever new IPv4 prefixes (origin, AS path, next hop,
//             MED, local preference and communities)
//   smb       SMB read-andX and write-andX requests and replies over TCP 445
//             (NetBIOS session framing), the replies carrying file data
//   snmp      SNMPv2c get and get-next requests and their responses, UDP 161
//   radiotap  802.11 beacons, probe requests, acknowledgements and data
//             frames behind a radiotap header (TSF, flags, rate, channel,
//             antenna signal and noise, antenna, RX flags)
//   nfs       NFSv3 over UDP 2049: GETATTR, LOOKUP, ACCESS and READ calls,
//             each followed by its reply
//   dns       DNS responses of eleven records (a CNAME, four A records,
//             three NS records, three glue records), each after its query
//   ospf      OSPFv2 hellos, link-state updates (router and network LSAs)
//             and acknowledgements
//
// The xorshift state starts at the same constant for every protocol, so a
// given (protocol, packets) pair always yields the same bytes.
//
// usage: gen_protocols protocol output.pcap [packets]   (default 200000)
#include <pcap/pcap.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Composes protocol messages as byte strings, wraps them in link, network and transport headers
// and appends the frames to a capture file. main looks up the requested protocol in a table and
// hands a writer to its generator function, which loops until the packet budget is used. Inner
// messages are finished first, because outer lengths and checksums depend on them. The random
// state, the IPv4 identification and the next BGP prefix are shared across calls, while the writer
// holds the clock. Output bytes therefore depend on the order of random draws.
uint64_t rng_state = 0x9e3779b97f4a7c15ull;

// One xorshift step, returning 32 bits from above the lowest 11. The state must never become zero,
// as it would then stay zero.
uint32_t rnd()
{
    rng_state ^= rng_state << 13;
    rng_state ^= rng_state >> 7;
    rng_state ^= rng_state << 17;
    return uint32_t(rng_state >> 11);
}

using bytes = std::vector<uint8_t>;

// A growing byte buffer used for whole frames and for single messages. Plain appenders write
// big-endian, the `le` ones little-endian, and both cut values to the field width. The `set`
// methods patch bytes that must already exist and never grow the buffer.
struct frame {
    bytes b;
    void u8(unsigned v) { b.push_back(uint8_t(v)); }
    void u16(unsigned v) { u8(v >> 8); u8(v); }
    void u32(uint32_t v) { u16(v >> 16); u16(v & 0xffff); }
    void u64(uint64_t v) { u32(uint32_t(v >> 32)); u32(uint32_t(v)); }
    void le16(unsigned v) { u8(v); u8(v >> 8); }
    void le32(uint32_t v) { le16(v & 0xffff); le16(v >> 16); }
    void le64(uint64_t v) { le32(uint32_t(v)); le32(uint32_t(v >> 32)); }
    void put(const uint8_t *p, size_t n) { b.insert(b.end(), p, p + n); }
    void put(const bytes &v) { b.insert(b.end(), v.begin(), v.end()); }
    void text(const char *s) { put(reinterpret_cast<const uint8_t *>(s), strlen(s)); }
    void zeros(size_t n) { b.insert(b.end(), n, 0); }
    void set16(size_t at, unsigned v) { b[at] = uint8_t(v >> 8); b[at + 1] = uint8_t(v); }
    void set_le16(size_t at, unsigned v) { b[at] = uint8_t(v); b[at + 1] = uint8_t(v >> 8); }
    void set24(size_t at, unsigned v) { b[at] = uint8_t(v >> 16); set16(at + 1, v & 0xffff); }
    size_t size() const { return b.size(); }
};

// Internet checksum over n bytes, starting from `sum` so that a pseudo header can be added in
// beforehand. The field that will hold the result must be zero during the call. An odd last byte
// is taken as the high half of a word.
uint16_t csum(const uint8_t *p, size_t n, uint32_t sum)
{
    for (size_t i = 0; i + 1 < n; i += 2)
        sum += uint32_t(p[i] << 8 | p[i + 1]);
    if (n & 1)
        sum += uint32_t(p[n - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return uint16_t(~sum);
}

// Writes the destination `b` before the source `a`. The MACs carry the low 24 bits of the
// addresses, with a last byte of 2 for the receiver and 1 for the sender.
void ether(frame &f, uint32_t a, uint32_t b)
{
    const uint8_t mac_a[6] = {0x02, 0, uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a), 1};
    const uint8_t mac_b[6] = {0x02, 0, uint8_t(b >> 16), uint8_t(b >> 8), uint8_t(b), 2};
    f.put(mac_b, 6);
    f.put(mac_a, 6);
    f.u16(0x0800);
}

// Appends a 20-byte header with length and checksum zero, to be set by finish, and returns its
// offset. The identification counter is shared by all callers and wraps at 16 bits. Protocol 89,
// OSPF, gets the network-control class, and UDP goes without the don't-fragment flag.
size_t ipv4(frame &f, uint32_t src, uint32_t dst, unsigned proto, unsigned ttl = 64)
{
    static unsigned id = 1;
    size_t at = f.size();
    f.u8(0x45); f.u8(proto == 89 ? 0xc0 : 0); f.u16(0); f.u16(id++ & 0xffff); f.u16(proto == 17 ? 0 : 0x4000);
    f.u8(ttl); f.u8(proto); f.u16(0); f.u32(src); f.u32(dst);
    return at;
}

// Fixes the IPv4 total length and checksum; with a transport checksum
// offset, also the TCP or UDP checksum over the pseudo header.
void finish(frame &f, size_t ip, size_t l4, unsigned proto, size_t csum_at)
{
    f.set16(ip + 2, unsigned(f.size() - ip));
    f.set16(ip + 10, csum(&f.b[ip], 20, 0));
    if (csum_at == 0)
        return;
    size_t seg = f.size() - l4;
    uint32_t sum = proto + uint32_t(seg);
    for (size_t i = 12; i < 20; i += 2)
        sum += uint32_t(f.b[ip + i] << 8 | f.b[ip + i + 1]);
    f.set16(csum_at, csum(&f.b[l4], seg, sum));
}

// One direction of a TCP connection: addresses, ports and the next sequence
// number.
struct tcp_side {
    uint32_t addr;
    unsigned port;
    uint32_t seq;
};

// Sends `payload` from one side to the other and advances the sender's sequence number afterwards.
// The acknowledgement is the peer's next sequence number, so it covers whatever the peer has sent
// so far. The header length byte 0x80 means 8 words: 20 bytes plus 12 of options. No handshake is
// written, so streams begin in mid-connection.
void tcp_segment(frame &f, tcp_side &from, const tcp_side &to, const bytes &payload, uint32_t tsval)
{
    ether(f, from.addr, to.addr);
    size_t ip = ipv4(f, from.addr, to.addr, 6);
    size_t l4 = f.size();
    f.u16(from.port); f.u16(to.port); f.u32(from.seq); f.u32(to.seq);
    f.u8(0x80); f.u8(0x18); f.u16(501); f.u16(0); f.u16(0);
    f.u8(1); f.u8(1); f.u8(8); f.u8(10); f.u32(tsval); f.u32(tsval - 3);
    f.put(payload);
    finish(f, ip, l4, 6, l4 + 16);
    from.seq += uint32_t(payload.size());
}

// The UDP length counts its own 8 header bytes. The checksum is written as zero and then computed
// by finish over the header and payload.
void udp_datagram(frame &f, uint32_t src, unsigned sport, uint32_t dst, unsigned dport, const bytes &payload)
{
    ether(f, src, dst);
    size_t ip = ipv4(f, src, dst, 17);
    size_t l4 = f.size();
    f.u16(sport); f.u16(dport); f.u16(unsigned(8 + payload.size())); f.u16(0);
    f.put(payload);
    finish(f, ip, l4, 17, l4 + 6);
}

// ---------------------------------------------------------------------------
// BGP

uint32_t bgp_next_prefix = 0x0b000000;

// Appends the next unused prefix of `bits` length, which must be 1 to 32, since 0 would shift by
// the full width. The cursor is rounded up to the block size. After a /24 at 0x0b000000 the cursor
// is 0x0b000100, so a /22 starts at 0x0b000400 and leaves it at 0x0b000800.
void bgp_prefix(frame &m, unsigned bits)
{
    uint32_t size = 1u << (32 - bits);
    uint32_t p = (bgp_next_prefix + size - 1) & ~(size - 1);
    bgp_next_prefix = p + size;
    m.u8(bits);
    // Only the bytes that hold prefix bits are sent: a /22 takes (22 + 7) / 8 = 3.
    for (unsigned i = 0; i < (bits + 7) / 8; ++i)
        m.u8(p >> (24 - 8 * i));
}

// Builds one UPDATE with three lengths patched in later: withdrawn routes, path attributes and the
// whole message. The announced prefixes at the end have no length of their own; a reader derives
// it from the other three. With the ranges drawn here a message is at most 171 bytes, well under
// the 4096 that BGP allows.
bytes bgp_update()
{
    frame m;
    for (int i = 0; i < 16; ++i)
        m.u8(0xff);
    m.u16(0); m.u8(2);
    // Withdrawn routes.
    size_t wlen = m.size();
    m.u16(0);
    unsigned withdrawn = rnd() % 4;
    for (unsigned i = 0; i < withdrawn; ++i)
        bgp_prefix(m, 24);
    // The length leaves out its own two bytes, hence the -2; the attribute length below works the
    // same way.
    m.set16(wlen, unsigned(m.size() - wlen - 2));
    size_t alen = m.size();
    m.u16(0);
    m.u8(0x40); m.u8(1); m.u8(1); m.u8(rnd() % 3);                     // ORIGIN
    unsigned hops = 2 + rnd() % 4;                                        // AS_PATH, 4-byte AS numbers
    // The attribute length is two bytes for segment type and count plus four per AS number, so 3
    // hops give 14.
    m.u8(0x40); m.u8(2); m.u8(2 + 4 * hops); m.u8(2); m.u8(hops);
    for (unsigned i = 0; i < hops; ++i)
        m.u32(i == 0 ? 65001 : 64512 + rnd() % 1000);
    m.u8(0x40); m.u8(3); m.u8(4); m.u32(0x0a000001);                     // NEXT_HOP
    m.u8(0x80); m.u8(4); m.u8(4); m.u32(rnd() % 500);                    // MULTI_EXIT_DISC
    m.u8(0x40); m.u8(5); m.u8(4); m.u32(100);                            // LOCAL_PREF
    m.u8(0xc0); m.u8(8); m.u8(8); m.u32(65001u << 16 | 100); m.u32(65001u << 16 | (rnd() % 200));
    m.set16(alen, unsigned(m.size() - alen - 2));
    unsigned nlri = 4 + rnd() % 12;
    for (unsigned i = 0; i < nlri; ++i)
        bgp_prefix(m, 22 + rnd() % 7);
    // The total length sits behind the 16 marker bytes and counts the whole message, marker
    // included.
    m.set16(16, unsigned(m.size()));
    return m.b;
}

// A KEEPALIVE is just the 19-byte header, so its length is known in advance.
bytes bgp_keepalive()
{
    frame m;
    for (int i = 0; i < 16; ++i)
        m.u8(0xff);
    m.u16(19); m.u8(4);
    return m.b;
}

// ---------------------------------------------------------------------------
// SMB

void smb_header(frame &m, unsigned command, bool reply, unsigned mid)
{
    m.u8(0); m.u8(0); m.u16(0);                          // NetBIOS session message, length later
    m.u8(0xff); m.text("SMB"); m.u8(command);
    m.le32(0);                                           // NT status
    m.u8(reply ? 0x98 : 0x18); m.le16(0x4807);           // flags; flags2: NT status, long names
    m.le16(0); m.zeros(8); m.le16(0);                    // PID high, signature, reserved
    m.le16(2049); m.le16(0xfeff); m.le16(100); m.le16(mid);
}

// Patches the 24-bit session length, which does not count the 4-byte session header itself.
void smb_finish(frame &m)
{
    m.set24(1, unsigned(m.size() - 4));
}

// Appends n bytes of text in which about one byte in eight is random. The modulus leaves out the
// string's closing zero.
void file_data(frame &m, unsigned n)
{
    static const char text[] = "The quick brown fox jumps over the lazy dog. 0123456789\r\n";
    for (unsigned i = 0; i < n; ++i)
        m.u8(rnd() % 8 == 0 ? rnd() : uint8_t(text[i % (sizeof text - 1)]));
}

// The 12 is a count of 16-bit parameter words, so exactly 24 bytes must follow before the byte
// count. That count is 0 here because a read request carries no data.
bytes smb_read_request(unsigned fid, uint32_t offset, unsigned count, unsigned mid)
{
    frame m;
    smb_header(m, 0x2e, false, mid);
    m.u8(12);
    m.u8(0xff); m.u8(0); m.le16(0); m.le16(fid); m.le32(offset); m.le16(count); m.le16(count);
    m.le32(0); m.le16(0); m.le32(0);
    m.le16(0);
    smb_finish(m);
    return m.b;
}

bytes smb_read_reply(unsigned count, unsigned mid)
{
    frame m;
    smb_header(m, 0x2e, true, mid);
    m.u8(12);
    m.u8(0xff); m.u8(0); m.le16(0); m.le16(0xffff); m.le16(0); m.le16(0); m.le16(count);
    // The data offset is measured from the start of the SMB header: 32 + 1 + 24 + 2 bytes and one
    // pad byte make 60. Changing the parameter block means changing this number too.
    m.le16(60); m.le16(0); m.zeros(8);
    // The byte count includes the pad byte in front of the data.
    m.le16(count + 1);
    m.u8(0);
    file_data(m, count);
    smb_finish(m);
    return m.b;
}

bytes smb_write_request(unsigned fid, uint32_t offset, unsigned count, unsigned mid)
{
    frame m;
    smb_header(m, 0x2f, false, mid);
    m.u8(14);
    m.u8(0xff); m.u8(0); m.le16(0); m.le16(fid); m.le32(offset); m.le32(0); m.le16(0); m.le16(0);
    // Two more parameter words than in the read reply move the data to 32 + 1 + 28 + 2 + 1 = 64.
    m.le16(0); m.le16(count); m.le16(64); m.le32(0);
    m.le16(count + 1);
    m.u8(0);
    file_data(m, count);
    smb_finish(m);
    return m.b;
}

bytes smb_write_reply(unsigned count, unsigned mid)
{
    frame m;
    smb_header(m, 0x2f, true, mid);
    m.u8(6);
    m.u8(0xff); m.u8(0); m.le16(0); m.le16(count); m.le16(0xffff); m.le32(0);
    m.le16(0);
    smb_finish(m);
    return m.b;
}

// ---------------------------------------------------------------------------
// BER (SNMP)

void ber_length(bytes &out, size_t n)
{
    if (n < 0x80) {
        out.push_back(uint8_t(n));
    } else if (n < 0x100) {
        out.push_back(0x81);
        out.push_back(uint8_t(n));
    } else {
        out.push_back(0x82);
        out.push_back(uint8_t(n >> 8));
        out.push_back(uint8_t(n));
    }
}

// Wraps content in a tag and length. Since the length comes first, nested values are built from
// the inside out.
bytes ber(unsigned tag, const bytes &content)
{
    bytes out{uint8_t(tag)};
    ber_length(out, content.size());
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

// Encodes an unsigned value in the fewest bytes that still read as non-negative, because BER
// integers are signed. Zero takes one byte.
bytes ber_uint(unsigned tag, uint32_t v)
{
    bytes c;
    int n = 4;
    // A leading zero byte is dropped only if the next byte has its top bit clear. For 200 this
    // stops at two bytes, 00 c8, since c8 alone would read as negative.
    while (n > 1 && ((v >> (8 * (n - 1))) & 0xff) == 0 && ((v >> (8 * (n - 2))) & 0x80) == 0)
        --n;
    // This applies to values from 0x80000000 up, whose four bytes leave no room for a sign bit, so
    // they take five.
    if ((v >> (8 * (n - 1))) & 0x80)
        c.push_back(0);
    for (int i = n - 1; i >= 0; --i)
        c.push_back(uint8_t(v >> (8 * i)));
    return ber(tag, c);
}

// Needs at least two arcs, which share the first byte: 1.3 becomes 1 * 40 + 3 = 43. Later arcs are
// written in base 128.
bytes ber_oid(const std::vector<uint32_t> &arcs)
{
    bytes c{uint8_t(arcs[0] * 40 + arcs[1])};
    for (size_t i = 2; i < arcs.size(); ++i) {
        uint32_t v = arcs[i];
        uint8_t tmp[5];
        int n = 0;
        do {
            // The 7-bit groups come out lowest first, so they are stored and then written in
            // reverse, with the top bit set on all but the last. An arc of 300 gives 82 2c. Five
            // groups are enough for 32 bits.
            tmp[n++] = uint8_t(v & 0x7f);
            v >>= 7;
        } while (v != 0);
        while (n > 0) {
            --n;
            c.push_back(uint8_t(tmp[n] | (n != 0 ? 0x80 : 0)));
        }
    }
    return ber(0x06, c);
}

bytes cat(std::initializer_list<bytes> parts)
{
    bytes out;
    for (const bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// An interface-table column (ifDescr, ifType, ifMtu, ifSpeed, ifPhysAddress,
// ifOperStatus, ifInOctets, ...) of interface `index` and its value.
bytes snmp_varbind(unsigned column, unsigned index, bool with_value)
{
    bytes oid = ber_oid({1, 3, 6, 1, 2, 1, 2, 2, 1, column, index});
    bytes value;
    if (!with_value) {
        // Requests carry a BER NULL in place of the value.
        value = {0x05, 0x00};
    } else {
        switch (column) {
        case 2: {
            char name[16];
            snprintf(name, sizeof name, "eth%u", index);
            value = ber(0x04, bytes(name, name + strlen(name)));
            break;
        }
        // A braced list is evaluated from left to right, so the two random draws have a fixed
        // order, which function arguments would not guarantee.
        case 6: value = ber(0x04, bytes{0x02, 0x00, 0x5e, uint8_t(index), uint8_t(rnd()), uint8_t(rnd())}); break;
        case 3: case 4: case 7: case 8: value = ber_uint(0x02, column == 3 ? 6 : column == 4 ? 1500 : 1); break;
        case 5: value = ber_uint(0x42, 1000000000); break;
        case 9: value = ber_uint(0x43, rnd()); break;
        // The remaining columns are sent as Counter32. gen_snmp asks for columns 2 to 14, so this
        // covers 10 to 14.
        default: value = ber_uint(0x41, rnd()); break;
        }
    }
    return ber(0x30, cat({oid, value}));
}

// Builds the message from the inside out: variable bindings, PDU, then the outer sequence with
// version and community. Version 1 on the wire stands for SNMPv2c. The bindings cover `count`
// consecutive columns of one interface.
bytes snmp_message(unsigned pdu_tag, uint32_t request_id, unsigned first_column, unsigned count, unsigned index,
                   bool with_values)
{
    bytes list;
    for (unsigned i = 0; i < count; ++i) {
        bytes vb = snmp_varbind(first_column + i, index, with_values);
        list.insert(list.end(), vb.begin(), vb.end());
    }
    bytes pdu = ber(pdu_tag, cat({ber_uint(0x02, request_id), ber_uint(0x02, 0), ber_uint(0x02, 0), ber(0x30, list)}));
    static const char community[] = "public";
    return ber(0x30, cat({ber_uint(0x02, 1), ber(0x04, bytes(community, community + 6)), pdu}));
}

// ---------------------------------------------------------------------------
// 802.11 with radiotap

void radiotap(frame &f, uint64_t tsf)
{
    static const unsigned rates[] = {2, 4, 11, 12, 18, 22, 24, 36, 48, 72, 96, 108};
    static const unsigned channels[] = {2412, 2437, 2462, 5180, 5240};
    f.u8(0); f.u8(0); f.le16(28);
    f.le32(1u << 0 | 1u << 1 | 1u << 2 | 1u << 3 | 1u << 5 | 1u << 6 | 1u << 11 | 1u << 14);
    f.le64(tsf);
    f.u8(rnd() % 4 == 0 ? 0x02 : 0x00);                 // flags: short preamble now and then
    // Rates are in units of 500 kb/s, so 2 is 1 Mb/s and 108 is 54 Mb/s.
    f.u8(rates[rnd() % 12]);
    unsigned freq = channels[rnd() % 5];
    f.le16(freq); f.le16(freq < 3000 ? 0x00c0 : 0x0140);
    // Signal and noise are signed bytes, so -30 dBm is stored as 0xe2.
    f.u8(uint8_t(-30 - int(rnd() % 60)));                // antenna signal, dBm
    f.u8(uint8_t(-95 + int(rnd() % 5)));                 // antenna noise, dBm
    f.u8(rnd() % 2);                                     // antenna
    // The antenna field ends at offset 25, and the 16-bit RX flags need an even offset.
    f.u8(0);                                             // alignment of the RX flags
    f.le16(0);
}

void mac(frame &f, unsigned station)
{
    const uint8_t m[6] = {0x02, 0x11, 0x22, 0x33, uint8_t(station >> 8), uint8_t(station)};
    f.put(m, 6);
}

// Appends the SSID and supported-rates elements, each an id, a length and a body. The top bit of a
// rate marks it as basic: 0x82 is a mandatory 1 Mb/s.
void ies_common(frame &f, const char *ssid)
{
    f.u8(0); f.u8(unsigned(strlen(ssid))); f.text(ssid);
    const uint8_t rates[] = {1, 8, 0x82, 0x84, 0x8b, 0x96, 0x0c, 0x12, 0x18, 0x24};
    f.put(rates, sizeof rates);
}

// Appends a radiotap header and one 802.11 frame: four in ten are beacons, one a probe request,
// two acknowledgements and three data. `seq` must be below 4096, because it is shifted past the
// 4-bit fragment number in a 16-bit field. No frame check sequence is added, and the radiotap
// flags do not announce one.
void wifi_frame(frame &f, unsigned seq, uint64_t tsf)
{
    static const char *const ssids[] = {"office", "guest-net", "lab", "printer-5G"};
    radiotap(f, tsf);
    unsigned kind = rnd() % 10;
    unsigned ap = 1 + rnd() % 4, sta = 0x100 + rnd() % 32;
    if (kind < 4) {                                      // beacon
        f.u8(0x80); f.u8(0); f.le16(0);
        const uint8_t bcast[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
        f.put(bcast, 6); mac(f, ap); mac(f, ap);
        f.le16(seq << 4);
        f.le64(tsf); f.le16(100); f.le16(0x0431);
        // Access point numbers start at 1, and each one keeps the same network name.
        ies_common(f, ssids[ap - 1]);
        f.u8(3); f.u8(1); f.u8(1 + rnd() % 11);          // DS parameter set
        f.u8(5); f.u8(4); f.u8(0); f.u8(1); f.u8(0); f.u8(0);   // TIM
    } else if (kind < 5) {                               // probe request
        f.u8(0x40); f.u8(0); f.le16(0);
        const uint8_t bcast[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
        f.put(bcast, 6); mac(f, sta); f.put(bcast, 6);
        f.le16(seq << 4);
        ies_common(f, rnd() % 2 ? ssids[rnd() % 4] : "");
    } else if (kind < 7) {                               // acknowledgement
        f.u8(0xd4); f.u8(0); f.le16(44);
        mac(f, sta);
    } else {                                             // data to the distribution system
        f.u8(0x08); f.u8(0x01); f.le16(44);
        // Towards the distribution system the address order is access point, sender, final
        // destination.
        mac(f, ap); mac(f, sta); mac(f, 0x200 + rnd() % 8);
        f.le16(seq << 4);
        const uint8_t snap[8] = {0xaa, 0xaa, 0x03, 0, 0, 0, 0x08, 0x00};
        f.put(snap, 8);
        size_t ip = f.size();
        uint32_t src = 0xc0a80a00 | (sta & 0xff), dst = 0xc0a80001;
        // The IPv4 header is written out here with the 802.11 sequence number as its
        // identification, so the counter in ipv4 is not touched. finish still works, since it
        // takes offsets from the start of the buffer.
        f.u8(0x45); f.u8(0); f.u16(0); f.u16(seq); f.u16(0x4000); f.u8(64); f.u8(17); f.u16(0);
        f.u32(src); f.u32(dst);
        size_t l4 = f.size();
        f.u16(40000 + rnd() % 1000); f.u16(5004); f.u16(0); f.u16(0);
        unsigned n = 16 + rnd() % 100;
        for (unsigned i = 0; i < n; ++i)
            f.u8(rnd());
        f.set16(l4 + 4, unsigned(f.size() - l4));
        finish(f, ip, l4, 17, l4 + 6);
    }
}

// ---------------------------------------------------------------------------
// NFSv3 over Sun RPC

void xdr_opaque(frame &m, const uint8_t *p, size_t n)
{
    m.u32(uint32_t(n));
    m.put(p, n);
    m.zeros((4 - n % 4) % 4);
}

// Derives a 32-byte handle from the file number alone, so the same file has the same handle in
// calls and replies. Bytes 12 to 15 hold the number in big-endian order.
void nfs_fh(frame &m, unsigned file)
{
    uint8_t fh[32];
    for (int i = 0; i < 32; ++i)
        fh[i] = uint8_t(i < 8 ? 0x01 : i < 12 ? 0 : i < 16 ? file >> (8 * (15 - i)) : 0x5a ^ (file + i));
    xdr_opaque(m, fh, sizeof fh);
}

// Writes an RPC version 2 call to program 100003, NFS, version 3. The procedure's arguments follow
// directly.
void nfs_call_header(frame &m, uint32_t xid, unsigned proc)
{
    m.u32(xid); m.u32(0); m.u32(2); m.u32(100003); m.u32(3); m.u32(proc);
    m.u32(1);                                            // AUTH_UNIX
    // The credential length comes before its body, so the body is built in a frame of its own and
    // then copied.
    frame cred;
    cred.u32(0x5f000000 + xid % 1000);
    static const char host[] = "client7";
    xdr_opaque(cred, reinterpret_cast<const uint8_t *>(host), 7);
    cred.u32(1000); cred.u32(1000); cred.u32(2); cred.u32(1000); cred.u32(27);
    m.u32(uint32_t(cred.size()));
    m.put(cred.b);
    m.u32(0); m.u32(0);                                  // verifier AUTH_NONE
}

// Appends the 84-byte NFSv3 attribute block. File numbers divisible by 5 are directories, so a
// file keeps its type across packets.
void nfs_fattr(frame &m, unsigned file, uint64_t size)
{
    bool dir = file % 5 == 0;
    m.u32(dir ? 2 : 1); m.u32(dir ? 0755 : 0644); m.u32(dir ? 3 : 1); m.u32(1000); m.u32(1000);
    // The space used is the size rounded up to whole 4096-byte blocks: 5000 becomes 8192.
    m.u64(size); m.u64((size + 4095) & ~uint64_t(4095));
    m.u32(0); m.u32(0);
    m.u64(0x1234); m.u64(100000 + file);
    for (int i = 0; i < 3; ++i) {
        m.u32(1700000000 + file * 7 + unsigned(i)); m.u32(rnd() % 1000000000);
    }
}

void nfs_reply_header(frame &m, uint32_t xid)
{
    // The words are the xid, the message type reply, accepted, an empty verifier of flavour none
    // in two words, and success. The xid has to match the call.
    m.u32(xid); m.u32(1); m.u32(0); m.u32(0); m.u32(0); m.u32(0);
}

// ---------------------------------------------------------------------------
// DNS

void dns_name(frame &m, const char *name)
{
    while (*name != '\0') {
        const char *dot = strchr(name, '.');
        size_t n = dot != nullptr ? size_t(dot - name) : strlen(name);
        m.u8(unsigned(n));
        m.put(reinterpret_cast<const uint8_t *>(name), n);
        name += n + (dot != nullptr ? 1 : 0);
    }
    m.u8(0);
}

// Builds a query, or a response that repeats the question and adds the records. Both must be made
// with the same `id` and `pick` to match. The frame holds only the DNS message, so its size serves
// directly as the offset for compression pointers, which have room for 14 bits.
bytes dns_message(unsigned id, unsigned pick, bool response)
{
    static const char *const names[] = {"www.example.com", "static.example.org", "img.cdn.example.net",
                                        "api.service.example.com"};
    frame m;
    m.u16(id); m.u16(response ? 0x8180 : 0x0100);
    // The section counts must match the records written below: one CNAME and four A, three NS,
    // three addresses.
    m.u16(1); m.u16(response ? 5 : 0); m.u16(response ? 3 : 0); m.u16(response ? 3 : 0);
    dns_name(m, names[pick % 4]);
    m.u16(1); m.u16(1);
    if (!response)
        return m.b;
    // CNAME to edge.<zone>, then four A records of the edge name.
    m.u16(0xc00c); m.u16(5); m.u16(1); m.u32(3600);
    size_t rd = m.size();
    m.u16(0);
    size_t edge = m.size();
    m.u8(4); m.text("edge"); m.u8(4); m.text("gslb"); m.u8(7); m.text("example"); m.u8(3); m.text("net"); m.u8(0);
    m.set16(rd, unsigned(m.size() - rd - 2));
    for (unsigned i = 0; i < 4; ++i) {
        m.u16(0xc000 | unsigned(edge)); m.u16(1); m.u16(1); m.u32(60 + rnd() % 240); m.u16(4);
        m.u32(0xc6336400 | (rnd() & 0xff));
    }
    // Three NS records of gslb.example.net, then their addresses.
    size_t zone = edge + 5;
    size_t ns_at[3];
    for (unsigned i = 0; i < 3; ++i) {
        m.u16(0xc000 | unsigned(zone)); m.u16(2); m.u16(1); m.u32(86400);
        size_t len = m.size();
        m.u16(0);
        // Remembers where each name server's name starts, so that its address record can point to
        // it.
        ns_at[i] = m.size();
        m.u8(3); m.u8('n'); m.u8('s'); m.u8('1' + i); m.u16(0xc000 | unsigned(zone));
        m.set16(len, unsigned(m.size() - len - 2));
    }
    for (unsigned i = 0; i < 3; ++i) {
        bool v6 = i == 2;
        m.u16(0xc000 | unsigned(ns_at[i])); m.u16(v6 ? 28 : 1); m.u16(1); m.u32(86400); m.u16(v6 ? 16 : 4);
        if (v6) {
            m.u32(0x20010db8); m.u32(0); m.u32(0); m.u32(0x53 + i);
        } else {
            m.u32(0xcb007100 | (0x35 + i));
        }
    }
    return m.b;
}

// ---------------------------------------------------------------------------
// OSPFv2

void ospf_header(frame &m, unsigned type, uint32_t router)
{
    m.u8(2); m.u8(type); m.u16(0); m.u32(router); m.u32(0); m.u16(0); m.u16(0); m.u32(0); m.u32(0);
}

// Sets the length before the checksum that covers it. OSPF leaves the 8 authentication bytes out
// of the sum; they are zero here, so including them changes nothing.
void ospf_finish(frame &m)
{
    m.set16(2, unsigned(m.size()));
    m.set16(12, csum(m.b.data(), m.size(), 0));
}

// An LSA header at the current end; returns its offset (length set later).
size_t lsa_header(frame &m, unsigned type, uint32_t id, uint32_t router, uint32_t seq)
{
    size_t at = m.size();
    m.u16(1 + rnd() % 1800); m.u8(0x22); m.u8(type); m.u32(id); m.u32(router); m.u32(seq);
    // The length field at offset 18 starts as 20, the bare header; callers overwrite it once the
    // body is known.
    m.u16(rnd() & 0xffff); m.u16(20);
    return at;
}

void router_lsa(frame &m, uint32_t router, uint32_t seq)
{
    size_t at = lsa_header(m, 1, router, router, seq);
    unsigned links = 2 + rnd() % 4;
    m.u8(rnd() % 2 ? 0x01 : 0x00); m.u8(0); m.u16(links);
    for (unsigned i = 0; i < links; ++i) {
        // The first link is a transit network, the second a stub and the others point-to-point.
        // For a stub the two words below hold network and mask, otherwise ids and interface
        // addresses.
        unsigned type = i == 0 ? 2 : i == 1 ? 3 : 1;
        m.u32(type == 3 ? 0x0a140000 | (i << 8) : 0x0a000000 | (rnd() & 0xff));
        m.u32(type == 3 ? 0xffffff00 : 0x0a000000 | (router & 0xff));
        m.u8(type); m.u8(0); m.u16(1 + rnd() % 100);
    }
    // A router LSA takes 20 + 4 + 12 bytes per link, so two links give 48.
    m.set16(at + 18, unsigned(m.size() - at));
}

void network_lsa(frame &m, uint32_t router, uint32_t seq)
{
    size_t at = lsa_header(m, 2, 0x0a000001, router, seq);
    m.u32(0xffffff00);
    unsigned attached = 2 + rnd() % 3;
    for (unsigned i = 0; i < attached; ++i)
        m.u32(0x0a0000f0 + i);
    m.set16(at + 18, unsigned(m.size() - at));
}

// Appends frames to the capture and keeps the simulated clock in microseconds. Each write moves
// the clock 1 to 2000 microseconds forward, so timestamps strictly increase. The dump handle is
// closed by main, not here.
struct writer {
    pcap_dumper_t *out;
    uint64_t usec = 1700000000ull * 1000000;
    void write(const frame &f)
    {
        usec += 1 + rnd() % 2000;
        pcap_pkthdr h{};
        h.ts.tv_sec = time_t(usec / 1000000);
        h.ts.tv_usec = suseconds_t(usec % 1000000);
        // Both lengths are the full frame size, marking the packet as not truncated.
        h.caplen = h.len = unsigned(f.size());
        pcap_dump(reinterpret_cast<u_char *>(out), &h, f.b.data());
    }
};

void gen_bgp(writer &w, long total)
{
    tcp_side a{0x0a000001, 179, 0x11000000}, b{0x0a000002, 40179, 0x22000000};
    for (long n = 0; n < total; ++n) {
        frame f;
        // About three segments in four come from `a`. The two sides keep their sequence numbers
        // across the loop.
        bool from_a = rnd() % 4 != 0;
        bytes payload = rnd() % 16 == 0 ? bgp_keepalive() : bgp_update();
        // One segment in three carries a second message, so a reader has to use the BGP length to
        // find where the next one starts.
        if (rnd() % 3 == 0) {
            bytes more = bgp_update();
            payload.insert(payload.end(), more.begin(), more.end());
        }
        tcp_segment(f, from_a ? a : b, from_a ? b : a, payload, uint32_t(w.usec / 1000));
        w.write(f);
    }
}

void gen_smb(writer &w, long total)
{
    tcp_side client{0xc0a8010a, 49200, 0x33000000}, server{0xc0a80114, 445, 0x44000000};
    unsigned mid = 1;
    uint32_t offset = 0;
    // Each pass writes a request and its reply; the condition amounts to n < total. With an odd
    // total the last request has no reply.
    for (long n = 0; n + 1 < total + 1; n += 2) {
        bool read = rnd() % 3 != 0;
        unsigned count = 64 + rnd() % 1200;
        unsigned fid = 0x4000 + rnd() % 4;
        frame q, r;
        tcp_segment(q, client, server,
                    read ? smb_read_request(fid, offset, count, mid) : smb_write_request(fid, offset, count, mid),
                    uint32_t(w.usec / 1000));
        w.write(q);
        if (n + 1 < total) {
            tcp_segment(r, server, client, read ? smb_read_reply(count, mid) : smb_write_reply(count, mid),
                        uint32_t(w.usec / 1000));
            w.write(r);
        }
        // Reads and writes share one running file offset, whichever `fid` was drawn.
        offset += count;
        ++mid;
    }
}

void gen_snmp(writer &w, long total)
{
    uint32_t manager = 0xc0a8640a, agent = 0xc0a86401;
    for (long n = 0; n < total; n += 2) {
        uint32_t id = 1000 + uint32_t(n / 2);
        // These draws are shared by request and response, so the response answers the same columns
        // of the same interface.
        unsigned first = 2 + rnd() % 6, count = 4 + rnd() % 5, index = 1 + rnd() % 24;
        if (first + count > 17)
            count = 17 - first;
        unsigned tag = rnd() % 2 ? 0xa0 : 0xa1;
        unsigned port = 30000 + rnd() % 20000;
        frame q, r;
        udp_datagram(q, manager, port, agent, 161, snmp_message(tag, id, first, count, index, false));
        w.write(q);
        if (n + 1 < total) {
            udp_datagram(r, agent, 161, manager, port, snmp_message(0xa2, id, first, count, index, true));
            w.write(r);
        }
    }
}

void gen_radiotap(writer &w, long total)
{
    uint64_t tsf = 0x10000000;
    for (long n = 0; n < total; ++n) {
        frame f;
        // The radio's own microsecond timer advances separately from the writer's clock.
        tsf += 100 + rnd() % 5000;
        wifi_frame(f, unsigned(n) & 0xfff, tsf);
        w.write(f);
    }
}

void gen_nfs(writer &w, long total)
{
    uint32_t client = 0xc0a8020a, server = 0xc0a80214;
    static const char *const names[] = {"README", "src", "Makefile", "data.bin", "notes.txt", "lib"};
    for (long n = 0; n < total; n += 2) {
        uint32_t xid = 0x7a000000 + uint32_t(n / 2);
        unsigned pick = rnd() % 4, file = 1 + rnd() % 500;
        static const unsigned procs[] = {1, 3, 4, 6};
        frame call, reply;
        call.b.reserve(256);
        nfs_call_header(call, xid, procs[pick]);
        nfs_fh(call, file);
        // Name, count and offset are drawn for each call, whether or not the procedure uses them,
        // so the number of draws up to here does not depend on `pick`.
        const char *name = names[rnd() % 6];
        unsigned count = 512u << (rnd() % 2);
        uint64_t offset = uint64_t(rnd() % 64) * 4096;
        if (pick == 1)
            xdr_opaque(call, reinterpret_cast<const uint8_t *>(name), strlen(name));
        else if (pick == 2)
            call.u32(0x1f);
        else if (pick == 3) {
            call.u64(offset); call.u32(count);
        }
        frame f;
        // The client port cycles through 1016 to 1023, and the reply repeats the expression to
        // reach the same port.
        udp_datagram(f, client, 1016 + unsigned(n / 2 % 8), server, 2049, call.b);
        w.write(f);
        if (n + 1 >= total)
            break;
        nfs_reply_header(reply, xid);
        reply.u32(0);                                   // NFS3_OK
        uint64_t size = 1000 + rnd() % 100000;
        if (pick == 0) {
            nfs_fattr(reply, file, size);
        } else if (pick == 1) {
            nfs_fh(reply, file * 7);
            // The 1 says that attributes follow. A LOOKUP reply carries those of the found file
            // and then of the directory.
            reply.u32(1); nfs_fattr(reply, file * 7, size);
            reply.u32(1); nfs_fattr(reply, file, 4096);
        } else if (pick == 2) {
            reply.u32(1); nfs_fattr(reply, file, size);
            reply.u32(0x1f & (rnd() % 2 ? 0x1f : 0x03));
        } else {
            reply.u32(1); nfs_fattr(reply, file, size);
            reply.u32(count); reply.u32(offset + count >= size);
            reply.u32(count);
            // A count of 512 or 1024 is a multiple of four, so the data needs no XDR padding.
            for (unsigned i = 0; i < count; ++i)
                reply.u8(rnd());
        }
        frame g;
        udp_datagram(g, server, 2049, client, 1016 + unsigned(n / 2 % 8), reply.b);
        w.write(g);
    }
}

void gen_dns(writer &w, long total)
{
    uint32_t resolver = 0xc0a8030a, server = 0xcb007135;
    for (long n = 0; n < total; n += 2) {
        // `pick` is passed on unreduced; dns_message takes it modulo 4, so query and response name
        // the same host.
        unsigned id = rnd() & 0xffff, pick = rnd(), port = 1024 + rnd() % 60000;
        frame q, r;
        udp_datagram(q, resolver, port, server, 53, dns_message(id, pick, false));
        w.write(q);
        if (n + 1 < total) {
            udp_datagram(r, server, 53, resolver, port, dns_message(id, pick, true));
            w.write(r);
        }
    }
}

void gen_ospf(writer &w, long total)
{
    // The sequence number runs on across all routers and LSA types, rising by one for each LSA
    // sent in an update.
    uint32_t seq = 0x80000001;
    for (long n = 0; n < total; ++n) {
        uint32_t router = 0x0a000000 | (1 + rnd() % 6);
        unsigned kind = rnd() % 10;
        frame m;
        if (kind < 4) {
            ospf_header(m, 1, router);
            m.u32(0xffffff00); m.u16(10); m.u8(0x02); m.u8(1); m.u32(40); m.u32(0x0a000001); m.u32(0x0a000002);
            unsigned neighbours = 1 + rnd() % 5;
            for (unsigned i = 0; i < neighbours; ++i)
                m.u32(0x0a000001 + i);
        } else if (kind < 8) {
            ospf_header(m, 4, router);
            unsigned lsas = 1 + rnd() % 3;
            m.u32(lsas);
            for (unsigned i = 0; i < lsas; ++i) {
                if (rnd() % 3 == 0)
                    network_lsa(m, router, seq++);
                else
                    router_lsa(m, 0x0a000000 | (1 + rnd() % 6), seq++);
            }
        } else {
            ospf_header(m, 5, router);
            unsigned acks = 1 + rnd() % 4;
            for (unsigned i = 0; i < acks; ++i) {
                unsigned type = 1 + rnd() % 2;
                uint32_t id = 0x0a000000 | (1 + rnd() % 6);
                size_t at = lsa_header(m, type, id, type == 1 ? id : 0x0a000000 | (1 + rnd() % 6), seq - i);
                // An acknowledgement lists headers only, so the length is that of the LSA meant:
                // 48 for a router LSA with two links, 20 + 4 + 2 * 4 = 32 for a network LSA with
                // two routers.
                m.set16(at + 18, type == 1 ? 48 : 32);
            }
        }
        ospf_finish(m);
        frame f;
        ether(f, router, 0x5e0005);
        size_t ip = ipv4(f, router, 0xe0000005, 89, 1);
        f.put(m.b);
        // A checksum offset of 0 makes finish stop after the IPv4 header, because OSPF carries its
        // own checksum without a pseudo header.
        finish(f, ip, 0, 89, 0);
        w.write(f);
    }
}

// Ties a protocol name to its link type and generator. The link type goes into the file header, so
// it must match what the frames start with: Ethernet, or a radiotap header for "radiotap".
struct generator {
    const char *name;
    int link_type;
    void (*run)(writer &, long);
};

// The usage text in main lists the names by hand, so a new row needs a change there too.
constexpr generator generators[] = {
    {"bgp", DLT_EN10MB, gen_bgp},   {"smb", DLT_EN10MB, gen_smb},
    {"snmp", DLT_EN10MB, gen_snmp}, {"radiotap", DLT_IEEE802_11_RADIO, gen_radiotap},
    {"nfs", DLT_EN10MB, gen_nfs},   {"dns", DLT_EN10MB, gen_dns},
    {"ospf", DLT_EN10MB, gen_ospf},
};

} // namespace

int main(int argc, char **argv)
{
    // Stays null when arguments are missing or the name is unknown, so both cases end in the usage
    // message before a file is created.
    const generator *g = nullptr;
    if (argc >= 3)
        for (const generator &row : generators)
            if (strcmp(argv[1], row.name) == 0)
                g = &row;
    if (g == nullptr) {
        fprintf(stderr, "usage: %s bgp|smb|snmp|radiotap|nfs|dns|ospf output.pcap [packets]\n", argv[0]);
        return 1;
    }
    // Text that is not a number gives 0, which leaves a capture with only its file header.
    long total = argc > 3 ? strtol(argv[3], nullptr, 10) : 200000;
    pcap_t *dead = pcap_open_dead(g->link_type, 262144);
    writer w{pcap_dump_open(dead, argv[2])};
    if (w.out == nullptr) {
        fprintf(stderr, "%s\n", pcap_geterr(dead));
        return 1;
    }
    g->run(w, total);
    pcap_dump_close(w.out);
    pcap_close(dead);
    return 0;
}
