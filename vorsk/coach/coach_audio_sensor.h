// What the coach hears from its players (and from a trainer).
#ifndef VORSK_COACH_COACH_AUDIO_SENSOR_H
#define VORSK_COACH_COACH_AUDIO_SENSOR_H

#include <vorsk/game_time.h>
#include <vorsk/reporter.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorsk {

class MessageCursor;
class SayMessageParser;

//! One heard say message of a teammate.
struct HearMessage {
    //! The speaker's uniform number.
    int unum_;
    //! Where the message came from; the coach hears everything alike and keeps 0.
    double dir_;
    //! The text without its quotes.
    std::string str_;

    HearMessage()
        : unum_(0)
        , dir_(0.0)
    {
    }

    HearMessage(const int unum, const double dir, std::string str)
        : unum_(unum)
        , dir_(dir)
        , str_(std::move(str))
    {
    }
};

/*!
  Keeps the say messages of the coach's own team heard at the latest hearing time and
  splits each into its items, which the registered say-item parsers decode into the audio
  memory they share. The other team's messages are dropped; malformed ones are reported
  (as errors, through its reporter) and dropped. Messages are read during the call only.
  Not thread-safe.

  Hearing the same kind of messages cycle after cycle allocates nothing: the message list
  and the text buffers of earlier cycles are reused.
*/
class CoachAudioSensor {
public:
    using ParserMap = std::map<char, std::shared_ptr<SayMessageParser>>;

private:
    //! The own team's name in double quotes, as hear messages carry it; empty until set.
    std::string M_team_name;

    ParserMap M_say_message_parsers;

    GameTime M_teammate_message_time;
    std::vector<HearMessage> M_teammate_messages;
    //! Text buffers of dropped messages, kept for the next ones.
    std::vector<std::string> M_spare_texts;

    GameTime M_trainer_message_time;
    std::string M_trainer_message;

    ReporterSlot M_reporter;

public:
    CoachAudioSensor();

    CoachAudioSensor(const CoachAudioSensor &) = delete;
    CoachAudioSensor & operator=(const CoachAudioSensor &) = delete;

    //! Player messages are ignored until the team name is known.
    void setTeamName(const std::string & team_name);

    //! Where faults are reported; not owned, must outlive the sensor; null: processReporter().
    void setReporter(Reporter * reporter) { M_reporter.set(reporter); }

    /*!
      Registers under parser->header(), sharing its ownership; a null parser or a taken
      header is reported and refused (false).
    */
    bool addParser(std::shared_ptr<SayMessageParser> parser);
    //! Unregisters the parser of header; false, with a warning, when there is none.
    bool removeParser(char header);

    const ParserMap & parsers() const { return M_say_message_parsers; }

    /*!
      One whole NUL-terminated player hear message, e.g. (hear 12 (p "Team" 4) "s_"). The
      first message of a new time replaces the list of the last one.
    */
    void parsePlayerMessage(const char * msg, const GameTime & current);
    //! The same for a hear message whose keyword and time `in` has read already.
    void parsePlayerMessage(MessageCursor & in, const GameTime & current);
    //! One whole NUL-terminated trainer hear message; keeps its text (copied).
    void parseTrainerMessage(const char * msg, const GameTime & current);

    const GameTime & teammateMessageTime() const { return M_teammate_message_time; }
    //! The messages heard at teammateMessageTime(); elements may move at the next parse.
    const std::vector<HearMessage> & teammateMessages() const { return M_teammate_messages; }
    const GameTime & trainerMessageTime() const { return M_trainer_message_time; }
    const std::string & trainerMessage() const { return M_trainer_message; }

private:
    void reportUnsupported(const MessageCursor & in, const GameTime & current) const;
    void startTeammateCycle(const GameTime & current);
    void addTeammateMessage(int unum, const char * text, std::size_t length);
    void parseTeammateMessage(const HearMessage & message);
};

} // namespace vorsk

#endif
