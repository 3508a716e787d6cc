// Cost of a name look-up on a realistic address mix: a few busy hosts seen
// in most packets and a long tail of others, as on a real link.  Prints the
// nanoseconds per ipv4_to_name, ipv6_to_name, mac48_to_name and
// tcp_port_to_name call, numeric (-n) so that the system resolver is never
// asked: after the first sight of an address every call is a cache hit.
//
// usage: names_bench [lookups]   (default 10000000)
#include "dissect/dissect.h"
#include "names/names.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

uint64_t state = 88172645463325252ull;
uint32_t rnd()
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return uint32_t(state >> 11);
}

// 80 % of look-ups go to 64 hot keys, the rest to one of 65536.
uint32_t pick()
{
    return rnd() % 100 < 80 ? rnd() % 64 : rnd() % 65536;
}

template <typename F>
void measure(const char *name, long n, F call)
{
    for (long i = 0; i < 70000; ++i) // first sight of every key
        call(uint32_t(i % 65536));
    std::vector<uint32_t> keys(size_t(1) << 20);
    for (auto &k : keys)
        k = pick();
    size_t sink = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i)
        sink += size_t(call(keys[size_t(i) & (keys.size() - 1)])[0]);
    auto t1 = std::chrono::steady_clock::now();
    double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / double(n);
    printf("%-18s %6.1f ns per look-up (%zu)\n", name, ns, sink % 10);
}

} // namespace

int main(int argc, char **argv)
{
    long n = argc > 1 ? strtol(argv[1], nullptr, 10) : 10000000;
    static dissect_context ctx;
    init_dissect_context(&ctx);
    ctx.numeric = 1;
    init_name_tables(&ctx, 0, 0);

    measure("ipv4_to_name", n, [](uint32_t k) {
        uint8_t a[4] = {10, uint8_t(k >> 16), uint8_t(k >> 8), uint8_t(k)};
        return ipv4_to_name(&ctx, a);
    });
    measure("ipv6_to_name", n, [](uint32_t k) {
        uint8_t a[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(k >> 8), uint8_t(k)};
        return ipv6_to_name(&ctx, a);
    });
    measure("mac48_to_name", n, [](uint32_t k) {
        uint8_t a[6] = {0x02, 0x00, 0x5e, uint8_t(k >> 16), uint8_t(k >> 8), uint8_t(k)};
        return mac48_to_name(&ctx, a);
    });
    measure("tcp_port_to_name", n, [](uint32_t k) { return tcp_port_to_name(uint16_t(k)); });
    return 0;
}
