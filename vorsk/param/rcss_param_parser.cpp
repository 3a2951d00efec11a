#include <vorsk/param/rcss_param_parser.h>

#include <vorsk/param/param_map.h>

#include <cctype>
#include <cstring>
#include <iostream>

namespace vorsk {

namespace {

constexpr std::size_t MAX_PARAM_NAME_LENGTH = 31;

const char * const ERROR_HEAD = "***ERROR*** RCSSParamParser. ";

bool isSpace(const char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::size_t skipSpaces(const std::string & s, std::size_t pos)
{
    while (pos < s.size() && isSpace(s[pos])) {
        ++pos;
    }
    return pos;
}

//! Replaces every backslash-escaped quote by the bare quote, rescanning from the start.
void unescapeQuote(std::string & str, const char quote)
{
    const char escaped[] = { '\\', quote, '\0' };
    for (std::string::size_type p = str.find(escaped); p != std::string::npos;
         p = str.find(escaped)) {
        str.replace(p, 2, 1, quote);
    }
}

} // namespace

RCSSParamParser::RCSSParamParser(const char * msg)
{
    if (!init(msg)) {
        M_str_pairs.clear(); // a message that cannot be split is applied not at all
    }
}

bool RCSSParamParser::init(const char * msg)
{
    const std::string m = msg ? msg : "";

    // "(" and the message name, up to 31 characters
    std::size_t pos = skipSpaces(m, 0);
    std::size_t name_begin = pos < m.size() && m[pos] == '(' ? skipSpaces(m, pos + 1) : m.size();
    std::size_t name_end = name_begin;
    while (name_end < m.size() && !isSpace(m[name_end])
        && name_end - name_begin < MAX_PARAM_NAME_LENGTH) {
        ++name_end;
    }
    if (name_end == name_begin) {
        std::cerr << ERROR_HEAD << "Failed to parse parameter type name. " << m << std::endl;
        return false;
    }
    M_param_name = m.substr(name_begin, name_end - name_begin);

    for (pos = m.find('(', skipSpaces(m, name_end)); pos != std::string::npos;
         pos = m.find('(', pos)) {
        const std::size_t space = m.find(' ', pos);
        if (space == std::string::npos) {
            std::cerr << ERROR_HEAD << "Failed to parse parameter name. " << m << std::endl;
            return false;
        }
        std::string name = m.substr(pos + 1, space - pos - 1);

        const std::size_t end = m.find_first_of(")\"", space);
        if (end == std::string::npos) {
            std::cerr << ERROR_HEAD << "Failed to parse parameter value for [" << name << "] in "
                      << m << std::endl;
            return false;
        }

        std::string value;
        if (m[end] == ')') {
            value = m.substr(space + 1, end - space - 1);
            pos = end;
        } else {
            const std::size_t close = m.find('"', end + 1);
            if (close == std::string::npos) {
                std::cerr << ERROR_HEAD << "Failed to parse string parameter value for [" << name
                          << "] in " << m << std::endl;
                return false;
            }
            value = m.substr(end, close - end + 1);
            pos = close + 1;
        }

        M_str_pairs.emplace_back(std::move(name), cleanString(std::move(value)));
    }
    return true;
}

std::string RCSSParamParser::cleanString(std::string str)
{
    if (str.empty()) {
        return str;
    }

    for (const char quote : { '\'', '"' }) {
        if (str.front() == quote && str.back() == quote) {
            // A lone quote character both begins and ends the text and so becomes empty.
            str = str.size() < 2 ? std::string() : str.substr(1, str.size() - 2);
            unescapeQuote(str, quote);
            return str;
        }
    }
    return str;
}

bool RCSSParamParser::parse(ParamMap & param_map)
{
    if (M_str_pairs.empty()) {
        return false;
    }

    for (const StrPair & p : M_str_pairs) {
        ParamPtr param = param_map.findLongName(p.first);
        if (!param || !param->analyze(p.second)) {
            std::cerr << ERROR_HEAD << "unknown parameter name or invalid value. name=[" << p.first
                      << "] value=[" << p.second << "]" << std::endl;
        }
    }
    return true;
}

PositionalParamReader::PositionalParamReader(const char * msg)
    : M_in(msg ? msg : "")
    , M_ok(true)
{
    std::string head;
    M_ok = static_cast<bool>(M_in >> head);
}

} // namespace vorsk
