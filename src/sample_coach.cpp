#include "sample_coach.h"

#include "team_logo.h"

#include <vorsk/coach/global_object.h>
#include <vorsk/common/audio_memory.h>
#include <vorsk/common/logger.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/say_message_parser.h>
#include <vorsk/common/server_param.h>
#include <vorsk/game_mode.h>
#include <vorsk/param/cmd_line_parser.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>

using vorsk::dlog;
using vorsk::Logger;
using vorsk::PlayerParam;
using vorsk::PlayerType;
using vorsk::PlayerTypeSet;
using vorsk::ReportLine;
using vorsk::ReportStream;
using vorsk::ServerParam;
using vorsk::Severity;

namespace {

//! Stopped cycles to wait before kick-off, so that every player has connected.
constexpr std::int64_t FIRST_SUBSTITUTION_WAIT = 10;
//! Tired players are replaced from this many cycles before the end of normal time on.
constexpr std::int64_t TIRED_CHECK_BEFORE_END = 500;
//! A heard recovery this far below its initial value means a tired player.
constexpr double RECOVERY_MARGIN = 0.002;
//! From this protocol version on the goalie is given the default type explicitly.
constexpr double GOALIE_DEFAULT_TYPE_VERSION = 14.0;

//! The goalie's uniform number.
constexpr int GOALIE_UNUM = 1;

//! The first substitution serves the field players in this order (the goalie is apart).
constexpr int FIRST_SUBSTITUTION_ORDER[] = { 11, 2, 3, 10, 9, 6, 4, 5, 7, 8 };

//! Room for "(player_types " and eleven "(unum type)" groups.
constexpr std::size_t FREEFORM_TEXT_RESERVE = 256;
//! Types the set lacks are named one by one up to this many, the rest counted.
constexpr int MISSING_TYPES_NAMED = 3;

//! The unit the team's coach reports as.
constexpr const char * REPORT_UNIT = "sample_coach";

bool isValidUnum(const int unum)
{
    return 1 <= unum && unum <= vorsk::MAX_PLAYER;
}

std::size_t indexOf(const int unum)
{
    return static_cast<std::size_t>(unum - 1);
}

} // namespace

bool RealSpeedMaxCmp::operator()(const PlayerType * a, const PlayerType * b) const
{
    return vorsk::SubstitutionPlanner::fasterThan(*a, *b);
}

// ==== construction and start-up ============================================

SampleCoach::SampleCoach()
{
    // One memory for what the players say: the parsers write it, the world model reads it.
    const std::shared_ptr<vorsk::AudioMemory> memory = std::make_shared<vorsk::AudioMemory>();
    M_worldmodel.setAudioMemory(memory);
    addSayMessageParsers(memory);

    M_opponent_player_types.fill(vorsk::Hetero_Default);
    M_freeform_text.reserve(FREEFORM_TEXT_RESERVE);
    M_tired_unums.reserve(vorsk::MAX_PLAYER);
    M_requested_types.fill(vorsk::Hetero_Unknown);
    M_retry_types.fill(vorsk::Hetero_Unknown);
    M_broadcast_pending = false;
    M_first_substituted = false;
}

SampleCoach::~SampleCoach() = default;

void SampleCoach::addSayMessageParsers(const std::shared_ptr<vorsk::AudioMemory> & memory)
{
    for (const std::shared_ptr<vorsk::SayMessageParser> & parser :
        vorsk::makeSayMessageParsers(memory, context().serverParam())) {
        addSayMessageParser(parser);
    }
}

ReportLine SampleCoach::report(const Severity severity) const
{
    return ReportLine(reporter(), REPORT_UNIT, severity);
}

ReportLine SampleCoach::tableLine() const
{
    return ReportLine(reporter(), REPORT_UNIT, Severity::INFO, ReportStream::ERR);
}

bool SampleCoach::initImpl(vorsk::CmdLineParser & cmd_parser)
{
    // Options no map takes are reported (and stop the start) once every map has parsed.
    if (!vorsk::CoachAgent::initImpl(cmd_parser)) {
        return false;
    }
    if (!M_config.useTeamGraphic()) {
        return true;
    }
    // A logo that cannot be read is reported; the coach plays without one.
    if (!M_config.teamGraphicFile().empty()) {
        M_team_graphic.readXpmFile(M_config.teamGraphicFile());
    } else {
        M_team_graphic.createXpmTiles(team_logo_xpm);
    }
    return true;
}

// ==== the decision ===========================================================

void SampleCoach::actionImpl()
{
    const std::int64_t cycle = world().time().cycle();
    M_debug_client.addMessage("Cycle=%ld", static_cast<long>(cycle));

    if (cycle == 0 && M_config.useTeamGraphic()
        && teamGraphicOKSet().size() != M_team_graphic.tiles().size()) {
        sendTeamGraphic();
    }

    doSubstitute();
    sayPlayerTypes();
}

// ==== substitutions ==========================================================

void SampleCoach::doSubstitute()
{
    const std::int64_t cycle = world().time().cycle();

    if (!M_first_substituted && cycle == 0) {
        if (world().time().stopped() > FIRST_SUBSTITUTION_WAIT) {
            doFirstSubstitute();
            M_first_substituted = true;
        }
        return;
    }
    if (M_first_substituted && !world().kickedOff()) {
        repairFirstSubstitution();
    }

    const vorsk::GameMode & mode = world().gameMode();
    if (cycle > 0 && mode.type() != vorsk::GameMode::PlayOn && !mode.isPenaltyKickMode()) {
        doSubstituteTiredPlayers();
    }
}

void SampleCoach::doFirstSubstitute()
{
    if (!M_config.quiet()) {
        tableLine() << "id speed step inc  power  stam  karea";
    }
    fillFirstCandidates();

    if (M_config.version() >= GOALIE_DEFAULT_TYPE_VERSION) {
        substituteTo(GOALIE_UNUM, vorsk::Hetero_Default);
    }

    // The goalie keeps one use of the default type, whichever protocol told the server.
    M_planner.removeCandidate(vorsk::Hetero_Default);

    for (const int unum : FIRST_SUBSTITUTION_ORDER) {
        if (!world().teammate(unum)) {
            report(Severity::WARNING) << M_config.teamName() << " coach: "
                                      << " teammate " << unum << " does not exist."
                                      << " skip first substitution.";
            dlog.addText(Logger::TEAM,
                "sample_coach: teammate %d does not exist. skip first substitution.", unum);
            continue;
        }
        const int type = M_planner.takeFastestFor(world(), unum);
        if (type != vorsk::Hetero_Unknown) {
            substituteTo(unum, type);
        }
    }
}

void SampleCoach::repairFirstSubstitution()
{
    bool planned = false;
    for (int unum = 1; unum <= vorsk::MAX_PLAYER; ++unum) {
        int & retry = M_retry_types[indexOf(unum)];
        if (retry == vorsk::Hetero_Unknown || isSubstitutionWaiting(unum)) {
            continue;
        }
        // A type the server confirmed meanwhile (a late or repeated answer) settles it: the
        // refusal answered a command the network had doubled, or the answer came late.
        if (world().playerTypeConfirmed(world().ourSide(), unum)) {
            retry = vorsk::Hetero_Unknown;
            continue;
        }
        if (retry == REPLAN) {
            // The type was refused as used up: the next fastest of what is left.
            if (!planned) {
                fillAvailableCandidates();
                planned = true;
            }
            retry = M_planner.takeFastestFor(world(), unum);
            if (retry == vorsk::Hetero_Unknown) {
                continue;
            }
        }
        // A change that got no answer is asked for again: before kick-off a repeated change
        // costs nothing, and one the server made already is refused as used up.
        const int type = retry;
        retry = vorsk::Hetero_Unknown;
        substituteTo(unum, type);
    }
}

void SampleCoach::handleReply(const vorsk::CommandReply & reply)
{
    if (reply.isCommand("say")) {
        if (reply.command_.find("(player_types ") != std::string_view::npos) {
            M_broadcast_pending = !reply.accepted();
        }
        return;
    }
    if (!reply.isCommand("change_player_type") || !isValidUnum(reply.unum_)) {
        return;
    }
    M_requested_types[indexOf(reply.unum_)] = vorsk::Hetero_Unknown;
    if (world().kickedOff()) {
        // Later changes are planned afresh at every stoppage.
        return;
    }
    if (reply.lost()) {
        M_retry_types[indexOf(reply.unum_)] = reply.type_;
    } else if (reply.reason_ == "no_left_of_that_type") {
        M_retry_types[indexOf(reply.unum_)] = REPLAN;
    }
}

void SampleCoach::fillFirstCandidates()
{
    const PlayerTypeSet::PlayerTypeMap & types = context().playerTypes().playerTypeMap();
    M_planner.firstCandidates();
    reportMissingTypes(" could not get the player type ");
    if (M_config.quiet()) {
        return;
    }
    for (const auto & entry : types) {
        if (0 <= entry.first && entry.first < context().playerParam().playerTypes()) {
            printTypeRow(entry.second);
        }
    }
}

void SampleCoach::reportMissingTypes(const char * what) const
{
    // A hostile count of types must not make a line per id.
    const int missing = M_planner.missingTypes();
    if (missing == 0) {
        return;
    }
    const PlayerTypeSet::PlayerTypeMap & types = context().playerTypes().playerTypeMap();
    int named = 0;
    for (int id = 0; id < context().playerParam().playerTypes() && named < MISSING_TYPES_NAMED;
         ++id) {
        if (types.count(id) == 0) {
            report(Severity::WARNING) << M_config.teamName() << " coach: " << what << id;
            ++named;
        }
    }
    if (missing > named) {
        report(Severity::WARNING) << M_config.teamName() << " coach: " << what << "... and "
                                  << missing - named << " more";
    }
}

void SampleCoach::printTypeRow(const PlayerType & type) const
{
    char row[128];
    std::snprintf(row, sizeof(row), " %d %.3f  %2d  %.1f %5.1f %5.1f  %.3f", type.id(),
        type.realSpeedMax(), type.cyclesToReachMaxSpeed(), type.staminaIncMax(),
        type.getDashPowerToKeepMaxSpeed(), type.getOneStepStaminaComsumption(),
        type.kickableArea());
    tableLine() << row;
}

void SampleCoach::doSubstituteTiredPlayers()
{
    const ServerParam & sp = context().serverParam();
    const int subs_max = context().playerParam().subsMax();

    // Changes asked for and not yet answered count too: they may well be made.
    int substitute_count = world().ourSubstituteCount();
    for (const int requested : M_requested_types) {
        substitute_count += requested != vorsk::Hetero_Unknown ? 1 : 0;
    }
    if (substitute_count >= subs_max) {
        return;
    }

    const std::int64_t normal_time = sp.normalTimeCycles();
    if (world().time().cycle() < normal_time - TIRED_CHECK_BEFORE_END) {
        return;
    }

    dlog.addText(Logger::TEAM, "sample_coach: consider to substitute tired teammates.");
    if (!collectTiredTeammates()) {
        dlog.addText(Logger::TEAM, "sample_coach: no tired teammates.");
        return;
    }

    fillAvailableCandidates();
    for (const int unum : M_tired_unums) {
        if (isSubstitutionWaiting(unum)) {
            continue;
        }
        const int type = M_planner.takeFastestFor(world(), unum);
        if (type == vorsk::Hetero_Unknown) {
            continue;
        }
        substituteTo(unum, type);
        ++substitute_count;
        if (substitute_count >= subs_max) {
            break;
        }
    }
}

bool SampleCoach::collectTiredTeammates()
{
    const double tired_recovery = context().serverParam().recoverInit() - RECOVERY_MARGIN;
    M_tired_unums.clear();
    for (const vorsk::GlobalPlayerObject * p : world().teammates()) {
        if (p->recovery() < tired_recovery) {
            M_tired_unums.push_back(p->unum());
        }
    }
    return !M_tired_unums.empty();
}

void SampleCoach::fillAvailableCandidates()
{
    M_planner.availableCandidates(world());
    if (M_planner.missingTypes() > 0) {
        std::ostringstream what;
        what << world().time() << " : Could not get player type. id=";
        reportMissingTypes(what.str().c_str());
    }
    // A type asked for and not yet answered is as good as given.
    for (const int requested : M_requested_types) {
        if (requested != vorsk::Hetero_Unknown) {
            M_planner.removeCandidate(requested);
        }
    }
}

int SampleCoach::getFastestType(PlayerTypePtrCont & candidates)
{
    PlayerTypePtrCont scratch;
    return vorsk::SubstitutionPlanner::takeFastest(candidates, scratch);
}

void SampleCoach::substituteTo(const int unum, const int type)
{
    // The world model's rule, the one the planner chose by.
    switch (world().substitutionVerdict(unum, type)) {
    case vorsk::GlobalWorldModel::ALLOWED:
        break;
    case vorsk::GlobalWorldModel::NO_SUBS_LEFT:
        report(Severity::WARNING) << "***Warning*** " << M_config.teamName()
                                  << " coach: over the substitution max."
                                  << " cannot change the player " << unum << " to type " << type;
        return;
    default:
        report(Severity::ERROR) << "***ERROR*** " << M_config.teamName() << " coach: "
                                << " cannot change the player " << unum << " to type " << type;
        return;
    }

    if (!doChangePlayerType(unum, type)) {
        return;
    }
    M_requested_types[indexOf(unum)] = type;
    if (!M_config.quiet()) {
        report(Severity::INFO) << M_config.teamName() << " coach: "
                               << "change player " << unum << " to type " << type;
    }
}

// ==== what the opponents use, and the logo ===================================

void SampleCoach::sayPlayerTypes()
{
    if (!M_config.useFreeform() || !world().canSendFreeform()) {
        return;
    }
    // A broadcast the server refused or did not answer goes again at the next chance, so
    // that the players learn the types even if nothing new is found for a long time.
    const bool news = takeOpponentTypes();
    if (!news && !M_broadcast_pending) {
        return;
    }

    buildPlayerTypesText();
    if (!doSayFreeform(M_freeform_text)) {
        M_broadcast_pending = true;
        return;
    }
    M_broadcast_pending = false;
    if (!M_config.quiet()) {
        report(Severity::INFO) << M_config.teamName() << " coach: " << world().time()
                               << " sent freeform " << M_freeform_text;
    }
}

bool SampleCoach::takeOpponentTypes()
{
    bool news = false;
    for (int unum = 1; unum <= vorsk::MAX_PLAYER; ++unum) {
        const int id = world().theirPlayerTypeId(unum);
        int & stored = M_opponent_player_types[static_cast<std::size_t>(unum - 1)];
        if (id != stored) {
            stored = id;
            // An opponent just substituted has no known type: nothing to tell yet.
            if (id != vorsk::Hetero_Unknown) {
                news = true;
            }
        }
    }
    return news;
}

void SampleCoach::buildPlayerTypesText()
{
    M_freeform_text.assign("(player_types ");
    for (int unum = 1; unum <= vorsk::MAX_PLAYER; ++unum) {
        char group[32];
        const int n = std::snprintf(group, sizeof(group), "(%d %d)", unum,
            M_opponent_player_types[static_cast<std::size_t>(unum - 1)]);
        if (n > 0) {
            M_freeform_text.append(group, static_cast<std::size_t>(n));
        }
    }
    M_freeform_text += ')';
}

void SampleCoach::sendTeamGraphic()
{
    int count = 0;
    // Largest keys first: the rightmost column, bottom row first.
    const vorsk::TeamGraphic::Map & tiles = M_team_graphic.tiles();
    for (auto tile = tiles.rbegin(); tile != tiles.rend(); ++tile) {
        if (teamGraphicOKSet().count(tile->first) != 0) {
            continue;
        }
        if (!doTeamGraphic(tile->first.first, tile->first.second, M_team_graphic)) {
            break;
        }
        ++count;
    }

    if (count > 0 && !M_config.quiet()) {
        report(Severity::INFO) << M_config.teamName() << " coach: " << world().time()
                               << " send team_graphic " << count << " tiles";
    }
}
