// Microsoft network load balancing heartbeat (ethertype 0x886f): a 4-byte
// signature, the host priority (4, little-endian), the cluster's virtual
// IPv4 address (4) and the host's IPv4 address (4).  The dispatch row
// passes no length: the captured bytes bound the message.
#include "printers/other/msnlb.h"

#include "dissect/cursor.h"
#include "names/names.h"

void print_msnlb(dissect_context *ctx, const uint8_t *p)
{
    cursor c = make_cursor(ctx, p, bytes_left(ctx, p));
    c.skip(4);
    uint32_t priority = c.le32();
    const uint8_t *cluster = c.span(4);
    const uint8_t *host = c.span(4);
    if (!c.ok()) {
        PRINT(" [|ms nlb]");
        return;
    }
    PRINT("MS NLB heartbeat, host priority: %u,", priority);
    PRINT(" cluster IP: %s,", ipv4_to_name(ctx, cluster));
    PRINT(" host IP: %s", ipv4_to_name(ctx, host));
}
