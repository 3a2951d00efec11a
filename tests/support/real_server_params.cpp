/*
 * Parses captured server messages into a context of its own, in the order they depend on each
 * other: server parameters, then player parameters, then the player types. Each type is kept
 * twice, in a vector and in the context's set, and the check compares the two copies by id.
 */
#include <support/real_server_params.h>

#include <support/fixture_lines.h>

#include <string>

namespace vorsk_test {

namespace {

const char * const FILE_NAME = "init-and-params.txt";

std::string firstLine(const std::string & prefix)
{
    const std::vector<std::string> lines = realServerLinesStartingWith(FILE_NAME, prefix);
    return lines.empty() ? std::string() : lines.front();
}

} // namespace

RealServerParams::RealServerParams()
{
    M_context.serverParam().parse(firstLine("(server_param ").c_str(), 14.0);
    M_context.playerParam().parse(firstLine("(player_param ").c_str(), 14.0);
    vorsk::PlayerTypeSet & set = M_context.playerTypes();
    for (const std::string & msg : realServerLinesStartingWith(FILE_NAME, "(player_type ")) {
        // The type is read against the server parameters, so their message has to be parsed before
        // this loop.
        M_types.emplace_back(M_context.serverParam(), msg.c_str(), 14.0);
        set.insert(M_types.back());
    }
}

bool RealServerParams::typeSetHoldsThem() const
{
    const vorsk::PlayerTypeSet::PlayerTypeMap & map = playerTypes().playerTypeMap();
    // A type id that came twice would leave the map smaller than the vector and fail here.
    if (map.size() != M_types.size()) {
        return false;
    }
    for (const vorsk::PlayerType & t : M_types) {
        const auto it = map.find(t.id());
        if (it == map.end() || it->second.playerDecay() != t.playerDecay()
            || it->second.dashPowerRate() != t.dashPowerRate()
            || it->second.effortMax() != t.effortMax()
            || it->second.inertiaMoment() != t.inertiaMoment()
            || it->second.kickableArea() != t.kickableArea()) {
            return false;
        }
    }
    return true;
}

} // namespace vorsk_test
