// JSON as the report reads it (files of true types, the matches' own data for the index)
// and writes it (a match's data for scripts).
#ifndef VORSK_REPORT_JSON_H
#define VORSK_REPORT_JSON_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorsk_report {

/*!
  One JSON value and, for arrays and objects, what it holds. Each value keeps the byte at
  which it began in the text, so that a reader can say where a value is wrong.
*/
class JsonValue {
public:
    enum Kind { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT };
    using Member = std::pair<std::string, JsonValue>;

private:
    Kind M_kind = NUL;
    bool M_bool = false;
    double M_number = 0.0;
    //! The number was written as a whole number that fits 64 bits.
    bool M_integer = false;
    std::int64_t M_int = 0;
    std::string M_string;
    std::vector<JsonValue> M_items;
    std::vector<Member> M_members;
    std::size_t M_offset = 0;

    friend class JsonParser;

public:
    Kind kind() const { return M_kind; }
    bool isNull() const { return M_kind == NUL; }
    bool isObject() const { return M_kind == OBJECT; }
    bool isArray() const { return M_kind == ARRAY; }
    bool isString() const { return M_kind == STRING; }
    bool isNumber() const { return M_kind == NUMBER; }
    bool isBool() const { return M_kind == BOOL; }
    //! A number written without fraction or exponent, within 64 bits.
    bool isInteger() const { return M_kind == NUMBER && M_integer; }

    bool boolean() const { return M_bool; }
    double number() const { return M_number; }
    std::int64_t integer() const { return M_int; }
    const std::string & string() const { return M_string; }
    const std::vector<JsonValue> & items() const { return M_items; }
    const std::vector<Member> & members() const { return M_members; }
    std::size_t offset() const { return M_offset; }

    //! The last member of that name, or null when there is none (or this is no object).
    const JsonValue * find(std::string_view key) const;
    //! Conveniences for data the report wrote itself: a default when absent or of another kind.
    double numberOr(std::string_view key, double fallback) const;
    std::int64_t integerOr(std::string_view key, std::int64_t fallback) const;
    std::string stringOr(std::string_view key, const std::string & fallback) const;
    bool boolOr(std::string_view key, bool fallback) const;
};

/*!
  Reads one JSON text whole (a UTF-8 byte-order mark before it is skipped). False with a
  one-line *fault ending "(at byte N)" for anything but one well-formed value followed by
  white space only; nesting deeper than max_depth is a fault too.
*/
bool parseJson(std::string_view text, JsonValue * out, std::string * fault, int max_depth = 64);

/*!
  Writes JSON into one string: objects and arrays opened and closed in order, commas put
  in by the writer. Text from outside is written as valid UTF-8: a byte that is no part of
  a UTF-8 character becomes U+FFFD.
*/
class JsonWriter {
private:
    std::string M_out;
    //! Per open container, whether it has an element yet.
    std::vector<bool> M_filled;
    bool M_after_key = false;

public:
    JsonWriter & beginObject() { return open('{'); }
    JsonWriter & endObject() { return close('}'); }
    JsonWriter & beginArray() { return open('['); }
    JsonWriter & endArray() { return close(']'); }
    //! The key of the next member of the open object.
    JsonWriter & key(std::string_view name);
    JsonWriter & value(std::string_view text);
    JsonWriter & value(const char * text) { return value(std::string_view(text)); }
    JsonWriter & value(const std::string & text) { return value(std::string_view(text)); }
    //! A number; one that is not finite is written null.
    JsonWriter & value(double number, int decimals = 3);
    JsonWriter & value(std::int64_t number);
    JsonWriter & value(int number) { return value(static_cast<std::int64_t>(number)); }
    JsonWriter & value(long long number) { return value(static_cast<std::int64_t>(number)); }
    JsonWriter & value(std::size_t number) { return value(static_cast<std::int64_t>(number)); }
    JsonWriter & value(bool flag);
    JsonWriter & null();
    //! A value already written as JSON elsewhere, taken as it is.
    JsonWriter & rawValue(std::string_view json);

    //! key(name).value(v) in one step.
    template <typename T> JsonWriter & member(std::string_view name, const T & v)
    {
        return key(name).value(v);
    }
    JsonWriter & member(std::string_view name, const double v, const int decimals)
    {
        return key(name).value(v, decimals);
    }
    //! key(name) then the number, or null when it is not known.
    JsonWriter & memberOrNull(std::string_view name, bool known, std::int64_t number);

    const std::string & str() const { return M_out; }
    std::string take() { return std::move(M_out); }

    //! text as a JSON string literal, quotes included.
    static void quote(std::string_view text, std::string * out);

private:
    void separate();
    JsonWriter & open(char bracket);
    JsonWriter & close(char bracket);
};

} // namespace vorsk_report

#endif
