#include "match_replay.h"

#include "log_text.h"

#include <vorsk/coach/coach_agent.h>
#include <vorsk/coach/coach_config.h>
#include <vorsk/coach/coach_log_files.h>
#include <vorsk/coach/global_visual_sensor.h>
#include <vorsk/coach/player_type_analyzer.h>
#include <vorsk/common/agent_context.h>
#include <vorsk/common/audio_memory.h>
#include <vorsk/common/command_sink.h>
#include <vorsk/common/offline_log_reader.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/say_message_parser.h>
#include <vorsk/common/server_param.h>
#include <vorsk/reporter.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace vorsk_report {

namespace {

//! The server cuts team names to 15 characters; a longer name is no server's.
constexpr std::size_t TEAM_NAME_MAX = 64;
//! The name the replay registers under when the log's own cannot be used.
const char * const NEUTRAL_TEAM = "unnamed";
//! The longest referee word and server reply kept for the page.
constexpr std::size_t WORD_MAX = 64;
constexpr std::size_t REPLY_MAX = 160;

//! Far beyond the field and any rate, but within a float; a hostile view may hold any number.
constexpr double FLOAT_BOUND = 1e6;

float toFloat(const double value)
{
    return std::isnan(value) ? 0.0f
                             : static_cast<float>(std::clamp(value, -FLOAT_BOUND, FLOAT_BOUND));
}

bool startsWith(const std::string_view text, const std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

//! A step of the type analysis as it reported it, waiting for the time of its view.
struct PendingEvent {
    int unum_ = 0;
    TypeEvent::Kind kind_ = TypeEvent::NAMED;
    int type_ = -1;
};

/*!
  Drops every line the library reports while it lives (a replay is not the place for them),
  but notes the type analysis's steps when given somewhere to put them.
*/
class Silence : public vorsk::Reporter {
private:
    vorsk::Reporter * const M_before;
    std::vector<PendingEvent> * const M_events;

public:
    explicit Silence(std::vector<PendingEvent> * events = nullptr)
        : M_before(vorsk::setProcessReporter(this))
        , M_events(events)
    {
    }
    ~Silence() { vorsk::setProcessReporter(M_before); }
    Silence(const Silence &) = delete;
    Silence & operator=(const Silence &) = delete;

    void report(const vorsk::Report & r) override
    {
        if (M_events && r.severity_ == vorsk::Severity::INFO
            && std::strcmp(r.unit_, "player_type_analyzer") == 0) {
            take(r.line_);
        }
    }

private:
    //! "... Coach: determined opponent N type = T", "... no player type for opponent N.
    //! restart analysis.", "... opponent N moves unlike type T. restart analysis."
    void take(const std::string_view line)
    {
        const std::size_t at = line.find("Coach: ");
        if (at == std::string_view::npos) {
            return;
        }
        char text[96];
        const std::string_view said = line.substr(at + 7, sizeof(text) - 1);
        std::memcpy(text, said.data(), said.size());
        text[said.size()] = '\0';
        PendingEvent e;
        if (std::sscanf(text, "determined opponent %d type = %d", &e.unum_, &e.type_) == 2) {
            e.kind_ = TypeEvent::NAMED;
        } else if (std::sscanf(text, "opponent %d moves unlike type %d", &e.unum_, &e.type_) == 2) {
            e.kind_ = TypeEvent::WITHDRAWN;
        } else if (std::sscanf(text, "no player type for opponent %d", &e.unum_) == 1) {
            e.kind_ = TypeEvent::RESTARTED;
            e.type_ = -1;
        } else {
            return;
        }
        if (e.unum_ >= 1 && e.unum_ <= TEAM_SIZE) {
            M_events->push_back(e);
        }
    }
};

//! The whitespace-separated values of a parameter message in the old positional form.
std::size_t positionalValues(std::string_view line)
{
    const std::size_t open = line.find(' ');
    const std::size_t close = line.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return 0;
    }
    line = line.substr(open, close - open);
    std::size_t n = 0;
    bool in_value = false;
    for (const char c : line) {
        const bool space = (c == ' ' || c == '\t');
        n += (!space && !in_value) ? 1 : 0;
        in_value = !space;
    }
    return n;
}

//! A fact and where a message tells it: its name, or its place in the positional form.
struct FactSource {
    unsigned fact_;
    const char * name_;
    std::size_t position_; //!< 1-based; 0 when the positional form has no such value
};

/*!
  The facts a parameter message tells a coach of that protocol version: from 8 on the
  named form, before it the positional one, of which only the values up to where it ends
  count and which never held some parameters. A message of the other form is not read.
*/
unsigned factsIn(
    const std::string_view line, const std::vector<FactSource> & sources, const double version)
{
    const std::size_t word_end = line.find(' ');
    const std::size_t first = line.find_first_not_of(' ', word_end);
    const bool named = first != std::string_view::npos && line[first] == '(';
    if (named != (version >= 8.0)) {
        return 0;
    }
    const std::size_t values = named ? 0 : positionalValues(line);
    unsigned known = 0;
    for (const FactSource & f : sources) {
        const bool told = named
            ? line.find("(" + std::string(f.name_) + " ") != std::string_view::npos
            : (f.position_ > 0 && values >= f.position_);
        known |= told ? f.fact_ : 0u;
    }
    return known;
}

const std::vector<FactSource> & serverFacts()
{
    using P = ParamReceipt;
    static const std::vector<FactSource> SOURCES = { { P::HALF_TIME, "half_time", 70 },
        { P::NORMAL_HALVES, "nr_normal_halfs", 0 }, { P::SYNCH_MODE, "synch_mode", 0 },
        { P::SLOW_DOWN, "slow_down_factor", 81 }, { P::FREEFORM_COUNT, "say_coach_cnt_max", 61 },
        { P::FREEFORM_SIZE, "say_coach_msg_size", 62 },
        { P::FREEFORM_PERIODS, "freeform_wait_period", 0 }, { P::BALL_DECAY, "ball_decay", 28 } };
    return SOURCES;
}

const std::vector<FactSource> & playerFacts()
{
    using P = ParamReceipt;
    static const std::vector<FactSource> SOURCES
        = { { P::PLAYER_TYPES, "player_types", 1 }, { P::SUBS_MAX, "subs_max", 2 },
              { P::PT_MAX, "pt_max", 3 }, { P::MULT_DEFAULT, "allow_mult_default_type", 0 } };
    return SOURCES;
}

//! The id of a player_type message, "(player_type (id N) ..." or "(player_type N ..."; -1 if none.
int typeIdOf(const std::string_view line)
{
    char text[48];
    const std::string_view head = line.substr(0, sizeof(text) - 1);
    std::memcpy(text, head.data(), head.size());
    text[head.size()] = '\0';
    int id = -1;
    if (std::sscanf(text, "(player_type (id %d)", &id) != 1
        && std::sscanf(text, "(player_type %d", &id) != 1) {
        return -1;
    }
    return id >= 0 && id <= 9999 ? id : -1;
}

//! A coach that only listens: every say item is decoded, nothing is decided.
class ListeningCoach : public vorsk::CoachAgent {
private:
    int M_decisions = 0;

public:
    ListeningCoach()
    {
        const std::shared_ptr<vorsk::AudioMemory> memory = std::make_shared<vorsk::AudioMemory>();
        M_worldmodel.setAudioMemory(memory);
        // Every kind of item, so that the reading of a message does not stop before ours.
        for (std::shared_ptr<vorsk::SayMessageParser> & parser :
            vorsk::makeSayMessageParsers(memory, context().serverParam())) {
            addSayMessageParser(std::move(parser));
        }
    }

    int decisions() const { return M_decisions; }

protected:
    void actionImpl() override { ++M_decisions; }
};

//! Notes what the agent knows after each message it took in.
class Recorder {
private:
    const ListeningCoach & M_coach;
    MatchRecord & M_record;
    std::vector<PendingEvent> & M_events;
    vorsk::GameTime M_stamina_time { -1, 0 };
    vorsk::GameTime M_recovery_time { -1, 0 };

public:
    Recorder(const ListeningCoach & coach, MatchRecord & record, std::vector<PendingEvent> & events)
        : M_coach(coach)
        , M_record(record)
        , M_events(events)
    {
    }

    void observe(const std::string_view line)
    {
        if (startsWith(line, "(see_global ")) {
            takeHeard();
            takeView();
        } else if (startsWith(line, "(hear ")) {
            takeCall(line);
        } else if (startsWith(line, "(change_player_type ")) {
            takeSubstitution(line);
        } else if (startsWith(line, "(error ") || startsWith(line, "(warning ")) {
            takeRefusal(line);
            takeAnswer(line, false);
        } else if (startsWith(line, "(ok ")) {
            takeAnswer(line, true);
        } else if (startsWith(line, "(server_param ")) {
            M_record.facts_.receipt_.server_param_ = true;
            M_record.facts_.receipt_.known_ |= factsIn(line, serverFacts(), version());
        } else if (startsWith(line, "(player_param ")) {
            M_record.facts_.receipt_.player_param_ = true;
            M_record.facts_.receipt_.known_ |= factsIn(line, playerFacts(), version());
        } else if (startsWith(line, "(player_type ")) {
            takeTypeId(typeIdOf(line));
        }
        takeEvents();
    }

    //! The referee's last call ended the match.
    bool matchOver() const { return endedByReferee(); }

    void finish()
    {
        takeHeard();
        takeFacts();
        takeCandidates();
    }

private:
    const vorsk::GlobalWorldModel & world() const { return M_coach.world(); }
    const vorsk::AgentContext & params() const { return M_coach.context(); }
    double version() const { return M_record.protocol_.version_; }

    std::int64_t cycle() const { return std::max<std::int64_t>(world().time().cycle(), 0); }

    static std::int16_t small(const int value)
    {
        return static_cast<std::int16_t>(std::clamp(value, -1, 9999));
    }

    void takeView()
    {
        const vorsk::GameTime & t = world().seeTime();
        if (t.cycle() < 0) {
            return;
        }
        std::vector<ViewSample> & views = M_record.views_;
        if (views.empty() || views.back().cycle_ != t.cycle()
            || views.back().stopped_ != t.stopped()) {
            views.emplace_back();
        }
        ViewSample & v = views.back();
        v = ViewSample();
        v.cycle_ = t.cycle();
        v.stopped_ = t.stopped();
        v.mode_ = world().gameMode().type();
        v.mode_side_ = world().gameMode().side();
        v.ball_x_ = toFloat(world().ball().pos().x);
        v.ball_y_ = toFloat(world().ball().pos().y);
        v.ball_vx_ = toFloat(world().ball().vel().x);
        v.ball_vy_ = toFloat(world().ball().vel().y);
        placePlayers(world().teammates(), 0, v);
        placePlayers(world().opponents(), TEAM_SIZE, v);

        const vorsk::PlayerTypeAnalyzer & analyzer = world().playerTypeAnalyzer();
        for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
            v.our_types_[unum - 1] = small(world().ourPlayerTypeId(unum));
            v.their_types_[unum - 1] = small(world().theirPlayerTypeId(unum));
            v.candidates_[unum - 1] = small(analyzer.possibleTypeCount(unum));
        }
    }

    static void placePlayers(
        const vorsk::GlobalWorldModel::PlayerCont & players, const int offset, ViewSample & v)
    {
        for (const vorsk::GlobalPlayerObject * p : players) {
            if (p->unum() < 1 || p->unum() > TEAM_SIZE) {
                continue;
            }
            PlayerSpot & spot = v.players_[static_cast<std::size_t>(offset + p->unum() - 1)];
            spot.seen_ = true;
            spot.x_ = toFloat(p->pos().x);
            spot.y_ = toFloat(p->pos().y);
        }
    }

    //! What our players said about their stamina and recovery since last taken.
    void takeHeard()
    {
        const std::shared_ptr<vorsk::AudioMemory> & memory = world().audioMemory();
        if (!memory) {
            return;
        }
        std::array<HeardCondition, TEAM_SIZE> said {};
        if (memory->staminaTime() != M_stamina_time) {
            M_stamina_time = memory->staminaTime();
            for (const vorsk::AudioMemory::Stamina & s : memory->stamina()) {
                if (s.sender_ >= 1 && s.sender_ <= TEAM_SIZE) {
                    said[static_cast<std::size_t>(s.sender_ - 1)].cycle_ = M_stamina_time.cycle();
                    said[static_cast<std::size_t>(s.sender_ - 1)].stamina_ = toFloat(s.rate_);
                }
            }
        }
        if (memory->recoveryTime() != M_recovery_time) {
            M_recovery_time = memory->recoveryTime();
            const vorsk::ServerParam & sp = params().serverParam();
            for (const vorsk::AudioMemory::Recovery & r : memory->recovery()) {
                if (r.sender_ >= 1 && r.sender_ <= TEAM_SIZE) {
                    // As the world model takes it: the rate spans the range of recovery.
                    HeardCondition & h = said[static_cast<std::size_t>(r.sender_ - 1)];
                    h.cycle_ = M_recovery_time.cycle();
                    h.recovery_
                        = toFloat(sp.recoverMin() + (sp.recoverInit() - sp.recoverMin()) * r.rate_);
                }
            }
        }
        for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
            HeardCondition & h = said[static_cast<std::size_t>(unum - 1)];
            if (h.stamina_ >= 0.0f || h.recovery_ >= 0.0f) {
                h.unum_ = unum;
                h.cycle_ = std::max<std::int64_t>(h.cycle_, 0);
                M_record.heard_.push_back(h);
            }
        }
    }

    void takeCall(const std::string_view line)
    {
        const std::size_t at = line.find(" referee ");
        if (at == std::string_view::npos || at < 6 || at > 32) {
            return;
        }
        std::string_view word = line.substr(at + 9);
        word = word.substr(0, std::min({ word.find(')'), word.find(' '), WORD_MAX }));
        if (word.empty()) {
            return;
        }
        RefereeCall call;
        // The referee's cycle, which the world model does not take from the call ending the match.
        const std::string_view number = line.substr(6, at - 6);
        if (std::from_chars(number.data(), number.data() + number.size(), call.cycle_).ec
                != std::errc()
            || call.cycle_ < 0) {
            call.cycle_ = cycle();
        }
        call.word_ = std::string(word);
        call.score_left_ = world().gameMode().scoreLeft();
        call.score_right_ = world().gameMode().scoreRight();
        classify(call);
        M_record.calls_.push_back(std::move(call));
    }

    static vorsk::SideID sideOf(const char c)
    {
        return c == 'l' ? vorsk::LEFT : c == 'r' ? vorsk::RIGHT : vorsk::NEUTRAL;
    }

    //! Goals, fouls and cards stand out on the time line; the rest are play modes.
    static void classify(RefereeCall & call)
    {
        const std::string & w = call.word_;
        char side = '?';
        int unum = 0;
        if (std::sscanf(w.c_str(), "yellow_card_%c_%d", &side, &unum) == 2) {
            call.kind_ = RefereeCall::YELLOW_CARD;
        } else if (std::sscanf(w.c_str(), "red_card_%c_%d", &side, &unum) == 2) {
            call.kind_ = RefereeCall::RED_CARD;
        } else if (startsWith(w, "goal_") && !startsWith(w, "goal_kick")) {
            call.kind_ = RefereeCall::GOAL;
            side = w.size() > 5 ? w[5] : '?';
        } else if (startsWith(w, "foul_")) {
            call.kind_ = RefereeCall::FOUL;
            side = w.empty() ? '?' : w.back();
        } else {
            side = w.size() > 2 && w[w.size() - 2] == '_' ? w.back() : '?';
        }
        call.side_ = sideOf(side);
        call.unum_ = (unum >= 1 && unum <= TEAM_SIZE) ? unum : 0;
    }

    void takeSubstitution(const std::string_view line)
    {
        char text[80];
        const std::size_t n = std::min(line.size(), sizeof(text) - 1);
        std::memcpy(text, line.data(), n);
        text[n] = '\0';
        Substitution s;
        s.views_before_ = M_record.views_.size();
        s.cycle_ = cycle();
        s.stopped_ = std::max<std::int64_t>(world().time().stopped(), 0);
        const int read = std::sscanf(text, "(change_player_type %d %d", &s.unum_, &s.type_);
        if (read < 1 || s.unum_ < 1 || s.unum_ > TEAM_SIZE) {
            return;
        }
        s.ours_ = (read == 2);
        if (!s.ours_) {
            s.type_ = vorsk::Hetero_Unknown;
        }
        M_record.substitutions_.push_back(s);
    }

    //! The analysis's steps reported while the last message was taken in, at its time.
    void takeEvents()
    {
        for (const PendingEvent & p : M_events) {
            TypeEvent e;
            e.cycle_ = cycle();
            e.stopped_ = std::max<std::int64_t>(world().time().stopped(), 0);
            e.unum_ = p.unum_;
            e.kind_ = p.kind_;
            e.type_ = p.type_;
            // The step came with the view just taken in.
            e.views_before_ = M_record.views_.empty() ? 0 : M_record.views_.size() - 1;
            M_record.type_events_.push_back(e);
        }
        M_events.clear();
    }

    void takeAnswer(const std::string_view line, const bool accepted)
    {
        Answer a;
        a.cycle_ = cycle();
        a.stopped_ = std::max<std::int64_t>(world().time().stopped(), 0);
        a.accepted_ = accepted;
        a.reply_ = std::string(line.substr(0, REPLY_MAX));
        M_record.answers_.push_back(std::move(a));
    }

    void takeTypeId(const int id)
    {
        std::vector<int> & ids = M_record.facts_.receipt_.types_received_;
        const auto at = std::lower_bound(ids.begin(), ids.end(), id);
        if (id >= 0 && (at == ids.end() || *at != id)) {
            ids.insert(at, id);
        }
    }

    void takeRefusal(const std::string_view line)
    {
        Refusal r;
        r.cycle_ = cycle();
        r.reply_ = std::string(line.substr(0, REPLY_MAX));
        M_record.refusals_.push_back(std::move(r));
    }

    //! Whether the last call was one with which the referee ends the match.
    bool endedByReferee() const
    {
        if (M_record.calls_.empty()) {
            return false;
        }
        vorsk::GameMode mode;
        return mode.update(M_record.calls_.back().word_, world().time()) && mode.isGameEndMode();
    }

    void takeFacts()
    {
        const vorsk::ServerParam & sp = params().serverParam();
        const vorsk::PlayerParam & pp = params().playerParam();
        MatchFacts & f = M_record.facts_;
        f.our_side_ = world().ourSide();
        f.our_name_ = world().ourTeamName();
        f.their_name_ = world().theirTeamName();
        f.score_left_ = world().gameMode().scoreLeft();
        f.score_right_ = world().gameMode().scoreRight();
        f.last_cycle_
            = std::max(cycle(), M_record.calls_.empty() ? 0 : M_record.calls_.back().cycle_);
        f.time_over_ = endedByReferee();
        f.synchronous_ = sp.synchMode();
        f.slow_down_factor_ = sp.slowDownFactor();
        f.normal_cycles_ = sp.normalTimeCycles();
        f.half_cycles_ = sp.nrNormalHalfs() > 0 ? f.normal_cycles_ / sp.nrNormalHalfs() : 0;
        f.player_types_ = pp.playerTypes();
        f.pt_max_ = pp.ptMax();
        f.subs_max_ = pp.subsMax();
        f.allow_mult_default_type_ = pp.allowMultDefaultType();
        f.freeform_count_max_ = sp.coachSayCountMax();
        f.freeform_wait_period_ = sp.freeformWaitPeriod();
        f.freeform_send_period_ = sp.freeformSendPeriod();
        f.freeform_msg_size_ = sp.coachSayMsgSize();
        f.decisions_ = M_coach.decisions();
        f.ball_decay_ = sp.ballDecay();
        f.real_speed_max_.assign(
            static_cast<std::size_t>(std::clamp(f.player_types_, 0, 1000)), 0.0);
        for (const auto & entry : params().playerTypes().playerTypeMap()) {
            if (entry.first >= 0
                && static_cast<std::size_t>(entry.first) < f.real_speed_max_.size()) {
                f.real_speed_max_[static_cast<std::size_t>(entry.first)]
                    = entry.second.realSpeedMax();
            }
        }
    }

    //! The types each opponent not named at the end could still have.
    void takeCandidates()
    {
        const vorsk::PlayerTypeAnalyzer & analyzer = world().playerTypeAnalyzer();
        const int types = std::clamp(params().playerParam().playerTypes(), 0, 1000);
        for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
            std::vector<int> & left
                = M_record.final_candidates_[static_cast<std::size_t>(unum - 1)];
            left.clear();
            if (analyzer.playerTypeId(unum) != vorsk::Hetero_Unknown) {
                continue;
            }
            for (int id = 0; id < types; ++id) {
                if (!analyzer.isRuledOut(unum, id)) {
                    left.push_back(id);
                }
            }
        }
    }
};

/*!
  The settings of a coach replaying the match: the team, the protocol version and the
  analysis. A coach replaying a log plays at the version the match's first line records,
  when it names one it speaks.
*/
vorsk::CoachConfig replaySettings(const ReplayFile & file, const bool precise)
{
    vorsk::CoachConfig config;
    config.setOfflineClientMode(true);
    config.setTeamName(file.team());
    config.setVersion(file.protocol().version_);
    double recorded = 0.0;
    if (vorsk::CoachLogFiles::recordedVersionIn(file.text(), &recorded) && 1.0 <= recorded
        && recorded < 15.0) {
        config.setVersion(recorded);
    }
    config.setPreciseTypeAnalysis(precise);
    return config;
}

} // namespace

std::string ourTeamNameIn(const LogText & log, const MatchSlice * match)
{
    const std::vector<MatchSlice> all = match ? std::vector<MatchSlice>() : matchesIn(log);
    if (!match && all.empty()) {
        return std::string();
    }
    const MatchSlice & m = match ? *match : all.front();
    vorsk::SideID side = vorsk::NEUTRAL;
    for (std::size_t i = m.first_; i < m.end_; ++i) {
        const std::string_view line = log.lines()[i];
        if (startsWith(line, "(init l ")) {
            side = vorsk::LEFT;
        } else if (startsWith(line, "(init r ")) {
            side = vorsk::RIGHT;
        } else if (startsWith(line, "(see_global ")) {
            Silence quiet;
            vorsk::GlobalVisualSensor sensor;
            sensor.parse(line, static_cast<int>(m.protocol_.version_), vorsk::GameTime(0, 0));
            const std::string & name
                = (side == vorsk::LEFT ? sensor.teamNameLeft() : sensor.teamNameRight());
            if (!name.empty()) {
                return name;
            }
        }
    }
    return std::string();
}

bool ReplayFile::usableTeamName(const std::string & name)
{
    if (name.empty() || name.size() > TEAM_NAME_MAX || name.front() == '-') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](const char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-';
    });
}

ReplayFile::ReplayFile(
    const LogText & log, const std::string & team, std::string * error, const MatchSlice * match)
    : M_team(usableTeamName(team) ? team : NEUTRAL_TEAM)
    , M_team_usable(usableTeamName(team))
{
    (void)error;
    const std::vector<MatchSlice> all = match ? std::vector<MatchSlice>() : matchesIn(log);
    MatchSlice slice;
    if (match) {
        slice = *match;
    } else if (!all.empty()) {
        slice = all.front();
    }
    M_lines = slice.lines();
    M_protocol = slice.protocol_;
    M_text = slice.text(log);
}

bool replayLog(
    const ReplayFile & file, const bool precise, MatchRecord * record, std::string * error)
{
    *record = MatchRecord();
    record->precise_ = precise;
    record->protocol_ = file.protocol();
    std::vector<PendingEvent> events;
    Silence quiet(&events);
    // Commands go nowhere, as in any replay: the coach decides as it did live.
    vorsk::NullCommandSink nowhere;
    const std::unique_ptr<ListeningCoach> coach = std::make_unique<ListeningCoach>();
    coach->setCommandSink(&nowhere);
    if (!coach->configure(replaySettings(file, precise))) {
        *error = "the coach agent could not start the replay";
        return false;
    }
    vorsk::OfflineLogReader log(file.text());
    Recorder recorder(*coach, *record, events);
    // The match ends at time over: what the record holds after it (the rest of the coach's
    // last drain, its last decision) is no part of the match the page shows.
    for (std::size_t i = 0; i < file.lines() && coach->running() && !recorder.matchOver(); ++i) {
        if (log.recvMessage() > 0) {
            coach->receive(log.message());
        }
        // A recorded "(think)" is where the live coach decided.
        if (coach->decisionAsked()) {
            coach->decide();
        }
        recorder.observe(log.message());
    }
    recorder.finish();
    return true;
}

} // namespace vorsk_report
