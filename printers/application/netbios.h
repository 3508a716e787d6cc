// NetBIOS transports of SMB: the session service (TCP 139), SMB directly
// over TCP (445), the name service (UDP 137), the datagram service (UDP
// 138), NetBIOS Frames over IEEE 802.2 LLC, and NetBIOS over IPX.
#pragma once

#include "dissect/dissect.h"

#include <cstdint>

void print_netbios_session(dissect_context *ctx, const uint8_t *p, unsigned length);
void print_smb_over_tcp(dissect_context *ctx, const uint8_t *p, unsigned length);
void print_netbios_name_service(dissect_context *ctx, const uint8_t *p, unsigned length);
void print_netbios_datagram(dissect_context *ctx, const uint8_t *p, unsigned length);
// p is the payload after the LLC header whose control value is given.
void print_netbeui(dissect_context *ctx, unsigned control, const uint8_t *p, unsigned length);
// p is the payload after the 30-byte IPX header.
void print_ipx_netbios(dissect_context *ctx, const uint8_t *p, unsigned length);
