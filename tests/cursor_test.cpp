// The bounded cursor: reads inside the declared and captured bytes, the
// sticky fault that tells a short capture from a contradicting length,
// child cursors, and the markers printed for each fault.
#include "dissect/cursor.h"
#include "tests/harness.h"

#include <gtest/gtest.h>

namespace {

struct captured_bytes {
    uint8_t buf[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    dissect_context ctx{};
    explicit captured_bytes(unsigned caplen)
    {
        ctx.packet_start = buf;
        ctx.snapend = buf + caplen;
    }
};

std::string marker(dissect_context *ctx, const cursor &c, truncation_style style = marker_after_blank)
{
    output_discard();
    ctx->print_callback = context_print;
    print_truncated(ctx, c, "x", style);
    char text[64];
    size_t n = output_take(text, sizeof text);
    return std::string(text, n);
}

} // namespace

TEST(Cursor, ReadsAdvanceInNetworkOrder)
{
    captured_bytes cap(16);
    cursor c = make_cursor(&cap.ctx, cap.buf, 16);
    EXPECT_EQ(c.u8(), 1u);
    EXPECT_EQ(c.be16(), 0x0203u);
    EXPECT_EQ(c.be24(), 0x040506u);
    EXPECT_EQ(c.le16(), 0x0807u);
    EXPECT_EQ(c.peek_u8(), 9u);
    EXPECT_EQ(c.be32(), 0x090a0b0cu);
    EXPECT_EQ(c.offset(), 12u);
    EXPECT_EQ(c.remaining(), 4u);
    EXPECT_EQ(c.le32(), 0x100f0e0du);
    EXPECT_TRUE(c.ok());
    EXPECT_TRUE(c.empty());
}

TEST(Cursor, FaultsAreStickyAndTellTheirCause)
{
    struct row {
        const char *name;
        unsigned caplen, length, read;
        cursor_fault fault;
        const char *text;
    } rows[] = {
        {"fits", 16, 16, 8, cursor_ok, ""},
        {"capture ends first", 5, 16, 8, cursor_truncated, " [|x]"},
        {"declared length ends first", 16, 5, 8, cursor_bad_length, " [bad length 5]"},
        {"both end, the declared first", 4, 5, 8, cursor_bad_length, " [bad length 5]"},
        {"capture ends inside the declared length", 4, 6, 5, cursor_truncated, " [|x]"},
    };
    for (const row &r : rows) {
        captured_bytes cap(r.caplen);
        cursor c = make_cursor(&cap.ctx, cap.buf, r.length);
        uint64_t v = r.read == 8 ? c.be64() : (c.be32(), c.u8());
        EXPECT_EQ(c.fault, r.fault) << r.name;
        EXPECT_EQ(marker(&cap.ctx, c), r.text) << r.name;
        if (r.fault != cursor_ok) {
            EXPECT_EQ(v, 0u) << r.name;
            // Once marked, even a read that would fit returns 0.
            EXPECT_EQ(c.u8(), 0u) << r.name;
            EXPECT_EQ(c.span(0), nullptr) << r.name;
        }
    }
    captured_bytes cap(2);
    cursor c = make_cursor(&cap.ctx, cap.buf, 16);
    c.be32();
    EXPECT_EQ(marker(&cap.ctx, c, marker_tight), "[|x]");
}

TEST(Cursor, ChildCursorsStayInsideTheirElement)
{
    captured_bytes cap(16);
    cursor c = make_cursor(&cap.ctx, cap.buf, 16);
    c.skip(2);
    cursor tlv = c.sub(3);
    EXPECT_EQ(tlv.be16(), 0x0304u);
    EXPECT_EQ(tlv.be16(), 0u);
    EXPECT_TRUE(tlv.bad_length());
    EXPECT_EQ(marker(&cap.ctx, tlv), " [bad length 3]");
    // The parent goes on after the element, unharmed.
    EXPECT_TRUE(c.ok());
    EXPECT_EQ(c.u8(), 6u);
    // An element longer than what is left marks both.
    cursor big = c.sub(40);
    EXPECT_TRUE(c.bad_length());
    EXPECT_TRUE(big.bad_length());
    EXPECT_EQ(big.remaining(), 10u);

    // An element cut by the capture: the child is truncated when it reads
    // the missing bytes, and the parent has nothing more captured.
    captured_bytes short_cap(6);
    cursor p = make_cursor(&short_cap.ctx, short_cap.buf, 16);
    cursor inner = p.sub(8);
    EXPECT_EQ(inner.be32(), 0x01020304u);
    EXPECT_EQ(inner.be32(), 0u);
    EXPECT_TRUE(inner.truncated());
    EXPECT_EQ(p.declared_left(), 8u);
    EXPECT_EQ(p.u8(), 0u);
    EXPECT_TRUE(p.truncated());
}

TEST(Cursor, SnapendScopeRestoresOnEveryPath)
{
    captured_bytes cap(16);
    {
        snapend_scope lower(&cap.ctx, cap.buf + 10);
        EXPECT_EQ(cap.ctx.snapend, cap.buf + 10);
        {
            // Never raised past the enclosing bound.
            snapend_scope higher(&cap.ctx, cap.buf + 12);
            EXPECT_EQ(cap.ctx.snapend, cap.buf + 10);
        }
        EXPECT_EQ(cap.ctx.snapend, cap.buf + 10);
        uint8_t own[4] = {};
        snapend_scope moved(&cap.ctx, own, own + 4);
        EXPECT_EQ(cap.ctx.packet_start, own);
    }
    EXPECT_EQ(cap.ctx.packet_start, cap.buf);
    EXPECT_EQ(cap.ctx.snapend, cap.buf + 16);
}
