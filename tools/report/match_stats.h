// The numbers the report shows, worked out from a replay's records.
#ifndef VORSK_REPORT_MATCH_STATS_H
#define VORSK_REPORT_MATCH_STATS_H

#include "match_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorsk_report {

//! The cycle after c; a hostile log's last possible cycle has none and stays.
inline std::int64_t nextCycle(const std::int64_t c)
{
    return c < INT64_MAX ? c + 1 : c;
}

//! A play mode in words: "play on", "kick-in", ...
const char * modeName(vorsk::GameMode::Type t);

/*!
  The half a cycle belongs to (0 the first of normal time; extra time follows): a half
  spans half_cycles cycles, cycle 0 belongs to the first, and 0 or less puts everything in
  one.
*/
int halfOf(std::int64_t cycle, std::int64_t half_cycles);

/*!
  Whether the type analysis took the step from prev to cur as evidence: consecutive
  cycles, one play mode over both, and a mode in which players move by their own means
  (play on, kick-in, free kick, corner kick, goal kick).
*/
bool isAnalysedStep(const ViewSample & prev, const ViewSample & cur);

//! Moves longer than this in one cycle are the referee placing a player, not running.
constexpr double PLACED_MOVE = 3.0;

//! How far and how fast one player ran during play on.
struct RunningFigures {
    double distance_ = 0.0; //!< metres
    double top_speed_ = 0.0; //!< metres per cycle
    int top_speed_type_ = -1; //!< the player's type when he reached it (-1 unknown)
    int steps_ = 0; //!< cycles counted
};

/*!
  Per player (ours 0..10, theirs 11..21), the distance and top speed over every pair of
  consecutive play-on views in which he was seen, leaving out placements by the referee.
*/
std::array<RunningFigures, ALL_PLAYERS> runningFigures(const std::vector<ViewSample> & views);

//! The ball's whereabouts are counted in cells of this grid over the field.
constexpr int HEAT_COLS = 21;
constexpr int HEAT_ROWS = 13;
constexpr double FIELD_HALF_LENGTH = 52.5;
constexpr double FIELD_HALF_WIDTH = 34.0;

//! Where the ball and the players were during play on in one half.
struct HalfPicture {
    int half_ = 0; //!< 0 for the first half of normal time; extra time follows
    std::int64_t first_cycle_ = 0;
    std::int64_t last_cycle_ = 0;
    int views_ = 0; //!< play-on views counted
    std::array<double, ALL_PLAYERS> mean_x_ {};
    std::array<double, ALL_PLAYERS> mean_y_ {};
    std::array<int, ALL_PLAYERS> seen_ {}; //!< views in which each player was seen
    std::array<int, HEAT_COLS * HEAT_ROWS> ball_cells_ {}; //!< row-major, row 0 at y = -34
};

//! The cell of the heat grid a point falls in; points off the field count at its edge.
int heatCell(double x, double y);

/*!
  One picture per half that has play-on views, in order. A half spans half_cycles cycles
  (cycle 0 belongs to the first); 0 or less puts everything in one.
*/
std::vector<HalfPicture> halfPictures(
    const std::vector<ViewSample> & views, std::int64_t half_cycles);

//! One search of the type analysis for one substituted opponent.
struct CandidateRun {
    int unum_ = 0;
    std::int64_t start_cycle_ = 0; //!< when the substitution was announced
    std::vector<int> counts_; //!< types left after each analysed cycle, up to the naming
    int named_type_ = -1; //!< -1 if never named
    std::int64_t named_cycle_ = -1;
};

/*!
  A run for every opponent substitution the server announced, from that announcement to
  the naming, the next substitution of the same player or the end of the record.
*/
std::vector<CandidateRun> candidateRuns(const MatchRecord & record);

//! The latest run for that opponent, or null if he was never substituted.
const CandidateRun * lastRunOf(const std::vector<CandidateRun> & runs, int unum);

//! A span of cycles [from_, to_) with one value (a play mode, a type).
struct Span {
    std::int64_t from_ = 0;
    std::int64_t to_ = 0;
    int value_ = 0;
    int side_ = 0;
};

//! The play modes over the match; value_ is the GameMode kind, side_ its side.
std::vector<Span> modeSpans(const std::vector<ViewSample> & views);

//! Our player's confirmed type over the match (value_ the type id, -1 unknown).
std::vector<Span> ourTypeSpans(const std::vector<ViewSample> & views, int unum);

struct Point {
    double x_ = 0.0;
    double y_ = 0.0;
};

/*!
  What our player said of his stamina (or recovery) over the match, as (cycle, value)
  points; with more than max_points points, the means of as many equal stretches of cycles.
*/
std::vector<Point> heardSeries(
    const std::vector<HeardCondition> & heard, int unum, bool stamina, std::size_t max_points);

} // namespace vorsk_report

#endif
