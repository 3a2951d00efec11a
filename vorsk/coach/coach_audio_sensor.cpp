#include <vorsk/coach/coach_audio_sensor.h>

#include <vorsk/coach/message_scanner.h>
#include <vorsk/common/logger.h>
#include <vorsk/common/say_message_parser.h>

#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>

namespace vorsk {

namespace {

const GameTime NOT_HEARD(-1, 0);

int saturated_int(const std::int64_t v)
{
    if (v > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (v < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(v);
}

//! The sender part of a player hear message: "(hear T (p "Team" N".
struct PlayerSender {
    std::int64_t time_ = 0;
    char kind_[8] = {};
    char team_[32] = {};
    int unum_ = 0;
    //! Characters up to the white space after the number.
    std::size_t consumed_ = 0;
};

//! How many of time, kind, team and number were read.
int scan_player_sender(const char * msg, PlayerSender * sender)
{
    MessageScanner scan(msg);
    if (!scan.word("(") || !scan.word("hear") || !scan.integer(&sender->time_)) {
        return 0;
    }
    if (!scan.word("(") || !scan.token(sender->kind_, sizeof(sender->kind_) - 1)) {
        return 1;
    }
    if (!scan.token(sender->team_, sizeof(sender->team_) - 1)) {
        return 2;
    }
    std::int64_t unum = 0;
    if (!scan.integer(&unum)) {
        return 3;
    }
    sender->unum_ = saturated_int(unum);
    scan.skipSpace();
    sender->consumed_ = scan.consumed();
    return 4;
}

/*!
  Where the text of a hear message ends, from its first character on: a quoted text (first
  points past the opening quote) ends at the last quote, an unquoted one at the last ")"
  (the one closing the hear message). Null when that character is missing.
*/
const char * text_end(const char * first, const bool quoted)
{
    return std::strrchr(first, quoted ? '"' : ')');
}

} // namespace

CoachAudioSensor::CoachAudioSensor()
    : M_teammate_message_time(NOT_HEARD)
    , M_trainer_message_time(NOT_HEARD)
{
}

void CoachAudioSensor::setTeamName(const std::string & team_name)
{
    M_team_name = '"' + team_name + '"';
}

bool CoachAudioSensor::addParser(std::shared_ptr<SayMessageParser> parser)
{
    if (!parser) {
        std::cerr << "coach_audio_sensor"
                  << ":" << __LINE__ << " "
                  << " ***ERROR*** CoachAudioSensor::addParser()"
                     " NULL parser object."
                  << std::endl;
        return false;
    }
    const char header = parser->header();
    if (M_say_message_parsers.find(header) != M_say_message_parsers.end()) {
        std::cerr << "coach_audio_sensor"
                  << ":" << __LINE__ << " "
                  << " ***ERROR*** CoachAudioSensor::addParser()"
                     " parser for ["
                  << header << "] is already registered." << std::endl;
        return false;
    }
    M_say_message_parsers.emplace(header, std::move(parser));
    return true;
}

bool CoachAudioSensor::removeParser(const char header)
{
    if (M_say_message_parsers.erase(header) == 0) {
        std::cerr << " ***WARNING*** CoachAudioSensor::removeParser()"
                     " header ["
                  << header << "] is not registered." << std::endl;
        return false;
    }
    return true;
}

void CoachAudioSensor::parsePlayerMessage(const char * msg, const GameTime & current)
{
    if (M_team_name.empty()) {
        return;
    }

    PlayerSender sender;
    if (scan_player_sender(msg, &sender) != 4 || sender.kind_[0] != 'p' || sender.consumed_ == 0) {
        std::cerr << current
                  << " ***ERROR*** CoachAudioSensor::parsePlayerMessage()"
                     " heard unsupported message. ["
                  << msg << "]" << std::endl;
        return;
    }
    if (sender.unum_ < 1 || 11 < sender.unum_) {
        std::cerr << current
                  << " ***ERROR*** CoachAudioSensor::parsePlayerMessage."
                     " Illegal player number = "
                  << sender.unum_ << std::endl;
        return;
    }

    // The text follows the next space: after the number, or after the goalie mark.
    const char * first = msg + sender.consumed_;
    while (*first != '\0' && *first != ' ') {
        ++first;
    }
    while (*first == ' ') {
        ++first;
    }
    const bool quoted = *first == '"';
    if (quoted) {
        ++first;
    }
    const char * const last = text_end(first, quoted);
    if (!last) {
        std::cerr << current
                  << " ***ERROR*** CoachAudioSensor::parsePlayerMessage."
                     " Illegal quated message. ["
                  << first << "]" << std::endl;
        return;
    }
    if (last == first) {
        return;
    }
    if (M_team_name != sender.team_) {
        return; // the other team's talk is not ours to decode
    }

    if (current != M_teammate_message_time) {
        startTeammateCycle(current);
    }
    addTeammateMessage(sender.unum_, first, static_cast<std::size_t>(last - first));
    parseTeammateMessage(M_teammate_messages.back());
}

void CoachAudioSensor::startTeammateCycle(const GameTime & current)
{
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
    str.assign(text, length);
    M_teammate_messages.emplace_back(unum, 0.0, std::move(str));
}

void CoachAudioSensor::parseTeammateMessage(const HearMessage & message)
{
    const char * const whole = message.str_.c_str();
    const char * p = whole;
    while (*p != '\0') {
        const ParserMap::const_iterator it = M_say_message_parsers.find(*p);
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
    MessageScanner scan(msg);
    std::int64_t time = 0;
    char sender[32];
    if (!scan.word("(") || !scan.word("hear") || !scan.integer(&time)
        || !scan.token(sender, sizeof(sender) - 1)) {
        std::cerr << current << " ***ERRORR*** failed to parse trainer message. [" << msg << "]"
                  << std::endl;
        return;
    }
    scan.skipSpace();

    const char * first = msg + scan.consumed();
    const bool quoted = *first == '"';
    if (quoted) {
        ++first;
    }
    const char * const last = text_end(first, quoted);
    M_trainer_message_time = current;
    M_trainer_message.assign(first, last ? last : first + std::strlen(first));
}

} // namespace vorsk
