// Ties the server's answers to the commands they answer.
#ifndef VORSK_COACH_COMMAND_TRACKER_H
#define VORSK_COACH_COMMAND_TRACKER_H

#include <vorsk/coach/command_reply.h>
#include <vorsk/game_time.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorsk {

/*!
  Keeps the commands that wait for the server's answer and matches each answer to the
  command it answers.

  The server answers every command except "(init ...)", "(done)" and "(bye)", in the order
  it received them, one answer each; a substitution is confirmed twice, first by the
  announcement "(change_player_type U T)", then by "(ok change_player_type U T)". Over UDP
  either may be lost, so an answer that names its command (a substitution or a logo tile
  by its numbers, any other "(ok KEYWORD" by its keyword) is tied to the oldest waiting
  command it names; a refusal, which names nothing, to the oldest waiting command of the
  kinds that can be refused so. A command that got no answer while two decisions passed,
  or for a second of wall-clock time when no decision comes, is reported lost.

  It also remembers the last refusals with the situation in which they came, so that a
  command the server refused is not sent again unchanged in the same situation.

  Once constructed it allocates nothing for commands up to MAX_TEXT characters. Every text
  it is given is read during the call only (what it keeps, it copies). Not thread-safe.
*/
class CommandTracker {
public:
    using Clock = std::chrono::steady_clock;

    //! Commands waiting for an answer at most; sending more reports the oldest lost.
    static constexpr std::size_t CAPACITY = 64;
    //! Refusals remembered for the situation check.
    static constexpr std::size_t REFUSALS = 16;
    //! Longer commands are tracked too, at the cost of an allocation.
    static constexpr std::size_t MAX_TEXT = 512;
    //! Decisions an answer may take before its command counts as lost.
    static constexpr std::int64_t ANSWER_DECISIONS = 2;
    //! Wall-clock bound for the same, for when no decisions are taken (no view yet).
    static constexpr Clock::duration ANSWER_WAIT = std::chrono::seconds(1);

    //! Where the agent stands when a command leaves or an answer arrives.
    struct Moment {
        GameTime time_; //!< the coach's game time
        std::int64_t decision_; //!< decisions taken so far
        Clock::time_point clock_;
    };

    //! What a server message was, as an answer.
    enum Match {
        NOT_AN_ANSWER, //!< not an answer to a command (a view, a hearing, a parameter set...)
        DELIVER, //!< it settles a waiting command: the reply is ready
        SETTLED, //!< it answers a command that was settled already (the second confirmation)
        UNMATCHED, //!< an answer, but no waiting command fits it
    };

    /*!
      The situation of a refusal: the play-mode announcements seen so far and, in play on,
      the free-form window. The same command is worth sending again only in another one.
    */
    struct Situation {
        std::int64_t mode_serial_;
        std::int64_t window_;
        bool operator==(const Situation & o) const
        {
            return mode_serial_ == o.mode_serial_ && window_ == o.window_;
        }
    };

private:
    struct Entry {
        bool active_ = false;
        bool confirmed_ = false; //!< a substitution announced, its "(ok" still to come
        std::string text_;
        std::size_t keyword_len_ = 0;
        int key1_ = -1; //!< unum of a substitution, column of a tile
        int key2_ = -1; //!< type of a substitution, row of a tile
        Moment sent_ {};
        std::uint64_t serial_ = 0;
        std::string_view keyword() const { return std::string_view(text_).substr(1, keyword_len_); }
    };

    struct Refusal {
        std::string text_;
        std::string reason_;
        Situation situation_ { -1, -1 };
        bool reported_ = false;
    };

    std::array<Entry, CAPACITY> M_entries;
    std::uint64_t M_next_serial;

    std::array<Refusal, REFUSALS> M_refusals;
    std::size_t M_next_refusal;

    //! The reply last handed out.
    CommandReply M_reply;

public:
    CommandTracker();
    CommandTracker(const CommandTracker &) = delete;
    CommandTracker & operator=(const CommandTracker &) = delete;

    //! Whether the server answers a command with this text at all.
    static bool expectsAnswer(std::string_view text);

    /*!
      Records a command that has left. When every place is taken, the oldest waiting
      command is given up and returned as lost (DELIVER), else NOT_AN_ANSWER.
    */
    Match sent(std::string_view text, const Moment & now);

    /*!
      Reads one server message as an answer. On DELIVER, reply() holds the outcome of the
      command it settles, which is no longer waiting (a substitution's announcement keeps
      it waiting quietly for its "(ok", so that the second confirmation settles nothing).
    */
    Match answer(std::string_view msg, const Moment & now);

    /*!
      Gives up the next command that waited too long; true when one was given up, its
      outcome in reply(). Call until false.
    */
    bool expireOne(const Moment & now);

    /*!
      The outcome of the last DELIVER or expireOne; overwritten by the next sent, answer or
      expireOne that delivers: copy what you keep.
    */
    const CommandReply & reply() const { return M_reply; }

    //! Remembers a refusal with the situation in which it came.
    void rememberRefusal(const CommandReply & reply, const Situation & situation);

    /*!
      The reason of the refusal of this very text in this same situation, or empty. The
      first time a given refusal stops a command, `first` (not null) is set, for a single
      report. The reason views the tracker's record, which a later rememberRefusal may reuse.
    */
    std::string_view refusedBefore(
        std::string_view text, const Situation & situation, bool * first);

    //! Whether a command with this text waits for its answer.
    bool waiting(std::string_view text) const;
    //! Whether a substitution of this player waits for its answer.
    bool substitutionWaiting(int unum) const;
    //! Commands waiting for their answers.
    std::size_t waitingCount() const;

    //! Makes room in reply's texts for any tracked command and answer, so that copying a
    //! reply of this tracker into it allocates nothing.
    static void reserve(CommandReply & reply);

private:
    Entry * oldest(std::string_view keyword, bool any_keyword, int key1, int key2);
    void fill(Entry & e, CommandReply::Status status, std::string_view answer,
        std::string_view reason, const Moment & now);
    Match answerConfirmation(
        std::string_view msg, int unum, int type, bool final, const Moment & now);
};

} // namespace vorsk

#endif
