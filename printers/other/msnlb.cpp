// Microsoft network load balancing heartbeat (ethertype 0x886f): a 4-byte
// signature, the host priority (4, little-endian), the cluster's virtual
// IPv4 address (4) and the host's IPv4 address (4).
#include "printers/other/msnlb.h"

#include "dissect/cursor.h"
#include "names/names.h"

void print_msnlb(dissect_context *ctx, const uint8_t *p)
{
    if (mark_truncated(ctx, p, 16, "ms nlb"))
        return;
    PRINT("MS NLB heartbeat, host priority: %u,", get_le32(p + 4));
    PRINT(" cluster IP: %s,", ipv4_to_name(ctx, get_span(p + 8, 4)));
    PRINT(" host IP: %s", ipv4_to_name(ctx, get_span(p + 12, 4)));
}
