/*
 * Loads the opponents' true player types from JSON text and answers which type an opponent had at
 * a given cycle. The bytes of a file go to parse(), which drops the old state and hands each
 * member of "opponent_types" to take(); the queries then read what take() stored, indexed by
 * uniform number minus one. A parse that fails part way is cleared again, so callers find no
 * half-filled table.
 */
#include "truth_file.h"

#include "json.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace vorsk_report {

namespace {

// The bound also keeps the later cast of a type id to int lossless.
constexpr std::int64_t MAX_TYPE_ID = 1000;
//! Far beyond any match (extra time and penalties included), and within every counter.
constexpr std::int64_t MAX_CYCLE = std::int64_t(1) << 40;

std::string at(const JsonValue & v)
{
    return " (at byte " + std::to_string(v.offset()) + ")";
}

bool isTypeId(const JsonValue & v)
{
    return v.isInteger() && v.integer() >= 0 && v.integer() <= MAX_TYPE_ID;
}

bool isCycle(const JsonValue & v)
{
    return v.isInteger() && v.integer() >= 0 && v.integer() <= MAX_CYCLE;
}

//! One stamped entry, [cycle, type] or {"cycle": C, "type": T}; false when it is neither.
bool stampOf(const JsonValue & entry, std::pair<std::int64_t, int> * out)
{
    // Both stay null when the entry has neither form or lacks a key, so the single test below
    // covers all those cases.
    const JsonValue * cycle = nullptr;
    const JsonValue * type = nullptr;
    if (entry.isArray() && entry.items().size() == 2) {
        cycle = &entry.items()[0];
        type = &entry.items()[1];
    } else if (entry.isObject()) {
        cycle = entry.find("cycle");
        type = entry.find("type");
    }
    if (!cycle || !type || !isCycle(*cycle) || !isTypeId(*type)) {
        return false;
    }
    *out = { cycle->integer(), static_cast<int>(type->integer()) };
    return true;
}

} // namespace

void TruthFile::clear()
{
    for (History & h : M_types) {
        h.clear();
    }
    M_stamped.fill(false);
}

bool TruthFile::read(const std::string & path, std::string * error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    std::string text;
    // Asks for one byte more than allowed, which tells a file of exactly 1048576 bytes (accepted)
    // from any longer one (refused) without reading the rest.
    text.resize(MAX_BYTES + 1);
    in.read(&text[0], static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > MAX_BYTES) {
        *error = path + " is larger than 1 MiB: not a file of true types";
        return false;
    }
    return parse(text, path, error);
}

std::string TruthFile::take(const std::string & key, const JsonValue & value)
{
    // At most two digits, so std::stoi can neither throw nor overflow: "07" gives 7, while "",
    // "-1" and "123" give 0 and are refused below.
    const bool digits = key.size() >= 1 && key.size() <= 2
        && std::all_of(key.begin(), key.end(), [](char k) { return k >= '0' && k <= '9'; });
    const int unum = digits ? std::stoi(key) : 0;
    if (unum < 1 || unum > TEAM_SIZE) {
        return "has \"" + key.substr(0, 16) + "\" in \"opponent_types\", not a uniform number 1..11"
            + at(value);
    }
    History & h = M_types[static_cast<std::size_t>(unum - 1)];
    // "7" and "07" name the same opponent; the later member replaces the earlier one instead of
    // adding to it.
    h.clear();
    if (!value.isArray()) {
        if (!isTypeId(value)) {
            return "gives opponent " + key + " no type id (a whole number from 0)" + at(value);
        }
        // The flat form is kept as one stamp at cycle 0, so history() and checkTypes() handle both
        // forms alike; M_stamped alone tells them apart.
        h.emplace_back(0, static_cast<int>(value.integer()));
        M_stamped[static_cast<std::size_t>(unum - 1)] = false;
        return std::string();
    }
    for (const JsonValue & entry : value.items()) {
        std::pair<std::int64_t, int> stamp;
        if (!stampOf(entry, &stamp)) {
            return "gives opponent " + key
                + " a history entry that is not [cycle, type] (whole numbers from 0)" + at(entry);
        }
        h.push_back(stamp);
    }
    if (h.empty()) {
        return "gives opponent " + key + " an empty history" + at(value);
    }
    // Given in any order; of two stamps of one cycle the later in the file holds.
    std::stable_sort(
        h.begin(), h.end(), [](const auto & a, const auto & b) { return a.first < b.first; });
    M_stamped[static_cast<std::size_t>(unum - 1)] = true;
    return std::string();
}

bool TruthFile::parse(const std::string & text, const std::string & name, std::string * error)
{
    clear();
    std::string fault;
    JsonValue root;
    // The rfind at position 0 is a starts-with test; a byte-order mark moves the search for the
    // first character past its 3 bytes.
    const std::size_t first
        = text.find_first_not_of(" \t\r\n", text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0);
    if (first == std::string::npos || text[first] != '{') {
        fault = "is not a JSON object";
    } else if (parseJson(text, &root, &fault)) {
        const JsonValue * types = root.find("opponent_types");
        if (!types) {
            fault = "has no \"opponent_types\" object";
        } else if (!types->isObject()) {
            fault = "has an \"opponent_types\" that is not an object" + at(*types);
        } else {
            for (const JsonValue::Member & m : types->members()) {
                fault = take(m.first, m.second);
                if (!fault.empty()) {
                    break;
                }
            }
        }
    }
    if (!fault.empty()) {
        clear();
        *error = name + " " + fault;
        return false;
    }
    return true;
}

const TruthFile::History & TruthFile::history(const int unum) const
{
    // Gives the returned reference something lasting to point at when unum is out of range.
    static const History NONE;
    return (unum >= 1 && unum <= TEAM_SIZE) ? M_types[static_cast<std::size_t>(unum - 1)] : NONE;
}

int TruthFile::type(const int unum) const
{
    const History & h = history(unum);
    // The history is sorted by cycle, so its last stamp is the type at the end.
    return h.empty() ? UNKNOWN : h.back().second;
}

int TruthFile::typeAt(const int unum, const std::int64_t cycle) const
{
    if (!stamped(unum)) {
        return type(unum);
    }
    int found = UNKNOWN;
    // With [[0, 7], [3120, 12]], cycle 3119 gives 7 and cycle 3120 gives 12; if the first stamp
    // were at 100, cycle 50 would give UNKNOWN.
    for (const auto & [from, t] : history(unum)) {
        if (from > cycle) {
            break;
        }
        found = t;
    }
    return found;
}

bool TruthFile::stamped(const int unum) const
{
    return unum >= 1 && unum <= TEAM_SIZE && M_stamped[static_cast<std::size_t>(unum - 1)];
}

bool TruthFile::any() const
{
    return std::any_of(
        M_types.begin(), M_types.end(), [](const History & h) { return !h.empty(); });
}

std::string TruthFile::checkTypes(const int types, const std::string & name) const
{
    for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
        for (const auto & stamp : history(unum)) {
            // Type ids count from 0: with 18 types, 17 passes and 18 is reported.
            if (stamp.second >= types) {
                return name + " gives opponent " + std::to_string(unum) + " type "
                    + std::to_string(stamp.second) + ", but the match has types 0 to "
                    + std::to_string(types - 1);
            }
        }
    }
    return std::string();
}

} // namespace vorsk_report
