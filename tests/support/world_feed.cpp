/*
 * Writes see_global messages from plain structs and drives a world model with them. A call to see
 * goes from text through M_sensor's parser into M_world, much as mode goes through M_mode, so the
 * model is fed parsed messages rather than set directly.
 */
#include <support/world_feed.h>

#include <sstream>

using vorsk::GameTime;

namespace vorsk_test {

namespace {

//! Six significant digits, trailing zeros kept: the test's numbers are exact to that.
std::string sixDigits(const double value)
{
    // showpoint keeps the zeros: 1.5 becomes 1.50000 and 0 becomes 0.00000.
    std::ostringstream os;
    os << std::showpoint << value;
    return os.str();
}

} // namespace

std::string seeGlobalText(
    const std::int64_t cycle, const ViewBall & ball, const std::vector<ViewPlayer> & players)
{
    std::ostringstream os;
    os << "(see_global " << cycle << " ((g r) 52.5 0) ((g l) -52.5 0) ((b) "
       << sixDigits(ball.pos_.x) << ' ' << sixDigits(ball.pos_.y) << ' ' << sixDigits(ball.vel_.x)
       << ' ' << sixDigits(ball.vel_.y) << ')';
    for (const ViewPlayer & p : players) {
        os << " ((p \"" << (p.side_ == vorsk::LEFT ? "Us" : "Them") << "\" " << p.unum_
           << (p.goalie_ ? " goalie" : "") << ") " << sixDigits(p.pos_.x) << ' '
           << sixDigits(p.pos_.y) << ' ' << sixDigits(p.vel_.x) << ' ' << sixDigits(p.vel_.y) << ' '
           << p.body_ << " 0";
        if (!p.flags_.empty()) {
            os << ' ' << p.flags_;
        }
        os << ')';
    }
    os << ')';
    return os.str();
}

WorldFeed::WorldFeed(
    const vorsk::AgentContext & context, const int version, const vorsk::SideID our_side)
    : M_world(context)
    , M_version(version)
{
    M_world.init(our_side, version);
    M_world.setServerParam();
    M_world.setPlayerParam();
    // These names must match the ones seeGlobalText writes, which go by side: "Us" for the left
    // whatever our_side is.
    M_world.setTeamName(vorsk::LEFT, "Us");
    M_world.setTeamName(vorsk::RIGHT, "Them");
}

void WorldFeed::mode(const std::string & mode_str, const GameTime & time)
{
    M_mode.update(mode_str, time);
    M_world.updateGameMode(M_mode, time);
}

void WorldFeed::see(
    const GameTime & time, const ViewBall & ball, const std::vector<ViewPlayer> & players)
{
    // The world model reads the sensor, so the new message must be parsed first.
    M_sensor.parse(seeGlobalText(time.cycle(), ball, players), M_version, time);
    M_world.updateAfterSeeGlobal(M_sensor, time);
}

} // namespace vorsk_test
