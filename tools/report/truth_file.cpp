#include "truth_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vorsk_report {

namespace {

constexpr int MAX_DEPTH = 64;
constexpr long MAX_TYPE_ID = 1000;

/*!
  A reader of one JSON text that keeps only the "opponent_types" object of the top level.
  Every read checks the end of the text; nesting is bounded.
*/
class JsonReader {
private:
    const std::string & M_text;
    std::size_t M_pos = 0;
    std::string M_fault;
    std::array<int, TEAM_SIZE> & M_types;
    bool M_found = false;

public:
    JsonReader(const std::string & text, std::array<int, TEAM_SIZE> & types)
        : M_text(text)
        , M_types(types)
    {
    }

    //! The fault, empty when the text was read whole and held the object.
    std::string read()
    {
        skipSpace();
        if (peek() != '{') {
            return "is not a JSON object";
        }
        if (!value(0, true) || !M_fault.empty()) {
            return M_fault.empty() ? fault("is not valid JSON") : M_fault;
        }
        skipSpace();
        if (M_pos != M_text.size()) {
            return fault("has text after its JSON object");
        }
        return M_found ? std::string() : std::string("has no \"opponent_types\" object");
    }

private:
    char peek() const { return M_pos < M_text.size() ? M_text[M_pos] : '\0'; }

    std::string fault(const std::string & what)
    {
        if (M_fault.empty()) {
            M_fault = what + " (at byte " + std::to_string(M_pos) + ")";
        }
        return M_fault;
    }

    void skipSpace()
    {
        while (M_pos < M_text.size() && std::strchr(" \t\r\n", M_text[M_pos])
            && M_text[M_pos] != '\0') {
            ++M_pos;
        }
    }

    bool literal(const char * word)
    {
        const std::size_t n = std::strlen(word);
        if (M_text.compare(M_pos, n, word) != 0) {
            return false;
        }
        M_pos += n;
        return true;
    }

    //! A string; its text (escapes kept as they are, which keys of interest never have).
    bool string(std::string * out)
    {
        if (peek() != '"') {
            return false;
        }
        const std::size_t start = ++M_pos;
        while (M_pos < M_text.size() && M_text[M_pos] != '"') {
            M_pos += (M_text[M_pos] == '\\' ? 2 : 1);
        }
        if (M_pos >= M_text.size()) {
            return false;
        }
        *out = M_text.substr(start, M_pos - start);
        ++M_pos;
        return true;
    }

    //! A number; *integer tells whether it was a plain integer in range.
    bool number(long * out, bool * integer)
    {
        const std::size_t start = M_pos;
        if (peek() == '-') {
            ++M_pos;
        }
        long v = 0;
        bool digits = false;
        *integer = true;
        while (peek() >= '0' && peek() <= '9') {
            v = std::min<long>(v * 10 + (peek() - '0'), 1L << 40);
            digits = true;
            ++M_pos;
        }
        while (peek() != '\0' && std::strchr(".eE+-", peek())) {
            *integer = false;
            ++M_pos;
            while (peek() >= '0' && peek() <= '9') {
                ++M_pos;
            }
        }
        *out = (M_text[start] == '-' ? -v : v);
        return digits;
    }

    bool value(const int depth, const bool top)
    {
        if (depth > MAX_DEPTH) {
            fault("nests too deep");
            return false;
        }
        skipSpace();
        const char c = peek();
        if (c == '{') {
            return object(depth, top);
        }
        if (c == '[') {
            return array(depth);
        }
        std::string s;
        long n = 0;
        bool integer = false;
        return string(&s) || literal("true") || literal("false") || literal("null")
            || ((c == '-' || (c >= '0' && c <= '9')) && number(&n, &integer));
    }

    //! Entries up to `close`, separated by commas, each read by entry().
    template <typename Entry> bool list(const char close, Entry entry)
    {
        ++M_pos;
        skipSpace();
        if (peek() == close) {
            ++M_pos;
            return true;
        }
        for (;;) {
            skipSpace();
            if (!entry()) {
                return false;
            }
            skipSpace();
            if (peek() != ',') {
                break;
            }
            ++M_pos;
        }
        if (peek() != close) {
            return false;
        }
        ++M_pos;
        return true;
    }

    //! An object's members: each key, its colon, then member(key) reads the value.
    template <typename Member> bool members(Member member)
    {
        return list('}', [&]() {
            std::string key;
            if (!string(&key)) {
                return false;
            }
            skipSpace();
            if (peek() != ':') {
                return false;
            }
            ++M_pos;
            skipSpace();
            return member(key);
        });
    }

    bool array(const int depth)
    {
        return list(']', [&]() { return value(depth + 1, false); });
    }

    //! An object; at the top level its "opponent_types" member is taken in.
    bool object(const int depth, const bool top)
    {
        return members([&](const std::string & key) {
            return (top && key == "opponent_types") ? types() : value(depth + 1, false);
        });
    }

    //! {"unum": type, ...}
    bool types()
    {
        if (peek() != '{') {
            fault("has an \"opponent_types\" that is not an object");
            return false;
        }
        M_found = true;
        return members([this](const std::string & key) { return typeOf(key); });
    }

    //! One opponent's type, after its key.
    bool typeOf(const std::string & key)
    {
        const bool digits = key.size() >= 1 && key.size() <= 2
            && std::all_of(key.begin(), key.end(), [](char k) { return k >= '0' && k <= '9'; });
        const long unum = digits ? std::stol(key) : 0;
        if (unum < 1 || unum > TEAM_SIZE) {
            fault("has \"" + key.substr(0, 16)
                + "\" in \"opponent_types\", not a uniform number 1..11");
            return false;
        }
        long type = 0;
        bool integer = false;
        const std::size_t value_start = M_pos;
        if (!number(&type, &integer) || !integer || type < 0 || type > MAX_TYPE_ID) {
            M_pos = value_start;
            fault("gives opponent " + key + " no type id (a whole number from 0)");
            return false;
        }
        M_types[static_cast<std::size_t>(unum - 1)] = static_cast<int>(type);
        return true;
    }
};

} // namespace

bool TruthFile::read(const std::string & path, std::string * error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    std::string text;
    text.resize(MAX_BYTES + 1);
    in.read(&text[0], static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > MAX_BYTES) {
        *error = path + " is larger than 1 MiB: not a file of true types";
        return false;
    }
    return parse(text, path, error);
}

bool TruthFile::parse(const std::string & text, const std::string & name, std::string * error)
{
    M_types.fill(UNKNOWN);
    const std::string fault = JsonReader(text, M_types).read();
    if (!fault.empty()) {
        M_types.fill(UNKNOWN);
        *error = name + " " + fault;
        return false;
    }
    return true;
}

int TruthFile::type(const int unum) const
{
    return (unum >= 1 && unum <= TEAM_SIZE) ? M_types[static_cast<std::size_t>(unum - 1)] : UNKNOWN;
}

bool TruthFile::any() const
{
    return std::any_of(M_types.begin(), M_types.end(), [](const int t) { return t != UNKNOWN; });
}

} // namespace vorsk_report
