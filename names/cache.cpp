// Placeholder definitions; replaced by the real printers.
#include "names/names.h"

const char * ipv4_to_name(dissect_context */*ctx*/, const uint8_t */*addr*/) { return ""; }
const char * ipv6_to_name(dissect_context */*ctx*/, const uint8_t */*addr*/) { return ""; }
const char * mac48_to_name(dissect_context */*ctx*/, const uint8_t */*addr*/) { return ""; }
const char * eui64_to_name(dissect_context */*ctx*/, const uint8_t */*addr*/) { return ""; }
const char * linkaddr_string(dissect_context */*ctx*/, const uint8_t */*bytes*/, int /*kind*/, unsigned /*length*/) { return ""; }
const char * snap_protoid_to_name(dissect_context */*ctx*/, const uint8_t */*id*/) { return ""; }
const char * isonsap_string(dissect_context */*ctx*/, const uint8_t */*bytes*/, unsigned /*length*/) { return ""; }
const char * ethertype_to_name(uint16_t /*type*/) { return ""; }
const char * ipx_sap_to_name(uint16_t /*type*/) { return ""; }
const char * tcp_port_to_name(uint16_t /*port*/) { return ""; }
const char * udp_port_to_name(uint16_t /*port*/) { return ""; }
const char * decnet_to_name(dissect_context */*ctx*/, uint16_t /*addr*/) { return ""; }
const char * dnnum_string(uint16_t /*addr*/) { return ""; }
const char * vlan_tci_string(uint16_t /*tci*/) { return ""; }
void init_name_tables(dissect_context */*ctx*/, uint32_t /*local_net*/, uint32_t /*netmask*/) { }
void reset_name_caches() { }
