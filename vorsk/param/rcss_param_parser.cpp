#include <vorsk/param/rcss_param_parser.h>

#include <vorsk/message_cursor.h>
#include <vorsk/param/param_map.h>
#include <vorsk/reporter.h>

namespace vorsk {

namespace {

constexpr std::size_t MAX_PARAM_NAME_LENGTH = 31;

const char * const ERROR_HEAD = "***ERROR*** RCSSParamParser. ";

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
    MessageCursor in(msg ? msg : "");

    // "(" and the message name, up to 31 characters
    const std::string_view name
        = in.word("(") ? in.token(MAX_PARAM_NAME_LENGTH) : std::string_view();
    if (name.empty()) {
        processReport("rcss_param_parser", Severity::ERROR)
            << ERROR_HEAD << "Failed to parse parameter type name. " << in.text();
        return false;
    }
    M_param_name.assign(name);

    while (in.skipTo('(')) {
        if (!readPair(in)) {
            return false;
        }
    }
    return true;
}

bool RCSSParamParser::readPair(MessageCursor & in)
{
    // "(name value)": the name ends at the first blank; any other character belongs to it.
    in.advance();
    const std::string_view name = in.takeWhile([](const char c) { return c != ' '; });
    if (in.atEnd()) {
        processReport("rcss_param_parser", Severity::ERROR)
            << ERROR_HEAD << "Failed to parse parameter name. " << in.text();
        return false;
    }
    // The value ends at the next ')', unless a quote comes first: then it is the quoted text.
    in.advance();
    std::string_view value = in.takeWhile([](const char c) { return c != ')' && c != '"'; });
    if (in.atEnd()) {
        processReport("rcss_param_parser", Severity::ERROR)
            << ERROR_HEAD << "Failed to parse parameter value for [" << name << "] in "
            << in.text();
        return false;
    }
    if (in.peek() == '"') {
        const MessageCursor open = in;
        std::string_view inside;
        if (!in.quoted(&inside)) {
            processReport("rcss_param_parser", Severity::ERROR)
                << ERROR_HEAD << "Failed to parse string parameter value for [" << name << "] in "
                << in.text();
            return false;
        }
        value = in.since(open);
    }
    M_str_pairs.emplace_back(std::string(name), cleanString(std::string(value)));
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
            processReport("rcss_param_parser", Severity::ERROR)
                << ERROR_HEAD << "unknown parameter name or invalid value. name=[" << p.first
                << "] value=[" << p.second << "]";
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
