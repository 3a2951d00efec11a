/*
 * Reads JSON text into a tree of JsonValue and writes JSON into one string. parseJson() gives the
 * text to a JsonParser, whose value() calls itself through container() and member() while all
 * readers move one shared position forward; the first fault ends the read and travels back up as
 * false. JsonWriter works the other way, with separate() run before each key or value to place the
 * commas. It does not check the caller's order: inside an object each key needs exactly one value,
 * and each open() needs its close().
 */
#include "json.h"

#include "number_text.h"

#include <cstdio>
#include <limits>

namespace vorsk_report {

namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
constexpr unsigned REPLACEMENT = 0xFFFD;

bool isSpace(const char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDigit(const char c)
{
    return c >= '0' && c <= '9';
}

// Takes codes up to 0x10FFFF, the most a surrogate pair can give. The lead byte tells the length
// and each later byte carries six bits: 0xE9 becomes 0xC3 0xA9.
void appendUtf8(const unsigned code, std::string * out)
{
    if (code < 0x80) {
        *out += static_cast<char>(code);
    } else if (code < 0x800) {
        *out += static_cast<char>(0xC0 | (code >> 6));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out += static_cast<char>(0xE0 | (code >> 12));
        *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (code >> 18));
        *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

/*!
  The length of the well-formed UTF-8 character at the start of text (1 to 4), or 0 when
  its first byte starts none: a stray continuation byte, an overlong form, a surrogate or a
  code past U+10FFFF.
*/
std::size_t utf8Length(const std::string_view text)
{
    // Reads the first byte at once, so the text must not be empty; quote() calls it only with
    // bytes left.
    const auto byte = [&text](const std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned b0 = byte(0);
    if (b0 < 0x80) {
        return 1;
    }
    std::size_t n = 0;
    unsigned code = 0;
    // The smallest code that needs this many bytes. 0xC0 0xAF decodes to 0x2F, below 0x80, so it
    // is refused as overlong.
    unsigned least = 0;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2, code = b0 & 0x1F, least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3, code = b0 & 0x0F, least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4, code = b0 & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < n) {
        return 0;
    }
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(i) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return (code < least || surrogate || code > 0x10FFFF) ? 0 : n;
}

} // namespace

/*!
  A recursive reader of one text; the first fault is kept with its byte, and every read
  checks the end of the text.
*/
class JsonParser {
private:
    std::string_view M_text;
    std::size_t M_pos = 0;
    int M_max_depth;
    std::string M_fault;

public:
    JsonParser(const std::string_view text, const int max_depth)
        : M_text(text)
        , M_max_depth(max_depth)
    {
    }

    bool parse(JsonValue * out, std::string * fault)
    {
        // The position starts after the mark rather than cutting it off, so the byte numbers in
        // faults and offsets still count from the start of the text.
        if (M_text.substr(0, UTF8_BOM.size()) == UTF8_BOM) {
            M_pos = UTF8_BOM.size();
        }
        skipSpace();
        if (!value(out, 0)) {
            *fault = M_fault;
            return false;
        }
        skipSpace();
        // Catches whatever follows a complete value, such as the second number in "1 2".
        if (M_pos != M_text.size()) {
            fail(out->isObject() ? "has text after its JSON object"
                                 : "has text after its JSON value");
            *fault = M_fault;
            return false;
        }
        return true;
    }

private:
    // The NUL returned at the end matches no token, so a test for an expected character fails
    // there without a separate check.
    char peek() const { return M_pos < M_text.size() ? M_text[M_pos] : '\0'; }
    bool atEnd() const { return M_pos >= M_text.size(); }

    bool fail(const char * what)
    {
        // Only the first fault is kept, as it is the most exact; callers may report again on the
        // way out, as member() does after string() has failed.
        if (M_fault.empty()) {
            M_fault = std::string(what) + " (at byte " + std::to_string(M_pos) + ")";
        }
        return false;
    }

    bool invalid() { return fail("is not valid JSON"); }

    void skipSpace()
    {
        while (!atEnd() && isSpace(M_text[M_pos])) {
            ++M_pos;
        }
    }

    bool literal(const std::string_view word)
    {
        if (M_text.substr(M_pos, word.size()) != word) {
            return false;
        }
        M_pos += word.size();
        return true;
    }

    bool value(JsonValue * out, const int depth)
    {
        *out = JsonValue();
        // Callers skip spaces first, so this is the first byte of the value itself.
        out->M_offset = M_pos;
        // The text itself is at depth 0 and each nesting adds one. The limit bounds the recursion,
        // and with it the stack a deeply nested text can use.
        if (depth > M_max_depth) {
            return fail("nests too deep");
        }
        const char c = peek();
        if (c == '{') {
            out->M_kind = JsonValue::OBJECT;
            return container('}', [&]() { return member(out, depth); });
        }
        if (c == '[') {
            out->M_kind = JsonValue::ARRAY;
            return container(']', [&]() {
                // The pointer to the new item stays valid while it is read, because nested values
                // are added to the item's own lists and not to this one.
                out->M_items.emplace_back();
                return value(&out->M_items.back(), depth + 1);
            });
        }
        if (c == '"') {
            out->M_kind = JsonValue::STRING;
            return string(&out->M_string);
        }
        if (c == '-' || isDigit(c)) {
            return number(out);
        }
        // The word's end is not checked here: in "truex" the x is refused by the caller, which
        // expects a comma, a closing bracket or the end.
        if (literal("true") || literal("false")) {
            out->M_kind = JsonValue::BOOL;
            out->M_bool = (c == 't');
            return true;
        }
        // Nothing needs setting for null, as the value was reset on entry.
        if (literal("null")) {
            return true;
        }
        return invalid();
    }

    //! The elements up to `close`, separated by commas, each read by element().
    template <typename Element> bool container(const char close, Element element)
    {
        ++M_pos;
        skipSpace();
        // An empty list is accepted only here. After a comma the loop insists on another element,
        // so "[1,]" is refused.
        if (peek() == close) {
            ++M_pos;
            return true;
        }
        for (;;) {
            skipSpace();
            if (!element()) {
                return false;
            }
            skipSpace();
            if (peek() == ',') {
                ++M_pos;
                continue;
            }
            if (peek() != close) {
                return invalid();
            }
            ++M_pos;
            return true;
        }
    }

    bool member(JsonValue * object, const int depth)
    {
        std::string key;
        if (peek() != '"' || !string(&key)) {
            return invalid();
        }
        skipSpace();
        if (peek() != ':') {
            return invalid();
        }
        ++M_pos;
        skipSpace();
        // A repeated key is stored again rather than replaced; find() decides which one counts.
        object->M_members.emplace_back(std::move(key), JsonValue());
        return value(&object->M_members.back().second, depth + 1);
    }

    bool hex4(unsigned * code)
    {
        *code = 0;
        // On a bad digit the position stays on it, so that the fault names that byte.
        for (int i = 0; i < 4; ++i, ++M_pos) {
            const char h = peek();
            const int digit = isDigit(h) ? h - '0'
                : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                         : -1;
            if (digit < 0) {
                return false;
            }
            *code = (*code << 4) | static_cast<unsigned>(digit);
        }
        return true;
    }

    //! \uXXXX, with its low half when it is the high half of a surrogate pair.
    bool unicodeEscape(std::string * out)
    {
        unsigned code = 0;
        if (!hex4(&code)) {
            return invalid();
        }
        if (code >= 0xD800 && code <= 0xDBFF && M_text.substr(M_pos, 2) == "\\u") {
            const std::size_t back = M_pos;
            M_pos += 2;
            unsigned low = 0;
            if (hex4(&low) && low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00), out);
                return true;
            }
            // What follows is no low half, so the position goes back and string() reads that
            // escape by itself. The lone half then becomes the replacement character.
            M_pos = back;
        }
        appendUtf8((code >= 0xD800 && code <= 0xDFFF) ? REPLACEMENT : code, out);
        return true;
    }

    // Starts on the opening quote and ends after the closing one. Bytes from 0x80 up are copied
    // without a check of their UTF-8 form.
    bool string(std::string * out)
    {
        ++M_pos;
        for (;;) {
            if (atEnd()) {
                return invalid();
            }
            const char c = M_text[M_pos];
            if (c == '"') {
                ++M_pos;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                return invalid();
            }
            ++M_pos;
            if (c != '\\') {
                *out += c;
                continue;
            }
            const char e = peek();
            ++M_pos;
            // The two strings run in parallel: the letter found at an index in the first stands
            // for the character at that index in the second.
            static constexpr std::string_view PLAIN = "\"\\/bfnrt";
            static constexpr std::string_view MEANS = "\"\\/\b\f\n\r\t";
            const std::size_t at = PLAIN.find(e);
            if (e != '\0' && at != std::string_view::npos) {
                *out += MEANS[at];
            } else if (e != 'u' || !unicodeEscape(out)) {
                // Steps back so that the fault names the unknown escape letter; a fault from
                // unicodeEscape() was recorded earlier and stays.
                --M_pos;
                return invalid();
            }
        }
    }

    std::size_t digits()
    {
        const std::size_t start = M_pos;
        while (isDigit(peek())) {
            ++M_pos;
        }
        return M_pos - start;
    }

    bool number(JsonValue * out)
    {
        const std::size_t start = M_pos;
        out->M_kind = JsonValue::NUMBER;
        if (peek() == '-') {
            ++M_pos;
        }
        const std::size_t int_start = M_pos;
        const std::size_t int_digits = digits();
        // JSON allows no leading zero: 0 and 0.5 pass, 01 does not.
        if (int_digits == 0 || (int_digits > 1 && M_text[int_start] == '0')) {
            return invalid();
        }
        bool whole = true;
        if (peek() == '.') {
            ++M_pos;
            whole = false;
            if (digits() == 0) {
                return invalid();
            }
        }
        if (peek() == 'e' || peek() == 'E') {
            ++M_pos;
            whole = false;
            if (peek() == '+' || peek() == '-') {
                ++M_pos;
            }
            if (digits() == 0) {
                return invalid();
            }
        }
        // strtod() and strtoll() need an ending NUL, which the view does not have.
        const std::string text(M_text.substr(start, M_pos - start));
        out->M_number = std::strtod(text.c_str(), nullptr);
        // Any 18 digits fit in 64 bits, while 19 may not. Longer numbers, and those with a
        // fraction or exponent such as 1e3, are kept as a double only.
        if (whole && int_digits <= 18) {
            out->M_integer = true;
            out->M_int = std::strtoll(text.c_str(), nullptr, 10);
        }
        return true;
    }
};

const JsonValue * JsonValue::find(const std::string_view key) const
{
    // The search runs to the end, so the last of several equal keys wins.
    const JsonValue * found = nullptr;
    for (const Member & m : M_members) {
        if (m.first == key) {
            found = &m.second;
        }
    }
    return found;
}

double JsonValue::numberOr(const std::string_view key, const double fallback) const
{
    // A value of the wrong kind gives the fallback just as a missing key does, so a caller cannot
    // tell the two apart; the three functions below do the same.
    const JsonValue * v = find(key);
    return v && v->isNumber() ? v->number() : fallback;
}

std::int64_t JsonValue::integerOr(const std::string_view key, const std::int64_t fallback) const
{
    const JsonValue * v = find(key);
    return v && v->isInteger() ? v->integer() : fallback;
}

std::string JsonValue::stringOr(const std::string_view key, const std::string & fallback) const
{
    const JsonValue * v = find(key);
    return v && v->isString() ? v->string() : fallback;
}

bool JsonValue::boolOr(const std::string_view key, const bool fallback) const
{
    const JsonValue * v = find(key);
    return v && v->isBool() ? v->boolean() : fallback;
}

bool parseJson(
    const std::string_view text, JsonValue * out, std::string * fault, const int max_depth)
{
    return JsonParser(text, max_depth).parse(out, fault);
}

// ---- writing ----------------------------------------------------------------------

void JsonWriter::quote(const std::string_view text, std::string * out)
{
    *out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            *out += '\\';
            *out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof(buf), "\\u%04x", c);
            *out += buf;
            ++i;
        } else {
            const std::size_t n = utf8Length(text.substr(i));
            // Only one byte is skipped, so a good character after a broken one is still kept. The
            // three bytes of an encoded surrogate thus give three marks.
            if (n == 0) {
                *out += "\\ufffd";
                ++i;
            } else {
                out->append(text.data() + i, n);
                i += n;
            }
        }
    }
    *out += '"';
}

void JsonWriter::separate()
{
    // A value after its key takes no comma, as key() has already placed the one for the whole
    // member.
    if (M_after_key) {
        M_after_key = false;
        return;
    }
    // M_filled has one flag for each open bracket, true once something was written inside. For
    // {"a":1,"b":2} the first key finds false and sets it, and the second finds true and writes
    // the comma. At the top level no commas are written.
    if (!M_filled.empty()) {
        if (M_filled.back()) {
            M_out += ',';
        }
        M_filled.back() = true;
    }
}

JsonWriter & JsonWriter::open(const char bracket)
{
    separate();
    M_out += bracket;
    M_filled.push_back(false);
    return *this;
}

JsonWriter & JsonWriter::close(const char bracket)
{
    // The bracket is not compared with the one opened, and there must be an open level to remove.
    M_out += bracket;
    M_filled.pop_back();
    return *this;
}

JsonWriter & JsonWriter::key(const std::string_view name)
{
    separate();
    quote(name, &M_out);
    M_out += ':';
    M_after_key = true;
    return *this;
}

JsonWriter & JsonWriter::value(const std::string_view text)
{
    separate();
    quote(text, &M_out);
    return *this;
}

JsonWriter & JsonWriter::value(const double number, const int decimals)
{
    separate();
    // A number that cannot be written becomes null, so the key before it still has a value.
    if (!appendDecimal(number, decimals, &M_out)) {
        M_out += "null";
    }
    return *this;
}

JsonWriter & JsonWriter::value(const std::int64_t number)
{
    separate();
    M_out += std::to_string(number);
    return *this;
}

JsonWriter & JsonWriter::value(const bool flag)
{
    separate();
    M_out += flag ? "true" : "false";
    return *this;
}

JsonWriter & JsonWriter::null()
{
    separate();
    M_out += "null";
    return *this;
}

// The text is copied unchecked and must be exactly one complete JSON value, or the commas around
// it will be wrong.
JsonWriter & JsonWriter::rawValue(const std::string_view json)
{
    separate();
    M_out.append(json.data(), json.size());
    return *this;
}

JsonWriter & JsonWriter::memberOrNull(
    const std::string_view name, const bool known, const std::int64_t number)
{
    // The key is written in either case, so a reader finds the same members whether or not the
    // number is known.
    key(name);
    return known ? value(number) : null();
}

} // namespace vorsk_report
