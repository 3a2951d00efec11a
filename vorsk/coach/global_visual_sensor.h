// Reads the server's noise-free global view into a ball record and fresh player records.
#ifndef VORSK_COACH_GLOBAL_VISUAL_SENSOR_H
#define VORSK_COACH_GLOBAL_VISUAL_SENSOR_H

#include <vorsk/coach/global_object.h>
#include <vorsk/game_time.h>
#include <vorsk/message_cursor.h>
#include <vorsk/reporter.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vorsk {

/*!
  Parser and store of the last global view ("(see_global ..." or the "(ok look ..." reply).
  The records of the last message stay valid until the next parse. Room for a full field of
  players is reserved once, so that parsing allocates nothing after the team names are known.
  The message is read during parse only; nothing views it afterwards. Not thread-safe.
*/
class GlobalVisualSensor {
public:
    //! A view never shows more players than two full teams; more entries are refused.
    static constexpr std::size_t MAX_PLAYERS = 2 * MAX_PLAYER;

private:
    GameTime M_time;
    std::string M_team_name_left;
    std::string M_team_name_right;
    GlobalBallObject M_ball;
    std::vector<GlobalPlayerObject> M_players;
    ReporterSlot M_reporter;

public:
    GlobalVisualSensor();

    const GameTime & time() const { return M_time; }
    //! Team names without their quotes, empty until first seen, never changed once set.
    const std::string & teamNameLeft() const { return M_team_name_left; }
    const std::string & teamNameRight() const { return M_team_name_right; }
    const GlobalBallObject & ball() const { return M_ball; }
    //! The players of the last message, in message order.
    const std::vector<GlobalPlayerObject> & players() const { return M_players; }

    //! Where faults are reported; not owned, must outlive the sensor; null: processReporter().
    void setReporter(Reporter * reporter) { M_reporter.set(reporter); }

    /*!
      Reads one message: the short keywords and the flag words from protocol 7 on, the long
      keywords without flags before that. Sides follow the order in which the two team names
      first appear in the message. A malformed message is reported in one error report; the players
      read before the fault are kept, and a ball that could not be read keeps its previous value.
      Nothing past the end of the text (or a NUL) is ever read. time() becomes current even
      when the message is malformed.
    */
    void parse(std::string_view msg, int version, const GameTime & current);
    //! The same for a message whose keyword and time `in` has read already.
    void parse(MessageCursor & in, int version, const GameTime & current);

    std::ostream & print(std::ostream & os) const;

private:
    //! False after reporting an unreadable ball entry.
    bool parseBall(MessageCursor & in, bool newer);
    //! Reads player entries up to the end of the text or the first fault (reported).
    void parsePlayers(MessageCursor & in, bool newer);
    //! The flag words after a player's numbers, up to the end of its entry.
    static void readFlags(MessageCursor & in, GlobalPlayerObject & player);
};

} // namespace vorsk

#endif
