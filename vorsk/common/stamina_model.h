// The server's stamina rules for one player of a given player type.
#ifndef VORSK_COMMON_STAMINA_MODEL_H
#define VORSK_COMMON_STAMINA_MODEL_H

#include <vorsk/game_time.h>

namespace vorsk {

class PlayerType;
class ServerParam;

/*!
  Stamina, effort, recovery and remaining stamina capacity of one player, and how they
  change by a cycle of rest or of dashing. The player type supplies the effort bounds,
  the stamina increment and the extra stamina; everything else comes from the server
  parameters the type was built with (PlayerType::serverParam()).
*/
class StaminaModel {
private:
    double M_stamina;
    double M_effort;
    double M_recovery;
    double M_capacity; //!< stamina left to regain this half; negative: no such limit

public:
    StaminaModel();

    double stamina() const { return M_stamina; }
    double effort() const { return M_effort; }
    double recovery() const { return M_recovery; }
    double capacity() const { return M_capacity; }

    //! True when the capacity rule is in force and nothing is left to regain.
    bool capacityIsEmpty() const { return 0.0 <= M_capacity && M_capacity <= 1.0e-5; }

    //! A fresh player of this type at the start of a half.
    void init(const PlayerType & type);

    void simulateWait(const PlayerType & type);
    void simulateDash(const PlayerType & type, const double dash_power);
    void simulateWaits(const PlayerType & type, const int n_wait);
    void simulateDashes(const PlayerType & type, const int n_dash, const double dash_power);
    //! n_wait cycles of rest, then n_dash cycles of dashing with dash_power.
    void simulate(
        const PlayerType & type, const int n_wait, const int n_dash, const double dash_power);

    void updateByFullstate(
        const double stamina, const double effort, const double recovery, const double capacity);
    /*!
      Takes the values a player senses. Recovery is not sensed, but the server resets it
      at the first cycle of every normal half (as server_param tells), so it is reset here too.
    */
    void updateBySenseBody(const double stamina, const double effort, const double capacity,
        const GameTime & current, const ServerParam & server_param);
    //! The same by the server parameters of AgentContext::process() (see ServerParam::i()).
    void updateBySenseBody(
        const double stamina, const double effort, const double capacity, const GameTime & current);

    //! The largest power up to dash_power that keeps stamina above the safety threshold.
    double getSafetyDashPower(const PlayerType & type, const double dash_power) const;
};

} // namespace vorsk

#endif
