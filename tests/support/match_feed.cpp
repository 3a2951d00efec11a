/*
 * Generates the message stream of a match: each next() call maps the step number to a phase of the
 * match, advances the simulator if the clock runs, and appends referee, view and say messages to
 * the caller's vector. M_play_mode ties the steps together: announce() sets it, play() reads from
 * it whether the ball is in play and who takes a set play, and referee() changes it after looking
 * at the simulated ball. M_out is set only while next() runs, so the private helpers that append
 * messages depend on being called from there.
 */
#include <support/match_feed.h>

#include <support/fixture_lines.h>

#include <vorsk/common/audio_codec.h>
#include <vorsk/types.h>

#include <algorithm>
#include <iterator>

using vorsk::LEFT;
using vorsk::MAX_PLAYER;
using vorsk::RIGHT;
using vorsk::SideID;
using vorsk::Vector2D;

namespace vorsk_test {

namespace {

constexpr int TIRED_UNUMS[] = { 2, 7, 9 };

bool isTired(const int unum)
{
    return std::find(std::begin(TIRED_UNUMS), std::end(TIRED_UNUMS), unum) != std::end(TIRED_UNUMS);
}

std::string sender(const char * team, const int unum)
{
    return "(p \"" + std::string(team) + "\" " + std::to_string(unum)
        + (unum == 1 ? " goalie)" : ")");
}

} // namespace

// types must not be empty, as its size is the divisor below. With 18 types the left side gets 5,
// 10, 15, 2 and so on; 5 and 7 share no factor with 18, so no type repeats within a side. The
// referee's generator has a seed of its own, apart from the simulator's.
MatchFeed::MatchFeed(const std::vector<vorsk::PlayerType> & types, const std::uint64_t seed,
    const int half_time, const std::int64_t tired_from_cycle)
    : M_sim(types, seed)
    , M_rand(seed ^ 0xfeedU)
    , M_half_time(half_time)
    , M_tired_from_cycle(tired_from_cycle)
{
    M_sim.setTeamNames(OUR_TEAM, THEIR_TEAM);
    const int n = static_cast<int>(types.size());
    for (int unum = 1; unum <= MAX_PLAYER; ++unum) {
        M_sim.setType(LEFT, unum, (unum * 5) % n);
        M_sim.setType(RIGHT, unum, (unum * 7 + 3) % n);
    }
    M_sim.placeForKickOff();
}

std::vector<std::string> MatchFeed::setup() const
{
    std::vector<std::string> lines = realServerLines("init-and-params.txt");
    const std::string captured = "(half_time 10)";
    // Only a line holding exactly this text is changed; any other passes through as captured.
    for (std::string & line : lines) {
        const std::string::size_type at = line.find(captured);
        if (at != std::string::npos) {
            line.replace(at, captured.size(), "(half_time " + std::to_string(M_half_time) + ")");
        }
    }
    return lines;
}

std::int64_t MatchFeed::steps() const
{
    return BEFORE_KICK_OFF_STEPS + 2 * halfCycles() + HALF_TIME_BREAK_STEPS;
}

// With half_time 300, steps 0 to 11 show cycle 0, steps 12 to 3011 play cycles 1 to 3000, steps
// 3012 to 3021 repeat cycle 3000, and steps 3022 to 6021 play cycles 3001 to 6000.
bool MatchFeed::next(std::vector<std::string> & messages)
{
    messages.clear();
    if (M_step >= steps()) {
        return false;
    }
    M_out = &messages;
    const std::int64_t s = M_step++;
    const std::int64_t first_half = BEFORE_KICK_OFF_STEPS;
    const std::int64_t break_begins = first_half + halfCycles();
    const std::int64_t second_half = break_begins + HALF_TIME_BREAK_STEPS;
    if (s < first_half) {
        if (s == first_half - 1) {
            // The other coach's changes before kick-off: types the analysis must find.
            for (int unum = 1; unum <= MAX_PLAYER; ++unum) {
                messages.push_back("(change_player_type " + std::to_string(unum) + ")");
            }
        }
        see(0);
        hear(0);
    } else if (s < break_begins) {
        if (s == first_half) {
            announce(0, "kick_off_l");
        }
        play(s - first_half + 1);
    } else if (s < second_half) {
        if (s == break_begins) {
            // As the server does: the clock stands still until the second kick-off.
            announce(halfCycles(), "half_time");
            announce(halfCycles(), "before_kick_off");
        }
        see(halfCycles());
        hear(halfCycles());
    } else {
        if (s == second_half) {
            M_sim.placeForKickOff();
            announce(halfCycles(), "kick_off_r");
        }
        play(halfCycles() + (s - second_half) + 1);
    }
    messages.emplace_back("(think)");
    M_out = nullptr;
    return true;
}

void MatchFeed::announce(const std::int64_t cycle, const char * mode)
{
    M_play_mode = mode;
    M_out->push_back("(hear " + std::to_string(cycle) + " referee " + M_play_mode + ")");
}

// The mode is read before the simulator moves, so an announcement by referee() takes effect in the
// next cycle's step. A kick-off counts as open play. The side comes from the mode's last letter,
// as in "kick_in_r"; for "play_on" it falls to LEFT, which the simulator ignores in open play.
void MatchFeed::play(const std::int64_t cycle)
{
    const bool playing = M_play_mode == "play_on" || M_play_mode.compare(0, 8, "kick_off") == 0;
    const SideID setplay_side = M_play_mode.back() == 'r' ? RIGHT : LEFT;
    M_sim.step(
        playing ? MatchSimulator::Play::PLAY_ON : MatchSimulator::Play::SET_PLAY, setplay_side);
    referee(cycle, playing);
    see(cycle);
    hear(cycle);
}

void MatchFeed::referee(const std::int64_t cycle, const bool was_playing)
{
    // A set play lasts until a player touches the ball, however many cycles that takes.
    if (!was_playing) {
        if (M_sim.ballTouched()) {
            announce(cycle, "play_on");
        }
        return;
    }
    // A copy, because placeBall() resets the ball before it reads its argument.
    const Vector2D ball = M_sim.ball().pos_;
    // The side line is tested first, so a ball beyond both lines gives a kick-in. Past the goal
    // line there is only a goal kick for that end's side; goals and corners are not awarded.
    if (ball.absY() > 34.0) {
        M_sim.placeBall(
            Vector2D(std::max(-52.0, std::min(52.0, ball.x)), ball.y > 0 ? 34.0 : -34.0));
        announce(cycle, M_rand.chance(0.5) ? "kick_in_l" : "kick_in_r");
    } else if (ball.absX() > 52.5) {
        const bool left = ball.x < 0.0;
        M_sim.placeBall(Vector2D(left ? -47.0 : 47.0, ball.y > 0 ? 9.16 : -9.16));
        announce(cycle, left ? "goal_kick_l" : "goal_kick_r");
    } else if (M_rand.chance(0.003)) {
        M_sim.placeBall(ball);
        announce(cycle, M_rand.chance(0.5) ? "free_kick_l" : "free_kick_r");
    } else if (M_play_mode != "play_on") {
        announce(cycle, "play_on"); // after the kick-off
    }
}

void MatchFeed::see(const std::int64_t cycle)
{
    M_sim.render(cycle, VERSION, M_view);
    M_out->push_back(M_view);
}

void MatchFeed::hear(const std::int64_t cycle)
{
    const vorsk::AudioCodec & codec = vorsk::AudioCodec::i();
    M_ball_item = "b";
    codec.encodePosVelToStr5(M_sim.ball().pos_, M_sim.ball().vel_, M_ball_item);
    const std::string head = "(hear " + std::to_string(cycle) + " ";
    // The ball goes to players whose number plus the cycle divides by 3: at cycle 1 these are 2,
    // 5, 8 and 11. Stamina rises with the number, from 0.54 for player 1 to 0.94 for player 11.
    // The chatting opponent rotates: player 1 at cycle 0, player 11 at cycle 10, then player 1
    // again.
    for (int unum = 1; unum <= MAX_PLAYER; ++unum) {
        const bool tired = cycle >= M_tired_from_cycle && isTired(unum);
        std::string said = { 'r', codec.encodePercentageToChar(tired ? 0.0 : 1.0), 's',
            codec.encodePercentageToChar(0.5 + 0.04 * unum) };
        if ((cycle + unum) % 3 == 0) {
            said += M_ball_item;
        }
        M_out->push_back(head + sender(OUR_TEAM, unum) + " \"" + said + "\")");
        M_out->push_back(head + sender(THEIR_TEAM, unum)
            + (unum == cycle % MAX_PLAYER + 1 ? " \"(go) left, now\")" : " \"s_\")"));
    }
}

} // namespace vorsk_test
