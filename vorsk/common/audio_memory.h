// What teammates said, decoded, kept per kind for the latest cycle it was heard in.
#ifndef VORSK_COMMON_AUDIO_MEMORY_H
#define VORSK_COMMON_AUDIO_MEMORY_H

#include <vorsk/game_time.h>
#include <vorsk/geom/angle_deg.h>
#include <vorsk/geom/vector_2d.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vorsk {

/*!
  The store of heard information. For each kind it keeps the items heard at one game time,
  the latest at which that kind was heard: a store at a new time replaces the kind's list,
  a store at the same time adds to it. The say-item parsers write here; the world model
  reads (e.g. the heard recovery rates of the current cycle).

  The setters are virtual so that a team can keep more than this memory does. They copy
  what they are given and check nothing: the parsers have checked it. The lists returned
  live as long as the memory; their elements may move at the next store of their kind.
  Not thread-safe.
*/
class AudioMemory {
public:
    struct Ball {
        int sender_;
        Vector2D pos_;
        Vector2D vel_;
        Ball(const int sender, const Vector2D & pos, const Vector2D & vel)
            : sender_(sender)
            , pos_(pos)
            , vel_(vel)
        {
        }
    };

    struct Pass {
        int sender_;
        int receiver_;
        Vector2D receive_pos_;
        Pass(const int sender, const int receiver, const Vector2D & receive_pos)
            : sender_(sender)
            , receiver_(receiver)
            , receive_pos_(receive_pos)
        {
        }
    };

    //! The teammate (1..11) who will reach the ball first, in how many cycles.
    struct OurIntercept {
        int sender_;
        int interceptor_;
        int cycle_;
        OurIntercept(const int sender, const int interceptor, const int cycle)
            : sender_(sender)
            , interceptor_(interceptor)
            , cycle_(cycle)
        {
        }
    };

    //! The opponent (1..11) who will reach the ball first, in how many cycles.
    struct OppIntercept {
        int sender_;
        int interceptor_;
        int cycle_;
        OppIntercept(const int sender, const int interceptor, const int cycle)
            : sender_(sender)
            , interceptor_(interceptor)
            , cycle_(cycle)
        {
        }
    };

    //! The opponents' goalie.
    struct Goalie {
        int sender_;
        Vector2D pos_;
        AngleDeg body_;
        Goalie(const int sender, const Vector2D & pos, const AngleDeg & body)
            : sender_(sender)
            , pos_(pos)
            , body_(body)
        {
        }
    };

    //! A player: 1..11 teammates, 12..22 opponents. Body -360 and stamina -1 when not heard.
    struct Player {
        int sender_;
        int unum_;
        Vector2D pos_;
        double body_;
        double stamina_;
        Player(const int sender, const int unum, const Vector2D & pos, const double body,
            const double stamina)
            : sender_(sender)
            , unum_(unum)
            , pos_(pos)
            , body_(body)
            , stamina_(stamina)
        {
        }
    };

    struct OffsideLine {
        int sender_;
        double x_;
        OffsideLine(const int sender, const double x)
            : sender_(sender)
            , x_(x)
        {
        }
    };

    struct DefenseLine {
        int sender_;
        double x_;
        DefenseLine(const int sender, const double x)
            : sender_(sender)
            , x_(x)
        {
        }
    };

    struct WaitRequest {
        int sender_;
        explicit WaitRequest(const int sender)
            : sender_(sender)
        {
        }
    };

    struct PassRequest {
        int sender_;
        Vector2D pos_;
        PassRequest(const int sender, const Vector2D & pos)
            : sender_(sender)
            , pos_(pos)
        {
        }
    };

    struct RunRequest {
        int sender_;
        int runner_;
        Vector2D pos_;
        RunRequest(const int sender, const int runner, const Vector2D & pos)
            : sender_(sender)
            , runner_(runner)
            , pos_(pos)
        {
        }
    };

    //! The sender's stamina as a fraction 0..1.
    struct Stamina {
        int sender_;
        double rate_;
        Stamina(const int sender, const double rate)
            : sender_(sender)
            , rate_(rate)
        {
        }
    };

    //! The sender's recovery as a fraction 0..1.
    struct Recovery {
        int sender_;
        double rate_;
        Recovery(const int sender, const double rate)
            : sender_(sender)
            , rate_(rate)
        {
        }
    };

    struct Dribble {
        int sender_;
        Vector2D target_;
        int queue_count_;
        Dribble(const int sender, const Vector2D & target, const int queue_count)
            : sender_(sender)
            , target_(target)
            , queue_count_(queue_count)
        {
        }
    };

    struct FreeMessage {
        int sender_;
        std::string message_;
        FreeMessage(const int sender, const std::string & message)
            : sender_(sender)
            , message_(message)
        {
        }
    };

    /*!
      Heard players across cycles, oldest first. A vector whose front is erased rather than a
      deque: a deque frees and allocates a block every few players, and hearing must not
      allocate once the history is full.
    */
    using PlayerRecord = std::vector<std::pair<GameTime, Player>>;

    //! The longest history of heard players kept.
    static constexpr std::size_t MAX_PLAYER_RECORD = 30;

private:
    GameTime M_time;

    std::vector<Ball> M_ball;
    GameTime M_ball_time;
    std::vector<Pass> M_pass;
    GameTime M_pass_time;
    std::vector<OurIntercept> M_our_intercept;
    GameTime M_our_intercept_time;
    std::vector<OppIntercept> M_opp_intercept;
    GameTime M_opp_intercept_time;
    std::vector<Goalie> M_goalie;
    GameTime M_goalie_time;
    std::vector<Player> M_player;
    GameTime M_player_time;
    std::vector<OffsideLine> M_offside_line;
    GameTime M_offside_line_time;
    std::vector<DefenseLine> M_defense_line;
    GameTime M_defense_line_time;
    std::vector<WaitRequest> M_wait_request;
    GameTime M_wait_request_time;
    std::vector<PassRequest> M_pass_request;
    GameTime M_pass_request_time;
    std::vector<RunRequest> M_run_request;
    GameTime M_run_request_time;
    std::vector<Stamina> M_stamina;
    GameTime M_stamina_time;
    std::vector<Recovery> M_recovery;
    GameTime M_recovery_time;
    std::vector<Dribble> M_dribble;
    GameTime M_dribble_time;
    std::vector<FreeMessage> M_free_message;
    GameTime M_free_message_time;

    PlayerRecord M_player_record;

public:
    AudioMemory();
    virtual ~AudioMemory();

    AudioMemory(const AudioMemory &) = delete;
    AudioMemory & operator=(const AudioMemory &) = delete;

    //! Time of the latest store of any kind.
    const GameTime & time() const { return M_time; }

    const std::vector<Ball> & ball() const { return M_ball; }
    const GameTime & ballTime() const { return M_ball_time; }
    const std::vector<Pass> & pass() const { return M_pass; }
    const GameTime & passTime() const { return M_pass_time; }
    const std::vector<OurIntercept> & ourIntercept() const { return M_our_intercept; }
    const GameTime & ourInterceptTime() const { return M_our_intercept_time; }
    const std::vector<OppIntercept> & oppIntercept() const { return M_opp_intercept; }
    const GameTime & oppInterceptTime() const { return M_opp_intercept_time; }
    const std::vector<Goalie> & goalie() const { return M_goalie; }
    const GameTime & goalieTime() const { return M_goalie_time; }
    const std::vector<Player> & player() const { return M_player; }
    const GameTime & playerTime() const { return M_player_time; }
    const std::vector<OffsideLine> & offsideLine() const { return M_offside_line; }
    const GameTime & offsideLineTime() const { return M_offside_line_time; }
    const std::vector<DefenseLine> & defenseLine() const { return M_defense_line; }
    const GameTime & defenseLineTime() const { return M_defense_line_time; }
    const std::vector<WaitRequest> & waitRequest() const { return M_wait_request; }
    const GameTime & waitRequestTime() const { return M_wait_request_time; }
    const std::vector<PassRequest> & passRequest() const { return M_pass_request; }
    const GameTime & passRequestTime() const { return M_pass_request_time; }
    const std::vector<RunRequest> & runRequest() const { return M_run_request; }
    const GameTime & runRequestTime() const { return M_run_request_time; }
    const std::vector<Stamina> & stamina() const { return M_stamina; }
    const GameTime & staminaTime() const { return M_stamina_time; }
    const std::vector<Recovery> & recovery() const { return M_recovery; }
    const GameTime & recoveryTime() const { return M_recovery_time; }
    const std::vector<Dribble> & dribble() const { return M_dribble; }
    const GameTime & dribbleTime() const { return M_dribble_time; }
    const std::vector<FreeMessage> & freeMessage() const { return M_free_message; }
    const GameTime & freeMessageTime() const { return M_free_message_time; }
    const PlayerRecord & playerRecord() const { return M_player_record; }

    virtual void setBall(
        int sender, const Vector2D & pos, const Vector2D & vel, const GameTime & current);
    virtual void setPass(int sender, int receiver, const Vector2D & pos, const GameTime & current);
    //! An interceptor above 11 is an opponent (interceptor - 11). Stores cycle - 1, at least 0.
    virtual void setIntercept(int sender, int interceptor, int cycle, const GameTime & current);
    virtual void setOpponentGoalie(
        int sender, const Vector2D & pos, const AngleDeg & body, const GameTime & current);
    //! A player heard without body direction and stamina.
    virtual void setPlayer(int sender, int unum, const Vector2D & pos, const GameTime & current);
    virtual void setPlayer(int sender, int unum, const Vector2D & pos, const double & body,
        const double & stamina, const GameTime & current);
    virtual void setOffsideLine(
        int sender, const double & offside_line_x, const GameTime & current);
    virtual void setDefenseLine(
        int sender, const double & defense_line_x, const GameTime & current);
    virtual void setWaitRequest(int sender, const GameTime & current);
    virtual void setPassRequest(int sender, const Vector2D & request_pos, const GameTime & current);
    virtual void setRunRequest(
        int sender, int runner, const Vector2D & request_pos, const GameTime & current);
    virtual void setStamina(int sender, const double & rate, const GameTime & current);
    virtual void setRecovery(int sender, const double & rate, const GameTime & current);
    virtual void setDribbleTarget(
        int sender, const Vector2D & pos, int queue_count, const GameTime & current);
    virtual void setFreeMessage(int sender, const std::string & msg, const GameTime & current);

    //! What was heard at the latest hearing time, one "(sender "tag")" group per item.
    virtual std::ostream & printDebug(std::ostream & os) const;

private:
    void addPlayer(const Player & player, const GameTime & current);
};

} // namespace vorsk

#endif
