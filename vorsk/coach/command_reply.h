// What became of one command the coach sent: the server's answer, or its absence.
#ifndef VORSK_COACH_COMMAND_REPLY_H
#define VORSK_COACH_COMMAND_REPLY_H

#include <vorsk/game_time.h>

#include <string>
#include <string_view>

namespace vorsk {

/*!
  The outcome of one command that the server answers, handed to CoachAgent::handleReply
  once per command.

  ACCEPTED: the server confirmed it ("(ok say)", "(ok eye on)", for a substitution the
  first of "(change_player_type U T)" and "(ok change_player_type U T)" to arrive).
  REFUSED: the server answered with an error or a warning; reason_ is its word
  ("no_left_of_that_type", "cannot_say_freeform_while_playon", ...).
  LOST: no answer came while two decisions passed (or, with no decisions, a second): over
  UDP the command or its answer was lost.

  A reply holds its own texts: it may be copied and kept. Copying one into a reply whose
  texts have room allocates nothing.
*/
struct CommandReply {
    enum Status {
        ACCEPTED,
        REFUSED,
        LOST,
    };

    Status status_ = LOST;
    std::string command_; //!< the command as sent, without its terminating NUL
    std::string keyword_; //!< the command's keyword: "say", "change_player_type", ...
    std::string answer_; //!< the server's message; empty when LOST
    std::string reason_; //!< for REFUSED, the error or warning word; else empty
    GameTime sent_time_; //!< the coach's game time when the command left
    GameTime time_; //!< the coach's game time when the outcome became known
    //! For "change_player_type": the uniform number and type of the command; else -1.
    int unum_ = -1;
    int type_ = -1;

    bool accepted() const { return status_ == ACCEPTED; }
    bool refused() const { return status_ == REFUSED; }
    bool lost() const { return status_ == LOST; }
    bool isCommand(const std::string_view keyword) const { return keyword_ == keyword; }
};

} // namespace vorsk

#endif
