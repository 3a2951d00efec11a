// The bounded cursor every reader of server text uses: each reader at the text's end, in
// the middle of its item and at huge numbers, on text that has no terminator.
#include <vorsk/coach/message_scanner.h>
#include <vorsk/message_cursor.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorsk {
namespace {

/*!
  A copy of a text in an allocation of exactly its length, without a terminator: a reader
  that looks one character too far reads outside the allocation, which the sanitized build
  reports.
*/
class Unterminated {
private:
    std::unique_ptr<char[]> M_bytes;
    std::size_t M_size;

public:
    explicit Unterminated(const std::string_view text)
        : M_bytes(new char[text.size()])
        , M_size(text.size())
    {
        std::memcpy(M_bytes.get(), text.data(), text.size());
    }

    std::string_view view() const { return std::string_view(M_bytes.get(), M_size); }
};

//! What one reading did: its result as text and how far it went.
struct Outcome {
    std::string result;
    std::size_t consumed;
    bool operator==(const Outcome & o) const
    {
        return result == o.result && consumed == o.consumed;
    }
};

std::ostream & operator<<(std::ostream & os, const Outcome & o)
{
    return os << '"' << o.result << "\" after " << o.consumed;
}

using Reading = std::function<std::string(MessageCursor &)>;

Outcome readOnce(const std::string_view text, const Reading & read)
{
    const Unterminated copy(text);
    MessageCursor in(copy.view());
    const std::string result = read(in);
    return Outcome { result, in.consumed() };
}

//! One reading of one text, and what it should give.
struct ReadingCase {
    const char * text;
    const Reading & read;
    Outcome expected;
};

template <std::size_t N> void expectReadings(const ReadingCase (&cases)[N])
{
    for (const ReadingCase & c : cases) {
        EXPECT_EQ(readOnce(c.text, c.read), c.expected) << "[" << c.text << "]";
    }
}

std::string yesNo(const bool b)
{
    return b ? "yes" : "no";
}

TEST(MessageCursor, LiteralTextAndWhiteSpace)
{
    const Reading literal_ab = [](MessageCursor & in) { return yesNo(in.literal("(ab")); };
    const Reading word_ab = [](MessageCursor & in) { return yesNo(in.word("(ab")); };
    const Reading pattern = [](MessageCursor & in) { return yesNo(in.pattern(" ( ok x)")); };
    const Reading skip_to = [](MessageCursor & in) { return yesNo(in.skipTo(')')); };
    const Reading skip_past = [](MessageCursor & in) { return yesNo(in.skipPast(')')); };
    const ReadingCase cases[] = {
        { "(ab c", literal_ab, { "yes", 3 } },
        { " (ab", literal_ab, { "no", 0 } }, // a literal skips nothing
        { "(a", literal_ab, { "no", 0 } }, // the text ends inside it
        { "(ax", literal_ab, { "no", 0 } }, // nothing consumed on a mismatch
        { "", literal_ab, { "no", 0 } },
        { " \t\n\v\f\r(ab", word_ab, { "yes", 9 } }, // all six white-space characters
        { "  (a", word_ab, { "no", 2 } },
        // A blank of a pattern is any run of white space, none included.
        { "(ok x)", pattern, { "yes", 6 } },
        { "  (  ok\t\tx)", pattern, { "yes", 11 } },
        { "(okx)", pattern, { "yes", 5 } },
        { "(ok", pattern, { "no", 3 } },
        { "(ok y)", pattern, { "no", 4 } },
        { "ab)c", skip_to, { "yes", 2 } },
        { "ab)c", skip_past, { "yes", 3 } },
        { "abc", skip_to, { "no", 3 } },
        { "abc", skip_past, { "no", 3 } },
    };
    expectReadings(cases);
}

TEST(MessageCursor, TokensCharactersAndQuotedText)
{
    const Reading token3 = [](MessageCursor & in) { return std::string(in.token(3)); };
    const Reading until_paren = [](MessageCursor & in) { return std::string(in.until(')', 4)); };
    const Reading character = [](MessageCursor & in) {
        char c = '?';
        return in.character(&c) ? std::string(1, c) : "none";
    };
    const Reading quoted4 = [](MessageCursor & in) {
        std::string_view content;
        return in.quoted(&content, 4) ? "<" + std::string(content) + ">" : "none";
    };
    const Reading taken_name = [](MessageCursor & in) {
        return std::string(in.takeWhile([](const char c) { return c != ' '; }, 5));
    };
    const ReadingCase cases[] = {
        { "  ab cd", token3, { "ab", 4 } },
        { "abcdef", token3, { "abc", 3 } }, // at most max characters, the rest stays
        { "(p\t", token3, { "(p", 2 } },
        { "   ", token3, { "", 3 } }, // the text ends before the token
        { "", token3, { "", 0 } },
        { "a b)", until_paren, { "a b", 3 } }, // white space belongs to it
        { "abcdef)", until_paren, { "abcd", 4 } },
        { ")", until_paren, { "", 0 } },
        { " x", character, { " ", 1 } }, // white space is a character too
        { "", character, { "none", 0 } },
        { " \"ab\" x", quoted4, { "<ab>", 5 } },
        { "\"\"", quoted4, { "<>", 2 } },
        { "\"abcd\"", quoted4, { "<abcd>", 6 } },
        { " \"abcde\"", quoted4, { "none", 1 } }, // longer than max: only the blank is gone
        { "\"ab", quoted4, { "none", 0 } }, // the text ends before the closing quote
        { "x\"ab\"", quoted4, { "none", 0 } },
        { "\"T\tA\"m 3", taken_name, { "\"T\tA\"", 5 } },
    };
    expectReadings(cases);
}

TEST(MessageCursor, IntegersAreSaturatedNeverWrapped)
{
    constexpr std::int64_t I64_MAX = std::numeric_limits<std::int64_t>::max();
    constexpr int I_MAX = std::numeric_limits<int>::max();
    constexpr int I_MIN = std::numeric_limits<int>::min();
    const struct {
        const char * text;
        bool read;
        std::int64_t wide; // as a 64-bit integer
        int narrow; // as an int
        std::size_t consumed;
    } cases[] = {
        { " 42)", true, 42, 42, 3 },
        { "\t-7x", true, -7, -7, 3 },
        { "+5", true, 5, 5, 2 },
        { "007", true, 7, 7, 3 },
        { "-0", true, 0, 0, 2 },
        { "2147483647", true, 2147483647, I_MAX, 10 },
        { "2147483648", true, 2147483648LL, I_MAX, 10 },
        { "-2147483649", true, -2147483649LL, I_MIN, 11 },
        { "4294967297", true, 4294967297LL, I_MAX, 10 }, // never 1
        { "9223372036854775807", true, I64_MAX, I_MAX, 19 },
        { "9223372036854775808", true, I64_MAX, I_MAX, 19 },
        { "-9223372036854775808", true, -I64_MAX, I_MIN, 20 },
        { "99999999999999999999999999", true, I64_MAX, I_MAX, 26 },
        // No number: at most the white space is gone.
        { "", false, 0, 0, 0 },
        { "  ", false, 0, 0, 2 },
        { " -", false, 0, 0, 1 },
        { "+-1", false, 0, 0, 0 },
        { "- 1", false, 0, 0, 0 },
        { "x1", false, 0, 0, 0 },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.text);
        const Unterminated copy(c.text);
        MessageCursor wide_in(copy.view());
        std::int64_t wide = 0;
        EXPECT_EQ(wide_in.integer(&wide), c.read);
        EXPECT_EQ(wide, c.wide);
        EXPECT_EQ(wide_in.consumed(), c.consumed);
        MessageCursor narrow_in(copy.view());
        int narrow = 0;
        EXPECT_EQ(narrow_in.integer(&narrow), c.read);
        EXPECT_EQ(narrow, c.narrow);
        EXPECT_EQ(narrow_in.consumed(), c.consumed);
    }
}

//! A double and how it reads back: the sign of zero counts, nan is nan.
std::string shown(const double v)
{
    if (std::isnan(v)) {
        return "nan";
    }
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%.17g", v);
    return (v == 0.0 && std::signbit(v)) ? "-0" : buf;
}

TEST(MessageCursor, NumbersAsTheServerWritesThem)
{
    using N = MessageCursor::Number;
    const struct {
        const char * text;
        N read;
        const char * value;
        std::size_t consumed;
    } cases[] = {
        { " -0.960923 ", N::IN_RANGE, "-0.96092299999999997", 10 },
        { "180)", N::IN_RANGE, "180", 3 },
        { "+52.5", N::IN_RANGE, "52.5", 5 },
        { "-0", N::IN_RANGE, "-0", 2 },
        { ".5", N::IN_RANGE, "0.5", 2 },
        { "5.", N::IN_RANGE, "5", 2 },
        { "1e3", N::IN_RANGE, "1000", 3 },
        { "1.5E-2)", N::IN_RANGE, "0.014999999999999999", 6 },
        { "1e", N::IN_RANGE, "1", 1 }, // a dangling exponent mark is not read
        { "1234567890.1234567", N::IN_RANGE, "1234567890.1234567", 18 }, // past the quick path
        { "inf", N::IN_RANGE, "inf", 3 },
        { "-nan", N::IN_RANGE, "nan", 4 },
        { "0x1p3", N::IN_RANGE, "0", 1 }, // no hexadecimal form
        { "1e400", N::OUT_OF_RANGE, "inf", 5 },
        { "-1e400", N::OUT_OF_RANGE, "-inf", 6 },
        { "+-1", N::NONE, "", 0 },
        { " .", N::NONE, "", 1 },
        { "-", N::NONE, "", 0 },
        { "", N::NONE, "", 0 },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.text);
        const Unterminated copy(c.text);
        MessageCursor in(copy.view());
        double v = 0.0;
        ASSERT_EQ(in.number(&v), c.read);
        if (c.read != N::NONE) {
            EXPECT_EQ(shown(v), c.value);
        }
        EXPECT_EQ(in.consumed(), c.consumed);
    }
}

TEST(MessageCursor, EachNumberTellsHowFinelyItWasWritten)
{
    // Half a unit of the last digit written: the server's six significant digits, a view
    // rounded to four decimals, exponents, and a writer that dropped trailing zeros.
    const struct {
        const char * text;
        double resolution;
    } cases[] = {
        { "-27.5614", 0.00005 },
        { "0.00016798", 0.000000005 },
        { "12.3457 ", 0.00005 },
        { "0.1487)", 0.00005 },
        { "-0.5", 0.05 },
        { "180", 0.5 },
        { "0", 0.5 },
        { "5.", 0.5 },
        { "-2.69518e-41", 0.5e-46 },
        { "1.5E+2", 5.0 },
        { "1e", 0.5 }, // the dangling exponent mark is not part of the number
        { "1234567890.1234567", 0.00000005 },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.text);
        const Unterminated copy(c.text);
        MessageCursor in(copy.view());
        double v = 0.0;
        double resolution = -1.0;
        ASSERT_EQ(in.number(&v, &resolution), MessageCursor::Number::IN_RANGE);
        EXPECT_DOUBLE_EQ(resolution, c.resolution);
    }
    for (const char * nothing : { "inf", "-nan" }) {
        SCOPED_TRACE(nothing);
        const Unterminated copy(nothing);
        MessageCursor in(copy.view());
        double v = 0.0;
        double resolution = 0.0;
        ASSERT_EQ(in.number(&v, &resolution), MessageCursor::Number::IN_RANGE);
        EXPECT_TRUE(std::isinf(resolution));
    }
}

TEST(MessageCursor, NumbersAsAFormattedScanReadsThem)
{
    const struct {
        const char * text;
        bool read;
        const char * value;
        std::size_t consumed;
    } cases[] = {
        { " 1.05)", true, "1.05", 5 },
        { "+1.5", true, "1.5", 4 },
        { "-0", true, "-0", 2 },
        { "1e)", true, "1", 2 }, // the exponent mark is taken along
        { "1e+)", true, "1", 3 },
        { "1e+-3", true, "1", 3 },
        { "1.2.3", true, "1.2", 3 },
        { "0x1p3)", true, "8", 5 },
        { "0x1.8", true, "1.5", 5 },
        { "0x.)", true, "0", 3 },
        { "0x1ep+3", true, "240", 7 },
        { "00x5", true, "0", 2 },
        { "INF", true, "inf", 3 },
        { "-infinity", true, "-inf", 9 },
        { "nan(12)", true, "nan", 3 },
        { "1e400", true, "inf", 5 },
        { "1e-400", true, "0", 6 },
        { "0x)", false, "", 0 },
        { "-0x", false, "", 0 },
        { "0xp3", false, "", 0 },
        { "infin", false, "", 0 },
        { "na", false, "", 0 },
        { ".e5", false, "", 0 },
        { " +", false, "", 1 },
        { "e5", false, "", 0 },
        { "", false, "", 0 },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.text);
        const Unterminated copy(c.text);
        MessageCursor in(copy.view());
        double v = 0.0;
        ASSERT_EQ(in.scannedNumber(&v), c.read);
        if (c.read) {
            EXPECT_EQ(shown(v), c.value);
            EXPECT_EQ(in.consumed(), c.consumed);
        }

        // The C library's own formatted scan reads the same, up to the same character.
        double scanned = 0.0;
        int n = -1;
        const bool scanned_ok = std::sscanf(c.text, "%lf%n", &scanned, &n) == 1;
        EXPECT_EQ(scanned_ok, c.read);
        if (scanned_ok && c.read) {
            EXPECT_EQ(shown(scanned), shown(v));
            EXPECT_EQ(static_cast<std::size_t>(n), in.consumed());
        }
    }

    // A number longer than any real one is read whole all the same.
    const std::string long_number = "0." + std::string(200, '0') + "15e201x";
    MessageCursor in(long_number);
    double v = 0.0;
    ASSERT_TRUE(in.scannedNumber(&v));
    EXPECT_EQ(v, 1.5);
    EXPECT_EQ(in.rest(), "x");
}

TEST(MessageCursor, PositionsAndSavedCopies)
{
    const Unterminated copy("(hear 12 referee play_on)");
    MessageCursor in(copy.view());
    ASSERT_TRUE(in.literal("(hear "));
    const MessageCursor after_head = in;
    std::int64_t cycle = 0;
    ASSERT_TRUE(in.integer(&cycle));
    EXPECT_EQ(in.since(after_head), "12");
    EXPECT_EQ(after_head.rest(), "12 referee play_on)");
    EXPECT_EQ(in.text(), copy.view());
    EXPECT_EQ(in.token(31), "referee");
    in.skipWhile(MessageCursor::isSpace);
    EXPECT_EQ(in.peek(), 'p');
    in.skipPast(')');
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(in.peek(), '\0');
    in.advance();
    EXPECT_EQ(in.consumed(), copy.view().size());
}

/*
  Every reader applied at every position of every prefix of messages that hold each kind of
  item: a text may end anywhere, and no reader may look past it.
*/
TEST(MessageCursor, TextsCutAnywhereAreNeverReadPast)
{
    const std::vector<Reading> readers = {
        [](MessageCursor & in) { return yesNo(in.literal("(see_global ")); },
        [](MessageCursor & in) { return yesNo(in.word("referee")); },
        [](MessageCursor & in) { return yesNo(in.pattern(" ( player_type ( ")); },
        [](MessageCursor & in) { return std::string(in.token(63)); },
        [](MessageCursor & in) { return std::string(in.until(')', 511)); },
        [](MessageCursor & in) {
            std::string_view s;
            return yesNo(in.quoted(&s));
        },
        [](MessageCursor & in) {
            std::int64_t v = 0;
            return yesNo(in.integer(&v));
        },
        [](MessageCursor & in) {
            double v = 0;
            return yesNo(in.number(&v) != MessageCursor::Number::NONE);
        },
        [](MessageCursor & in) {
            double v = 0;
            return yesNo(in.scannedNumber(&v));
        },
        [](MessageCursor & in) { return yesNo(in.skipPast(')')); },
    };
    const char * const messages[] = {
        "(see_global 12 ((g l) -52.5 0) ((b) -1.5e2 +3 .5 1e400) ((p \"T\" 4 g) 1 2 3 4 5 6 k))",
        "(hear 9223372036854775808 referee yellow_card_l_11)",
        "(player_type (id 0)(player_speed_max 0x1.8p0)(kick_rand -infinity))",
        "(team_graphic_l (3 4 \"8 8 1 1\" \". c None\"))",
        "(hear 0 (p \"Lefties\" 4 goalie) \"msg\")",
    };
    for (const char * const message : messages) {
        const std::string_view whole(message);
        for (std::size_t length = 0; length <= whole.size(); ++length) {
            const Unterminated copy(whole.substr(0, length));
            for (std::size_t start = 0; start <= length; ++start) {
                for (const Reading & read : readers) {
                    MessageCursor in(copy.view());
                    for (std::size_t i = 0; i < start; ++i) {
                        in.advance();
                    }
                    read(in);
                    ASSERT_LE(in.consumed(), length) << message << " cut at " << length;
                }
            }
        }
    }
}

TEST(MessageCursor, TheEarlierScannerStillReadsTokensIntoABuffer)
{
    MessageScanner scan("(hear 12 referee play_on)");
    std::int64_t cycle = 0;
    char sender[8];
    ASSERT_TRUE(scan.word("(hear") && scan.integer(&cycle) && scan.token(sender, 7));
    EXPECT_EQ(cycle, 12);
    EXPECT_STREQ(sender, "referee");
    EXPECT_TRUE(scan.token(sender, 3));
    EXPECT_STREQ(sender, "pla");
    EXPECT_EQ(scan.consumed(), 20u);
}

} // namespace
} // namespace vorsk
