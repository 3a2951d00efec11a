/*
 * Holds what the coach knows about one player and turns successive observations into running
 * counters. A fresh record marks a visible state with 1 through setArm, setTackle or setCharged,
 * and update() on the lasting record reads that mark as "seen again" and advances its own count.
 * The type id and its record are set together by setPlayerType, apart from observations.
 */
#include <vorsk/coach/global_object.h>

#include <vorsk/common/agent_context.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/server_param.h>

namespace vorsk {

GlobalPlayerObject::GlobalPlayerObject()
    : GlobalMovingObject(Vector2D::INVALIDATED)
    , M_side(NEUTRAL)
    , M_unum(-1)
    , M_goalie(false)
    , M_type(Hetero_Unknown)
    , M_player_type(nullptr)
    , M_body(0.0)
    , M_face(0.0)
    , M_recovery(ServerParam::DEFAULT_RECOVER_INIT)
    , M_pointto_cycle(0)
    , M_pointto_angle(0.0)
    , M_kicked(false)
    , M_tackle_cycle(0)
    , M_charged_cycle(0)
    , M_card(NO_CARD)
{
}

void GlobalPlayerObject::setTeam(const SideID side, const int unum, const bool goalie)
{
    M_side = side;
    M_unum = unum;
    M_goalie = goalie;
    // Just the id is fixed here; M_player_type keeps its old value until setPlayerType looks the
    // record up.
    if (goalie) {
        M_type = Hetero_Default;
    }
}

void GlobalPlayerObject::setAngle(const double body, const double neck)
{
    M_body = body;
    M_face = body + neck;
}

void GlobalPlayerObject::setArm(const double dir)
{
    M_pointto_cycle = 1;
    M_pointto_angle = dir;
}

void GlobalPlayerObject::setPlayerType(const int id, const PlayerTypeSet & types)
{
    M_type = id;
    M_player_type = types.get(id);
}

void GlobalPlayerObject::setPlayerType(const int id)
{
    setPlayerType(id, AgentContext::process().playerTypes());
}

void GlobalPlayerObject::update(const GlobalPlayerObject & o)
{
    M_side = o.M_side;
    M_unum = o.M_unum;
    M_goalie = o.M_goalie;

    GlobalMovingObject::operator=(o);
    M_body = o.M_body;
    M_face = o.M_face;

    // The observation's counter serves as a yes or no, while the length comes from this record:
    // with 3 here and 1 observed the result is 4, and with 0 observed it falls to 0. The last
    // angle stays behind when pointing ends, so isPointing() must be asked first.
    if (o.M_pointto_cycle > 0) {
        ++M_pointto_cycle;
        M_pointto_angle = o.M_pointto_angle;
    } else {
        M_pointto_cycle = 0;
    }

    M_kicked = o.M_kicked;

    M_tackle_cycle = (o.M_tackle_cycle > 0 ? M_tackle_cycle + 1 : 0);
    M_charged_cycle = (o.M_charged_cycle > 0 ? M_charged_cycle + 1 : 0);
}

std::ostream & GlobalPlayerObject::print(std::ostream & os) const
{
    os << "Player (" << (M_side == LEFT ? "l " : "r ") << M_unum << (M_goalie ? " g) " : ") ")
       << pos() << ' ' << vel() << ' ' << M_body << ' ' << M_face;
    if (isPointing()) {
        os << " arm:cycle=" << M_pointto_cycle << "dir=" << M_pointto_angle;
    }
    if (M_kicked) {
        os << " kicked";
    }
    if (M_tackle_cycle > 0) {
        os << " tackle=" << M_tackle_cycle;
    }
    return os;
}

} // namespace vorsk
