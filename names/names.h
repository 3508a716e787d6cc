// Address-to-name caches and the shared protocol constant tables.
#pragma once

#include "dissect/dissect.h"

// Shared constant tables, each ended by a row whose name is null.
extern const value_name_table ethertype_names[];
extern const value_name_table ip_protocol_names[];
extern const value_name_table address_family_names[];
extern const value_name_table nlpid_names[];
extern const value_name_table oui_names[];
extern const value_name_table ipx_sap_names[];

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
void init_name_tables(dissect_context *ctx, uint32_t local_net, uint32_t netmask);

// Drops every cached name (tests and fuzzers change -n between packets).
void reset_name_caches();
