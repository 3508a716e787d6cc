// Fuzzes the -E secret parser: the text is split into entries and each is
// parsed into security associations, which must hold only what fits.
// Entries naming a secrets file are left out (opening files is not the
// parser's text handling), and a fatal error (an invalid hex digit) is
// reported and ignored here instead of ending the process.
#include "crypto/esp.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void quiet(dissect_context *, const char *, ...) {}

// No check value, or the truncated HMACs of RFC 2404 and RFC 4868.
bool known_check_length(int n)
{
    return n == 0 || n == 12 || n == 16 || n == 24 || n == 32;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    if (text.find('\0') != std::string::npos)
        return 0;
    for (size_t i = 0; i + 4 <= text.size(); ++i)
        if (strncasecmp(text.c_str() + i, "file", 4) == 0)
            return 0;
    dissect_context ctx{};
    ctx.espsecret = text.c_str();
    ctx.warning_callback = quiet;
    ctx.error_callback = quiet;
    load_esp_secrets(&ctx);
    if (ctx.espsecret != nullptr)
        abort();
    bool default_found = ctx.sa_default == nullptr;
    for (security_association *sa = ctx.sa_list; sa != nullptr;) {
        if (sa->cipher == nullptr || sa->secretlen < 0 || sa->secretlen > int(sizeof sa->secret) ||
            !known_check_length(sa->authlen) || sa->ivlen < 0 ||
            (sa->daddr_version != 0 && sa->daddr_version != 4 && sa->daddr_version != 6))
            abort();
        default_found |= sa == ctx.sa_default;
        sa = sa->next;
    }
    if (!default_found)
        abort();
    release_esp_secrets();
    return 0;
}
