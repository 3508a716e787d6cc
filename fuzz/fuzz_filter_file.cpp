// Fuzzes the -F filter-file reader (remarks blanked to the end of the line).
// The text is not compiled here: the compiler is libpcap's, and it resolves
// host names in the filter, which would make the run wait on the network.
#include "driver/driver.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int fd = memfd_create("filter", 0);
    if (fd < 0)
        abort();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        abort();
    char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    char *text = read_filter_file(path);

    // The text keeps every byte but the remarks, which became blanks.
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '#') {
            while (i < size && data[i] != '\n') {
                if (text[i] != ' ')
                    abort();
                ++i;
            }
            if (i < size && text[i] != '\n')
                abort();
        } else if (text[i] != char(data[i])) {
            abort();
        }
    }
    if (text[size] != '\0')
        abort();

    free(text);
    return 0;
}
