// Any bytes as a server message under the cursor's readers, applied in turn along the text:
// none may read past its end (the input has no terminator), and the readers that follow the
// C library's conversions must agree with them.
#include "fuzz_support.h"

#include <vorsk/message_cursor.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

using vorsk::MessageCursor;

bool sameDouble(const double a, const double b)
{
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

//! The text from here up to a NUL or a length bound, terminated for the C library.
std::string terminated(const MessageCursor & in)
{
    const std::string_view rest = in.rest().substr(0, 80);
    return std::string(rest.substr(0, rest.find('\0')));
}

//! A formatted scan of a double and the cursor's take on it read the same.
void checkScannedNumber(const MessageCursor & at)
{
    const std::string text = terminated(at);
    MessageCursor in(text);
    double value = 0.0;
    const bool read = in.scannedNumber(&value);
    double scanned = 0.0;
    int n = -1;
    const bool scan_read = std::sscanf(text.c_str(), "%lf%n", &scanned, &n) == 1;
    if (read != scan_read
        || (read
            && (!sameDouble(value, scanned) || in.consumed() != static_cast<std::size_t>(n)))) {
        std::abort();
    }
}

//! Integers within range read as the C library's conversion reads them.
void checkInteger(const MessageCursor & at)
{
    const std::string text = terminated(at);
    MessageCursor in(text);
    std::int64_t value = 0;
    const bool read = in.integer(&value);
    errno = 0;
    char * end = nullptr;
    const long long converted = std::strtoll(text.c_str(), &end, 10);
    const bool converted_read = end != text.c_str();
    if (errno == ERANGE || converted == std::numeric_limits<long long>::min()) {
        return; // the cursor's negative side ends at -(2^63 - 1), by design
    }
    if (read != converted_read
        || (read
            && (value != converted
                || in.consumed() != static_cast<std::size_t>(end - text.c_str())))) {
        std::abort();
    }
}

//! One reader, chosen by the step number; the cursor moves on by what it reads.
void readOne(MessageCursor & in, const std::size_t step)
{
    std::string_view s;
    std::int64_t i = 0;
    int small = 0;
    double d = 0.0;
    char c = '\0';
    switch (step % 12) {
    case 0:
        in.word("(");
        break;
    case 1:
        in.pattern(" ( player_type ( ");
        break;
    case 2:
        in.token(31);
        break;
    case 3:
        in.until(')', 511);
        break;
    case 4:
        in.quoted(&s, 8191);
        break;
    case 5:
        in.integer(&i);
        break;
    case 6:
        in.integer(&small);
        break;
    case 7: {
        // A resolution is never negative: it is half a unit of a digit, or infinite.
        double resolution = 0.0;
        if (in.number(&d, &resolution) != MessageCursor::Number::NONE && !(resolution >= 0.0)) {
            std::abort();
        }
        break;
    }
    case 8:
        in.scannedNumber(&d);
        break;
    case 9:
        in.character(&c);
        break;
    case 10:
        in.skipPast(')');
        break;
    default:
        in.skipWhile([](const char x) { return x != ' '; });
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t * data, std::size_t size)
{
    vorsk_fuzz::quietStreams();
    const std::string_view text = vorsk_fuzz::asText(data, size);
    MessageCursor in(text);
    for (std::size_t step = 0; !in.atEnd(); ++step) {
        checkScannedNumber(in);
        checkInteger(in);
        const std::size_t before = in.consumed();
        readOne(in, step);
        if (in.consumed() > text.size() || in.rest().size() != text.size() - in.consumed()) {
            std::abort();
        }
        if (in.consumed() == before) {
            in.advance();
        }
    }
    return 0;
}
