// BEEP, the Blocks Extensible Exchange Protocol (RFC 3080, over TCP by
// RFC 3081): text frames that begin with a three-letter header keyword
// (MSG, RPY, ERR, ANS, NUL) or a SEQ window frame.  The summary names the
// keyword; the frame is dumped.
#include "printers/other/beep.h"

#include "dissect/cursor.h"

#include <cstring>

namespace {

constexpr const char *beep_keywords[] = {"MSG", "RPY", "ERR", "ANS", "NUL", "SEQ"};

} // namespace

void print_beep(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    PRINT(": BEEP");
    if (length < 4 || !bytes_available(ctx, p, 4)) {
        PRINT(" [|beep]");
        return;
    }
    char word[4];
    get_bytes(word, p, 3);
    word[3] = '\0';
    bool known = false;
    for (const char *k : beep_keywords)
        known = known || strcmp(k, word) == 0;
    if (known && get_u8(p + 3) == ' ')
        PRINT(" %s", word);
    else
        PRINT(" (unknown frame)");
    print_default_dump(ctx, p, length);
}
