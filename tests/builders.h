// Small packet builders for printer tests: headers are appended to a byte
// vector in network order, lengths and checksums filled in by finish_*().
#pragma once

#include "tests/harness.h"

#include <initializer_list>

inline void put8(bytes &b, unsigned v) { b.push_back(uint8_t(v)); }
inline void put16(bytes &b, unsigned v) { put8(b, v >> 8); put8(b, v); }
inline void put32(bytes &b, uint32_t v) { put16(b, v >> 16); put16(b, v & 0xffff); }
inline void put_bytes(bytes &b, const bytes &more)
{
    // Byte by byte: GCC 12 misreads a range insert of a vector that may be
    // empty as an overread (-Wstringop-overread).
    b.reserve(b.size() + more.size());
    for (uint8_t c : more)
        b.push_back(c);
}
inline void put_bytes(bytes &b, std::initializer_list<uint8_t> more)
{
    for (uint8_t c : more)
        b.push_back(c);
}
inline void set16(bytes &b, size_t at, unsigned v) { b[at] = uint8_t(v >> 8); b[at + 1] = uint8_t(v); }

// RFC 1071 sum over [from, from+n) plus an initial partial sum.
inline uint16_t test_checksum(const uint8_t *p, size_t n, uint32_t sum = 0)
{
    for (size_t i = 0; i + 1 < n; i += 2)
        sum += uint32_t(p[i] << 8 | p[i + 1]);
    if (n & 1)
        sum += uint32_t(p[n - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return uint16_t(~sum);
}

// Ethernet II header.
inline bytes ether(std::initializer_list<uint8_t> dst, std::initializer_list<uint8_t> src, unsigned type)
{
    bytes b;
    b.reserve(14);
    for (uint8_t v : dst)
        b.push_back(v);
    for (uint8_t v : src)
        b.push_back(v);
    put16(b, type);
    return b;
}
inline bytes ether(unsigned type)
{
    return ether({0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, {0x00, 0x66, 0x77, 0x88, 0x99, 0xaa}, type);
}

// IPv4 header (20 bytes, no options) with total length and checksum for a
// payload of payload_len bytes.
inline bytes ipv4(uint8_t proto, std::initializer_list<uint8_t> src, std::initializer_list<uint8_t> dst,
                  unsigned payload_len, unsigned ttl = 64, unsigned id = 1, unsigned frag = 0x4000)
{
    bytes b;
    put8(b, 0x45); put8(b, 0);
    put16(b, 20 + payload_len);
    put16(b, id); put16(b, frag);
    put8(b, ttl); put8(b, proto);
    put16(b, 0);
    put_bytes(b, src);
    put_bytes(b, dst);
    set16(b, 10, test_checksum(b.data(), 20));
    return b;
}

// IPv6 header for a payload of payload_len bytes.
inline bytes ipv6(uint8_t next, const bytes &src16, const bytes &dst16, unsigned payload_len, unsigned hlim = 64)
{
    bytes b;
    put32(b, 0x60000000);
    put16(b, payload_len);
    put8(b, next); put8(b, hlim);
    put_bytes(b, src16);
    put_bytes(b, dst16);
    return b;
}

// Transport checksum over a pseudo-header of an IPv4 (header at ip) or IPv6
// header; seg is the transport segment with its checksum field zero.
inline uint16_t pseudo_checksum(const bytes &ip, const bytes &seg, uint8_t proto)
{
    uint32_t sum = 0;
    auto add = [&](const uint8_t *p, size_t n) {
        for (size_t i = 0; i < n; i += 2)
            sum += uint32_t(p[i] << 8 | p[i + 1]);
    };
    if ((ip[0] >> 4) == 6) {
        add(ip.data() + 8, 32);
        sum += uint32_t(seg.size() >> 16) + uint32_t(seg.size() & 0xffff);
    } else {
        add(ip.data() + 12, 8);
        sum += uint32_t(seg.size());
    }
    sum += proto;
    return test_checksum(seg.data(), seg.size(), sum);
}

inline bytes udp(unsigned sport, unsigned dport, const bytes &payload)
{
    bytes b;
    put16(b, sport); put16(b, dport);
    put16(b, 8 + payload.size()); put16(b, 0);
    put_bytes(b, payload);
    return b;
}

// TCP header without options; flags as in the header byte (0x02 SYN ...).
inline bytes tcp(unsigned sport, unsigned dport, uint32_t seq, uint32_t ack, unsigned flags, unsigned win,
                 const bytes &options = {}, const bytes &payload = {})
{
    bytes b;
    put16(b, sport); put16(b, dport);
    put32(b, seq); put32(b, ack);
    put8(b, uint8_t((5 + options.size() / 4) << 4)); put8(b, flags);
    put16(b, win); put16(b, 0); put16(b, 0);
    put_bytes(b, options);
    put_bytes(b, payload);
    return b;
}

// Ethernet + IPv4 + segment, checksums filled in.
inline bytes eth_ipv4(uint8_t proto, std::initializer_list<uint8_t> src, std::initializer_list<uint8_t> dst,
                      bytes seg)
{
    bytes ip = ipv4(proto, src, dst, unsigned(seg.size()));
    if (proto == 6 && seg.size() >= 18)
        set16(seg, 16, pseudo_checksum(ip, seg, 6));
    if (proto == 17 && seg.size() >= 8)
        set16(seg, 6, pseudo_checksum(ip, seg, 17));
    bytes b = ether(0x0800);
    put_bytes(b, ip);
    put_bytes(b, seg);
    return b;
}
