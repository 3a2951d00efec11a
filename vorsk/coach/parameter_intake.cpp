#include <vorsk/coach/parameter_intake.h>

#include <vorsk/common/agent_context.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/server_param.h>

#include <algorithm>
#include <limits>
#include <sstream>

namespace vorsk {

namespace {

//! Types there are at least when `id` is one: one more, short of a hostile id's overflow.
int typesWith(const int id)
{
    return id < std::numeric_limits<int>::max() ? id + 1 : id;
}

} // namespace

ParameterIntake::ParameterIntake(
    ServerParam & server_param, PlayerParam & player_param, PlayerTypeSet & player_types)
    : M_server_param(server_param)
    , M_player_param(player_param)
    , M_player_types(player_types)
    , M_server_param_seen(false)
    , M_player_param_seen(false)
    , M_highest_type_seen(-1)
    , M_checked(false)
{
}

ParameterIntake::ParameterIntake(AgentContext & context)
    : ParameterIntake(context.serverParam(), context.playerParam(), context.playerTypes())
{
}

void ParameterIntake::takeServerParam(const char * msg, const double version)
{
    M_server_param.parse(msg, version);
    M_server_param_seen = true;
    M_player_types.resetDefaultType();
}

void ParameterIntake::takePlayerParam(const char * msg, const double version)
{
    M_player_param.parse(msg, version);
    M_player_param_seen = true;
}

bool ParameterIntake::takePlayerType(const char * msg, const double version)
{
    const PlayerType type(M_server_param, msg, version);
    M_highest_type_seen = std::max(M_highest_type_seen, type.id());
    bool assumed = false;
    if (!M_player_param_seen && type.id() >= M_player_param.playerTypes()) {
        // The player parameters come before the types: without them, the types received
        // tell how many there are at least, and none of them may be dropped as one too many.
        assumePlayerParam(typesWith(type.id()));
        assumed = true;
    }
    M_player_types.insert(type);
    return assumed;
}

void ParameterIntake::assumePlayerParam(const int types)
{
    // Of the limits the safest are taken for our own changes; the type analysis does not
    // rely on them.
    std::ostringstream param;
    param << "(player_param (player_types " << std::max(types, M_player_param.playerTypes())
          << ")(pt_max 1)(allow_mult_default_type 0))";
    M_player_param.parse(param.str().c_str(), 14.0);
}

std::string ParameterIntake::check(bool * assumed)
{
    M_checked = true;
    *assumed = false;
    if (!M_server_param_seen && !M_player_param_seen && M_highest_type_seen < 0) {
        return std::string(); // no parameters at all: not a server that sends them
    }
    std::ostringstream lost;
    const auto separator = [&lost]() { return lost.tellp() == 0 ? " " : ", "; };
    if (!M_server_param_seen) {
        lost << separator() << "server_param";
    }
    std::ostringstream instead;
    if (!M_player_param_seen) {
        lost << separator() << "player_param";
        assumePlayerParam(typesWith(M_highest_type_seen));
        *assumed = true;
        instead << " Taken instead: " << M_player_param.playerTypes()
                << (M_highest_type_seen >= 0 ? " player types (the highest id received)"
                                             : " player types (none received)")
                << ", pt_max 1, allow_mult_default_type 0.";
    }
    // The ids are listed up to a bound: a hostile count must not make a huge line.
    constexpr int LISTED_IDS = 20;
    int types_lost = 0;
    const PlayerTypeSet::PlayerTypeMap & received = M_player_types.playerTypeMap();
    for (int id = 0; id < M_player_param.playerTypes(); ++id) {
        if (received.count(id) != 0) {
            continue;
        }
        if (types_lost < LISTED_IDS) {
            lost << (types_lost == 0 ? separator() : " ") << (types_lost == 0 ? "player_type " : "")
                 << id;
        }
        ++types_lost;
    }
    if (types_lost > LISTED_IDS) {
        lost << " and " << types_lost - LISTED_IDS << " more";
    }
    if (types_lost > 0) {
        instead << " No opponent is named while his type could be one not received.";
    }
    if (lost.tellp() == 0) {
        return std::string();
    }
    return " ***WARNING*** not received from the server:" + lost.str() + '.' + instead.str();
}

} // namespace vorsk
