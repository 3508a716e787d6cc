// Address-to-name caches.  Every address, port and protocol number that a
// printer names goes through one of these caches, so the resolver, the
// services database and the text formatting run once per distinct value;
// the returned text stays valid for the rest of the run.
//
// Keys that a packet supplies (IPv4, IPv6 and MAC addresses, byte strings,
// SNAP protocol ids, NSAPs) live in open-addressed tables placed by the
// keyed hash of dissect/keyed_hash.h: no capture can be crafted to crowd
// its keys together, and each table doubles before it is half full, so a
// look-up costs a probe or two however many keys a capture brings.  The
// 16-bit values (ports, ethertypes, SAP types, DECnet addresses) index a
// table of one entry per value.  Texts and key bytes live in a text arena;
// the tables hold pointers into it, so the texts never move when a table
// grows.  reset_name_caches() recycles all of it.
//
// With -n the IPv4, IPv6 and MAC texts (and the EUI-64 ones) are made per
// call in a ring of buffers, with no cache at all: there is nothing to look
// up, and a capture of millions of distinct addresses (a BGP table) costs
// no memory.  Such a text lasts for the next text_ring_size calls.
#include "names/names.h"

#include "dissect/compose.h"
#include "dissect/digits.h"
#include "dissect/keyed_hash.h"

#include <pcap/namedb.h>
#include <netdb.h>
#include <sys/socket.h>
#include <arpa/inet.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

constexpr char hex_digits[] = "0123456789abcdef";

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


text_arena texts;

// An open-addressed table of (key, text) slots with linear probing; a slot
// is free while its text is null.  K is a plain key (compared bytewise) or
// a byte-string reference; traits give its hash and equality.
template <typename K>
struct plain_key_traits {
    static uint64_t hash(const K &k) { return keyed_hash(&k, sizeof k); }
    static bool equal(const K &a, const K &b) { return memcmp(&a, &b, sizeof a) == 0; }
};

// A key of bytes held elsewhere (in the arena once stored).
struct byte_key {
    const uint8_t *bytes;
    uint32_t length;
    uint32_t reversed;      // EUI-64 texts print the bytes in reverse
};

struct byte_key_traits {
    static uint64_t hash(const byte_key &k)
    {
        return keyed_hash(k.bytes, k.length) ^ (k.reversed != 0 ? 0x9e3779b97f4a7c15ull : 0);
    }
    static bool equal(const byte_key &a, const byte_key &b)
    {
        return a.length == b.length && a.reversed == b.reversed && memcmp(a.bytes, b.bytes, a.length) == 0;
    }
};

constexpr size_t NAME_TABLE_INITIAL_SLOTS = 1024;

template <typename K, typename Traits = plain_key_traits<K>>
struct name_table {
    struct slot {
        K key;
        const char *name;
    };
    const char *message;
    slot *slots = nullptr;
    size_t mask = 0;        // slot count - 1
    size_t count = 0;

    explicit constexpr name_table(const char *what) : message(what) {}

    // The slot holding key, or the free slot where it would go.
    slot *probe(const K &key, uint64_t hash)
    {
        if (slots == nullptr)
            resize(NAME_TABLE_INITIAL_SLOTS);
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            slot *s = &slots[i];
            if (s->name == nullptr || Traits::equal(s->key, key))
                return s;
        }
    }

    const char *find(const K &key) { return probe(key, Traits::hash(key))->name; }

    // Stores key with its text in the free slot s that probe() returned
    // for it; the table grows first when it would be half full.
    void insert(slot *s, const K &key, const char *name)
    {
        if (2 * (count + 1) > mask + 1) {
            resize(2 * (mask + 1));
            s = probe(key, Traits::hash(key));
        }
        s->key = key;
        s->name = name;
        ++count;
    }

    // Stores key's text, replacing the one it has.
    void put(const K &key, const char *name)
    {
        slot *s = probe(key, Traits::hash(key));
        if (s->name != nullptr)
            s->name = name;
        else
            insert(s, key, name);
    }

    void resize(size_t n)
    {
        auto *fresh = static_cast<slot *>(alloc_large_table(n * sizeof(slot), message));
        size_t fresh_mask = n - 1;
        for (size_t i = 0; slots != nullptr && i <= mask; ++i) {
            if (slots[i].name == nullptr)
                continue;
            size_t j = Traits::hash(slots[i].key) & fresh_mask;
            while (fresh[j].name != nullptr)
                j = (j + 1) & fresh_mask;
            fresh[j] = slots[i];
        }
        if (slots != nullptr)
            free_large_table(slots, (mask + 1) * sizeof(slot));
        slots = fresh;
        mask = fresh_mask;
    }

    void clear()
    {
        if (slots != nullptr)
            free_large_table(slots, (mask + 1) * sizeof(slot));
        slots = nullptr;
        mask = 0;
        count = 0;
    }

    probe_stats stats() const
    {
        probe_stats st{};
        for (size_t i = 0; slots != nullptr && i <= mask; ++i) {
            if (slots[i].name == nullptr)
                continue;
            size_t n = ((i - (Traits::hash(slots[i].key) & mask)) & mask) + 1;
            ++st.keys;
            st.probes += n;
            if (n > st.longest)
                st.longest = n;
        }
        return st;
    }
};

struct ipv6_key {
    uint8_t addr[16];
};

name_table<uint32_t> ipv4_names("newhnamemem: calloc");
name_table<ipv6_key> ipv6_names("newh6namemem: calloc");
name_table<uint64_t> mac_names("lookup_emem: calloc");
name_table<byte_key, byte_key_traits> bytestring_names("lookup_bytestring: calloc");
name_table<uint64_t> protoid_names("lookup_protoid: calloc");
name_table<byte_key, byte_key_traits> nsap_names("lookup_nsap: calloc");

// The 16-bit keyed caches: one text pointer per value.
using number_table = const char *[65536];
number_table ethertype_texts;
number_table ipx_sap_texts;
number_table tcp_port_texts;
number_table udp_port_texts;
number_table decnet_texts;

// Whether any MAC address has a name (from /etc/ethers or the built-in
// ones); until then every MAC text is the numeric one with -n.
bool mac_names_loaded;

// Network and netmask of -f, network order as libpcap gives them.
uint32_t f_localnet;
uint32_t f_netmask;

// Texts made per call with -n.
constexpr unsigned text_ring_size = 32;
char text_ring[text_ring_size][64];
unsigned text_ring_next;

char *ring_text()
{
    char *t = text_ring[text_ring_next];
    text_ring_next = (text_ring_next + 1) % text_ring_size;
    return t;
}

inline uint64_t mac_key(const uint8_t *ep)
{
    return uint64_t(ep[0]) << 40 | uint64_t(ep[1]) << 32 | uint64_t(ep[2]) << 24 | uint64_t(ep[3]) << 16 |
           uint64_t(ep[4]) << 8 | ep[5];
}

// The cached text of a byte-string key, stored (with a copy of the bytes)
// by make() when absent.
template <typename Make>
const char *byte_string_name(name_table<byte_key, byte_key_traits> &table, const uint8_t *bs, unsigned length,
                             bool reversed, Make make)
{
    byte_key key{bs, length, reversed};
    auto *s = table.probe(key, byte_key_traits::hash(key));
    if (s->name != nullptr)
        return s->name;
    auto *copy = reinterpret_cast<uint8_t *>(texts.take(length == 0 ? 1 : length, table.message));
    memcpy(copy, bs, length);
    key.bytes = copy;
    const char *name = make();
    table.insert(s, key, name);
    return name;
}

inline uint64_t protoid_key(const uint8_t *pi)
{
    return uint64_t(pi[0]) << 32 | uint64_t(pi[1]) << 24 | uint64_t(pi[2]) << 16 | uint64_t(pi[3]) << 8 | pi[4];
}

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

const char *oui_name(uint32_t oui)
{
    for (const value_name_table *t = oui_names; t->name != nullptr; ++t)
        if (t->value == oui)
            return t->name;
    return "Unknown";
}


// The name of a looked-up address: resolved when asked for, else its
// numeric text, kept in the arena.
template <typename K, typename Format>
const char *address_name(dissect_context *ctx, name_table<K> &table, const K &key, const uint8_t *addr,
                         int family, bool resolve, const char *message, Format format)
{
    auto *s = table.probe(key, plain_key_traits<K>::hash(key));
    if (s->name != nullptr)
        return s->name;
    const char *name = resolve ? resolved_name(ctx, addr, family, message) : nullptr;
    if (name == nullptr) {
        char text[INET6_ADDRSTRLEN];
        format(text, addr);
        name = texts.copy(text, message);
    }
    table.insert(s, key, name);
    return name;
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

// Hex bytes separated by ':' (in reverse order when asked) at p; returns
// the position of the NUL.
char *put_colon_hex(char *p, const uint8_t *bs, unsigned length, bool reversed)
{
    for (unsigned n = 0; n < length; ++n) {
        if (n != 0)
            *p++ = ':';
        p = put_hex(p, bs[reversed ? length - 1 - n : n]);
    }
    *p = '\0';
    return p;
}

} // namespace

const char *ipv4_to_name(dissect_context *ctx, const uint8_t *addr)
{
    if (ctx->numeric) {
        char *text = ring_text();
        put_ipv4_text(text, addr);
        return text;
    }
    uint32_t key;
    memcpy(&key, addr, 4);
    return address_name(ctx, ipv4_names, key, addr, AF_INET, (key & f_netmask) == f_localnet,
                        "ipv4_to_name: strdup", put_ipv4_text);
}

const char *ipv6_to_name(dissect_context *ctx, const uint8_t *addr)
{
    if (ctx->numeric) {
        char *text = ring_text();
        put_ipv6_text(text, addr);
        return text;
    }
    ipv6_key key;
    memcpy(key.addr, addr, 16);
    return address_name(ctx, ipv6_names, key, addr, AF_INET6, true, "ipv6_to_name: strdup", put_ipv6_text);
}

const char *mac48_to_name(dissect_context *ctx, const uint8_t *addr)
{
    uint64_t key = mac_key(addr);
    if (ctx->numeric) {
        // Names loaded at start-up (/etc/ethers, the broadcast address)
        // still win; everything else is the numeric text.
        if (mac_names_loaded) {
            if (const char *name = mac_names.find(key))
                return name;
        }
        char *text = ring_text();
        *put_mac48_text(text, addr) = '\0';
        return text;
    }
    auto *s = mac_names.probe(key, plain_key_traits<uint64_t>::hash(key));
    if (s->name != nullptr)
        return s->name;
    char text[128];
    char *cp = put_mac48_text(text, addr);
    snprintf(cp, sizeof text - size_t(cp - text), " (oui %s)",
             oui_name(uint32_t(addr[0]) << 16 | uint32_t(addr[1]) << 8 | addr[2]));
    const char *name = texts.copy(text, "lookup_emem: calloc");
    mac_names.insert(s, key, name);
    return name;
}

const char *eui64_to_name(dissect_context *ctx, const uint8_t *addr)
{
    if (ctx->numeric) {
        char *text = ring_text();
        put_colon_hex(text, addr, 8, true);
        return text;
    }
    return byte_string_name(bytestring_names, addr, 8, true, [&] {
        char *text = texts.take(3 * 8, "lookup_bytestring: calloc");
        put_colon_hex(text, addr, 8, true);
        return text;
    });
}

const char *linkaddr_string(dissect_context *ctx, const uint8_t *bytes, int kind, unsigned length)
{
    if (length == 0)
        return "<empty>";
    if (kind == LINKADDR_ETHER && length == 6)
        return mac48_to_name(ctx, bytes);
    if (kind == LINKADDR_FRELAY)
        return q922_string(ctx, bytes, length);
    return byte_string_name(bytestring_names, bytes, length, false, [&] {
        char *text = texts.take(3 * size_t(length), "linkaddr_string: malloc");
        put_colon_hex(text, bytes, length, false);
        return text;
    });
}

const char *snap_protoid_to_name(dissect_context */*ctx*/, const uint8_t *id)
{
    uint64_t key = protoid_key(id);
    auto *s = protoid_names.probe(key, plain_key_traits<uint64_t>::hash(key));
    if (s->name != nullptr)
        return s->name;
    char text[sizeof "xx:xx:xx:xx:xx"];
    snprintf(text, sizeof text, "%x:%x:%x:%x:%x", id[0], id[1], id[2], id[3], id[4]);
    const char *name = texts.copy(text, "lookup_protoid: calloc");
    protoid_names.insert(s, key, name);
    return name;
}

const char *isonsap_string(dissect_context */*ctx*/, const uint8_t *bytes, unsigned length)
{
    if (length < 1 || length > 20)
        return "isonsap_string: illegal length";
    return byte_string_name(nsap_names, bytes, length, false, [&] {
        // One byte, then groups of two: 49.0001.0203...
        char *text = texts.take(51, "isonsap_string: malloc");
        char *cp = text;
        for (unsigned n = 0; n < length; ++n) {
            cp = put_hex(cp, bytes[n]);
            if ((n & 1) == 0 && n + 1 < length)
                *cp++ = '.';
        }
        *cp = '\0';
        return text;
    });
}

namespace {

// A cached name of a 16-bit value, else its text by fmt (cached too).
const char *number_name(number_table &table, uint16_t key, const char *fmt, const char *message)
{
    const char *&name = table[key];
    if (name == nullptr) {
        char text[16];
        if (fmt[0] == '%' && fmt[1] == 'u' && fmt[2] == '\0')
            *write_decimal(text, key, 0) = '\0';
        else
            snprintf(text, sizeof text, fmt, unsigned(key));
        name = texts.copy(text, message);
    }
    return name;
}

} // namespace

const char *ethertype_to_name(uint16_t type)
{
    return number_name(ethertype_texts, type, "%04x", "newhnamemem: calloc");
}

const char *ipx_sap_to_name(uint16_t type)
{
    return number_name(ipx_sap_texts, type, "%04x", "newhnamemem: calloc");
}

const char *tcp_port_to_name(uint16_t port)
{
    return number_name(tcp_port_texts, port, "%u", "newhnamemem: calloc");
}

const char *udp_port_to_name(uint16_t port)
{
    return number_name(udp_port_texts, port, "%u", "newhnamemem: calloc");
}

// With -n these texts are always the numeric forms (nothing is resolved or
// preloaded), which cost less to write than a look-up costs to read.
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

// The numeric MAC text is the one mac48_to_name gives with -n.
void compose_mac48_name(composer &c, const uint8_t *addr)
{
    if (c.ctx->numeric != 0 && !mac_names_loaded) {
        compose_room(c, 17);
        c.d = put_mac48_text(c.d, addr);
    } else {
        compose_text(c, mac48_to_name(c.ctx, addr));
    }
}

// Prefetch hints: pull the slot a coming look-up of these keys reads first
// towards the processor, so that printing a packet seldom waits on memory.
// They change nothing.
void prefetch_ipv4_name(const uint8_t *addr)
{
    uint32_t key;
    memcpy(&key, addr, 4);
    if (ipv4_names.slots != nullptr)
        __builtin_prefetch(&ipv4_names.slots[plain_key_traits<uint32_t>::hash(key) & ipv4_names.mask]);
}

void prefetch_ipv6_name(const uint8_t *addr)
{
    ipv6_key key;
    memcpy(key.addr, addr, 16);
    if (ipv6_names.slots != nullptr)
        __builtin_prefetch(&ipv6_names.slots[plain_key_traits<ipv6_key>::hash(key) & ipv6_names.mask]);
}

void prefetch_port_names(uint16_t sport, uint16_t dport, bool tcp)
{
    const number_table &t = tcp ? tcp_port_texts : udp_port_texts;
    __builtin_prefetch(&t[sport]);
    __builtin_prefetch(&t[dport]);
}

// "area.node" of a DECnet address.  The text is cached per address, so it is
// the same with and without -n and lives for the rest of the run.
const char *dnnum_string(uint16_t addr)
{
    const char *&name = decnet_texts[addr];
    if (name == nullptr) {
        char *text = texts.take(8, "dnnum_string: malloc");
        snprintf(text, 8, "%d.%d", addr >> 10, addr & 0x3ff);
        name = text;
    }
    return name;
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
            mac_names.put(mac_key(ep->addr), texts.copy(ep->name, "lookup_emem: calloc"));
            mac_names_loaded = true;
        }
        fclose(fp);
    }
    for (const mac_name *el = builtin_mac_names; el->name != nullptr; ++el) {
        if (mac_names.find(mac_key(el->addr)) == nullptr)
            mac_names.put(mac_key(el->addr), el->name);
        mac_names_loaded = true;
    }
}

void init_servarray()
{
    setservent(0);
    const servent *sv;
    while ((sv = getservent()) != nullptr) {
        number_table *table;
        if (strcmp(sv->s_proto, "tcp") == 0)
            table = &tcp_port_texts;
        else if (strcmp(sv->s_proto, "udp") == 0)
            table = &udp_port_texts;
        else
            continue;
        // When a port is listed more than once, the first entry wins.
        const char *&name = (*table)[ntohs(uint16_t(sv->s_port))];
        if (name == nullptr)
            name = texts.copy(sv->s_name, "newhnamemem: calloc");
    }
    endservent();
}

void init_eprotoarray()
{
    for (const eproto_name *ep = eproto_db; ep->name != nullptr; ++ep) {
        if (ethertype_texts[ep->type] == nullptr)
            ethertype_texts[ep->type] = ep->name;
        const uint8_t id[5] = {0, 0, 0, uint8_t(ep->type >> 8), uint8_t(ep->type)};
        protoid_names.put(protoid_key(id), ep->name);
    }
    for (const protoid_name *pn = builtin_protoid_names; pn->name != nullptr; ++pn) {
        if (protoid_names.find(protoid_key(pn->id)) == nullptr)
            protoid_names.put(protoid_key(pn->id), pn->name);
    }
}

void init_ipxsaparray()
{
    for (const value_name_table *t = ipx_sap_names; t->name != nullptr; ++t)
        if (ipx_sap_texts[t->value & 0xffff] == nullptr)
            ipx_sap_texts[t->value & 0xffff] = t->name;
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
    ipv4_names.clear();
    ipv6_names.clear();
    mac_names.clear();
    bytestring_names.clear();
    protoid_names.clear();
    nsap_names.clear();
    memset(ethertype_texts, 0, sizeof ethertype_texts);
    memset(ipx_sap_texts, 0, sizeof ipx_sap_texts);
    memset(tcp_port_texts, 0, sizeof tcp_port_texts);
    memset(udp_port_texts, 0, sizeof udp_port_texts);
    memset(decnet_texts, 0, sizeof decnet_texts);
    mac_names_loaded = false;
    texts.recycle();
    f_localnet = 0;
    f_netmask = 0;
}

probe_stats name_cache_probes(name_cache which)
{
    switch (which) {
    case name_cache::ipv4: return ipv4_names.stats();
    case name_cache::ipv6: return ipv6_names.stats();
    case name_cache::mac: return mac_names.stats();
    case name_cache::byte_string: return bytestring_names.stats();
    case name_cache::protoid: return protoid_names.stats();
    case name_cache::nsap: return nsap_names.stats();
    }
    return {};
}
