// The run's hash secret.
#include "dissect/keyed_hash.h"

#include "dissect/dissect.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

hash_secret draw_hash_secret()
{
    hash_secret s{};
    auto *p = reinterpret_cast<uint8_t *>(&s);
    size_t got = 0;
    while (got < sizeof s) {
        ssize_t n = getrandom(p + got, sizeof s - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            report_error("getrandom: %s", strerror(errno));
        }
        got += size_t(n);
    }
    return s;
}

// Drawn before main, so that no table is filled under another secret.
hash_secret keyed_hash_secret = draw_hash_secret();

