// Replays every input that once made a fuzz target fail.
#include "fuzz/print_input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

// Feeds each regular, non-hidden file under fuzz/regressions/print to fuzz_print_input. The
// printed text is not checked: a bad input shows as a crash or as a failure raised within that
// call.
TEST(FuzzRegressions, EveryKeptInputPrintsCleanly)
{
    const char *src = getenv("PACSIFT_SOURCE_DIR");
    std::filesystem::path dir = std::filesystem::path(src != nullptr ? src : ".") / "fuzz" / "regressions" / "print";
    if (!std::filesystem::exists(dir))
        GTEST_SKIP() << "no regression folder at " << dir;
    int replayed = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.')
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Adds the file's path to a failure reported while its input runs.
        SCOPED_TRACE(entry.path().string());
        fuzz_print_input(input.data(), input.size());
        ++replayed;
    }
    RecordProperty("replayed", replayed);
}
