// Address-to-name caches.  Every address, port and protocol number that a
// printer names goes through one of these caches, so the resolver, the
// services database and the text formatting run once per distinct value;
// the returned text stays valid for the rest of the run.
//
// Each cache is an array of 4096 bucket head nodes.  A chain always ends in
// an empty node (no link): a new key is stored in that end node and a fresh
// empty node is linked behind it.  Nodes come from pools of 64-node blocks
// and texts from a text arena; reset_name_caches() recycles both.
#include "names/names.h"

#include "dissect/compose.h"
#include "dissect/digits.h"

#include <pcap/namedb.h>
#include <netdb.h>
#include <sys/socket.h>
#include <arpa/inet.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned HASH_SIZE = 4096;
// The address caches see far more distinct keys than the others (every
// host of a busy link, or of a scan): they get more buckets and a hash over
// the whole address, so that no address range shares one chain.
// The port caches index one bucket per port; the other 16-bit keyed caches
// (ethertypes, SAPs, DECnet addresses) see few keys and have 4096 buckets.
constexpr unsigned NUMBER_HASH_SIZE = 65536;
constexpr unsigned SMALL_NUMBER_HASH_SIZE = 4096;
constexpr unsigned ADDR_HASH_BITS = 16;
constexpr unsigned ADDR_HASH_SIZE = 1u << ADDR_HASH_BITS;

inline unsigned addr_bucket(uint32_t key)
{
    return (key * 0x9e3779b1u) >> (32 - ADDR_HASH_BITS);
}

// Bucket of an IPv6 address: its four words folded into one key.
inline unsigned ipv6_bucket(const uint8_t *addr)
{
    uint32_t w[4];
    memcpy(w, addr, 16);
    return addr_bucket(w[0] ^ w[1] * 31u ^ w[2] * 961u ^ w[3] * 29791u);
}
constexpr unsigned POOL_BLOCK = 64;
constexpr char hex_digits[] = "0123456789abcdef";

// Zeroed nodes handed out from blocks of 64; the blocks are kept for reuse
// after a reset.
template <typename Node>
struct node_pool {
    struct block {
        block *next;
        Node nodes[POOL_BLOCK];
    };
    const char *message;
    block *first = nullptr;
    block *current = nullptr;
    unsigned used = POOL_BLOCK;

    explicit constexpr node_pool(const char *what) : message(what) {}

    Node *take()
    {
        if (used == POOL_BLOCK) {
            block *b = current != nullptr ? current->next : first;
            if (b == nullptr) {
                b = static_cast<block *>(calloc(1, sizeof(block)));
                if (b == nullptr)
                    report_error("%s", message);
                if (current != nullptr)
                    current->next = b;
                else
                    first = b;
            } else {
                memset(b->nodes, 0, sizeof b->nodes);
            }
            current = b;
            used = 0;
        }
        return &current->nodes[used++];
    }

    void recycle()
    {
        current = nullptr;
        used = POOL_BLOCK;
    }
};

// Storage for cached texts and key bytes: chunks that live until a reset.
struct text_arena {
    struct chunk {
        chunk *next;
        size_t size;
        char data[1];
    };
    static constexpr size_t CHUNK_BYTES = 64 * 1024;
    chunk *first = nullptr;
    chunk *current = nullptr;
    size_t used = 0;

    char *take(size_t n, const char *message)
    {
        if (current == nullptr || current->size - used < n) {
            chunk *c = current != nullptr ? current->next : first;
            // A recycled chunk too small for this request is skipped.
            while (c != nullptr && c->size < n)
                c = c->next;
            if (c == nullptr) {
                size_t size = n > CHUNK_BYTES ? n : CHUNK_BYTES;
                c = static_cast<chunk *>(malloc(sizeof(chunk) + size));
                if (c == nullptr)
                    report_error("%s", message);
                c->size = size;
                c->next = nullptr;
                // Keep every chunk on the list so that a reset can reuse it.
                if (current != nullptr) {
                    c->next = current->next;
                    current->next = c;
                } else {
                    c->next = first;
                    first = c;
                }
            }
            current = c;
            used = 0;
        }
        char *p = current->data + used;
        used += n;
        return p;
    }

    const char *copy(const char *text, const char *message)
    {
        size_t n = strlen(text) + 1;
        char *p = take(n, message);
        memcpy(p, text, n);
        return p;
    }

    void recycle()
    {
        current = nullptr;
        used = 0;
    }
};

// IPv4 addresses, ethertypes, SAP types, ports and DECnet addresses.
struct hnamemem {
    uint32_t addr;
    const char *name;
    hnamemem *nxt;
};

struct h6namemem {
    uint8_t addr[16];
    const char *name;
    h6namemem *nxt;
};

// MAC addresses: the 48 bits as one key.
struct enamemem {
    uint64_t key;
    const char *name;
    enamemem *nxt;
};

// Byte strings (EUI-64 and other link addresses): the text of an EUI-64
// prints its bytes in reverse, so the key also holds which form it is.
struct bsnamemem {
    uint32_t length;
    uint32_t reversed;
    const uint8_t *bytes;
    const char *name;
    bsnamemem *nxt;
};

struct protoidmem {
    uint32_t oui;
    uint16_t type;
    const char *name;
    protoidmem *nxt;
};

struct nsapmem {
    uint32_t length;
    const uint8_t *bytes;
    const char *name;
    nsapmem *nxt;
};

hnamemem hnametable[ADDR_HASH_SIZE];
h6namemem h6nametable[ADDR_HASH_SIZE];
enamemem enametable[ADDR_HASH_SIZE];
bsnamemem bytestringtable[HASH_SIZE];
protoidmem protoidtable[HASH_SIZE];
nsapmem nsaptable[HASH_SIZE];
hnamemem eprototable[SMALL_NUMBER_HASH_SIZE];
hnamemem ipxsaptable[SMALL_NUMBER_HASH_SIZE];
hnamemem tporttable[NUMBER_HASH_SIZE];
hnamemem uporttable[NUMBER_HASH_SIZE];
hnamemem dnaddrtable[SMALL_NUMBER_HASH_SIZE];

// The text of a bucket's first key kept beside it, so that the look-up
// nearly every packet makes reads one table entry, not a node and then a
// text elsewhere: the port tables have a bucket per port, and nearly every
// IPv4 bucket holds one address.  A name too long to fit is read from the
// node as before.  The texts live as long as the caches' own.  Each entry
// is aligned so that it sits in one cache line.
constexpr size_t inline_text_size = 16;

struct inline_port_name {
    char text[inline_text_size];    // "" until known
};

struct alignas(32) inline_ipv4_name {
    uint32_t addr;
    uint32_t known;
    char text[inline_text_size];
};

struct alignas(64) inline_ipv6_name {
    uint8_t addr[16];
    uint8_t known;
    char text[47];                  // INET6_ADDRSTRLEN and a spare byte
};

struct alignas(64) inline_mac_name {
    uint64_t key;
    uint64_t known;
    char text[48];
};

inline_port_name tport_inline[NUMBER_HASH_SIZE];
inline_port_name uport_inline[NUMBER_HASH_SIZE];
inline_ipv4_name hname_inline[ADDR_HASH_SIZE];
inline_ipv6_name h6name_inline[ADDR_HASH_SIZE];
inline_mac_name ename_inline[ADDR_HASH_SIZE];
// Whether any MAC address has a name (from /etc/ethers or the built-in
// ones); until then every MAC text is the numeric one with -n.
bool mac_names_loaded;

node_pool<hnamemem> hname_pool("newhnamemem: calloc");
node_pool<h6namemem> h6name_pool("newh6namemem: calloc");
node_pool<enamemem> ename_pool("lookup_emem: calloc");
node_pool<bsnamemem> bytestring_pool("lookup_bytestring: calloc");
node_pool<protoidmem> protoid_pool("lookup_protoid: calloc");
node_pool<nsapmem> nsap_pool("lookup_nsap: calloc");
text_arena texts;

// Network and netmask of -f, network order as libpcap gives them.
uint32_t f_localnet;
uint32_t f_netmask;

// Walks a 16-bit-keyed chain to the node of key, storing it at the end when
// absent.  A stored node's name is null until the caller fills it.
template <size_t N>
hnamemem *lookup_number(hnamemem (&table)[N], uint32_t key)
{
    hnamemem *p = &table[key & (N - 1)];
    for (; p->nxt != nullptr; p = p->nxt)
        if (p->addr == key)
            return p;
    p->addr = key;
    p->nxt = hname_pool.take();
    return p;
}

// Stores name for key behind the entries already in key's bucket.
template <size_t N>
void append_number(hnamemem (&table)[N], uint32_t key, const char *name)
{
    hnamemem *p = &table[key & (N - 1)];
    while (p->nxt != nullptr)
        p = p->nxt;
    p->addr = key;
    p->name = name;
    p->nxt = hname_pool.take();
}

inline uint64_t mac_key(const uint8_t *ep)
{
    return uint64_t(ep[0]) << 40 | uint64_t(ep[1]) << 32 | uint64_t(ep[2]) << 24 | uint64_t(ep[3]) << 16 |
           uint64_t(ep[4]) << 8 | ep[5];
}

// Bucket of a MAC address: like the IP addresses, every station of a busy
// link may be seen, so the whole 48-bit key is hashed over as many buckets.
inline unsigned mac_bucket(uint64_t key)
{
    uint64_t h = key * 0x9e3779b97f4a7c15ull;
    return unsigned(h >> (64 - ADDR_HASH_BITS));
}

enamemem *lookup_emem(const uint8_t *ep)
{
    uint64_t key = mac_key(ep);
    enamemem *tp = &enametable[mac_bucket(key)];
    for (; tp->nxt != nullptr; tp = tp->nxt)
        if (tp->key == key)
            return tp;
    tp->key = key;
    tp->nxt = ename_pool.take();
    return tp;
}

// i, j, k of a byte-string key (bytes 0-5; bytes 0-3 when only 4 or 5).
unsigned bytestring_bucket(const uint8_t *bs, unsigned length)
{
    unsigned i = 0, j = 0;
    if (length >= 6) {
        i = unsigned(bs[4] << 8 | bs[5]);
        j = unsigned(bs[2] << 8 | bs[3]);
    } else if (length >= 4) {
        j = unsigned(bs[2] << 8 | bs[3]);
    }
    return (i ^ j) & (HASH_SIZE - 1);
}

bsnamemem *lookup_bytestring(const uint8_t *bs, unsigned length, bool reversed)
{
    bsnamemem *tp = &bytestringtable[bytestring_bucket(bs, length)];
    for (; tp->nxt != nullptr; tp = tp->nxt)
        if (tp->length == length && tp->reversed == uint32_t(reversed) && memcmp(tp->bytes, bs, length) == 0)
            return tp;
    uint8_t *copy = reinterpret_cast<uint8_t *>(texts.take(length, "lookup_bytestring: calloc"));
    memcpy(copy, bs, length);
    tp->bytes = copy;
    tp->length = length;
    tp->reversed = reversed;
    tp->nxt = bytestring_pool.take();
    return tp;
}

protoidmem *lookup_protoid(const uint8_t *pi)
{
    uint32_t oui = uint32_t(pi[0]) << 16 | uint32_t(pi[1]) << 8 | pi[2];
    uint16_t type = uint16_t(pi[3] << 8 | pi[4]);
    protoidmem *tp = &protoidtable[(oui ^ type) & (HASH_SIZE - 1)];
    for (; tp->nxt != nullptr; tp = tp->nxt)
        if (tp->oui == oui && tp->type == type)
            return tp;
    tp->oui = oui;
    tp->type = type;
    tp->nxt = protoid_pool.take();
    return tp;
}

nsapmem *lookup_nsap(const uint8_t *nsap, unsigned length)
{
    unsigned bucket = 0;
    if (length >= 6) {
        const uint8_t *last = nsap + length - 6;
        bucket = unsigned((last[4] << 8 | last[5]) ^ (last[2] << 8 | last[3])) & (HASH_SIZE - 1);
    }
    nsapmem *tp = &nsaptable[bucket];
    for (; tp->nxt != nullptr; tp = tp->nxt)
        if (tp->length == length && memcmp(tp->bytes, nsap, length) == 0)
            return tp;
    uint8_t *copy = reinterpret_cast<uint8_t *>(texts.take(length, "lookup_nsap: malloc"));
    memcpy(copy, nsap, length);
    tp->bytes = copy;
    tp->length = length;
    tp->nxt = nsap_pool.take();
    return tp;
}

// Asks the host lookup once and counts it; applies -N to a found name.
const char *resolved_name(dissect_context *ctx, const uint8_t *addr, int family, const char *message)
{
    char host[NI_MAXHOST];
    ++resolver_calls;
    if (!host_lookup(addr, family, host, sizeof host))
        return nullptr;
    host[sizeof host - 1] = '\0';
    if (ctx->strip_domain) {
        char *dot = strchr(host, '.');
        if (dot != nullptr)
            *dot = '\0';
    }
    return texts.copy(host, message);
}

// Writes the two hex digits of b at p.
inline char *put_hex(char *p, uint8_t b)
{
    p[0] = hex_digits[b >> 4];
    p[1] = hex_digits[b & 0xf];
    return p + 2;
}

// The decimal text of each byte value, in four bytes: up to three digits,
// then the digit count.
struct octet_text {
    char digits[3];
    uint8_t length;
};

constexpr std::array<octet_text, 256> make_octet_texts()
{
    std::array<octet_text, 256> t{};
    for (unsigned v = 0; v < 256; ++v) {
        unsigned n = v >= 100 ? 3 : v >= 10 ? 2 : 1;
        for (unsigned i = 0, d = v; i < n; ++i, d /= 10)
            t[v].digits[n - 1 - i] = char('0' + d % 10);
        t[v].length = uint8_t(n);
    }
    return t;
}

constexpr std::array<octet_text, 256> octet_texts = make_octet_texts();

// Dotted-quad text of four address bytes at p (16 bytes of room),
// NUL-terminated; returns the position of the NUL.  Each byte's text is
// moved as one 4-byte word and the position advanced by its length.
char *put_ipv4_text(char *p, const uint8_t *addr)
{
    for (int i = 0; i < 4; ++i) {
        const octet_text &o = octet_texts[addr[i]];
        memcpy(p, &o, 4);
        p += o.length;
        *p = '.';
        p += i < 3;
    }
    *p = '\0';
    return p;
}

// The text form of an IPv6 address (RFC 4291 section 2.2): 16-bit groups
// in lower-case hex without leading zeros, the first longest run of two or
// more zero groups written "::", and the last 32 bits as a dotted quad for
// an IPv4-compatible (::a.b.c.d) or IPv4-mapped (::ffff:a.b.c.d) address.
// This is the C library's inet_ntop form, character for character.
// NUL-terminated; returns the position of the NUL.
char *put_ipv6_text(char *p, const uint8_t *addr)
{
    unsigned words[8];
    for (int i = 0; i < 8; ++i)
        words[i] = unsigned(addr[2 * i] << 8 | addr[2 * i + 1]);
    int best_base = -1, best_len = 0, cur_base = -1, cur_len = 0;
    for (int i = 0; i < 8; ++i) {
        if (words[i] == 0) {
            if (cur_base == -1) {
                cur_base = i;
                cur_len = 1;
            } else {
                ++cur_len;
            }
        } else if (cur_base != -1) {
            if (best_base == -1 || cur_len > best_len) {
                best_base = cur_base;
                best_len = cur_len;
            }
            cur_base = -1;
        }
    }
    if (cur_base != -1 && (best_base == -1 || cur_len > best_len)) {
        best_base = cur_base;
        best_len = cur_len;
    }
    if (best_base != -1 && best_len < 2)
        best_base = -1;
    for (int i = 0; i < 8; ++i) {
        if (best_base != -1 && i >= best_base && i < best_base + best_len) {
            if (i == best_base)
                *p++ = ':';
            continue;
        }
        if (i != 0)
            *p++ = ':';
        if (i == 6 && best_base == 0 && (best_len == 6 || (best_len == 5 && words[5] == 0xffff))) {
            return put_ipv4_text(p, addr + 12);
        }
        unsigned w = words[i];
        int shift = w >= 0x1000 ? 12 : w >= 0x100 ? 8 : w >= 0x10 ? 4 : 0;
        for (; shift >= 0; shift -= 4)
            *p++ = hex_digits[(w >> shift) & 0xf];
    }
    if (best_base != -1 && best_base + best_len == 8)
        *p++ = ':';
    *p = '\0';
    return p;
}

// Hex bytes separated by ':' (in reverse order when asked), in the arena.
const char *colon_hex(const uint8_t *bs, unsigned length, bool reversed, const char *message)
{
    char *text = texts.take(3 * size_t(length), message);
    char *cp = text;
    for (unsigned n = 0; n < length; ++n) {
        if (n != 0)
            *cp++ = ':';
        cp = put_hex(cp, bs[reversed ? length - 1 - n : n]);
    }
    *cp = '\0';
    return text;
}

const char *oui_name(uint32_t oui)
{
    for (const value_name_table *t = oui_names; t->name != nullptr; ++t)
        if (t->value == oui)
            return t->name;
    return "Unknown";
}

} // namespace

uint64_t resolver_calls;

bool resolver_host_lookup(const uint8_t *addr, int family, char *name, size_t size)
{
    const hostent *h = gethostbyaddr(addr, family == AF_INET6 ? 16 : 4, family);
    if (h == nullptr || h->h_name == nullptr)
        return false;
    snprintf(name, size, "%s", h->h_name);
    return true;
}

host_lookup_fn host_lookup = resolver_host_lookup;

namespace {

// The name of the bucket's first address, kept beside the bucket when it fits.
const char *keep_inline(inline_ipv4_name &front, uint32_t key, const char *name)
{
    size_t n = strlen(name);
    if (n >= inline_text_size)
        return name;
    memcpy(front.text, name, n + 1);
    front.addr = key;
    front.known = 1;
    return front.text;
}

} // namespace

const char *ipv4_to_name(dissect_context *ctx, const uint8_t *addr)
{
    uint32_t key;
    memcpy(&key, addr, 4);
    unsigned bucket = addr_bucket(key);
    inline_ipv4_name &front = hname_inline[bucket];
    if (front.known != 0 && front.addr == key)
        return front.text;
    hnamemem *head = &hnametable[bucket];
    hnamemem *p = head;
    for (; p->nxt != nullptr; p = p->nxt)
        if (p->addr == key)
            return p == head ? keep_inline(front, key, p->name) : p->name;
    p->addr = key;
    p->nxt = hname_pool.take();
    if (!ctx->numeric && (key & f_netmask) == f_localnet)
        p->name = resolved_name(ctx, addr, AF_INET, "ipv4_to_name: strdup");
    if (p->name == nullptr) {
        char text[INET_ADDRSTRLEN];
        put_ipv4_text(text, addr);
        p->name = texts.copy(text, "ipv4_to_name: strdup");
    }
    return p == head ? keep_inline(front, key, p->name) : p->name;
}

namespace {

const char *keep_inline(inline_ipv6_name &front, const uint8_t *addr, const char *name)
{
    size_t n = strlen(name);
    if (n >= sizeof front.text)
        return name;
    memcpy(front.text, name, n + 1);
    memcpy(front.addr, addr, 16);
    front.known = 1;
    return front.text;
}

} // namespace

const char *ipv6_to_name(dissect_context *ctx, const uint8_t *addr)
{
    unsigned bucket = ipv6_bucket(addr);
    inline_ipv6_name &front = h6name_inline[bucket];
    if (front.known != 0 && memcmp(front.addr, addr, 16) == 0)
        return front.text;
    h6namemem *head = &h6nametable[bucket];
    h6namemem *p = head;
    for (; p->nxt != nullptr; p = p->nxt)
        if (memcmp(p->addr, addr, 16) == 0)
            return p == head ? keep_inline(front, addr, p->name) : p->name;
    memcpy(p->addr, addr, 16);
    p->nxt = h6name_pool.take();
    if (!ctx->numeric)
        p->name = resolved_name(ctx, addr, AF_INET6, "ipv6_to_name: strdup");
    if (p->name == nullptr) {
        char text[INET6_ADDRSTRLEN];
        put_ipv6_text(text, addr);
        p->name = texts.copy(text, "ipv6_to_name: strdup");
    }
    return p == head ? keep_inline(front, addr, p->name) : p->name;
}

namespace {

const char *keep_inline(inline_mac_name &front, uint64_t key, const char *name)
{
    size_t n = strlen(name);
    if (n >= sizeof front.text)
        return name;
    memcpy(front.text, name, n + 1);
    front.key = key;
    front.known = 1;
    return front.text;
}

// "xx:xx:xx:xx:xx:xx" at p (17 bytes, no NUL); returns the end.
char *put_mac48_text(char *p, const uint8_t *addr)
{
    for (int n = 0; n < 6; ++n) {
        if (n != 0)
            *p++ = ':';
        p = put_hex(p, addr[n]);
    }
    return p;
}

const char *mac48_text(dissect_context *ctx, const uint8_t *addr, enamemem *tp)
{
    if (tp->name != nullptr)
        return tp->name;
    char text[128];
    char *cp = put_mac48_text(text, addr);
    *cp = '\0';
    if (!ctx->numeric)
        snprintf(cp, sizeof text - size_t(cp - text), " (oui %s)",
                 oui_name(uint32_t(addr[0]) << 16 | uint32_t(addr[1]) << 8 | addr[2]));
    tp->name = texts.copy(text, "lookup_emem: calloc");
    return tp->name;
}

} // namespace

const char *mac48_to_name(dissect_context *ctx, const uint8_t *addr)
{
    uint64_t key = mac_key(addr);
    unsigned bucket = mac_bucket(key);
    inline_mac_name &front = ename_inline[bucket];
    if (front.known != 0 && front.key == key)
        return front.text;
    enamemem *tp = lookup_emem(addr);
    const char *name = mac48_text(ctx, addr, tp);
    return tp == &enametable[bucket] ? keep_inline(front, key, name) : name;
}

const char *eui64_to_name(dissect_context */*ctx*/, const uint8_t *addr)
{
    bsnamemem *tp = lookup_bytestring(addr, 8, true);
    if (tp->name == nullptr)
        tp->name = colon_hex(addr, 8, true, "lookup_bytestring: calloc");
    return tp->name;
}

const char *linkaddr_string(dissect_context *ctx, const uint8_t *bytes, int kind, unsigned length)
{
    if (length == 0)
        return "<empty>";
    if (kind == LINKADDR_ETHER && length == 6)
        return mac48_to_name(ctx, bytes);
    if (kind == LINKADDR_FRELAY)
        return q922_string(ctx, bytes, length);
    bsnamemem *tp = lookup_bytestring(bytes, length, false);
    if (tp->name == nullptr)
        tp->name = colon_hex(bytes, length, false, "linkaddr_string: malloc");
    return tp->name;
}

const char *snap_protoid_to_name(dissect_context */*ctx*/, const uint8_t *id)
{
    protoidmem *tp = lookup_protoid(id);
    if (tp->name != nullptr)
        return tp->name;
    char text[sizeof "xx:xx:xx:xx:xx"];
    snprintf(text, sizeof text, "%x:%x:%x:%x:%x", id[0], id[1], id[2], id[3], id[4]);
    tp->name = texts.copy(text, "lookup_protoid: calloc");
    return tp->name;
}

const char *isonsap_string(dissect_context */*ctx*/, const uint8_t *bytes, unsigned length)
{
    if (length < 1 || length > 20)
        return "isonsap_string: illegal length";
    nsapmem *tp = lookup_nsap(bytes, length);
    if (tp->name != nullptr)
        return tp->name;
    // One byte, then groups of two: 49.0001.0203...
    char *text = texts.take(51, "isonsap_string: malloc");
    char *cp = text;
    for (unsigned n = 0; n < length; ++n) {
        cp = put_hex(cp, bytes[n]);
        if ((n & 1) == 0 && n + 1 < length)
            *cp++ = '.';
    }
    *cp = '\0';
    tp->name = text;
    return text;
}

namespace {

// A cached name of a 16-bit value, else its text by fmt (cached too).
template <size_t N>
const char *number_name(hnamemem (&table)[N], uint32_t key, const char *fmt, const char *message)
{
    hnamemem *tp = lookup_number(table, key);
    if (tp->name == nullptr) {
        char text[16];
        if (fmt[0] == '%' && fmt[1] == 'u' && fmt[2] == '\0')
            *write_decimal(text, key, 0) = '\0';
        else
            snprintf(text, sizeof text, fmt, key);
        tp->name = texts.copy(text, message);
    }
    return tp->name;
}

} // namespace

const char *ethertype_to_name(uint16_t type)
{
    return number_name(eprototable, type, "%04x", "newhnamemem: calloc");
}

const char *ipx_sap_to_name(uint16_t type)
{
    return number_name(ipxsaptable, type, "%04x", "newhnamemem: calloc");
}

namespace {

const char *port_name(inline_port_name *front, hnamemem (&table)[NUMBER_HASH_SIZE], uint16_t port)
{
    inline_port_name &e = front[port];
    if (e.text[0] != '\0')
        return e.text;
    const char *name = number_name(table, port, "%u", "newhnamemem: calloc");
    size_t n = strlen(name);
    if (n == 0 || n >= inline_text_size)
        return name;
    memcpy(e.text, name, n + 1);
    return e.text;
}

} // namespace

const char *tcp_port_to_name(uint16_t port)
{
    return port_name(tport_inline, tporttable, port);
}

const char *udp_port_to_name(uint16_t port)
{
    return port_name(uport_inline, uporttable, port);
}

// With -n these texts are always the numeric forms (nothing is resolved or
// preloaded), which cost less to write than a look-up in tables of
// megabytes costs to read.
void compose_ipv4_name(composer &c, const uint8_t *addr)
{
    if (c.ctx->numeric != 0) {
        compose_room(c, INET_ADDRSTRLEN);
        c.d = put_ipv4_text(c.d, addr);
    } else {
        compose_text(c, ipv4_to_name(c.ctx, addr));
    }
}

void compose_ipv6_name(composer &c, const uint8_t *addr)
{
    if (c.ctx->numeric != 0) {
        compose_room(c, INET6_ADDRSTRLEN);
        c.d = put_ipv6_text(c.d, addr);
    } else {
        compose_text(c, ipv6_to_name(c.ctx, addr));
    }
}

// The numeric MAC text is the one mac48_text keeps with -n.
void compose_mac48_name(composer &c, const uint8_t *addr)
{
    if (c.ctx->numeric != 0 && !mac_names_loaded) {
        compose_room(c, 17);
        c.d = put_mac48_text(c.d, addr);
    } else {
        compose_text(c, mac48_to_name(c.ctx, addr));
    }
}

// Prefetch hints: pull the entries a coming look-up of these keys reads
// first towards the processor, so that printing a packet seldom waits on
// memory.  They change nothing.
void prefetch_ipv4_name(const uint8_t *addr)
{
    uint32_t key;
    memcpy(&key, addr, 4);
    __builtin_prefetch(&hname_inline[addr_bucket(key)]);
}

void prefetch_ipv6_name(const uint8_t *addr)
{
    __builtin_prefetch(&h6name_inline[ipv6_bucket(addr)]);
}

void prefetch_port_names(uint16_t sport, uint16_t dport, bool tcp)
{
    const inline_port_name *front = tcp ? tport_inline : uport_inline;
    __builtin_prefetch(&front[sport]);
    __builtin_prefetch(&front[dport]);
}

// "area.node" of a DECnet address.  The text is cached per address, so it is
// the same with and without -n and lives for the rest of the run.
const char *dnnum_string(uint16_t addr)
{
    hnamemem *tp = lookup_number(dnaddrtable, addr);
    if (tp->name == nullptr) {
        char *text = texts.take(8, "dnnum_string: malloc");
        snprintf(text, 8, "%d.%d", addr >> 10, addr & 0x3ff);
        tp->name = text;
    }
    return tp->name;
}

const char *decnet_to_name(dissect_context */*ctx*/, uint16_t addr)
{
    return dnnum_string(addr);
}

const char *vlan_tci_string(uint16_t tci)
{
    static char buf[128];
    snprintf(buf, sizeof buf, "vlan %u, p %u%s", tci & 0xfff, unsigned(tci >> 13), (tci & 0x1000) ? ", DEI" : "");
    return buf;
}

namespace {

void init_etherarray()
{
    FILE *fp = fopen("/etc/ethers", "r");
    if (fp != nullptr) {
        const pcap_etherent *ep;
        while ((ep = pcap_next_etherent(fp)) != nullptr) {
            enamemem *tp = lookup_emem(ep->addr);
            tp->name = texts.copy(ep->name, "lookup_emem: calloc");
            mac_names_loaded = true;
        }
        fclose(fp);
    }
    for (const mac_name *el = builtin_mac_names; el->name != nullptr; ++el) {
        enamemem *tp = lookup_emem(el->addr);
        if (tp->name == nullptr)
            tp->name = el->name;
        mac_names_loaded = true;
    }
}

void init_servarray()
{
    setservent(0);
    const servent *sv;
    while ((sv = getservent()) != nullptr) {
        hnamemem(*table)[NUMBER_HASH_SIZE];
        if (strcmp(sv->s_proto, "tcp") == 0)
            table = &tporttable;
        else if (strcmp(sv->s_proto, "udp") == 0)
            table = &uporttable;
        else
            continue;
        append_number(*table, ntohs(uint16_t(sv->s_port)), texts.copy(sv->s_name, "newhnamemem: calloc"));
    }
    endservent();
}

void init_eprotoarray()
{
    for (const eproto_name *ep = eproto_db; ep->name != nullptr; ++ep) {
        append_number(eprototable, ep->type, ep->name);
        const uint8_t id[5] = {0, 0, 0, uint8_t(ep->type >> 8), uint8_t(ep->type)};
        lookup_protoid(id)->name = ep->name;
    }
    for (const protoid_name *pn = builtin_protoid_names; pn->name != nullptr; ++pn) {
        protoidmem *tp = lookup_protoid(pn->id);
        if (tp->name == nullptr)
            tp->name = pn->name;
    }
}

void init_ipxsaparray()
{
    for (const value_name_table *t = ipx_sap_names; t->name != nullptr; ++t)
        append_number(ipxsaptable, t->value, t->name);
}

} // namespace

void init_name_tables(dissect_context *ctx, uint32_t local_net, uint32_t netmask)
{
    if (ctx->foreign_numeric) {
        f_localnet = local_net;
        f_netmask = netmask;
    }
    if (ctx->numeric)
        return;
    init_etherarray();
    init_servarray();
    init_eprotoarray();
    init_ipxsaparray();
}

void reset_name_caches()
{
    memset(hnametable, 0, sizeof hnametable);
    memset(h6nametable, 0, sizeof h6nametable);
    memset(enametable, 0, sizeof enametable);
    memset(bytestringtable, 0, sizeof bytestringtable);
    memset(protoidtable, 0, sizeof protoidtable);
    memset(nsaptable, 0, sizeof nsaptable);
    memset(eprototable, 0, sizeof eprototable);
    memset(ipxsaptable, 0, sizeof ipxsaptable);
    memset(tporttable, 0, sizeof tporttable);
    memset(uporttable, 0, sizeof uporttable);
    memset(dnaddrtable, 0, sizeof dnaddrtable);
    memset(tport_inline, 0, sizeof tport_inline);
    memset(uport_inline, 0, sizeof uport_inline);
    memset(hname_inline, 0, sizeof hname_inline);
    memset(h6name_inline, 0, sizeof h6name_inline);
    memset(ename_inline, 0, sizeof ename_inline);
    mac_names_loaded = false;
    hname_pool.recycle();
    h6name_pool.recycle();
    ename_pool.recycle();
    bytestring_pool.recycle();
    protoid_pool.recycle();
    nsap_pool.recycle();
    texts.recycle();
    f_localnet = 0;
    f_netmask = 0;
}
