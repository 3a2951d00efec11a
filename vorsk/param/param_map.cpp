/*
 * Registers options bound to callers' variables, converts text into those variables, and prints
 * help and values. Registrar calls build the matching entity and pass it to ParamMap::add(), which
 * checks it before storing it in a list that keeps registration order and in the indexes by long
 * and short name. A parser later looks an entity up and calls analyze(), which writes through the
 * bound pointer; the print methods read the same variable back. The name matching behind
 * closestOptionName() works on plain strings and needs no map.
 */
#include <vorsk/param/param_map.h>
#include <vorsk/reporter.h>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cctype>
#include <sstream>

// Where a diagnostic comes from: this unit's name and the reporting line.
#define VORSK_PARAM_MAP_HERE "param_map:" << __LINE__

namespace vorsk {

namespace {

//! The words a boolean option understands; anything else is refused.
bool parseBoolWord(const std::string & text, bool * result)
{
    // The match is exact and case-sensitive, so "True" is refused. On a refusal *result is not
    // written.
    if (text == "true" || text == "on" || text == "1" || text == "yes") {
        *result = true;
        return true;
    }
    if (text == "false" || text == "off" || text == "0" || text == "no") {
        *result = false;
        return true;
    }
    return false;
}

//! Case and the two ways of joining words do not count as a difference.
std::string foldedName(const std::string & name)
{
    std::string folded = name;
    for (char & c : folded) {
        // "Team-Name" becomes "team_name". The cast to unsigned char is needed because tolower()
        // is undefined for negative char values other than EOF.
        c = (c == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return folded;
}

//! The least number of letters to insert, delete, change or swap with the next one to turn a
//! into b (a swap is one slip of the fingers, not two).
std::size_t editDistance(const std::string & a, const std::string & b)
{
    // Three rows of the distance table are enough: row is being filled for the first i letters of
    // a, last holds i - 1 letters and before holds i - 2, which only the swap case reads.
    std::vector<std::size_t> before(b.size() + 1);
    std::vector<std::size_t> last(b.size() + 1);
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        // Turning an empty text into the first j letters of b takes j insertions.
        last[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            row[j] = std::min(
                { last[j] + 1, row[j - 1] + 1, last[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1) });
            // The last two letters are crossed over, so one swap is added to the distance before
            // both. For "ab" and "ba" the three plain steps give 2, while before[0] + 1 gives 1.
            // The i and j tests keep the indexes from going below zero.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                row[j] = std::min(row[j], before[j - 2] + 1);
            }
        }
        // The rows move up by swapping buffers instead of copying. The order matters: last must go
        // to before first, then the new row to last. What ends up in row is stale and is
        // overwritten in the next round.
        before.swap(last);
        last.swap(row);
    }
    return last[b.size()];
}

//! How many letters a name of this length may be off and still be a likely slip.
std::size_t slipsAllowed(const std::size_t length)
{
    // The length is that of the typed name, not of the candidate: "tema" may be 1 off, "tema_name"
    // with its 9 letters may be 3 off.
    return length <= 4 ? 1 : length <= 8 ? 2 : 3;
}

} // namespace

std::string closestOptionName(const std::string & name, const std::vector<std::string> & candidates)
{
    // Option names are short; a longer text is no slip of one.
    constexpr std::size_t LONGEST = 64;
    constexpr std::size_t SHORTEST_START = 3;
    const std::string typed = foldedName(name);
    // The length limit also bounds the cost, since the distance table grows with the product of
    // both lengths.
    if (typed.empty() || typed.size() > LONGEST) {
        return std::string();
    }
    std::string best;
    std::size_t best_distance = std::string::npos;
    for (const std::string & candidate : candidates) {
        if (candidate.size() > LONGEST) {
            continue;
        }
        const std::string folded = foldedName(candidate);
        const std::size_t distance = editDistance(typed, folded);
        // An abbreviation is accepted however far it is from the full name: "team" is 5 insertions
        // from "team_name", beyond its allowance of 1. When the candidate is shorter than the
        // typed text, compare() sees fewer characters and reports a difference.
        const bool starts
            = typed.size() >= SHORTEST_START && folded.compare(0, typed.size(), typed) == 0;
        // Abbreviations compete by distance as well: for "port", "sort" at 1 beats "port_number"
        // at 7. The strict comparison keeps the earlier candidate on a tie.
        if ((distance <= slipsAllowed(typed.size()) || starts) && distance < best_distance) {
            // The candidate's own spelling is returned, not the folded one, so that the hint shows
            // a name that can be typed.
            best = candidate;
            best_distance = distance;
        }
    }
    return best;
}

ParamEntity::ParamEntity(
    const std::string & long_name, const std::string & short_name, const char * description)
    : M_long_name(long_name)
    , M_short_name(short_name)
    , M_description(description ? description : "")
{
}

std::ostream & ParamEntity::printNames(std::ostream & os) const
{
    os << "--" << longName();
    if (!shortName().empty()) {
        os << " [ -" << shortName() << " ]";
    }
    return os;
}

std::ostream & ParamEntity::printFormat(std::ostream & os) const
{
    return printNames(os) << " <Value>";
}

// Numbers: the whole text must convert, otherwise the variable keeps its value.
template <typename T> bool ParamGeneric<T>::analyze(const std::string & value_str)
{
    // The cast throws before the assignment happens, which is what keeps the old value on failure.
    // For an int, "12abc", "3.5" and an empty text are all refused.
    try {
        *M_value_ptr = boost::lexical_cast<T>(value_str);
        return true;
    } catch (const boost::bad_lexical_cast & e) {
        processReport("param_map", Severity::ERROR) << e.what() << "  [" << value_str << "]";
    }
    return false;
}

template <typename T> std::ostream & ParamGeneric<T>::printValue(std::ostream & os) const
{
    return os << *M_value_ptr;
}

// Any text is a valid string, the empty one included, so this conversion has no failure case.
template <> bool ParamGeneric<std::string>::analyze(const std::string & value_str)
{
    *M_value_ptr = value_str;
    return true;
}

// The quotes make an empty string or one with spaces visible in the help and value listings.
template <> std::ostream & ParamGeneric<std::string>::printValue(std::ostream & os) const
{
    return os << '"' << *M_value_ptr << '"';
}

// The template's members are defined in this unit and the header declares these instantiations
// extern, so a further value type needs its own line here or its users will not link. The string
// specialisations have to be declared before their instantiation.
template class ParamGeneric<int>;
template class ParamGeneric<double>;
template class ParamGeneric<std::string>;

bool ParamGeneric<bool>::analyze(const std::string & value_str)
{
    // An empty text is refused without a message of its own, leaving the report to the caller. A
    // switch, in contrast, takes it as "on".
    if (value_str.empty()) {
        return false;
    }
    bool value = false;
    if (!parseBoolWord(value_str, &value)) {
        processReport("param_map", Severity::ERROR)
            << VORSK_PARAM_MAP_HERE << " ***ERROR*** Unexpected value string: type bool. ["
            << value_str << "]";
        return false;
    }
    *M_value_ptr = (M_negate ? !value : value);
    return true;
}

std::ostream & ParamGeneric<bool>::printValue(std::ostream & os) const
{
    // The negation is undone for printing, so the word shown is the one that would produce the
    // current value: a negated option whose variable is true prints "false".
    return os << std::boolalpha << (M_negate ? !*M_value_ptr : *M_value_ptr);
}

bool ParamSwitch::analyze(const std::string & value_str)
{
    // An empty text keeps this initial value, so presence alone means "on". A word can still turn
    // the switch off, as with "name off" in a configuration file. When negated, the empty text
    // stores false.
    bool value = true;
    if (!value_str.empty() && !parseBoolWord(value_str, &value)) {
        processReport("param_map", Severity::ERROR)
            << VORSK_PARAM_MAP_HERE << " ***ERROR*** Unexpected value string: type switch. ["
            << value_str << "]";
        return false;
    }
    *M_value_ptr = (M_negate ? !value : value);
    return true;
}

std::ostream & ParamSwitch::printFormat(std::ostream & os) const
{
    // The base form's " <Value>" is left out because a switch needs none.
    return printNames(os);
}

std::ostream & ParamSwitch::printValue(std::ostream & os) const
{
    // As with the boolean option, this shows the state of the switch, not of the variable: a
    // negated switch is "off" while its variable is true.
    const bool on = (M_negate ? !*M_value_ptr : *M_value_ptr);
    return os << (on ? "on" : "off");
}

// ---------------------------------------------------------------------------

template <typename Entity, typename Ptr, typename... Extra>
ParamMap::Registrar & ParamMap::Registrar::create(const std::string & long_name,
    const std::string & short_name, Ptr * value_ptr, const char * description, Extra... extra)
{
    // The entities dereference their pointer without a test, so a null one is stopped before an
    // entity exists. Returning the registrar lets the rest of a chained registration go on.
    if (!value_ptr) {
        processReport("param_map", Severity::ERROR)
            << "***ERROR*** detected null pointer for the option " << long_name;
        return *this;
    }
    // The extra arguments carry the negate flag of the boolean entities; numbers and strings pass
    // none.
    return M_param_map.add(
        std::make_shared<Entity>(long_name, short_name, value_ptr, description, extra...));
}

ParamMap::Registrar & ParamMap::Registrar::operator()(const std::string & long_name,
    const std::string & short_name, int * value_ptr, const char * description)
{
    return create<ParamGeneric<int>>(long_name, short_name, value_ptr, description);
}

ParamMap::Registrar & ParamMap::Registrar::operator()(const std::string & long_name,
    const std::string & short_name, double * value_ptr, const char * description)
{
    return create<ParamGeneric<double>>(long_name, short_name, value_ptr, description);
}

ParamMap::Registrar & ParamMap::Registrar::operator()(const std::string & long_name,
    const std::string & short_name, bool * value_ptr, const char * description)
{
    // A plain bool pointer makes an option that expects a value word; the wrapper structs select
    // the negated and the switch forms. The final argument is the negate flag.
    return create<ParamGeneric<bool>>(long_name, short_name, value_ptr, description, false);
}

ParamMap::Registrar & ParamMap::Registrar::operator()(const std::string & long_name,
    const std::string & short_name, std::string * value_ptr, const char * description)
{
    return create<ParamGeneric<std::string>>(long_name, short_name, value_ptr, description);
}

ParamMap::Registrar & ParamMap::Registrar::operator()(const std::string & long_name,
    const std::string & short_name, const NegateBool & value, const char * description)
{
    // The wrapper only selects this overload. Its pointer is taken out here, so create() checks it
    // for null like any other.
    return create<ParamGeneric<bool>>(long_name, short_name, value.ptr_, description, true);
}

ParamMap::Registrar & ParamMap::Registrar::operator()(const std::string & long_name,
    const std::string & short_name, const BoolSwitch & value, const char * description)
{
    return create<ParamSwitch>(long_name, short_name, value.ptr_, description, false);
}

ParamMap::Registrar & ParamMap::Registrar::operator()(const std::string & long_name,
    const std::string & short_name, const NegateSwitch & value, const char * description)
{
    return create<ParamSwitch>(long_name, short_name, value.ptr_, description, true);
}

// ---------------------------------------------------------------------------

ParamMap::ParamMap()
    : M_registrar(*this)
{
}

// The registrar is the first member and is built before the containers. It only stores the
// reference at this point and must not call into the map from its constructor.
ParamMap::ParamMap(const std::string & group_name)
    : M_registrar(*this)
    , M_group_name(group_name)
{
}

// All checks come before the first change, so a refused entity leaves the list and both indexes as
// they were. Each path returns the registrar, which keeps a chain going after a refusal.
ParamMap::Registrar & ParamMap::add(ParamPtr param)
{
    if (!param) {
        processReport("param_map", Severity::ERROR)
            << VORSK_PARAM_MAP_HERE << " ***ERROR*** ParamMap::add(). "
            << "detected null ParamPtr.";
        return M_registrar;
    }

    // These references point into the entity, which param keeps alive for the whole call.
    const std::string & long_name = param->longName();
    const std::string & short_name = param->shortName();

    if (long_name.empty()) {
        processReport("param_map", Severity::ERROR)
            << VORSK_PARAM_MAP_HERE << " ***ERROR*** ParamMap::add(). "
            << "Empty parameter name! parameter was not registered.";
        return M_registrar;
    }

    // '=' separates a name from its value on the command line and "-" alone is a
    // positional argument, so neither can name an option.
    if (long_name.find('=') != std::string::npos || short_name.find('=') != std::string::npos) {
        processReport("param_map", Severity::ERROR)
            << " ***ERROR*** "
            << " the option name [" << long_name << "] or [" << short_name
            << "] contains an illegal character '='.";
        return M_registrar;
    }

    if (long_name == "-" || short_name == "-") {
        processReport("param_map", Severity::ERROR) << " ***ERROR*** "
                                                    << " '-' cannot be used as the option name.";
        return M_registrar;
    }

    // The first registration of a name wins. Long and short names are indexed apart, so a long "n"
    // and a short "n" do not clash. An empty short name means "none" and may be shared by many
    // options.
    if (M_long_name_map.count(long_name) != 0
        || (!short_name.empty() && M_short_name_map.count(short_name) != 0)) {
        processReport("param_map", Severity::ERROR)
            << " ***ERROR*** "
            << " the option name [" << long_name << "] or [" << short_name
            << "] has already been registered.";
        return M_registrar;
    }

    M_parameters.push_back(param);
    M_long_name_map[long_name] = param;
    // Empty short names stay out of the index, so it can hold fewer entries than the list.
    if (!short_name.empty()) {
        M_short_name_map[short_name] = param;
    }
    return M_registrar;
}

void ParamMap::remove(const std::string & long_name)
{
    const auto it = M_long_name_map.find(long_name);
    if (it == M_long_name_map.end()) {
        return;
    }

    // This copy keeps the entity alive while its entries are erased. The short name is still
    // needed below, and long_name may itself be a reference to the entity's own longName().
    const ParamPtr param = it->second;
    M_long_name_map.erase(it);
    // This mirrors add(), which indexes a short name only when there is one.
    if (!param->shortName().empty()) {
        M_short_name_map.erase(param->shortName());
    }
    // remove_if() keeps the order of the remaining options, and with it the order of the help
    // text.
    M_parameters.erase(
        std::remove_if(M_parameters.begin(), M_parameters.end(), LongNamePredicate(long_name)),
        M_parameters.end());
}

ParamPtr ParamMap::findLongName(const std::string & long_name) const
{
    // find() is used because operator[] would insert an entry for an unknown name and is not
    // available on a const map.
    const auto it = M_long_name_map.find(long_name);
    return it == M_long_name_map.end() ? ParamPtr() : it->second;
}

ParamPtr ParamMap::findShortName(const std::string & short_name) const
{
    // An empty name gives null, since add() does not index empty short names.
    const auto it = M_short_name_map.find(short_name);
    return it == M_short_name_map.end() ? ParamPtr() : it->second;
}

// Works in two passes: the first builds the left part of each option and finds the widest, the
// second prints them with the descriptions lined up in one column.
std::ostream & ParamMap::printHelp(std::ostream & os, const bool with_default) const
{
    constexpr std::size_t MIN_COLUMN = 22;
    constexpr std::size_t MAX_WIDTH = 80;
    constexpr std::size_t MAX_PADDING = 74;

    os << '\n';
    if (!M_group_name.empty()) {
        os << ' ' << M_group_name << ":\n";
    }

    std::vector<std::string> heads;
    heads.reserve(M_parameters.size());
    std::size_t longest = MIN_COLUMN;
    for (const ParamPtr & param : M_parameters) {
        std::ostringstream head;
        head << "  ";
        param->printFormat(head);
        // The value shown is the variable's at the time of the call, so it is the default only if
        // nothing has been parsed yet.
        if (with_default) {
            head << " (=";
            param->printValue(head);
            head << ")";
        }
        heads.push_back(head.str());
        longest = std::max(longest, heads.back().size());
    }
    // One more than the longest head leaves at least one space before a description. With short
    // heads, longest stays at 22 and the column is 23.
    const std::size_t column = longest + 1;

    std::vector<std::string> words;
    for (std::size_t i = 0; i < M_parameters.size(); ++i) {
        const std::string & head = heads[i];
        const std::string & description = M_parameters[i]->description();
        os << head;
        if (description.empty()) {
            os << '\n';
            continue;
        }

        // This cannot wrap below zero, because column is larger than every head's length.
        const std::size_t padding = column - head.size();
        os << std::string(padding, ' ');
        if (padding > MAX_PADDING) {
            os << '\n';
        }

        // Leading or trailing white space yields an empty word at that end.
        boost::algorithm::split(words, description, boost::algorithm::is_any_of(" \t\n\v\f\r"),
            boost::algorithm::token_compress_on);
        std::size_t col = column;
        for (const std::string & word : words) {
            // The first test stops a word at the start of the column from wrapping, which would
            // only leave an empty line. With the column at 23, a first word of 60 letters runs
            // past 80 and is printed there; col is then 84, so the next word starts a new line.
            if (col > column && col + word.size() > MAX_WIDTH) {
                os << '\n' << std::string(column, ' ') << word << ' ';
                col = column + word.size();
            } else {
                os << word << ' ';
                col += word.size() + 1;
            }
        }
        os << '\n';
    }
    return os << std::flush;
}

// Prints one "name<TAB>value" line per option in registration order. Values take the form of
// printValue(), so strings are quoted and negated options show their own state, not the
// variable's.
std::ostream & ParamMap::printValues(std::ostream & os) const
{
    for (const ParamPtr & param : M_parameters) {
        os << param->longName() << '\t';
        param->printValue(os);
        os << '\n';
    }
    return os << std::flush;
}

} // namespace vorsk
