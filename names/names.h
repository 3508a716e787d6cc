// Address-to-name caches and the shared protocol constant tables.
#pragma once

#include "dissect/compose.h"
#include "dissect/dissect.h"

// Shared constant tables, each ended by a row whose name is null.
extern const value_name_table ethertype_names[];
extern const value_name_table ip_protocol_names[];
extern const value_name_table address_family_names[];
extern const value_name_table nlpid_names[];
extern const value_name_table oui_names[];
extern const value_name_table ipx_sap_names[];

// Short ethertype names preloaded into the ethertype and SNAP caches; ended
// by a row whose name is null.
struct eproto_name {
    const char *name;
    uint16_t type;
};
// Hidden: libpcap exports a table of the same name for its filter compiler,
// and a visible one here would take its place there.
extern const eproto_name eproto_db[] __attribute__((visibility("hidden")));

// Built-in names of link addresses and of SNAP protocol ids (OUI, type),
// each ended by a row whose name is null.
struct mac_name {
    uint8_t addr[6];
    const char *name;
};
struct protoid_name {
    uint8_t id[5];
    const char *name;
};
extern const mac_name builtin_mac_names[];
extern const protoid_name builtin_protoid_names[];

// Kinds of link-level address for linkaddr_string().
enum linkaddr_kind { LINKADDR_ETHER = 0, LINKADDR_FRELAY = 1, LINKADDR_IEEE1394 = 2, LINKADDR_ATM = 3 };

const char *ipv4_to_name(dissect_context *ctx, const uint8_t *addr);
const char *ipv6_to_name(dissect_context *ctx, const uint8_t *addr);
const char *mac48_to_name(dissect_context *ctx, const uint8_t *addr);
const char *eui64_to_name(dissect_context *ctx, const uint8_t *addr);
const char *linkaddr_string(dissect_context *ctx, const uint8_t *bytes, int kind, unsigned length);
const char *snap_protoid_to_name(dissect_context *ctx, const uint8_t *id);
const char *isonsap_string(dissect_context *ctx, const uint8_t *bytes, unsigned length);
const char *ethertype_to_name(uint16_t type);
const char *ipx_sap_to_name(uint16_t type);
const char *tcp_port_to_name(uint16_t port);
const char *udp_port_to_name(uint16_t port);
const char *decnet_to_name(dissect_context *ctx, uint16_t addr);
const char *dnnum_string(uint16_t addr);
const char *vlan_tci_string(uint16_t tci);
// Frame-relay (Q.922) address text: "DLCI %u" for a valid 2-byte address,
// else "".  Static buffer overwritten by the next call.
const char *q922_string(dissect_context *ctx, const uint8_t *p, unsigned length);
// The texts of ipv4_to_name, ipv6_to_name, mac48_to_name, tcp_port_to_name
// and udp_port_to_name composed into c (the address bytes captured; the
// port ones are at the end).
void compose_mac48_name(composer &c, const uint8_t *addr);
void compose_ipv4_name(composer &c, const uint8_t *addr);
void compose_ipv6_name(composer &c, const uint8_t *addr);

// Hints for a packet printed soon: fetch what looking these keys up will
// read first (addresses are local copies of the packet bytes).
void prefetch_ipv4_name(const uint8_t *addr);
void prefetch_ipv6_name(const uint8_t *addr);
void prefetch_port_names(uint16_t sport, uint16_t dport, bool tcp);
void init_name_tables(dissect_context *ctx, uint32_t local_net, uint32_t netmask);

// Drops every cached name (tests and fuzzers change -n between packets).
void reset_name_caches();

// The probe runs of a cache keyed by packet data.
enum class name_cache { ipv4, ipv6, mac, byte_string, protoid, nsap };
struct probe_stats name_cache_probes(name_cache which);

// Number of reverse look-ups passed to the system resolver so far.
extern uint64_t resolver_calls;
// The reverse look-up used by ipv4_to_name and ipv6_to_name: copies the host
// name of the address (family AF_INET or AF_INET6) into name and returns
// true, or returns false.  Tests may replace it.
typedef bool (*host_lookup_fn)(const uint8_t *addr, int family, char *name, size_t size);
extern host_lookup_fn host_lookup;
bool resolver_host_lookup(const uint8_t *addr, int family, char *name, size_t size);

// The port texts are composed where they are printed: with -n a port is
// only its digits.
inline void compose_tcp_port_name(composer &c, uint16_t port)
{
    if (c.ctx->numeric != 0)
        compose_unsigned(c, port);
    else
        compose_text(c, tcp_port_to_name(port));
}

inline void compose_udp_port_name(composer &c, uint16_t port)
{
    if (c.ctx->numeric != 0)
        compose_unsigned(c, port);
    else
        compose_text(c, udp_port_to_name(port));
}
