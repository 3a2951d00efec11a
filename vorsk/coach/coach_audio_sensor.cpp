/*
 * Turns hear messages into stored texts and feeds those of the coach's own players to the say-item
 * parsers. A player message passes through the sender check, the cutting out of its text and the
 * team check; only then may it start a new cycle, join the list and be decoded item by item, each
 * parser being chosen by the item's first character. The team name must be set and the parsers
 * registered beforehand, as a message is decoded once, on arrival. Trainer messages take a
 * separate path that needs neither and just keeps the latest text.
 */
#include <vorsk/coach/coach_audio_sensor.h>

#include <vorsk/common/logger.h>
#include <vorsk/common/say_message_parser.h>
#include <vorsk/message_cursor.h>

#include <cstdint>
#include <cstring>

namespace vorsk {

namespace {

// A cycle of -1 lies before any game time, so the first message heard differs from it and starts a
// cycle.
const GameTime NOT_HEARD(-1, 0);

//! The sender part of a player hear message after its time: (p "Team" N.
struct PlayerSender {
    // Both views point into the message being read and are valid only as long as its text is.
    std::string_view kind_;
    std::string_view team_;
    int unum_ = 0;
};

//! Reads the sender; false when a part of it is missing.
bool read_player_sender(MessageCursor & in, PlayerSender * sender)
{
    if (!in.word("(")) {
        return false;
    }
    sender->kind_ = in.token(7);
    // A missing kind leaves the team empty as well, so the single test below covers both.
    sender->team_ = sender->kind_.empty() ? std::string_view() : in.token(31);
    return !sender->team_.empty() && in.integer(&sender->unum_);
}

/*!
  The length of the text of a hear message from `text` on: a quoted text (past its opening
  quote) ends at the last quote, an unquoted one at the last ")" (the one closing the hear
  message). npos when that character is missing.
*/
std::size_t text_length(const std::string_view text, const bool quoted)
{
    // For `s_")` with the opening quote already read this gives 2. Searching from the end keeps
    // quotes or brackets inside the text as part of it.
    return text.rfind(quoted ? '"' : ')');
}

} // namespace

CoachAudioSensor::CoachAudioSensor()
    : M_teammate_message_time(NOT_HEARD)
    , M_trainer_message_time(NOT_HEARD)
{
}

void CoachAudioSensor::setTeamName(const std::string & team_name)
{
    // Quoted once here, so the sender's team can be compared as it stands in the message, without
    // stripping each one.
    M_team_name = '"' + team_name + '"';
}

bool CoachAudioSensor::addParser(std::shared_ptr<SayMessageParser> parser)
{
    if (!parser) {
        M_reporter.line("coach_audio_sensor", Severity::ERROR)
            << "coach_audio_sensor"
            << ":" << __LINE__ << " "
            << " ***ERROR*** CoachAudioSensor::addParser()"
               " NULL parser object.";
        return false;
    }
    const char header = parser->header();
    // Tested beforehand because emplace() would silently keep the old parser and drop the new one.
    if (M_say_message_parsers.find(header) != M_say_message_parsers.end()) {
        M_reporter.line("coach_audio_sensor", Severity::ERROR)
            << "coach_audio_sensor"
            << ":" << __LINE__ << " "
            << " ***ERROR*** CoachAudioSensor::addParser()"
               " parser for ["
            << header << "] is already registered.";
        return false;
    }
    M_say_message_parsers.emplace(header, std::move(parser));
    return true;
}

bool CoachAudioSensor::removeParser(const char header)
{
    if (M_say_message_parsers.erase(header) == 0) {
        M_reporter.line("coach_audio_sensor", Severity::WARNING)
            << " ***WARNING*** CoachAudioSensor::removeParser()"
               " header ["
            << header << "] is not registered.";
        return false;
    }
    return true;
}

void CoachAudioSensor::parsePlayerMessage(const char * msg, const GameTime & current)
{
    // Tested before the head is read, so without a team name even a malformed message brings no
    // report.
    if (M_team_name.empty()) {
        return;
    }
    MessageCursor in(msg);
    std::int64_t time = 0;
    if (!in.word("(") || !in.word("hear") || !in.integer(&time)) {
        reportUnsupported(in, current);
        return;
    }
    parsePlayerMessage(in, current);
}

void CoachAudioSensor::reportUnsupported(const MessageCursor & in, const GameTime & current) const
{
    M_reporter.line("coach_audio_sensor", Severity::ERROR)
        << current
        << " ***ERROR*** CoachAudioSensor::parsePlayerMessage()"
           " heard unsupported message. ["
        << in.text() << "]";
}

void CoachAudioSensor::parsePlayerMessage(MessageCursor & in, const GameTime & current)
{
    if (M_team_name.empty()) {
        return;
    }

    PlayerSender sender;
    // A sender that was read has a non-empty kind, so its first character may be looked at.
    if (!read_player_sender(in, &sender) || sender.kind_[0] != 'p') {
        reportUnsupported(in, current);
        return;
    }
    if (sender.unum_ < 1 || 11 < sender.unum_) {
        M_reporter.line("coach_audio_sensor", Severity::ERROR)
            << current
            << " ***ERROR*** CoachAudioSensor::parsePlayerMessage."
               " Illegal player number = "
            << sender.unum_;
        return;
    }

    // The text follows the next blank: after the number, or after the goalie mark.
    in.skipSpace();
    // After the number, `) "s_")` loses its bracket here and the blank in the next step. With the
    // goalie mark, ` goalie) "s_")` has lost its first blank above, loses `goalie)` here, and the
    // same quoted text remains.
    in.skipWhile([](const char c) { return c != ' '; });
    in.skipWhile([](const char c) { return c == ' '; });
    const bool quoted = in.literal("\"");
    const std::string_view text = in.rest();
    const std::size_t length = text_length(text, quoted);
    if (length == std::string_view::npos) {
        M_reporter.line("coach_audio_sensor", Severity::ERROR)
            << current
            << " ***ERROR*** CoachAudioSensor::parsePlayerMessage."
               " Illegal quated message. ["
            << text << "]";
        return;
    }
    // Empty texts and the other team's messages return before a cycle is started, so they neither
    // clear the list nor move its time.
    if (length == 0) {
        return;
    }
    if (M_team_name != sender.team_) {
        return; // the other team's talk is not ours to decode
    }

    // Any difference counts, not just a later time, so a clock set back starts a new list too.
    if (current != M_teammate_message_time) {
        startTeammateCycle(current);
    }
    addTeammateMessage(sender.unum_, text.data(), length);
    parseTeammateMessage(M_teammate_messages.back());
}

void CoachAudioSensor::startTeammateCycle(const GameTime & current)
{
    // The strings are moved out first because clear() would destroy them along with their buffers.
    for (HearMessage & m : M_teammate_messages) {
        M_spare_texts.push_back(std::move(m.str_));
    }
    M_teammate_messages.clear();
    M_teammate_message_time = current;
    dlog.addText(Logger::SENSOR, "CoachAudioSensor: new cycle teammate audio [%ld,%ld]",
        static_cast<long>(current.cycle()), static_cast<long>(current.stopped()));
}

void CoachAudioSensor::addTeammateMessage(
    const int unum, const char * text, const std::size_t length)
{
    std::string str;
    if (!M_spare_texts.empty()) {
        str = std::move(M_spare_texts.back());
        M_spare_texts.pop_back();
    }
    // assign() copies the text into the spare string, reusing its capacity where that suffices;
    // the message itself may go away after the call.
    str.assign(text, length);
    M_teammate_messages.emplace_back(unum, 0.0, std::move(str));
}

void CoachAudioSensor::parseTeammateMessage(const HearMessage & message)
{
    const char * const whole = message.str_.c_str();
    const char * p = whole;
    while (*p != '\0') {
        const ParserMap::const_iterator it = M_say_message_parsers.find(*p);
        // Without a parser the item's length is unknown, so the rest cannot be split and is given
        // up; items decoded before it stay decoded.
        if (it == M_say_message_parsers.end()) {
            dlog.addText(
                Logger::SENSOR, "CoachAudioSensor: unsupported message [%s] in [%s]", p, whole);
            return;
        }
        const int n = it->second->parse(message.unum_, message.dir_, p, M_teammate_message_time);
        // A parser that reads nothing, or claims more than is left, ends the reading as a
        // failure does: advancing by it would loop forever or leave the text.
        if (n <= 0 || ::strnlen(p, static_cast<std::size_t>(n)) < static_cast<std::size_t>(n)) {
            return;
        }
        p += n;
    }
}

void CoachAudioSensor::parseTrainerMessage(const char * msg, const GameTime & current)
{
    MessageCursor in(msg);
    std::int64_t time = 0;
    // The sender only has to be present; its name is read and dropped.
    if (!in.word("(") || !in.word("hear") || !in.integer(&time) || in.token(31).empty()) {
        M_reporter.line("coach_audio_sensor", Severity::ERROR)
            << current << " ***ERRORR*** failed to parse trainer message. [" << msg << "]";
        return;
    }
    in.skipSpace();

    const bool quoted = in.literal("\"");
    const std::string_view text = in.rest();
    M_trainer_message_time = current;
    // When the closing quote or bracket is missing, the length is npos and substr() keeps the
    // whole rest, whereas a player message like that is refused.
    M_trainer_message.assign(text.substr(0, text_length(text, quoted)));
}

} // namespace vorsk
