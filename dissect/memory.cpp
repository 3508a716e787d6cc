// Large tables on huge pages.
//
// The name caches and the TCP connection tables are read at random, an
// entry or two per packet, over tens of megabytes.  On 4 KiB pages nearly
// every such read also misses the TLB and walks the page tables; on 2 MiB
// pages a few dozen TLB entries cover them all.  Where transparent huge
// pages are only given on request (the usual "madvise" setting), these
// functions ask for them; elsewhere the advice is ignored and the memory
// behaves as usual.
#include "dissect/dissect.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

// The bounds of the program's zero-initialised data, from the linker.
extern "C" char __bss_start[], _end[];

namespace {

constexpr size_t huge_page = size_t(2) << 20;

uintptr_t round_up(uintptr_t v) { return (v + huge_page - 1) & ~uintptr_t(huge_page - 1); }
uintptr_t round_down(uintptr_t v) { return v & ~uintptr_t(huge_page - 1); }

} // namespace

void *alloc_large_table(size_t n, const char *message)
{
    if (n < huge_page) {
        void *p = calloc(1, n);
        if (p == nullptr)
            report_error("%s", message);
        return p;
    }
    // Over-allocate by a huge page, keep the aligned part, give back the
    // rest.  Fresh anonymous pages read as zero.
    size_t size = round_up(n);
    void *raw = mmap(nullptr, size + huge_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        report_error("%s", message);
    uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    uintptr_t aligned = round_up(start);
    if (aligned > start)
        munmap(raw, aligned - start);
    uintptr_t end = start + size + huge_page;
    if (end > aligned + size)
        munmap(reinterpret_cast<void *>(aligned + size), end - (aligned + size));
    madvise(reinterpret_cast<void *>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void *>(aligned);
}

void free_large_table(void *p, size_t n)
{
    if (p == nullptr)
        return;
    if (n < huge_page)
        free(p);
    else
        munmap(p, round_up(n));
}

void advise_huge_static_tables()
{
    uintptr_t begin = round_up(reinterpret_cast<uintptr_t>(__bss_start));
    uintptr_t end = round_down(reinterpret_cast<uintptr_t>(_end));
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}
