/*
 * Keeps the coach's lasting picture of the match, built from global views, play modes,
 * substitutions, cards and heard messages. Player records live in the slots of M_player_slots, and
 * M_players and the two side lists hold pointers into them, rebuilt with each new view. Type ids,
 * confirmations and cards are kept apart from the records, by side and number, so they outlast a
 * player's absence from a view. The side and the parameters must be in place before views and
 * modes arrive, since substitution and free-form answers are worked out from them.
 */
#include <vorsk/coach/global_world_model.h>

#include <vorsk/coach/global_visual_sensor.h>
#include <vorsk/common/agent_context.h>
#include <vorsk/common/audio_memory.h>
#include <vorsk/common/logger.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/server_param.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vorsk {

namespace {

const GameTime NOT_YET(-1, 0);

// Arrays kept per player are indexed with unum - 1, so this check has to pass before such an index
// is formed; 0 or -1 would otherwise reach in front of the array.
bool isValidUnum(const int unum)
{
    return 1 <= unum && unum <= MAX_PLAYER;
}

bool isTeamSide(const SideID side)
{
    return side == LEFT || side == RIGHT;
}

//! Start of the reports that name this unit and line as "global_world_model:LINE".
ReportLine errorAt(const ReporterSlot & reporter, const int line)
{
    ReportLine report = reporter.line("global_world_model", Severity::ERROR);
    report << "global_world_model:" << line;
    return report;
}

/*!
  The source lines these reports have always named. People and scripts read a report's text:
  it stays the same when the code around the report moves.
*/
enum ReportedLine {
    LINE_EMPTY_TEAM_NAME = 118,
    LINE_INVALID_TEAM_SIDE = 126,
    LINE_MISSED_CYCLES = 188,
    LINE_ILLEGAL_SIDE = 329,
    LINE_ILLEGAL_UNUM = 333,
    LINE_ILLEGAL_TYPE = 337,
};

} // namespace

GlobalWorldModel::GlobalWorldModel()
    : GlobalWorldModel(AgentContext::process())
{
}

// The starting state is consistent in itself: every type id is the default type, and each used
// count is a vector of one entry, for that type, holding MAX_PLAYER. None of these ids is
// confirmed, so they are assumptions that later announcements may replace.
GlobalWorldModel::GlobalWorldModel(const AgentContext & context)
    : M_context(&context)
    , M_client_version(0)
    , M_time(NOT_YET)
    , M_see_time(NOT_YET)
    , M_our_side(NEUTRAL)
    , M_training_time(NOT_YET)
    , M_player_type_analyzer(context)
    , M_substitute_count_left(0)
    , M_substitute_count_right(0)
    , M_player_type_used_count_left(1, MAX_PLAYER)
    , M_player_type_used_count_right(1, MAX_PLAYER)
    , M_last_playon_start(0)
    , M_freeform_allowed_count(context.serverParam().coachSayCountMax())
    , M_freeform_send_count(0)
    , M_freeform_allowance_cycle(0)
{
    // updatePlayers takes in at most MAX_RECORDS players, so with this room the three lists never
    // have to grow during a view.
    M_players.reserve(MAX_RECORDS);
    M_players_left.reserve(MAX_RECORDS);
    M_players_right.reserve(MAX_RECORDS);
    M_player_type_id_left.fill(Hetero_Default);
    M_player_type_id_right.fill(Hetero_Default);
    M_player_type_confirmed_left.fill(false);
    M_player_type_confirmed_right.fill(false);
    M_kicked_off = false;
    M_yellow_card_left.fill(false);
    M_yellow_card_right.fill(false);
    M_red_card_left.fill(false);
    M_red_card_right.fill(false);
}

// ---- set-up ----------------------------------------------------------------------

void GlobalWorldModel::init(const SideID side, const int client_version)
{
    M_our_side = side;
    M_client_version = client_version;
}

void GlobalWorldModel::setAudioMemory(std::shared_ptr<AudioMemory> memory)
{
    M_audio_memory = std::move(memory);
}

// The analyzer reports on its own, so it has to be given the same reporter, or its faults would go
// elsewhere.
void GlobalWorldModel::setReporter(Reporter * reporter)
{
    M_reporter.set(reporter);
    M_player_type_analyzer.setReporter(reporter);
}

// This assigns the allowance instead of adding to it, so a call after updateGameMode has granted a
// renewal would drop that renewal.
void GlobalWorldModel::setServerParam()
{
    M_freeform_allowed_count = M_context->serverParam().coachSayCountMax();
}

void GlobalWorldModel::setPlayerParam()
{
    const PlayerParam & PP = M_context->playerParam();
    // Each type occurs as often as we may use it; the default type is left out when it may
    // be used without limit. Entries are appended: the server sends its parameters once.
    if (!PP.allowMultDefaultType()) {
        // With three types, ptMax() of 2 and a limited default type, the list becomes 0 0 1 1 2 2.
        // Each entry stands for one use still open to us.
        for (int i = 0; i < PP.ptMax(); ++i) {
            M_available_player_type_id.push_back(Hetero_Default);
        }
    }
    for (int type = 1; type < PP.playerTypes(); ++type) {
        for (int i = 0; i < PP.ptMax(); ++i) {
            M_available_player_type_id.push_back(type);
        }
    }

    // Now that the number of types is known, every type gets its count (0 for the unused
    // ones), so that asking about a type nobody uses yet is not an error.
    recountUsedCount(LEFT);
    recountUsedCount(RIGHT);
}

void GlobalWorldModel::setTeamName(const SideID side, const std::string & name)
{
    if (name.empty()) {
        errorAt(M_reporter, LINE_EMPTY_TEAM_NAME) << " *** ERROR *** Empty team name ";
    }

    if (side == LEFT) {
        M_team_name_left = name;
    } else if (side == RIGHT) {
        M_team_name_right = name;
    } else {
        errorAt(M_reporter, LINE_INVALID_TEAM_SIDE) << " *** ERROR *** Invalid side = " << side;
    }
}

// ---- updates ---------------------------------------------------------------------

void GlobalWorldModel::updateGameMode(const GameMode & mode, const GameTime & current)
{
    // The test needs the previous mode, so it must run before M_game_mode is overwritten below. A
    // repeated PlayOn does not move the start, which would otherwise push back the free-form
    // windows counted from it.
    if (M_game_mode.type() != GameMode::PlayOn && mode.type() == GameMode::PlayOn) {
        M_last_playon_start = current.cycle();
    }

    M_time = current;
    M_game_mode = mode;

    // M_time has to be current by now, because takeKickOffTypes calls setPlayerType, which decides
    // by M_time whether a change counts as a substitution.
    if (!M_kicked_off && mode.type() == GameMode::KickOff_) {
        takeKickOffTypes();
    }

    if (!GameMode::kind(mode.type()).renews_freeform_) {
        return;
    }

    // At the end of normal time (and of every extra period of the same length) the server
    // grants a new allowance of free-form messages. Several play modes can be announced in
    // that cycle; the allowance comes once.
    // A normal time past any cycle (saturated at the largest int64) is no multiple of ten
    // cycles, so no real length: it never ends.
    const std::int64_t normal_time = M_context->serverParam().normalTimeCycles();
    // With a normal time of 3000 cycles, cycles 3000 and 6000 renew the allowance. Cycle 0 is a
    // multiple too and is ruled out by the test for a positive cycle.
    const std::int64_t cycle = current.cycle();
    if (cycle > 0 && normal_time > 0 && normal_time != std::numeric_limits<std::int64_t>::max()
        && cycle % normal_time == 0 && cycle != M_freeform_allowance_cycle) {
        M_reporter.line("global_world_model", Severity::INFO, ReportStream::ERR)
            << ourTeamName() << " coach: " << current << " new freeform allowed";
        // Many allowances of a huge count stay at the largest count instead of wrapping
        // around into a negative, unlimited one.
        M_freeform_allowed_count = static_cast<int>(
            std::clamp<std::int64_t>(static_cast<std::int64_t>(M_freeform_allowed_count)
                    + M_context->serverParam().coachSayCountMax(),
                std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        M_freeform_allowance_cycle = cycle;
    }
}

void GlobalWorldModel::updateAfterSeeGlobal(
    const GlobalVisualSensor & sensor, const GameTime & current)
{
    // A view may follow the last one in three ways: by the next cycle, by the next stopped step,
    // or by the clock running again within the same cycle, as from stopped count 5 to 0. Any other
    // step is reported, but the view is still applied.
    const bool next_cycle = isNextStep(M_see_time.cycle(), current.cycle());
    const bool next_stopped = isNextStep(M_see_time.stopped(), current.stopped());
    const bool clock_restarted = current.cycle() == M_see_time.cycle() && M_see_time.stopped() > 0
        && current.stopped() == 0;
    if (!next_cycle && !next_stopped && !clock_restarted) {
        M_reporter.line("global_world_model", Severity::ERROR)
            << "global_world_model " << LINE_MISSED_CYCLES
            << " missed cycles? last updated time = " << M_see_time << " current = " << current;
    }

    M_time = current;

    // Applying one view twice would make GlobalPlayerObject::update count a single observation as
    // two, so a tackle seen for 2 views would read 3.
    if (current == M_see_time) {
        return; // this picture was applied already
    }
    M_see_time = current;

    // The sensor's name is empty until it has read one, so this test keeps a name given earlier
    // through setTeamName.
    if (!sensor.teamNameLeft().empty()) {
        M_team_name_left = sensor.teamNameLeft();
    }
    if (!sensor.teamNameRight().empty()) {
        M_team_name_right = sensor.teamNameRight();
    }

    M_ball = sensor.ball();

    // The type update works on M_players and the side lists, so they must be rebuilt from this
    // view first.
    updatePlayers(sensor);
    updatePlayerType();
}

void GlobalWorldModel::updatePlayers(const GlobalVisualSensor & sensor)
{
    const std::vector<GlobalPlayerObject> & seen = sensor.players();
    // The work arrays below have MAX_RECORDS entries, and the cap keeps i inside them whatever the
    // sensor delivers.
    const std::size_t n_seen = std::min(seen.size(), MAX_RECORDS);

    // Match every observation with the kept record of the same side and number, in the
    // order of the previous view; a record is matched at most once.
    std::array<GlobalPlayerObject *, MAX_RECORDS> matched {};
    // The three arrays use different indices: matched goes by observation, taken by position in
    // M_players, and slot_kept by position in M_player_slots. All matches are found before any
    // slot is written, so that a new player cannot overwrite a record that a later observation
    // still needs.
    std::array<bool, MAX_RECORDS> taken {};
    std::array<bool, MAX_RECORDS> slot_kept {};
    for (std::size_t i = 0; i < n_seen; ++i) {
        for (std::size_t j = 0; j < M_players.size(); ++j) {
            if (taken[j]) {
                continue;
            }
            const GlobalPlayerObject * old = M_players[j];
            if (old->side() == seen[i].side() && old->unum() == seen[i].unum()) {
                taken[j] = true;
                matched[i] = &slotOf(old);
                slot_kept[static_cast<std::size_t>(matched[i] - M_player_slots.data())] = true;
                break;
            }
        }
    }

    // Records not seen again are dropped; their slots take the players new in view.
    std::size_t free_slot = 0;
    // This drops pointers alone; the records stay in their slots, so the addresses gathered in
    // matched remain good.
    M_players.clear();
    for (std::size_t i = 0; i < n_seen; ++i) {
        if (matched[i]) {
            // update() rather than assignment, because assigning would reset the running counters
            // and lose the type, recovery and card kept in the record.
            matched[i]->update(seen[i]);
        } else {
            // The search can go on from where it stopped, since no slot is given back during this
            // loop. With slots 0 and 2 kept, two new players get slots 1 and 3.
            while (slot_kept[free_slot]) {
                ++free_slot;
            }
            slot_kept[free_slot] = true;
            matched[i] = &M_player_slots[free_slot];
            *matched[i] = seen[i];
            // A player new in view has the initial recovery; what his messages tell follows.
            matched[i]->setRecovery(M_context->serverParam().recoverInit());
        }
        M_players.push_back(matched[i]);
    }

    // Both side lists share the pointers of M_players and keep its order. A record not on the left
    // goes to the right list, which fits because the sensor gives its players just these two
    // sides.
    M_players_left.clear();
    M_players_right.clear();
    for (const GlobalPlayerObject * p : M_players) {
        (p->side() == LEFT ? M_players_left : M_players_right).push_back(p);
    }
}

void GlobalWorldModel::updatePlayerType()
{
    // The analyzer is fed before its answers are read below, so the ids taken from it already
    // reflect this view.
    M_player_type_analyzer.update(PlayerTypeAnalyzer::Picture { M_time, M_game_mode, ourSide(),
        M_client_version, ourTeamName(), M_ball, M_players, teammates(), opponents() });

    std::array<int, MAX_PLAYER> & their_ids
        = (theirSide() == LEFT ? M_player_type_id_left : M_player_type_id_right);
    for (int unum = 1; unum <= MAX_PLAYER; ++unum) {
        const int id = M_player_type_analyzer.playerTypeId(unum);
        // An unknown answer normally leaves the stored id alone, so a type announced through
        // setPlayerType survives. It is written over the old id just when the analyzer withdraws
        // its answer, and takeWithdrawn is asked only if the answer is unknown.
        if (id != Hetero_Unknown || M_player_type_analyzer.takeWithdrawn(unum)) {
            their_ids[unum - 1] = id;
        }
    }
    recountUsedCount(theirSide());

    // Here the stored ids reach the records. setPlayerType of this class changes the arrays but
    // not the record's type, so playerTypePtr() follows with the next new view. A player just
    // taken in also gets his record pointer here, having come from the sensor without one.
    for (const GlobalPlayerObject * p : M_players) {
        int id = Hetero_Unknown;
        if (isValidUnum(p->unum())) {
            if (p->side() == LEFT) {
                id = M_player_type_id_left[p->unum() - 1];
            } else if (p->side() == RIGHT) {
                id = M_player_type_id_right[p->unum() - 1];
            }
        }
        slotOf(p).setPlayerType(id, M_context->playerTypes());
    }
}

// The time is set first because updateTeammateStamina accepts heard recoveries just for the cycle
// in M_time.
void GlobalWorldModel::updateJustBeforeDecision(const GameTime & current)
{
    M_time = current;
    updateTeammateStamina();
}

void GlobalWorldModel::updateTeammateStamina()
{
    const ServerParam & SP = M_context->serverParam();

    // The early return also means that recoveries heard in this phase are not applied.
    if (M_time.cycle() < SP.normalTimeCycles() && M_game_mode.type() == GameMode::BeforeKickOff) {
        // Everybody rests before a kick-off of normal time.
        for (const GlobalPlayerObject * p : M_players) {
            slotOf(p).setRecovery(SP.recoverInit());
        }
        return;
    }

    // The heard values carry no time of their own, so the time of the whole batch must equal
    // M_time; otherwise an old message would be applied again as if it were new.
    if (!M_audio_memory || M_audio_memory->recoveryTime() != M_time) {
        return;
    }

    for (const AudioMemory::Recovery & heard : M_audio_memory->recovery()) {
        if (!isValidUnum(heard.sender_)) {
            continue;
        }
        // The heard rate runs between the two limits: 0 gives recoverMin() and 1 gives
        // recoverInit(). With limits 0.5 and 1.0, a rate of 0.4 gives 0.5 + 0.5 * 0.4 = 0.7.
        const double recovery
            = SP.recoverMin() + (SP.recoverInit() - SP.recoverMin()) * heard.rate_;
        dlog.addText(Logger::WORLD,
            "global_world_model:(updateTeammateStamina) sender=%d recovery=%.3f", heard.sender_,
            recovery);
        // A sender who is not in the current view has no record, and his message is dropped.
        if (GlobalPlayerObject * p = findRecord(ourSide(), heard.sender_)) {
            p->setRecovery(recovery);
        }
    }
}

// Records that a player now holds another type, for either team. All arguments are checked before
// anything changes, so a refused call leaves no trace but its report. Hetero_Unknown is accepted
// as a type and means that a change took place whose type is not known; such a player ends up
// unconfirmed.
void GlobalWorldModel::setPlayerType(const SideID side, const int unum, const int type)
{
    if (!isTeamSide(side)) {
        errorAt(M_reporter, LINE_ILLEGAL_SIDE) << " ***ERROR*** Illegal side = " << side;
        return;
    }
    if (!isValidUnum(unum)) {
        errorAt(M_reporter, LINE_ILLEGAL_UNUM) << " ***ERROR*** Illegal unum " << unum;
        return;
    }
    if (type != Hetero_Unknown && (type < 0 || type >= M_context->playerParam().playerTypes())) {
        errorAt(M_reporter, LINE_ILLEGAL_TYPE) << " ***ERROR*** Illegal player type id " << type;
        return;
    }

    (side == LEFT ? M_player_type_id_left : M_player_type_id_right)[unum - 1] = type;
    if (M_time.cycle() > 0) {
        // Changes before kick-off do not count toward the limit.
        ++(side == LEFT ? M_substitute_count_left : M_substitute_count_right);
    }
    // The counts are derived from the id array, so they must be renewed after the id is written.
    recountUsedCount(side);

    if (GlobalPlayerObject * p = findRecord(side, unum)) {
        // A fresh player comes on.
        p->setCard(NO_CARD);
        p->setRecovery(M_context->serverParam().recoverInit());
    }

    (side == LEFT ? M_player_type_confirmed_left : M_player_type_confirmed_right)[unum - 1]
        = type != Hetero_Unknown;

    // The list of available types is ours alone, so an opponent's change must not touch it. Our
    // player's former type is not put back. An unknown type for us finds no entry in the list and
    // removes nothing.
    if (side == ourSide()) {
        eraseAvailable(type);
    } else if (side == theirSide() && type == Hetero_Unknown) {
        M_player_type_analyzer.reset(unum);
    }
}

// Removes a single entry, one use of the type: 1 1 2 becomes 1 2 for type 1. When no entry is
// left, or the default type is unlimited and so was not listed, nothing happens.
// markPlayerTypeUsedUp removes every entry instead.
void GlobalWorldModel::eraseAvailable(const int type)
{
    const auto it
        = std::find(M_available_player_type_id.begin(), M_available_player_type_id.end(), type);
    if (it != M_available_player_type_id.end()) {
        dlog.addText(Logger::WORLD, "global_world_model: erase available player type %d", type);
        M_available_player_type_id.erase(it);
    }
}

// Looks among the players of the last view and falls back to number 1 when none of them is marked
// as goalie, which includes the time before any view.
int GlobalWorldModel::goalieOf(const SideID side) const
{
    for (const GlobalPlayerObject * p : (side == LEFT ? M_players_left : M_players_right)) {
        if (p->goalie()) {
            return p->unum();
        }
    }
    return 1;
}

// Settles which types the first kick-off has fixed. The flag is set before the side is checked, so
// a coach without a team also goes through here just once.
void GlobalWorldModel::takeKickOffTypes()
{
    M_kicked_off = true;
    if (!isTeamSide(M_our_side)) {
        return;
    }
    // The server gives every player its coach did not substitute a type at the first
    // kick-off: the lowest free type to each field player, which it announces, and type 0
    // to a goalie, which it does not.

    // Our goalie's use of type 0 must be counted here, or type 0 looks free when it is not.
    const int goalie = goalieOf(ourSide());
    // A type already confirmed for the goalie has been counted and taken from the list, and must
    // not be taken twice. The arrays are written directly because setPlayerType would also reset
    // his card and recovery and might count a substitution that nobody made.
    if (isValidUnum(goalie) && !playerTypeConfirmed(ourSide(), goalie)) {
        dlog.addText(
            Logger::WORLD, "global_world_model: our goalie %d holds type 0 from kick-off", goalie);
        (ourSide() == LEFT ? M_player_type_id_left : M_player_type_id_right)[goalie - 1]
            = Hetero_Default;
        (ourSide() == LEFT ? M_player_type_confirmed_left
                           : M_player_type_confirmed_right)[goalie - 1]
            = true;
        recountUsedCount(ourSide());
        eraseAvailable(Hetero_Default);
    }

    // An opponent field player still taken for the default type got another one now; if
    // that announcement was lost, the default type would be named for him without evidence.
    const int their_goalie = goalieOf(theirSide());
    // This refers to the same array that setPlayerType changes inside the loop. Each call alters
    // just the entry that was tested, so the later tests are not disturbed.
    const std::array<int, MAX_PLAYER> & their_ids
        = (theirSide() == LEFT ? M_player_type_id_left : M_player_type_id_right);
    for (int unum = 1; unum <= MAX_PLAYER; ++unum) {
        if (unum != their_goalie && their_ids[unum - 1] == Hetero_Default) {
            setPlayerType(theirSide(), unum, Hetero_Unknown);
        }
    }
}

// Closes a type completely, whatever number of uses seemed open: 1 1 2 2 becomes 2 2 for type 1.
// From then on substitutionVerdict finds no entry for it.
void GlobalWorldModel::markPlayerTypeUsedUp(const int type)
{
    const auto end
        = std::remove(M_available_player_type_id.begin(), M_available_player_type_id.end(), type);
    if (end != M_available_player_type_id.end()) {
        dlog.addText(Logger::WORLD, "global_world_model: player type %d is used up", type);
        M_available_player_type_id.erase(end, M_available_player_type_id.end());
    }
}

// Raises our count to the limit and never lowers it: 1 of 3 becomes 3, while a count already above
// 3 stays. substitutionVerdict then refuses further changes once the cycle is above 0.
void GlobalWorldModel::markSubstitutionsExhausted()
{
    int & count = (ourSide() == LEFT ? M_substitute_count_left : M_substitute_count_right);
    count = std::max(count, M_context->playerParam().subsMax());
}

// Marks the present allowance as spent, but a later renewal opens it again: with 2 allowed the
// sent count becomes 2, and a renewal by 2 lifts the limit to 4. A negative limit means no limit
// and is left alone.
void GlobalWorldModel::markFreeformExhausted()
{
    if (M_freeform_allowed_count >= 0) {
        M_freeform_send_count = std::max(M_freeform_send_count, M_freeform_allowed_count);
    }
}

void GlobalWorldModel::setYellowCard(const SideID side, const int unum)
{
    setCard(side, unum, YELLOW);
}

void GlobalWorldModel::setRedCard(const SideID side, const int unum)
{
    setCard(side, unum, RED);
}

// Stores a card in two places. The record carries it while the player is in view, and the array
// remembers it by side and number even when he is not. The record's card is cleared by
// setPlayerType, the array entry is not.
void GlobalWorldModel::setCard(const SideID side, const int unum, const Card card)
{
    const char * const tag = (card == YELLOW ? " ***ERROR*** (GlobalWorldModel::setYellowCard) "
                                             : " ***ERROR*** (GlobalWorldModel::setRedCard) ");
    if (!isValidUnum(unum)) {
        M_reporter.line("global_world_model", Severity::ERROR)
            << ourTeamName() << " coach:" << tag << " Illegal uniform number" << unum;
        return;
    }

    // Searching before the side is checked does no harm, since a side that matches no record
    // yields null.
    if (GlobalPlayerObject * p = findRecord(side, unum)) {
        p->setCard(card);
    }

    if (!isTeamSide(side)) {
        M_reporter.line("global_world_model", Severity::ERROR)
            << ourTeamName() << " coach:" << tag << " Illegal side";
        return;
    }
    std::array<bool, MAX_PLAYER> & cards = (card == YELLOW)
        ? (side == LEFT ? M_yellow_card_left : M_yellow_card_right)
        : (side == LEFT ? M_red_card_left : M_red_card_right);
    cards[static_cast<std::size_t>(unum - 1)] = true;
}

// ---- queries ---------------------------------------------------------------------

namespace {

// Null means that no player of that number is in the list, which also happens for a valid number
// whose player was absent from the last view.
const GlobalPlayerObject * findIn(const GlobalWorldModel::PlayerCont & players, const int unum)
{
    for (const GlobalPlayerObject * p : players) {
        if (p->unum() == unum) {
            return p;
        }
    }
    return nullptr;
}

} // namespace

// The returned pointer leads into a slot that the next view may hand to another player, so look
// the player up again after each update instead of keeping it. The same holds for opponent().
const GlobalPlayerObject * GlobalWorldModel::teammate(const int unum) const
{
    return findIn(teammates(), unum);
}

const GlobalPlayerObject * GlobalWorldModel::opponent(const int unum) const
{
    return findIn(opponents(), unum);
}

// Hetero_Unknown is returned both for bad arguments, which are reported, and for a player whose
// type is simply not known, so the value alone does not tell the two apart.
int GlobalWorldModel::playerTypeId(const SideID side, const int unum) const
{
    if (!isTeamSide(side)) {
        M_reporter.line("global_world_model", Severity::ERROR)
            << "***ERROR*** (GlobalWorldModel::playerTypeId) "
            << "invalid side = " << side;
        return Hetero_Unknown;
    }
    if (!isValidUnum(unum)) {
        M_reporter.line("global_world_model", Severity::ERROR)
            << "***ERROR*** (GlobalWorldModel::playerTypeId) "
            << "invalid unum = " << unum;
        return Hetero_Unknown;
    }
    return (side == LEFT ? M_player_type_id_left : M_player_type_id_right)[unum - 1];
}

// The vector is indexed by type id. It is refilled at every recount and may change its length
// then, so neither an iterator nor a reference to an entry should be kept across updates.
const std::vector<int> & GlobalWorldModel::playerTypeUsedCount(const SideID side) const
{
    return side == LEFT ? M_player_type_used_count_left : M_player_type_used_count_right;
}

namespace {

//! The card array entry, or false with a report naming the query.
bool cardEntry(const ReporterSlot & reporter, const char * query, const SideID side, const int unum,
    const std::array<bool, MAX_PLAYER> & left, const std::array<bool, MAX_PLAYER> & right)
{
    if (!isTeamSide(side)) {
        reporter.line("global_world_model", Severity::ERROR)
            << "***ERROR*** (GlobalWorldModel::" << query << ") "
            << "invalid side = " << side;
        return false;
    }
    if (!isValidUnum(unum)) {
        reporter.line("global_world_model", Severity::ERROR)
            << "***ERROR*** (GlobalWorldModel::" << query << ") "
            << "invalid unum = " << unum;
        return false;
    }
    return (side == LEFT ? left : right)[unum - 1];
}

} // namespace

bool GlobalWorldModel::isYellowCarded(const SideID side, const int unum) const
{
    return cardEntry(
        M_reporter, "isYellowCarded", side, unum, M_yellow_card_left, M_yellow_card_right);
}

bool GlobalWorldModel::isRedCarded(const SideID side, const int unum) const
{
    return cardEntry(M_reporter, "isRedCarded", side, unum, M_red_card_left, M_red_card_right);
}

bool GlobalWorldModel::canSendFreeform() const
{
    // The allowance binds in every play mode, so it is tested before the mode. A negative
    // allowance passes as unlimited.
    if (M_freeform_allowed_count >= 0 && M_freeform_send_count >= M_freeform_allowed_count) {
        return false;
    }

    if (M_game_mode.type() != GameMode::PlayOn) {
        return true;
    }

    // During play on the coach may talk only in a window of S cycles that opens every W
    // cycles, never within the first W cycles of play on. Without a wait period there are
    // no windows to speak of, and a message during play on might be refused: keep it for
    // the next stoppage, which always comes.
    const ServerParam & SP = M_context->serverParam();
    const std::int64_t wait = SP.freeformWaitPeriod();
    if (wait <= 0) {
        return false;
    }
    if (M_time.cycle() < M_last_playon_start) {
        return false; // the clock went back: no window is known to be open
    }
    // Unsigned, as the span between two extreme cycles exceeds a signed count.
    const std::uint64_t elapsed = static_cast<std::uint64_t>(M_time.cycle())
        - static_cast<std::uint64_t>(M_last_playon_start);
    // Take play on from cycle 1000, a wait of 600 and a send period of 20. Elapsed 600 is refused
    // here, 601 to 619 leave remainders 1 to 19 and are allowed, and 620 is refused. The next
    // window starts at elapsed 1200 with remainder 0, so the first one opens a cycle later than
    // the rest.
    if (elapsed <= static_cast<std::uint64_t>(wait)) {
        return false;
    }
    return static_cast<std::int64_t>(elapsed % static_cast<std::uint64_t>(wait))
        < SP.freeformSendPeriod();
}

// Numbers the waiting periods of the current play on, so that a caller can tell one window from
// another. With a start at 1000 and a wait of 600, cycle 1500 gives 0 and cycle 1650 gives 1. The
// value -1 means that no period can be counted.
std::int64_t GlobalWorldModel::freeformPeriod() const
{
    const std::int64_t wait = M_context->serverParam().freeformWaitPeriod();
    if (M_game_mode.type() != GameMode::PlayOn || wait <= 0
        || M_time.cycle() < M_last_playon_start) {
        return -1;
    }
    const std::uint64_t elapsed = static_cast<std::uint64_t>(M_time.cycle())
        - static_cast<std::uint64_t>(M_last_playon_start);
    return static_cast<std::int64_t>(elapsed / static_cast<std::uint64_t>(wait));
}

// Bad arguments give a plain false without a report, unlike playerTypeId, so callers may ask
// without checking first.
bool GlobalWorldModel::playerTypeConfirmed(const SideID side, const int unum) const
{
    if (!isTeamSide(side) || !isValidUnum(unum)) {
        return false;
    }
    return (side == LEFT ? M_player_type_confirmed_left : M_player_type_confirmed_right)[unum - 1];
}

// Returns the first reason that applies, so the order of the tests decides which one a caller
// hears when several do. It reports nothing itself; canSubstitute turns the verdict into messages.
GlobalWorldModel::SubstitutionVerdict GlobalWorldModel::substitutionVerdict(
    const int unum, const int type) const
{
    const PlayerParam & PP = M_context->playerParam();
    if (!isValidUnum(unum)) {
        return NO_SUCH_PLAYER;
    }
    if (type < 0 || PP.playerTypes() <= type) {
        return NO_SUCH_TYPE;
    }
    // At cycle 0 or earlier the limit is not applied, matching setPlayerType, which does not count
    // changes made then.
    if (M_time.cycle() > 0 && ourSubstituteCount() >= PP.subsMax()) {
        return NO_SUBS_LEFT;
    }
    // Confirmation is required because an unconfirmed id may be just the default filled in at
    // construction, and asking for that type must still be possible.
    if (playerTypeConfirmed(ourSide(), unum) && ourPlayerTypeId(unum) == type) {
        return ALREADY_HELD;
    }
    // An unlimited default type is never put in the list by setPlayerParam, so it has to be
    // answered before the search, which would call it used up.
    if (type == Hetero_Default && PP.allowMultDefaultType()) {
        return ALLOWED;
    }
    const std::vector<int> & available = M_available_player_type_id;
    return std::find(available.begin(), available.end(), type) == available.end() ? TYPE_USED_UP
                                                                                  : ALLOWED;
}

// A coach on the neutral side belongs to no team and is allowed everything, without any check of
// number or type. For a team's coach each refusal is both reported and logged.
bool GlobalWorldModel::canSubstitute(const int unum, const int type) const
{
    if (M_our_side == NEUTRAL) {
        return true;
    }

    switch (substitutionVerdict(unum, type)) {
    case NO_SUCH_PLAYER:
        M_reporter.line("global_world_model", Severity::WARNING)
            << ourTeamName() << " coach:"
            << " ***WARNING*** (GlobalWorldModel::canSubstitute)"
            << " illegal uniform number " << unum;
        dlog.addText(
            Logger::WORLD, "global_world_model: (canSubstitute) illegal uniform number %d", unum);
        return false;
    case NO_SUCH_TYPE:
        M_reporter.line("global_world_model", Severity::WARNING)
            << ourTeamName() << " coach:"
            << " ***WARNING*** (GlobalWorldModel::canSubstitute)"
            << " illegal player type id " << type;
        dlog.addText(
            Logger::WORLD, "global_world_model: (canSubstitute) illegal player type id %d", type);
        return false;
    case NO_SUBS_LEFT:
        M_reporter.line("global_world_model", Severity::ERROR) << ourTeamName() << " coach:"
                                                               << " over the substitution max.";
        dlog.addText(
            Logger::WORLD, "global_world_model: (canSubstitute) over the substitution max");
        return false;
    case TYPE_USED_UP:
        reportTypeUsedUp(type);
        return false;
    case ALREADY_HELD:
        M_reporter.line("global_world_model", Severity::ERROR)
            << ourTeamName() << " coach:"
            << " player " << unum << " holds type " << type << " already.";
        dlog.addText(Logger::WORLD,
            "global_world_model: (canSubstitute) already held. unum=%d type=%d", unum, type);
        return false;
    case ALLOWED:
        break;
    }

    // The verdict does not say which rule allowed the change, so the condition of the unlimited
    // default type is repeated here to choose the log text.
    if (type == Hetero_Default && M_context->playerParam().allowMultDefaultType()) {
        dlog.addText(
            Logger::WORLD, "global_world_model: (canSubstitute) allow multiple default type");
    } else {
        dlog.addText(
            Logger::WORLD, "global_world_model: (canSubstitute) ok. unum=%d type=%d", unum, type);
    }
    return true;
}

// The verdict comes from the list of available types, while the number shown counts players
// holding the type now. They can differ: a type closed by markPlayerTypeUsedUp may be reported
// with a count of 0.
void GlobalWorldModel::reportTypeUsedUp(const int type) const
{
    const std::vector<int> & used_count = ourPlayerTypeUsedCount();
    // The counts may cover fewer types than the parameters name until a recount has run, as with
    // the single entry made at construction, so the index is checked first.
    if (static_cast<std::size_t>(type) >= used_count.size()) {
        M_reporter.line("global_world_model", Severity::ERROR)
            << ourTeamName() << " coach: "
            << " used_count range over "
            << "type id " << type << " is not below the " << used_count.size() << " counted types";
        dlog.addText(Logger::WORLD,
            "global_world_model: (canSubstitute) used_count range over. type=%d", type);
        return;
    }
    const int count = used_count[static_cast<std::size_t>(type)];
    M_reporter.line("global_world_model", Severity::ERROR)
        << ourTeamName() << " coach:"
        << " over the ptMax. type=" << type << " used_count=" << count;
    dlog.addText(Logger::WORLD,
        "global_world_model: (canSubstitute) over the ptMax. type=%d used_count=%d", type, count);
}

bool GlobalWorldModel::existKickablePlayer() const
{
    const double default_area = M_context->serverParam().defaultKickableArea();
    for (const GlobalPlayerObject * p : M_players) {
        const PlayerType * type = p->playerTypePtr();
        const double area = type ? type->kickableArea() : default_area;
        // Squares are compared to avoid a root: with an area of 1.0, a distance of 0.9 gives 0.81
        // and counts, while exactly 1.0 does not.
        if (p->pos().dist2(M_ball.pos()) < area * area) {
            return true;
        }
    }
    return false;
}

const GlobalPlayerObject * GlobalWorldModel::getPlayerNearestTo(const Vector2D & point) const
{
    const GlobalPlayerObject * nearest = nullptr;
    // This start value is also a limit: a player about 447 or more away from the point is not
    // considered, and null is returned if nobody is nearer. On equal distances the earlier player
    // in M_players wins.
    double min_dist2 = 200000.0;
    for (const GlobalPlayerObject * p : M_players) {
        const double d2 = p->pos().dist2(point);
        if (d2 < min_dist2) {
            min_dist2 = d2;
            nearest = p;
        }
    }
    return nearest;
}

std::ostream & GlobalWorldModel::print(std::ostream & os) const
{
    os << "coach world " << M_time << '\n' << "Ball: " << M_ball.pos() << ' ' << M_ball.vel();
    for (const GlobalPlayerObject * p : M_players) {
        os << '\n';
        p->print(os);
    }
    os << std::endl;
    return os;
}

// ---- private ---------------------------------------------------------------------

GlobalPlayerObject & GlobalWorldModel::slotOf(const GlobalPlayerObject * record)
{
    // Turns a read-only pointer into the writable record by its position in the slot array. The
    // pointer must lead into M_player_slots, as those in M_players do; one to a sensor's record
    // would give a meaningless index.
    return M_player_slots[static_cast<std::size_t>(record - M_player_slots.data())];
}

// Covers players of the last view alone, so callers must expect null for a valid side and number
// too.
GlobalPlayerObject * GlobalWorldModel::findRecord(const SideID side, const int unum)
{
    for (const GlobalPlayerObject * p : M_players) {
        if (p->side() == side && p->unum() == unum) {
            return &slotOf(p);
        }
    }
    return nullptr;
}

// Counts afresh from the ids instead of adding and subtracting per change, so the result cannot
// drift from them. With four types, the ids 0, 0, 3 and unknown give 2 0 0 1.
void GlobalWorldModel::recountUsedCount(const SideID side)
{
    const std::array<int, MAX_PLAYER> & ids
        = (side == LEFT ? M_player_type_id_left : M_player_type_id_right);
    std::vector<int> & count
        = (side == LEFT ? M_player_type_used_count_left : M_player_type_used_count_right);

    count.assign(static_cast<std::size_t>(std::max(0, M_context->playerParam().playerTypes())), 0);
    for (const int id : ids) {
        // An id beyond the known types is left out instead of widening the vector, and a negative
        // one becomes a huge index in the conversion and fails the same test.
        if (id != Hetero_Unknown && static_cast<std::size_t>(id) < count.size()) {
            ++count[static_cast<std::size_t>(id)];
        }
    }
}

} // namespace vorsk
