// The cursor's fault markers.
#include "dissect/cursor.h"

void print_cursor_fault(dissect_context *ctx, const cursor &c, const char *name, truncation_style style)
{
    const char *blank = style == marker_tight ? "" : " ";
    if (c.fault == cursor_bad_length)
        PRINT("%s[bad length %u]", blank, c.length);
    else
        PRINT("%s[|%s]", blank, name);
}

void print_truncation_marker(dissect_context *ctx, const char *name, truncation_style style)
{
    PRINT("%s[|%s]", style == marker_tight ? "" : " ", name);
}
