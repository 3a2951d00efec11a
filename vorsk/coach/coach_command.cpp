/*
 * Renders the coach commands whose text needs checks or several parts; the simpler ones are
 * written inline in the header. A constructor stores the data and toStr() later puts the text into
 * the caller's stream. The two substitution commands keep a pointer to a PlayerParam and read its
 * type count again at each check, so a change between building and writing is noticed. The logo
 * command instead cuts its data to size once, in its constructor. Failed checks are reported
 * through processReport() and the call then returns or carries on with what is left.
 */
#include <vorsk/coach/coach_command.h>

#include <vorsk/common/agent_context.h>
#include <vorsk/common/player_param.h>
#include <vorsk/reporter.h>
#include <vorsk/types.h>

#include <algorithm>

namespace vorsk {

namespace {

bool isLegalUnum(const int unum)
{
    return 1 <= unum && unum <= MAX_PLAYER;
}

//! The server numbers its types from 0; the player parameters say how many there are.
bool isLegalPlayerType(const int type, const PlayerParam & player_param)
{
    // The upper bound is exclusive: with playerTypes() at 18, type 17 passes and type 18 does not.
    return 0 <= type && type < player_param.playerTypes();
}

// Looked up when a command is constructed; the command then keeps the address of this object and
// does not ask the process context again.
const PlayerParam & processPlayerParam()
{
    return AgentContext::process().playerParam();
}

} // namespace

CoachInitCommand::CoachInitCommand(
    const std::string & team_name, const double & version, const std::string & coach_name)
    : M_team_name(team_name)
    , M_version(version)
    , M_coach_name(coach_name)
{
}

std::ostream & CoachInitCommand::toStr(std::ostream & to) const
{
    to << "(init " << M_team_name;
    if (!M_coach_name.empty()) {
        to << ' ' << M_coach_name;
    }
    // The number takes the stream's own formatting, so by default 14.0 is written as "(version
    // 14)".
    return to << " (version " << M_version << "))";
}

CoachChangePlayerTypeCommand::CoachChangePlayerTypeCommand(
    const int unum, const int type, const PlayerParam & player_param)
    : M_unum(unum)
    , M_type(type)
    , M_player_param(&player_param)
{
}

CoachChangePlayerTypeCommand::CoachChangePlayerTypeCommand(const int unum, const int type)
    : CoachChangePlayerTypeCommand(unum, type, processPlayerParam())
{
}

std::ostream & CoachChangePlayerTypeCommand::toStr(std::ostream & to) const
{
    // Checked before anything is written, because text already put into the stream cannot be taken
    // back.
    if (!isLegalPlayerType(M_type, *M_player_param)) {
        processReport("coach_command", Severity::ERROR)
            << "CoachChangePlayerTypeCommand: illegal type Id" << M_type;
        return to;
    }
    return to << "(change_player_type " << M_unum << ' ' << M_type << ')';
}

CoachChangePlayerTypesCommand::CoachChangePlayerTypesCommand(
    const int unum, const int type, const PlayerParam & player_param)
    : M_player_param(&player_param)
{
    // add() reads M_player_param, so that pointer has to be set in the initializer list. An
    // illegal pair leaves the list empty and the command then renders nothing.
    add(unum, type);
}

CoachChangePlayerTypesCommand::CoachChangePlayerTypesCommand(
    const std::vector<PlayerTypePair> & types, const PlayerParam & player_param)
    : M_player_param(&player_param)
{
    M_types.reserve(types.size());
    // Going through add() applies the same checks and merges duplicates: (3,1), (5,2), (3,4) ends
    // as (3,4), (5,2), provided these types are legal.
    for (const PlayerTypePair & p : types) {
        add(p.first, p.second);
    }
}

CoachChangePlayerTypesCommand::CoachChangePlayerTypesCommand(const int unum, const int type)
    : CoachChangePlayerTypesCommand(unum, type, processPlayerParam())
{
}

CoachChangePlayerTypesCommand::CoachChangePlayerTypesCommand(
    const std::vector<PlayerTypePair> & types)
    : CoachChangePlayerTypesCommand(types, processPlayerParam())
{
}

void CoachChangePlayerTypesCommand::add(const int unum, const int type)
{
    if (!isLegalUnum(unum)) {
        processReport("coach_command", Severity::ERROR)
            << "CoachChangePlayerTypesCommand::add() Illegal player number " << unum;
        return;
    }
    if (!isLegalPlayerType(type, *M_player_param)) {
        processReport("coach_command", Severity::ERROR)
            << "CoachChangePlayerTypesCommand::add() Illegal player type id " << type;
        return;
    }

    // A linear search is enough, as the list cannot grow beyond MAX_PLAYER entries: numbers are
    // range-checked above and kept unique here.
    auto it = std::find_if(M_types.begin(), M_types.end(),
        [unum](const PlayerTypePair & p) { return p.first == unum; });
    if (it != M_types.end()) {
        processReport("coach_command", Severity::ERROR)
            << "CoachChangePlayerTypesCommand::add() unum " << unum
            << " is already registered. overwritten.";
        it->second = type;
        return;
    }
    M_types.emplace_back(unum, type);
}

std::ostream & CoachChangePlayerTypesCommand::toStr(std::ostream & to) const
{
    // The number of types may have shrunk since the pairs were added, so check again; a
    // list with no pair left is as empty as one that never had any.
    const bool any_legal
        = std::any_of(M_types.begin(), M_types.end(), [this](const PlayerTypePair & p) {
              return isLegalUnum(p.first) && isLegalPlayerType(p.second, *M_player_param);
          });
    // Without this test a list whose pairs are all filtered out below would still produce
    // "(change_player_types )".
    if (!any_legal) {
        processReport("coach_command", Severity::ERROR)
            << "CoachChangePlayerTypesCommand::toStr()  Empty data!";
        return to;
    }

    to << "(change_player_types ";
    for (const PlayerTypePair & p : M_types) {
        if (isLegalUnum(p.first) && isLegalPlayerType(p.second, *M_player_param)) {
            to << '(' << p.first << ' ' << p.second << ')';
        }
    }
    return to << ')';
}

CoachTeamGraphicCommand::CoachTeamGraphicCommand(
    const unsigned int x, const unsigned int y, const std::vector<std::string> & xpm_lines)
    : M_x(x)
    , M_y(y)
    , M_xpm_lines(xpm_lines)
{
    // Only the command's own copy is cut: of 10 lines the first 8 stay and the caller's vector
    // keeps all 10.
    if (M_xpm_lines.size() > MAX_LINES) {
        processReport("coach_command", Severity::ERROR) << "team_graphic: xpm over flow";
        M_xpm_lines.resize(MAX_LINES);
    }
    for (std::string & line : M_xpm_lines) {
        // The test matters for short lines too: an unconditional resize() would pad them with NUL
        // characters.
        if (line.length() > MAX_LINE_LENGTH) {
            processReport("coach_command", Severity::ERROR) << "team_graphic: xpm line over flow";
            line.resize(MAX_LINE_LENGTH);
        }
    }
}

std::ostream & CoachTeamGraphicCommand::toStr(std::ostream & to) const
{
    to << "(team_graphic (" << M_x << ' ' << M_y;
    for (const std::string & line : M_xpm_lines) {
        to << " \"" << line << '"';
    }
    return to << "))";
}

std::ostream & CoachTeamGraphicTileCommand::toStr(std::ostream & to) const
{
    // The trailing space separates the coordinates from what print() writes; in the plain logo
    // command each line brings its own leading space.
    to << "(team_graphic (" << M_x << ' ' << M_y << ' ';
    return M_tile.print(to) << "))";
}

} // namespace vorsk
