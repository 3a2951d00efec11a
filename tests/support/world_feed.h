// Hand-made global views and a world model fed with them, for tests of the world model
// and of what it derives (the opponents' types).
#ifndef VORSK_TESTS_SUPPORT_WORLD_FEED_H
#define VORSK_TESTS_SUPPORT_WORLD_FEED_H

#include <vorsk/coach/global_visual_sensor.h>
#include <vorsk/coach/global_world_model.h>
#include <vorsk/game_mode.h>
#include <vorsk/game_time.h>
#include <vorsk/geom/vector_2d.h>
#include <vorsk/types.h>

#include <string>
#include <vector>

namespace vorsk {
class AgentContext;
}

namespace vorsk_test {

//! One player entry of a view.
struct ViewPlayer {
    vorsk::SideID side_ = vorsk::LEFT;
    int unum_ = 1;
    vorsk::Vector2D pos_;
    vorsk::Vector2D vel_;
    double body_ = 0.0;
    std::string flags_; //!< flag words as the server writes them after the numbers, e.g. "k"
    bool goalie_ = false;
};

//! The ball entry of a view.
struct ViewBall {
    vorsk::Vector2D pos_;
    vorsk::Vector2D vel_;
};

/*!
  A see_global message of the newer grammar: the left team is "Us", the right team "Them";
  players are written in the order given.
*/
std::string seeGlobalText(
    std::int64_t cycle, const ViewBall & ball, const std::vector<ViewPlayer> & players);

/*!
  A world model of a coach on the left side ("Us") reading the parameters of a context,
  which must outlive the feed, fed through a real visual sensor.
*/
class WorldFeed {
private:
    vorsk::GlobalVisualSensor M_sensor;
    vorsk::GlobalWorldModel M_world;
    vorsk::GameMode M_mode;
    int M_version;

public:
    explicit WorldFeed(const vorsk::AgentContext & context, int version = 14,
        vorsk::SideID our_side = vorsk::LEFT);

    vorsk::GlobalWorldModel & world() { return M_world; }

    //! A referee play-mode announcement.
    void mode(const std::string & mode_str, const vorsk::GameTime & time);
    //! A global view received at time.
    void see(const vorsk::GameTime & time, const ViewBall & ball,
        const std::vector<ViewPlayer> & players);
};

} // namespace vorsk_test

#endif
