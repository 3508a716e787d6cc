// The cursor's fault markers.
#include "dissect/cursor.h"

bool print_truncated(dissect_context *ctx, const cursor &c, const char *name, truncation_style style)
{
    const char *blank = style == marker_tight ? "" : " ";
    switch (c.fault) {
    case cursor_ok:
        return false;
    case cursor_truncated:
        PRINT("%s[|%s]", blank, name);
        return true;
    case cursor_bad_length:
        PRINT("%s[bad length %u]", blank, c.length);
        return true;
    }
    return true;
}

bool mark_truncated(dissect_context *ctx, const void *p, size_t n, const char *name, truncation_style style)
{
    if (bytes_available(ctx, p, n))
        return false;
    PRINT("%s[|%s]", style == marker_tight ? "" : " ", name);
    return true;
}
