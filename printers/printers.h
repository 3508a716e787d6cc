// Entry points of the protocol printers that other printers call.  Each
// family's source file defines its own; the demultiplexer tables bind them.
#pragma once

#include "dissect/dissect.h"

// ---- link layer --------------------------------------------------------
unsigned print_ethernet_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_netanalyzer_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_netanalyzer_transparent_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
using encap_header_printer = void (*)(dissect_context *ctx, const uint8_t *arg);
void print_ethernet(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen,
                    encap_header_printer encap, const uint8_t *encap_arg);
int dispatch_ethertype(dissect_context *ctx, uint16_t ethertype, const uint8_t *p, unsigned length,
                       unsigned caplen);
int print_llc(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen, const uint8_t *src_mac,
              const uint8_t *dst_mac);
int print_snap(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen, unsigned bridge_pad);

unsigned print_linux_cooked_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_null_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_raw_ip_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_ieee1394_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_symantec_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);

// ---- network layer -----------------------------------------------------
struct ipv4_demux_state {
    const uint8_t *header;       // IPv4 header (addresses for checksums)
    const uint8_t *payload;      // first byte after the current header
    unsigned payload_length;
    uint16_t fragment_field;     // as read; 0 when not from an IPv4 header
    uint8_t next_protocol;
    int advance;                 // last AH/ESP/IPComp header length
};

void print_ipv4(dissect_context *ctx, const uint8_t *p, unsigned length);
void dispatch_ip_protocol(dissect_context *ctx, ipv4_demux_state *state);
void print_ip_payload(dissect_context *ctx, const uint8_t *payload, unsigned length, uint8_t protocol,
                      const uint8_t *header);
void print_ip_by_version(dissect_context *ctx, const uint8_t *p, unsigned length);
uint16_t ipv4_pseudo_checksum(dissect_context *ctx, const uint8_t *ip_header, const uint8_t *data,
                              unsigned length, unsigned covered_length, uint8_t protocol);

void print_ipv6(dissect_context *ctx, const uint8_t *p, unsigned length);
// The version a transport printer reads its network header as: 6 when the
// version nibble says so, else 4; 0 when the header that version needs (40
// or 20 bytes) was not captured.  The IPv4 printer also hands on headers
// whose nibble says 6, so the nibble alone does not bound the addresses.
int captured_ip_version(const dissect_context *ctx, const uint8_t *ip_header);
uint16_t ipv6_pseudo_checksum(const uint8_t *ip6_header, const uint8_t *data, unsigned length,
                              unsigned covered_length, uint8_t next_header);
// IPv6 extension headers: each returns the bytes to skip to the next
// header, or -1 when the walk must stop.
int print_ipv6_hop_by_hop(dissect_context *ctx, const uint8_t *p);
int print_ipv6_destination_options(dissect_context *ctx, const uint8_t *p);
int print_ipv6_routing(dissect_context *ctx, const uint8_t *p, const uint8_t *ip6_header);
int print_ipv6_fragment(dissect_context *ctx, const uint8_t *p, const uint8_t *ip6_header);
void print_ipv6_options(dissect_context *ctx, const uint8_t *options, int length);

void print_arp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen);
void print_icmp(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip_header,
                int fragmented);
void print_icmp6(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip6_header,
                 int fragmented);

// ---- transport ---------------------------------------------------------
void tcp_print(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip_header,
               int fragmented);
// A hint for a segment printed soon: fetch the connection-table entry its
// relative numbering will read first (addresses are local copies, alen 4 or
// 16).
void prefetch_tcp_connection(const uint8_t *src, const uint8_t *dst, unsigned alen, uint16_t sport,
                             uint16_t dport);
int print_mptcp_option(dissect_context *ctx, const uint8_t *opt, unsigned length, uint8_t tcp_flags);
void print_udp(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip_header,
               int fragmented);
void print_udp_endpoints(dissect_context *ctx, const uint8_t *ip_header, int src_port, int dst_port);

// ---- application -------------------------------------------------------
void print_dns(dissect_context *ctx, const uint8_t *msg, unsigned length, int multicast);
const uint8_t *print_dns_name(dissect_context *ctx, const uint8_t *name, const uint8_t *msg);

void print_ftp(dissect_context *ctx, const uint8_t *p, unsigned length);
void print_smtp(dissect_context *ctx, const uint8_t *p, unsigned length);
void print_http(dissect_context *ctx, const uint8_t *p, unsigned length);
void print_rtsp(dissect_context *ctx, const uint8_t *p, unsigned length);
void print_sip(dissect_context *ctx, const uint8_t *p, unsigned length);

// Drops the TCP connection tables and the SSH key-exchange state (tests
// start each case afresh).
void reset_tcp_state();
// The probe runs of the IPv4 or IPv6 connection table.
struct probe_stats tcp_connection_probes(bool ipv6);
