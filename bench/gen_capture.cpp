// Writes a deterministic, realistic Ethernet capture for benchmarking:
// about 60 % TCP over IPv4 in many connections (handshakes, data of varied
// sizes, timestamp options), 10 % TCP over IPv6, 15 % DNS queries and
// responses, 5 % other UDP, 5 % ICMP echo, 3 % ARP and 2 % VLAN-tagged TCP.
//
// With the mode "distinct" every packet is instead a TCP SYN of a connection
// never seen before, from ever new addresses: the worst case for the state
// that lives across packets (connection tables, name caches).
//
// usage: gen_capture output.pcap [packets [mix|distinct]]   (default 1000000 mix)
#include <pcap/pcap.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Builds packets one at a time in a byte vector and appends each to a capture file through
// libpcap. For each packet, main advances a simulated clock, draws a traffic kind and lets the
// helpers append headers from the link layer inwards. Length and checksum fields start as zero and
// are patched once the payload is in place. Mixed TCP traffic comes from 512 connection slots that
// keep sequence numbers and a state between packets. Random values share one generator state, so
// adding, dropping or reordering a draw changes the packets after it.
uint64_t rng_state = 0x9e3779b97f4a7c15ull;

// One xorshift step. The state must not be zero, because zero maps to itself. The lowest 11 bits
// are dropped and the next 32 returned.
uint32_t rnd()
{
    rng_state ^= rng_state << 13;
    rng_state ^= rng_state >> 7;
    rng_state ^= rng_state << 17;
    return uint32_t(rng_state >> 11);
}

// A growing packet in network byte order. The appending methods cut their argument to the field
// width, while set16 overwrites two bytes that must already exist.
struct frame {
    std::vector<uint8_t> b;
    void u8(unsigned v) { b.push_back(uint8_t(v)); }
    void u16(unsigned v) { u8(v >> 8); u8(v); }
    void u32(uint32_t v) { u16(v >> 16); u16(v & 0xffff); }
    void put(const uint8_t *p, size_t n) { b.insert(b.end(), p, p + n); }
    void set16(size_t at, unsigned v) { b[at] = uint8_t(v >> 8); b[at + 1] = uint8_t(v); }
};

// Internet checksum: adds big-endian 16-bit words to `sum`, folds the carries back in and inverts.
// The caller passes a pseudo-header sum, or 0 for none. The checksum field inside the range must
// still be zero when this runs.
uint16_t csum(const uint8_t *p, size_t n, uint32_t sum)
{
    for (size_t i = 0; i + 1 < n; i += 2)
        sum += uint32_t(p[i] << 8 | p[i + 1]);
    // An odd last byte counts as the high half of a word padded with zero.
    if (n & 1)
        sum += uint32_t(p[n - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return uint16_t(~sum);
}

// `a` is the sender and `b` the receiver, yet the receiver's MAC goes first, as on the wire. Only
// the low 24 bits of an address enter its MAC, and the last byte marks the role, 1 for source and
// 2 for destination. A `vlan` of 0 or more inserts an 802.1Q tag before the type.
void ether(frame &f, uint32_t a, uint32_t b, unsigned type, int vlan = -1)
{
    const uint8_t mac_a[6] = {0x02, 0, uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a), 1};
    const uint8_t mac_b[6] = {0x02, 0, uint8_t(b >> 16), uint8_t(b >> 8), uint8_t(b), 2};
    f.put(mac_b, 6);
    f.put(mac_a, 6);
    if (vlan >= 0) {
        f.u16(0x8100);
        f.u16(unsigned(vlan));
    }
    f.u16(type);
}

// Appends an IPv4 header; returns its offset.  Lengths fixed by finish_ipv4.
size_t ipv4(frame &f, uint32_t src, uint32_t dst, unsigned proto, unsigned id)
{
    size_t at = f.b.size();
    f.u8(0x45); f.u8(0); f.u16(0); f.u16(id); f.u16(0x4000);
    f.u8(64); f.u8(proto); f.u16(0); f.u32(src); f.u32(dst);
    return at;
}

// Appends a 40-byte IPv6 header and returns its offset. The 32-bit addresses become the last word
// of a documentation-prefix address, and finish fills in the payload length.
size_t ipv6(frame &f, uint32_t src, uint32_t dst, unsigned next)
{
    size_t at = f.b.size();
    f.u32(0x60000000); f.u16(0); f.u8(next); f.u8(64);
    for (uint32_t a : {src, dst}) {
        f.u32(0x20010db8); f.u32(0); f.u32(0); f.u32(a);
    }
    return at;
}

// Call this once the payload is complete. `ip`, `l4` and `csum_at` are offsets from the start of
// the frame. The pseudo header is never built: protocol, segment length and the address words are
// summed directly, from header bytes 12 to 19 for IPv4 and 8 to 39 for IPv6.
void finish(frame &f, size_t ip, size_t l4, unsigned proto, size_t csum_at)
{
    size_t seg = f.b.size() - l4;
    uint32_t sum = proto + uint32_t(seg);
    if ((f.b[ip] >> 4) == 4) {
        f.set16(ip + 2, unsigned(f.b.size() - ip));
        // The total length has to be set first, since the header checksum covers it.
        f.set16(ip + 10, csum(&f.b[ip], 20, 0));
        for (size_t i = 12; i < 20; i += 2)
            sum += uint32_t(f.b[ip + i] << 8 | f.b[ip + i + 1]);
    } else {
        f.set16(ip + 4, unsigned(seg));
        for (size_t i = 8; i < 40; i += 2)
            sum += uint32_t(f.b[ip + i] << 8 | f.b[ip + i + 1]);
    }
    f.set16(csum_at, csum(&f.b[l4], seg, sum));
}

// Appends a TCP header and `payload` letters, leaving the checksum zero for finish. SYN options
// take 4 + 2 + 10 + 1 + 3 = 20 bytes, other segments 2 + 10 = 12, so the header length nibble is
// 10 or 8 words. Options must stay a multiple of four bytes.
void tcp(frame &f, unsigned sport, unsigned dport, uint32_t seq, uint32_t ack, unsigned flags, unsigned payload,
         uint32_t tsval, bool syn_options)
{
    size_t at = f.b.size();
    f.u16(sport); f.u16(dport); f.u32(seq); f.u32(ack);
    unsigned optlen = syn_options ? 20 : 12;
    f.u8(uint8_t((20 + optlen) / 4 << 4)); f.u8(flags); f.u16(syn_options ? 64240 : 502);
    f.u16(0); f.u16(0);
    if (syn_options) {
        f.u8(2); f.u8(4); f.u16(1460);
        f.u8(4); f.u8(2);
        f.u8(8); f.u8(10); f.u32(tsval); f.u32(0);
        f.u8(1); f.u8(3); f.u8(3); f.u8(7);
    } else {
        f.u8(1); f.u8(1); f.u8(8); f.u8(10); f.u32(tsval); f.u32(tsval - 17);
    }
    for (unsigned i = 0; i < payload; ++i)
        f.u8('a' + (i % 26));
    (void)at;
}

// A slot of the connection pool. `cseq` and `sseq` are the next sequence numbers of client and
// server, and `vlan` is -1 for untagged traffic.
struct connection {
    uint32_t client, server;
    unsigned sport, dport;
    uint32_t cseq, sseq;
    int state; // 0 syn, 1 syn-ack, 2 ack, 3.. data, -1 finished
    bool v6;
    int vlan;
};

const char *const dns_names[] = {"www.example.com", "mail.example.org", "cdn.example.net", "api.example.com",
                                 "ns1.example.edu"};

void dns_name(frame &f, const char *name)
{
    while (*name != '\0') {
        const char *dot = strchr(name, '.');
        size_t n = dot != nullptr ? size_t(dot - name) : strlen(name);
        f.u8(unsigned(n));
        f.put(reinterpret_cast<const uint8_t *>(name), n);
        name += n + (dot != nullptr ? 1 : 0);
    }
    f.u8(0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s output.pcap [packets]\n", argv[0]);
        return 1;
    }
    // Text that is not a number yields 0, and the output then holds only the file header.
    long total = argc > 2 ? strtol(argv[2], nullptr, 10) : 1000000;
    bool distinct = argc > 3 && strcmp(argv[3], "distinct") == 0;
    // The dead handle reads nothing; it supplies the link type and snapshot length for the file
    // header.
    pcap_t *dead = pcap_open_dead(DLT_EN10MB, 262144);
    pcap_dumper_t *out = pcap_dump_open(dead, argv[1]);
    if (out == nullptr) {
        fprintf(stderr, "%s\n", pcap_geterr(dead));
        return 1;
    }
    std::vector<connection> conns(512);
    // Restarts a slot as a new connection with random endpoints and sequence numbers, so its next
    // packet is a SYN.
    auto fresh = [](connection &c, bool v6, int vlan) {
        c.client = 0xc0a80000 | (rnd() & 0xffff);
        c.server = 0x0a000000 | (rnd() & 0xff);
        c.sport = 1024 + rnd() % 60000;
        static const unsigned ports[] = {80, 443, 22, 8080, 25, 3306};
        c.dport = ports[rnd() % 6];
        c.cseq = rnd();
        c.sseq = rnd();
        c.state = 0;
        c.v6 = v6;
        c.vlan = vlan;
    };
    for (auto &c : conns)
        fresh(c, false, -1);

    uint64_t usec = 1700000000ull * 1000000;
    unsigned id = 1;
    frame f;
    for (long n = 0; n < total; ++n) {
        f.b.clear();
        usec += 1 + rnd() % 2000;
        unsigned pick = rnd() % 100;
        if (distinct) {
            // The low 24 bits of n pick the source, and n / 256 the destination, so the pair stays
            // unique after the source wraps. For n = 300 they are 0x0a00012c and 0xc0000001, with
            // source port 1324.
            uint32_t src = 0x0a000000 | uint32_t(n & 0xffffff), dst = 0xc0000000 | uint32_t(n >> 8);
            ether(f, src, dst, 0x0800);
            size_t ip = ipv4(f, src, dst, 6, id++);
            size_t l4 = f.b.size();
            tcp(f, 1024 + unsigned(n % 60000), 80, rnd(), 0, 0x02, 0, uint32_t(usec / 1000), true);
            finish(f, ip, l4, 6, l4 + 16);
        } else if (pick < 72) {
            bool v6 = pick >= 60 && pick < 70;
            int vlan = pick >= 70 ? int(100 + rnd() % 4) : -1;
            connection &c = conns[rnd() % conns.size()];
            // A slot is also restarted when its kind does not match the drawn one, so a connection
            // can end without a FIN.
            if (c.state < 0 || c.v6 != v6 || c.vlan != vlan)
                fresh(c, v6, vlan);
            // The server sends the SYN-ACK, the client the SYN and the first ACK. After that the
            // client sends about two packets in three.
            bool from_client = c.state != 1 && (c.state < 3 || rnd() % 3 != 0);
            unsigned payload = 0, flags = 0x10;
            bool syn = false;
            if (c.state == 0) {
                flags = 0x02; syn = true;
            } else if (c.state == 1) {
                flags = 0x12; syn = true;
            } else if (c.state > 2) {
                static const unsigned sizes[] = {0, 1, 64, 200, 512, 1024, 1448};
                payload = sizes[rnd() % 7];
                flags = payload != 0 ? 0x18 : 0x10;
                // States 3 to 12 give at least ten packets after the handshake; from then on each
                // has a one in four chance of being the closing FIN.
                if (c.state > 12 && rnd() % 4 == 0) {
                    flags = 0x11;
                    payload = 0;
                }
            }
            uint32_t src = from_client ? c.client : c.server, dst = from_client ? c.server : c.client;
            unsigned sp = from_client ? c.sport : c.dport, dp = from_client ? c.dport : c.sport;
            uint32_t &myseq = from_client ? c.cseq : c.sseq;
            uint32_t peer = from_client ? c.sseq : c.cseq;
            ether(f, src, dst, v6 ? 0x86dd : 0x0800, vlan);
            size_t ip = v6 ? ipv6(f, src, dst, 6) : ipv4(f, src, dst, 6, id++);
            size_t l4 = f.b.size();
            tcp(f, sp, dp, myseq, c.state == 0 ? 0 : peer, flags, payload,
                uint32_t(usec / 1000), syn);
            finish(f, ip, l4, 6, l4 + 16);
            // SYN and FIN each use up one sequence number besides the payload. `myseq` is a
            // reference into the slot, so the peer's next packet acknowledges this one.
            myseq += payload + (syn || (flags & 1) ? 1 : 0);
            c.state = (flags & 1) ? -1 : c.state + 1;
        } else if (pick < 87) {
            bool response = rnd() % 2 == 0;
            uint32_t client = 0xc0a80000 | (rnd() & 0xff), server = 0x08080808;
            unsigned cport = 1024 + rnd() % 60000;
            const char *name = dns_names[rnd() % 5];
            ether(f, response ? server : client, response ? client : server, 0x0800);
            size_t ip = response ? ipv4(f, server, client, 17, id++) : ipv4(f, client, server, 17, id++);
            size_t l4 = f.b.size();
            f.u16(response ? 53 : cport); f.u16(response ? cport : 53); f.u16(0); f.u16(0);
            f.u16(rnd() & 0xffff); f.u16(response ? 0x8180 : 0x0100);
            f.u16(1); f.u16(response ? 2 : 0); f.u16(0); f.u16(0);
            dns_name(f, name);
            f.u16(rnd() % 2 ? 1 : 28); f.u16(1);
            if (response) {
                for (int i = 0; i < 2; ++i) {
                    // 0xc00c is a compression pointer to offset 12, the question name right after
                    // the DNS header.
                    f.u16(0xc00c); f.u16(1); f.u16(1); f.u32(300); f.u16(4); f.u32(0x5db8d822 + unsigned(i));
                }
            }
            // The UDP length is part of the checksummed segment, so it is set before finish runs.
            f.set16(l4 + 4, unsigned(f.b.size() - l4));
            finish(f, ip, l4, 17, l4 + 6);
        } else if (pick < 92) {
            uint32_t a = 0xc0a80000 | (rnd() & 0xff), b = 0xc0a80100 | (rnd() & 0xff);
            ether(f, a, b, 0x0800);
            size_t ip = ipv4(f, a, b, 17, id++);
            size_t l4 = f.b.size();
            static const unsigned ports[] = {123, 514, 5060, 4789, 9999, 161};
            f.u16(1024 + rnd() % 60000); f.u16(ports[rnd() % 6]); f.u16(0); f.u16(0);
            unsigned len = 16 + rnd() % 200;
            for (unsigned i = 0; i < len; ++i)
                f.u8(rnd());
            f.set16(l4 + 4, unsigned(f.b.size() - l4));
            finish(f, ip, l4, 17, l4 + 6);
        } else if (pick < 97) {
            uint32_t a = 0xc0a80000 | (rnd() & 0xff), b = 0x0a000000 | (rnd() & 0xff);
            bool reply = rnd() % 2 == 0;
            ether(f, reply ? b : a, reply ? a : b, 0x0800);
            size_t ip = reply ? ipv4(f, b, a, 1, id++) : ipv4(f, a, b, 1, id++);
            size_t l4 = f.b.size();
            f.u8(reply ? 0 : 8); f.u8(0); f.u16(0); f.u16(rnd() & 0xffff); f.u16(rnd() & 0xff);
            for (unsigned i = 0; i < 56; ++i)
                f.u8(i);
            // ICMP over IPv4 has no pseudo header, so the length and both checksums are filled in
            // here instead of by finish.
            f.set16(ip + 2, unsigned(f.b.size() - ip));
            f.set16(ip + 10, csum(&f.b[ip], 20, 0));
            f.set16(l4 + 2, csum(&f.b[l4], f.b.size() - l4, 0));
        } else {
            uint32_t a = 0xc0a80000 | (rnd() & 0xff), b = 0xc0a80000 | (rnd() & 0xff);
            bool reply = rnd() % 2 == 0;
            ether(f, a, reply ? b : 0xffffff, 0x0806);
            if (!reply)
                memset(f.b.data(), 0xff, 6);
            f.u16(1); f.u16(0x0800); f.u8(6); f.u8(4); f.u16(reply ? 2 : 1);
            const uint8_t mac[6] = {0x02, 0, uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a), 1};
            f.put(mac, 6); f.u32(a);
            const uint8_t zero[6] = {};
            f.put(reply ? mac : zero, 6); f.u32(b);
            // Header and ARP body make 14 + 28 = 42 bytes; zeros pad them to 60, the Ethernet
            // minimum without the frame check sequence.
            while (f.b.size() < 60)
                f.u8(0);
        }
        pcap_pkthdr h{};
        h.ts.tv_sec = time_t(usec / 1000000);
        h.ts.tv_usec = suseconds_t(usec % 1000000);
        h.caplen = h.len = unsigned(f.b.size());
        pcap_dump(reinterpret_cast<u_char *>(out), &h, f.b.data());
    }
    pcap_dump_close(out);
    pcap_close(dead);
    return 0;
}
