/*
 * Turns the items of a heard say message into entries of an AudioMemory, with one parser class per
 * kind of item. A parser with a payload checks header and length, decodes the base-74 characters,
 * and only then logs and stores, so a refused item leaves the memory as it was. The result is 0
 * for another header, -1 for a broken item, and the item length on success. Many payloads are one
 * number that Fields takes apart, least significant field first. The table at the end lists the
 * kinds, and the factory functions build one parser per row, all sharing one memory.
 */
#include <vorsk/common/say_message_parser.h>

#include <vorsk/common/agent_context.h>
#include <vorsk/common/audio_codec.h>
#include <vorsk/common/audio_memory.h>
#include <vorsk/common/logger.h>
#include <vorsk/common/server_param.h>
#include <vorsk/geom/angle_deg.h>
#include <vorsk/geom/vector_2d.h>
#include <vorsk/reporter.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace vorsk {

namespace {

//! How an item that is cut short is reported; null texts are not written.
struct ShortReport {
    //! Error stream, written before the message.
    const char * head_;
    //! Whether " len = " and the message length follow the closing bracket.
    bool with_len_;
    //! Debug log, %s is the message.
    const char * debug_;
};

//! How an item that cannot be decoded is reported; null texts are not written.
struct FailReport {
    //! Error stream, written before the undecodable rest, which is closed by "]".
    const char * head_;
    //! Debug log, %s is the undecodable rest.
    const char * debug_;
    //! False when the error line is head_ alone.
    bool shows_rest_ = true;
};

/*!
  Whether fewer than length characters are left. Bounded, so that a long message of many
  items costs one pass however many items it holds.
*/
bool is_short(const char * msg, const int length)
{
    // strnlen() stops after length characters, so the cost depends on the item and not on what
    // follows it. With length 6 and "b12" left it returns 3 and the item is short; with 40
    // characters left it returns 6 and the item is complete.
    return ::strnlen(msg, static_cast<std::size_t>(length)) < static_cast<std::size_t>(length);
}

// Returns the -1 that the caller passes on, so refusing an item takes one statement. A head_ text
// has to leave its "[" open, because the message and the closing bracket are appended here.
int report_short(const ShortReport & report, const char * msg)
{
    if (report.head_) {
        ReportLine line = processReport("say_message_parser", Severity::ERROR);
        line << report.head_ << msg << ']';
        if (report.with_len_) {
            // Counts everything from this item to the end of the message, not just the item.
            // Unlike is_short() this walk is unbounded, but it is paid only when an item is
            // refused.
            line << " len = " << std::strlen(msg);
        }
    }
    if (report.debug_) {
        // The debug text is itself the format string, so it may hold at most the one %s that msg
        // fills.
        dlog.addText(Logger::SENSOR, report.debug_, msg);
    }
    return -1;
}

// The counterpart of report_short() for items that are long enough but hold undecodable
// characters. rest starts at the part that failed and runs to the end of the message, so it can
// include the items that follow.
int report_failure(const FailReport & report, const char * rest)
{
    if (report.head_) {
        ReportLine line = processReport("say_message_parser", Severity::ERROR);
        line << report.head_;
        if (report.shows_rest_) {
            line << rest << ']';
        }
    }
    if (report.debug_) {
        dlog.addText(Logger::SENSOR, report.debug_, rest);
    }
    return -1;
}

/*!
  The checks every item starts with: 0 for another header, -1 (reported) when cut short,
  the item length when the item is complete.
*/
int check_item(const char * msg, const char header, const int length, const ShortReport & report)
{
    // The header is compared before the length, so a parser stays silent about items that belong
    // to another one, however short they are. Swapping the two checks would report an error for
    // every foreign item near the end of a message.
    if (msg[0] != header) {
        return 0;
    }
    if (is_short(msg, length)) {
        return report_short(report, msg);
    }
    return length;
}

//! `count` characters from `from` as one base-74 number, most significant first.
bool decode_number(const char * from, const int count, std::int64_t * value)
{
    // The string constructor copies exactly count characters and does not stop at a NUL, so
    // check_item() must have confirmed the length first. The result needs 64 bits: three players
    // of 109 * 168 * 22 = 402864 combinations each give about 6.5e16 values.
    return AudioCodec::i().decodeStrToInt64(std::string(from, count), value);
}

//! Splits a payload number into fields by their radices, least significant field first.
class Fields {
private:
    // Shrinks with each field taken, so a field's meaning depends on how many calls came before
    // it.
    std::int64_t M_rest;

public:
    explicit Fields(const std::int64_t value)
        : M_rest(value)
    {
    }

    // Takes the lowest field and moves the next one down. The calls must follow the packing order
    // from the least significant field up, with the radices used for packing; one wrong radix
    // spoils that field and all later ones. Keep each call in a statement of its own: as arguments
    // of one function call their order would be unspecified.
    int next(const int radix)
    {
        // The remainder is smaller in size than radix, which is an int, so the narrowing cast
        // cannot lose anything.
        const int code = static_cast<int>(M_rest % radix);
        M_rest /= radix;
        return code;
    }

    //! What is left after the fields taken so far, not reduced by any radix.
    std::int64_t rest() const { return M_rest; }
};

/*!
  An item whose whole payload is one base-74 number: decode(fields) reads the fields, logs
  and stores. The result as check_item.
*/
template <typename Decode>
int parse_number_item(const char * msg, const char header, const int length,
    const ShortReport & short_report, const FailReport & fail_report, Decode decode)
{
    // Zero and negative results both end the work here, the first without a report and the second
    // already reported by check_item(). The callers that decode by hand use the same test.
    const int n = check_item(msg, header, length, short_report);
    if (n <= 0) {
        return n;
    }
    std::int64_t value = 0;
    // The payload is everything behind the one header character, hence length - 1. A class whose
    // slength() does not match its radices would therefore decode a different number.
    if (!decode_number(msg + 1, length - 1, &value)) {
        return report_failure(fail_report, msg + 1);
    }
    Fields fields(value);
    // Runs only once the whole payload is a valid number. The callbacks have no way to fail:
    // next() reduces each code below its radix, so the values need no further range checks.
    decode(fields);
    return n;
}

/*!
  An item of one character read as a fraction 0..1 (digit / 73): store(rate) logs and stores.
  The result as check_item. Every character of the alphabet gives a rate within 0..1, so only
  a character outside it fails.
*/
template <typename Store>
int parse_rate_item(const char * msg, const char header, const int length,
    const ShortReport & short_report, const FailReport & fail_report, Store store)
{
    const int n = check_item(msg, header, length, short_report);
    if (n <= 0) {
        return n;
    }
    // Reads one character behind the header, which check_item() has covered only if length is at
    // least 2.
    const double rate = AudioCodec::i().decodeCharToPercentage(msg[1]);
    // An exact comparison of doubles is meant here: ERROR_VALUE is a marker handed back as it is,
    // not the result of a calculation.
    if (rate == AudioCodec::ERROR_VALUE) {
        return report_failure(fail_report, msg + 1);
    }
    store(rate);
    return n;
}

//! A player of the "P", "Q" and "R" items: number 1..22 and position.
struct HeardPlayer {
    int unum_;
    Vector2D pos_;
};

// The fields lie in the order y, x, number from the bottom up. For 120822: 120822 % 109 = 50 gives
// y = -2.5 and leaves 1108; 1108 % 168 = 100 gives x = 10.5 and leaves 6, which is number 7. Items
// with several players call this repeatedly on the same Fields, each call continuing where the
// last one stopped.
HeardPlayer next_player(Fields & fields)
{
    const double y = 0.63 * fields.next(109) - 34.0;
    const double x = 0.63 * fields.next(168) - 52.5;
    // Zero-based in the message, so the 22 codes become 1..22. One range covers both sides, in the
    // numbering that parse_side_player() produces with its offset: 12..22 are opponents.
    const int unum = fields.next(22) + 1;
    return HeardPlayer { unum, Vector2D(x, y) };
}

//! What tells the "T" and "O" items apart.
struct SideTexts {
    ShortReport short_;
    FailReport fail_;
    //! Debug log on success: number, x, y, body.
    const char * success_;
    //! Added to the heard number when stored: opponents follow teammates in one list.
    int unum_offset_;
};

//! A player of one side with body direction and unknown stamina: the "T" and "O" items.
int parse_side_player(AudioMemory & memory, const char header, const int length,
    const SideTexts & texts, const int sender, const char * msg, const GameTime & current)
{
    // The lambda captures by reference, which is fine because parse_number_item() calls it before
    // returning and does not keep it.
    return parse_number_item(msg, header, length, texts.short_, texts.fail_, [&](Fields & fields) {
        // The 180 codes step by 2 degrees, from -180 to 178. The position below steps by 0.7, so x
        // runs from -52.5 to 52.5 and y from -34.0 to 33.9.
        const AngleDeg body = 2.0 * fields.next(180) - 180.0;
        const double y = 0.7 * fields.next(98) - 34.0;
        const double x = 0.7 * fields.next(151) - 52.5;
        const int unum = fields.next(11) + 1;
        // Logs the number within its own side, before the offset is added: opponent 3 appears as 3
        // here but is stored as 14.
        dlog.addText(Logger::SENSOR, texts.success_, unum, x, y, body.degree());
        // The -1.0 stands for a stamina the item does not carry; SelfMessageParser passes a real
        // value in the same place.
        memory.setPlayer(
            sender, unum + texts.unum_offset_, Vector2D(x, y), body.degree(), -1.0, current);
    });
}

//! The opponents' goalie of the "g" and "e" items.
struct HeardGoalie {
    Vector2D pos_;
    AngleDeg body_;
};

// Shared by the three items that carry the goalie, which differ in x_offset. The 160 x codes cover
// 15.9 from that offset on, so an offset of 37.0 reaches 52.9 and 36.5 reaches 52.4. y covers
// -20.0 to 19.9, and body steps by one degree from -180 to 179. No player number is packed.
HeardGoalie next_goalie(Fields & fields, const double x_offset)
{
    const AngleDeg body = fields.next(360) - 180.0;
    const double y = 0.1 * fields.next(400) - 20.0;
    const double x = 0.1 * fields.next(160) + x_offset;
    return HeardGoalie { Vector2D(x, y), body };
}

//! A ball velocity component from its 6-bit code, within the server's ball speed limit.
double ball_speed(const int code, const ServerParam & sp)
{
    // The limit scales the result, so sender and receiver must use the same ballSpeedMax(). Code 0
    // gives -m and each step adds 2m / 63: with a limit of 3.0, code 31 gives about -0.048 and
    // code 32 about 0.048.
    const double m = sp.ballSpeedMax();
    return code * 2.0 * m / 63.0 - m;
}

//! The message "<Class>::parse() Illegal message [msg] len = n", no debug line.
constexpr ShortReport player_short(const char * head)
{
    // Keeps the pointer, not a copy of the text, so head must outlive the report; the callers pass
    // string literals.
    return ShortReport { head, true, nullptr };
}

} // namespace

// Asks for the process context at each call, so the answer belongs to whichever context is current
// at that moment. A parser that must stay with one agent should be given that agent's parameters
// instead.
const ServerParam & SayMessageParser::processServerParam()
{
    return AgentContext::process().serverParam();
}

// ---------------------------------------------------------------------------------------------
// b

int BallMessageParser::parse(
    const int sender, const double &, const char * msg, const GameTime & current)
{
    static constexpr ShortReport SHORT { "***ERROR*** BallMessageParser::parse()"
                                         " Illegal ball message [",
        false, "BallMessageParser: Illegal ball info [%s]" };
    static constexpr FailReport FAIL { "***ERROR*** BallMessageParser::parse()"
                                       " Failed to decode ball [",
        "BallMessageParser: Failed to decode Ball Info [%s]" };

    // The item is decoded by hand rather than through parse_number_item(), because the codec has
    // its own five-character form for a position with a velocity.
    const int n = check_item(msg, sheader(), slength(), SHORT);
    if (n <= 0) {
        return n;
    }
    Vector2D pos, vel;
    // slength() has to cover the header and these five characters, since the copy takes five
    // without looking for the end. The speed limit is passed along because the velocity is coded
    // relative to it.
    if (!AudioCodec::i().decodeStr5ToPosVel(
            std::string(msg + 1, 5), &pos, &vel, M_server_param->ballSpeedMax())) {
        return report_failure(FAIL, msg + 1);
    }
    dlog.addText(Logger::SENSOR,
        "BallMessageParser::parse() success! pos(%.1f %.1f) vel(%.1f %.1f)", pos.x, pos.y, vel.x,
        vel.y);
    // Reached only after a full decode, so pos and vel are never stored half filled.
    M_memory->setBall(sender, pos, vel, current);
    return n;
}

// ---------------------------------------------------------------------------------------------
// p

int PassMessageParser::parse(
    const int sender, const double &, const char * msg, const GameTime & current)
{
    static constexpr ShortReport SHORT { "PassMessageParser::parse()"
                                         " Illegal pass pass message [",
        true, "PassMessageParser Failed to decode Pass Info [%s]" };
    static constexpr FailReport FAIL_RECEIVER { "PassMessageParser::parse()"
                                                " Failed to parse [",
        "PassMessageParser: Failed to decode Pass Info [%s]" };
    static constexpr FailReport FAIL_BALL { "***ERROR*** PassMessageParser::parse()"
                                            " Failed to decode ball [",
        "PassMessageParser: Failed to decode Ball Info [%s]" };

    // One length check covers both parts: the receiver with its position in characters 1 to 4 and
    // the ball in characters 5 to 9.
    const int n = check_item(msg, sheader(), slength(), SHORT);
    if (n <= 0) {
        return n;
    }
    const AudioCodec & codec = AudioCodec::i();
    int receiver = 0;
    Vector2D receive_pos;
    // The codec unpacks number and position together, so either both are usable or the item is
    // refused.
    if (!codec.decodeStr4ToUnumPos(std::string(msg + 1, 4), &receiver, &receive_pos)) {
        return report_failure(FAIL_RECEIVER, msg + 1);
    }
    Vector2D ball_pos, ball_vel;
    // Decoded before anything is stored: an unreadable ball also discards the pass, although the
    // receiver part was fine. Storing the pass earlier would leave half an item in memory while
    // the result says -1.
    if (!codec.decodeStr5ToPosVel(
            std::string(msg + 5, 5), &ball_pos, &ball_vel, M_server_param->ballSpeedMax())) {
        return report_failure(FAIL_BALL, msg + 5);
    }
    dlog.addText(Logger::SENSOR,
        "PassMessageParser::parse() success! receiver %d recv_pos(%.1f %.1f)"
        " bpos(%.1f %.1f) bvel(%.1f %.1f)",
        receiver, receive_pos.x, receive_pos.y, ball_pos.x, ball_pos.y, ball_vel.x, ball_vel.y);
    // The sender is passed separately from the receiver, so one item yields both who passes and to
    // whom. The ball goes in under the same sender and time.
    M_memory->setPass(sender, receiver, receive_pos, current);
    M_memory->setBall(sender, ball_pos, ball_vel, current);
    return n;
}

// ---------------------------------------------------------------------------------------------
// i

int InterceptMessageParser::parse(
    const int sender, const double &, const char * msg, const GameTime & current)
{
    static constexpr ShortReport SHORT { "InterceptMessageParser::parse()"
                                         " Illegal message = [",
        false, "AudioSensor: Failed to decode intercept info [%s]" };
    static constexpr FailReport FAIL_NUMBER { "InterceptMessageParser::parse() "
                                              " Illegal player number. message = [",
        "InterceptMessageParser: Failed to decode intercept info [%s]" };
    static constexpr FailReport FAIL_CYCLE { "InterceptMessageParser::parse() "
                                             " Illegal cycle. message = [",
        "InterceptMessageParser: Failed to decode intercept info [%s]" };

    const int n = check_item(msg, sheader(), slength(), SHORT);
    if (n <= 0) {
        return n;
    }
    // Both payload characters are single base-74 digits, so they are looked up directly instead of
    // being decoded as one number.
    const AudioCodec::CharToIntMap & digits = AudioCodec::i().charToIntMap();
    const auto number = digits.find(msg[1]);
    // The test for end() must come first, as the later ones read through the iterator. Digit 0 and
    // digits from 23 up are valid characters but not player numbers, so they are refused like
    // unknown ones.
    if (number == digits.end() || number->second < 1 || 22 < number->second) {
        return report_failure(FAIL_NUMBER, msg + 1);
    }
    // Any digit of the alphabet is accepted, 0 included; the cycle has no range check beyond what
    // one character can hold.
    const auto cycle = digits.find(msg[2]);
    if (cycle == digits.end()) {
        return report_failure(FAIL_CYCLE, msg + 2);
    }
    dlog.addText(Logger::SENSOR, "InterceptMessageParser: success! number=%d cycle=%d",
        number->second, cycle->second);
    M_memory->setIntercept(sender, number->second, cycle->second, current);
    return n;
}

// ---------------------------------------------------------------------------------------------
// g

int GoalieMessageParser::parse(
    const int sender, const double &, const char * msg, const GameTime & current)
{
    static constexpr ShortReport SHORT { "GoalieMessageParser::parse()."
                                         " Illegal message [",
        true, "GoalieMessageParser: Failed to decode Goalie Info [%s]" };
    static constexpr FailReport FAIL { "GoalieMessageParser::parse()"
                                       " Failed to parse [",
        "GoalieMessageParser: Failed to decode Goalie Info [%s]" };

    return parse_number_item(msg, sheader(), slength(), SHORT, FAIL, [&](Fields & fields) {
        // With code 130 for x, 200 for y and 180 for the body this gives position (50.0, 0.0) and
        // body 0.
        const HeardGoalie goalie = next_goalie(fields, 37.0);
        dlog.addText(Logger::SENSOR,
            "GoalieMessageParser: success! goalie pos = (%.2f %.2f) body = %.1f", goalie.pos_.x,
            goalie.pos_.y, goalie.body_.degree());
        M_memory->setOpponentGoalie(sender, goalie.pos_, goalie.body_, current);
    });
}

// ---------------------------------------------------------------------------------------------
// e

int GoalieAndPlayerMessageParser::parse(
    const int sender, const double &, const char * msg, const GameTime & current)
{
    static constexpr ShortReport SHORT { "Goalie1PlayerMessageParser::parse()."
                                         " Illegal message [",
        true, "Goalie1PlayerMessageParser: Failed to decode Goalie Info [%s]" };
    static constexpr FailReport FAIL { "Goalie1PlayerMessageParser::parse()"
                                       " Failed to parse [",
        "Goalie1PlayerMessageParser: Failed to decode Goalie Info [%s]" };

    return parse_number_item(msg, sheader(), slength(), SHORT, FAIL, [&](Fields & fields) {
        // The player occupies the low end of the number, so it has to be taken before the goalie.
        // Its position steps by 0.555, finer than the 0.63 of the items read by next_player(), and
        // is not shared with that function for this reason.
        const double player_y = 0.555 * fields.next(124) - 34.0;
        const double player_x = 0.555 * fields.next(191) - 52.5;
        const int player_unum = fields.next(22) + 1;
        const HeardGoalie goalie = next_goalie(fields, 37.0);
        dlog.addText(Logger::SENSOR,
            "GoalieAndPlayerMessageParser: success! goalie pos=(%.2f %.2f) body=%.1f",
            goalie.pos_.x, goalie.pos_.y, goalie.body_.degree());
        dlog.addText(Logger::SENSOR, "____ player number=%d pos=(%.2f %.2f)", player_unum, player_x,
            player_y);
        // The goalie goes to its own entry and the player to the numbered list. The player is
        // stored through the overload without body and stamina, since the item carries neither.
        M_memory->setOpponentGoalie(sender, goalie.pos_, goalie.body_, current);
        M_memory->setPlayer(sender, player_unum, Vector2D(player_x, player_y), current);
    });
}

// ---------------------------------------------------------------------------------------------
// o

int OffsideLineMessageParser::parse(
    const int sender, const double &, const char * msg, const GameTime & current)
{
    static constexpr ShortReport SHORT { "OffsideLineMessageParser::parse()"
                                         " Illegal message [",
        false, "OffsideLineMessageParser: Failed to decode Offside Line Info [%s]" };
    // The head text opens no bracket, so shows_rest_ is false; with true, the rest and a stray "]"
    // would be glued to it.
    static constexpr FailReport FAIL { "OffsideLineMessageParser::parse()"
                                       " Failed to read offside line",
        "OffsideLineMessageParser: Failed to decode Offside Line Info [%s]", false };

    return parse_rate_item(msg, sheader(), slength(), SHORT, FAIL, [&](const double rate) {
        // Maps the rate onto 10.0 to 52.0. One character has 74 levels, so neighbouring values lie
        // 42 / 73, about 0.58, apart: digit 36 gives a rate of 0.493 and x = 30.7.
        const double x = 42.0 * rate + 10.0;
        dlog.addText(
            Logger::SENSOR, "OffsideLineMessageParser: success! x=%.1f rate=%.3f", x, rate);
        M_memory->setOffsideLine(sender, x, current);
    });
}

// ---------------------------------------------------------------------------------------------
// d

int DefenseLineMessageParser::parse(
    const int sender, const double &, const char * msg, const GameTime & current)
{
    static constexpr ShortReport SHORT { "DefenseLineMessageParser::parse()"
                                         " Illegal message [",
        false, "DefenseLineMessageParser: Failed to decode Defense Line Info [%s]" };
    // Only the codec's own line reaches the error stream.
    static constexpr FailReport FAIL { nullptr,
        "DefenseLineMessageParser: Failed to decode Defense Line Info [%s]" };

    return parse_rate_item(msg, sheader(), slength(), SHORT, FAIL, [&](const double rate) {
        // The players' side encodes the line with this offset; it is the contract, odd as it is.
        const double x = 42.0 * rate + 52.0;
        dlog.addText(
            Logger::SENSOR, "DefenseLineMessageParser::parse() success! x=%.1f rate=%.3f", x, rate);
        M_memory->setDefenseLine(sender, x, current);
    });
}

// ---------------------------------------------------------------------------------------------
// w

int WaitRequestMessageParser::parse(
    const int sender, const double &, const char * msg, const GameTime & current)
{
    // The header alone is the request. Nothing behind it is read, so there is neither a short case
    // nor a decoding failure to report.
    if (msg[0] != sheader()) {
        return 0;
    }
    M_memory->setWaitRequest(sender, current);
    return slength();
}

// ---------------------------------------------------------------------------------------------
// h

int PassRequestMessageParser::parse(
    const int sender, const double &, const char * msg, const GameTime & current)
{
    // The null debug text means that a short item shows up on the error stream only, while a
    // failed decode goes to both.
    static constexpr ShortReport SHORT { "PassRequestMessageParser::parse()"
                                         " Illegal pass request message [",
        true, nullptr };
    // The debug line names no rest; the extra argument is ignored.
    static constexpr FailReport FAIL { "PassRequestMessage::parse()"
                                       " Failed to decode pass request potiiton. [",
        "AudioSensor: Failed to decode hey pass potiiton" };

    const int n = check_item(msg, sheader(), slength(), SHORT);
    if (n <= 0) {
        return n;
    }
    Vector2D pos;
    // Three characters hold a position without a velocity, so no speed limit is needed here,
    // unlike the five-character form.
    if (!AudioCodec::i().decodeStr3ToPos(std::string(msg + 1, 3), &pos)) {
        return report_failure(FAIL, msg + 1);
    }
    dlog.addText(Logger::SENSOR,
        "PassRequestMessageParser: success! sender = %d  request pos = (%.2f %.2f)", sender, pos.x,
        pos.y);
    M_memory->setPassRequest(sender, pos, current);
    return n;
}

// ---------------------------------------------------------------------------------------------
// D

int DribbleMessageParser::parse(
    const int sender, const double &, const char * msg, const GameTime & current)
{
    static constexpr ShortReport SHORT = player_short("DribbleMessageParser::parse()"
                                                      " Illegal message [");
    static constexpr FailReport FAIL { "DribbleMessageParser::parse()"
                                       " Failed to parse [",
        "DribbleMessageParser: Failed to decode Dribble Info [%s]" };

    // Traced for 197884: 197884 % 10 = 4 gives count 5 and leaves 19788; 19788 % 136 = 68 gives y
    // = 0.0 and leaves 145, which gives x = 20.0.
    return parse_number_item(msg, sheader(), slength(), SHORT, FAIL, [&](Fields & fields) {
        // Stored as one less than its value, so the ten codes mean 1 to 10 and a count of zero
        // cannot be said.
        const int count = fields.next(10) + 1;
        const double y = 0.5 * fields.next(136) - 34.0;
        // The x code takes everything above the other fields, so it may lie beyond the field.
        const double x = 0.5 * static_cast<double>(fields.rest()) - 52.5;
        dlog.addText(Logger::SENSOR,
            "DribbleMessageParser: success! sender = %d  target_pos=(%.2f %.2f) count=%d", sender,
            x, y, count);
        M_memory->setDribbleTarget(sender, Vector2D(x, y), count, current);
    });
}

// ---------------------------------------------------------------------------------------------
// G

int BallGoalieMessageParser::parse(
    const int sender, const double &, const char * msg, const GameTime & current)
{
    static constexpr ShortReport SHORT = player_short("BallGoalieMessageParser::parse()"
                                                      " Illegal message [");
    static constexpr FailReport FAIL { "BallGoalieMessageParser::parse()"
                                       " Failed to parse [",
        "BallGoalieMessageParser: Failed to decode Goalie Info [%s]" };

    return parse_number_item(msg, sheader(), slength(), SHORT, FAIL, [&](Fields & fields) {
        // The goalie was packed last and therefore comes off first. The offset is 36.5 here
        // against 37.0 in the other goalie items, so the same x code means a position half a unit
        // lower.
        const HeardGoalie goalie = next_goalie(fields, 36.5);
        // vy comes before vx, and y before x below: the pairs are stored with the second component
        // in the lower digits. Exchanging two lines would swap the components without any error,
        // as the velocity radices are equal.
        const double ball_vy = ball_speed(fields.next(63), *M_server_param);
        const double ball_vx = ball_speed(fields.next(63), *M_server_param);
        // The ball position steps by 0.1, giving y from -34.0 to 33.9 and x from -52.5 to 52.4.
        const double ball_y = 0.1 * fields.next(680) - 34.0;
        const double ball_x = 0.1 * fields.next(1050) - 52.5;
        dlog.addText(Logger::SENSOR,
            "BallGoalieMessageParser: success! sender = %d  bpos(%.1f %.1f) bvel(%.1f %.1f)"
            " gpos(%.1f %.1f) gbody %.1f",
            sender, ball_x, ball_y, ball_vx, ball_vy, goalie.pos_.x, goalie.pos_.y,
            goalie.body_.degree());
        // Both entries come from one decoded number, so they are stored together or not at all.
        M_memory->setBall(sender, Vector2D(ball_x, ball_y), Vector2D(ball_vx, ball_vy), current);
        M_memory->setOpponentGoalie(sender, goalie.pos_, goalie.body_, current);
    });
}

// ---------------------------------------------------------------------------------------------
// P, Q, R

int OnePlayerMessageParser::parse(
    const int sender, const double &, const char * msg, const GameTime & current)
{
    static constexpr ShortReport SHORT = player_short("OnePlayerMessageParser::parse()"
                                                      " Illegal message [");
    static constexpr FailReport FAIL { "OnePlayerMessageParser::parse()"
                                       " Failed to parse [",
        "OnePlayerMessageParser: Failed to decode Player Info [%s]" };

    // The number is already in the joint range 1..22, so it is stored without an offset and the
    // item can name a player of either side.
    return parse_number_item(msg, sheader(), slength(), SHORT, FAIL, [&](Fields & fields) {
        const HeardPlayer player = next_player(fields);
        dlog.addText(Logger::SENSOR, "OnePlayerMessageParser: success! unum = %d  pos(%.1f %.1f)",
            player.unum_, player.pos_.x, player.pos_.y);
        M_memory->setPlayer(sender, player.unum_, player.pos_, current);
    });
}

// Two players share one number instead of having separately coded parts, so a single bad character
// loses both.
int TwoPlayerMessageParser::parse(
    const int sender, const double &, const char * msg, const GameTime & current)
{
    static constexpr ShortReport SHORT = player_short("TwoPlayerMessageParser::parse()"
                                                      " Illegal message [");
    static constexpr FailReport FAIL { "TwoPlayerMessageParser::parse()"
                                       " Failed to parse [",
        "TwoPlayerMessageParser: Failed to decode Player Info [%s]" };

    return parse_number_item(msg, sheader(), slength(), SHORT, FAIL, [&](Fields & fields) {
        // The last player said sits in the least significant digits.
        const HeardPlayer second = next_player(fields);
        const HeardPlayer first = next_player(fields);
        dlog.addText(Logger::SENSOR,
            "TwoPlayerMessageParser: success! (unum=%d (%.2f %.2f)), (unum=%d (%.2f %.2f)) ",
            first.unum_, first.pos_.x, first.pos_.y, second.unum_, second.pos_.x, second.pos_.y);
        // Stored in the order in which they were said, the reverse of the order in which they were
        // decoded. If an item names the same player twice, the one said last is also handed over
        // last.
        M_memory->setPlayer(sender, first.unum_, first.pos_, current);
        M_memory->setPlayer(sender, second.unum_, second.pos_, current);
    });
}

// Works like the two-player item with one more player at the low end. Each next_player() call
// removes a factor of 402864 from the number, so the decoding lines must stay in the order third,
// second, first.
int ThreePlayerMessageParser::parse(
    const int sender, const double &, const char * msg, const GameTime & current)
{
    static constexpr ShortReport SHORT = player_short("ThreePlayerMessageParser::parse()"
                                                      " Illegal message [");
    static constexpr FailReport FAIL { "ThreePlayerMessageParser::parse()"
                                       " Failed to parse [",
        "ThreePlayerMessageParser: Failed to decode Player Info [%s]" };

    return parse_number_item(msg, sheader(), slength(), SHORT, FAIL, [&](Fields & fields) {
        const HeardPlayer third = next_player(fields);
        const HeardPlayer second = next_player(fields);
        const HeardPlayer first = next_player(fields);
        dlog.addText(Logger::SENSOR,
            "ThreePlayerMessageParser: success! (unum=%d (%.2f %.2f)), (unum=%d (%.2f %.2f)),"
            " (unum=%d (%.2f %.2f)) ",
            first.unum_, first.pos_.x, first.pos_.y, second.unum_, second.pos_.x, second.pos_.y,
            third.unum_, third.pos_.x, third.pos_.y);
        // Three separate entries under one sender and time; the memory is not told that they came
        // from one item.
        M_memory->setPlayer(sender, first.unum_, first.pos_, current);
        M_memory->setPlayer(sender, second.unum_, second.pos_, current);
        M_memory->setPlayer(sender, third.unum_, third.pos_, current);
    });
}

// ---------------------------------------------------------------------------------------------
// S, T, O

int SelfMessageParser::parse(
    const int sender, const double &, const char * msg, const GameTime & current)
{
    static constexpr ShortReport SHORT = player_short("SelfMessageParser::parse()"
                                                      " Illegal message [");
    static constexpr FailReport FAIL { "SelfMessageParser::parse()"
                                       " Failed to parse [",
        "SelfMessageParser: Failed to decode Player Info [%s]" };

    return parse_number_item(msg, sheader(), slength(), SHORT, FAIL, [&](Fields & fields) {
        // Eleven levels cover the range from empty to full in tenths. With a maximum of 8000, code
        // 7 gives 5600. Dividing by 10.0 keeps the calculation in floating point.
        const double stamina = fields.next(11) * M_server_param->staminaMax() / 10.0;
        // Sixty codes of 6 degrees each, from -180 to 174, coarser than the 2 degrees of the
        // teammate and opponent items.
        const AngleDeg body = 6.0 * fields.next(60) - 180.0;
        const double y = 0.4 * fields.next(171) - 34.0;
        const double x = 0.4 * fields.next(264) - 52.5;
        dlog.addText(Logger::SENSOR,
            "SelfMessageParser: success! unum = %d  pos(%.1f %.1f) body=%.1f stamina=%f", sender, x,
            y, body.degree(), stamina);
        // The sender is passed twice, as the one who spoke and as the player described. The item
        // packs no number of its own, so it can only be about the speaker.
        M_memory->setPlayer(sender, sender, Vector2D(x, y), body.degree(), stamina, current);
    });
}

// Supplies only texts and an offset of 0; the decoding is done by parse_side_player(). Numbers
// 1..11 are stored as they are heard.
int TeammateMessageParser::parse(
    const int sender, const double &, const char * msg, const GameTime & current)
{
    static constexpr SideTexts TEXTS { player_short("TeammateMessageParser::parse()"
                                                    " Illegal message ["),
        { "TeammateMessageParser::parse()"
          " Failed to parse [",
            "TeammateMessageParser: Failed to decode Player Info [%s]" },
        "TeammateMessageParser: success! unum = %d  pos(%.1f %.1f) body %.1f", 0 };
    return parse_side_player(*M_memory, sheader(), slength(), TEXTS, sender, msg, current);
}

// Shares its layout with the teammate item; the header and the offset of 11 tell them apart. Heard
// numbers 1..11 are stored as 12..22, matching the joint numbering of the items that pack 22
// codes.
int OpponentMessageParser::parse(
    const int sender, const double &, const char * msg, const GameTime & current)
{
    static constexpr SideTexts TEXTS { player_short("OpponentMessageParser::parse()"
                                                    " Illegal message ["),
        { "OpponentMessageParser::parse()"
          " Failed to parse [",
            "OpponentMessageParser: Failed to decode Player Info [%s]" },
        "OpponentMessageParser: success! unum = %d  pos(%.1f %.1f) body %.1f", 11 };
    return parse_side_player(*M_memory, sheader(), slength(), TEXTS, sender, msg, current);
}

// ---------------------------------------------------------------------------------------------
// B

int BallPlayerMessageParser::parse(
    const int sender, const double &, const char * msg, const GameTime & current)
{
    // A short item is refused without a word.
    static constexpr ShortReport SHORT { nullptr, false, nullptr };
    static constexpr FailReport FAIL_BALL { "***ERROR*** BallPlayerMessageParser::parse()"
                                            " Failed to decode ball [",
        "BallPlayerMessageParser: Failed to decode Ball Info [%s]" };
    static constexpr FailReport FAIL_PLAYER { "BallPlayerMessageParser::parse()"
                                              " Failed to parse [",
        "BallPlayerMessageParser: Failed to decode Player Info [%s]" };

    // With all texts null, report_short() writes nothing but still returns -1, so the caller sees
    // the same result as for any other short item.
    const int n = check_item(msg, sheader(), slength(), SHORT);
    if (n <= 0) {
        return n;
    }
    Vector2D ball_pos, ball_vel;
    // The first of two separately coded parts: the ball in characters 1 to 5, the player in
    // characters 6 to 9.
    if (!AudioCodec::i().decodeStr5ToPosVel(
            std::string(msg + 1, 5), &ball_pos, &ball_vel, M_server_param->ballSpeedMax())) {
        return report_failure(FAIL_BALL, msg + 1);
    }
    std::int64_t value = 0;
    // Four characters offer 74^4 = 29986576 values and the fields below need 180 * 69 * 106 * 22 =
    // 28963440, so they just fit. Raising any radix noticeably would need a longer item.
    if (!decode_number(msg + 6, 4, &value)) {
        return report_failure(FAIL_PLAYER, msg + 6);
    }
    Fields fields(value);
    const AngleDeg body = 2.0 * fields.next(180) - 180.0;
    // Positions are in whole steps, coarser than in the player-only items, which is what lets the
    // player fit into four characters: y runs from -34.0 to 34.0 and x from -52.5 to 52.5.
    const double y = fields.next(69) - 34.0;
    const double x = fields.next(106) - 52.5;
    const int unum = fields.next(22) + 1;
    dlog.addText(Logger::SENSOR,
        "BallPlayerMessageParser: success!  bpos(%.1f %.1f) bvel(%.1f %.1f)"
        " unum=%d  pos(%.1f %.1f) body %.1f",
        ball_pos.x, ball_pos.y, ball_vel.x, ball_vel.y, unum, x, y, body.degree());
    // Nothing is stored until both parts are decoded, so a bad player part also drops a ball that
    // was read correctly.
    M_memory->setBall(sender, ball_pos, ball_vel, current);
    M_memory->setPlayer(sender, unum, Vector2D(x, y), body.degree(), -1.0, current);
    return n;
}

// ---------------------------------------------------------------------------------------------
// s, r

int StaminaMessageParser::parse(
    const int sender, const double &, const char * msg, const GameTime & current)
{
    static constexpr ShortReport SHORT { "StaminaMessageParser::parse()"
                                         " Illegal message [",
        false, "StaminaMessageParser: Failed to decode Stamina Rate [%s]" };
    static constexpr FailReport FAIL { "StaminaMessageParser::parser()"
                                       " Failed to read stamina rate [",
        "StaminaMessageParser: Failed to decode Stamina Rate [%s]" };

    return parse_rate_item(msg, sheader(), slength(), SHORT, FAIL, [&](const double rate) {
        // The absolute stamina is worked out for the log alone. The memory receives the rate, so
        // whoever reads it there has to scale it by the maximum.
        dlog.addText(Logger::SENSOR, "StaminaMessageParser::parse() success! rate=%f stamina=%.1f",
            rate, M_server_param->staminaMax() * rate);
        M_memory->setStamina(sender, rate, current);
    });
}

// The same one-character form as the stamina item, but with a different zero point: rate 0 stands
// for the lowest recovery, not for none.
int RecoveryMessageParser::parse(
    const int sender, const double &, const char * msg, const GameTime & current)
{
    static constexpr ShortReport SHORT { "RecoveryMessageParser::parse()"
                                         " Illegal message [",
        false, "RecoveryMessageParser: Failed to decode Recovery Rate [%s]" };
    static constexpr FailReport FAIL { "RecoveryMessageParser::parser()"
                                       " Failed to read recovery rate [",
        "RecoveryMessageParser: Failed to decode Recovery Rate [%s]" };

    return parse_rate_item(msg, sheader(), slength(), SHORT, FAIL, [&](const double rate) {
        const ServerParam & sp = *M_server_param;
        // Interpolates between recoverMin() at rate 0 and recoverInit() at rate 1. With limits of
        // 0.5 and 1.0, a rate of 0.5 would read 0.75. As with stamina, this value is only logged
        // and the memory gets the plain rate.
        dlog.addText(Logger::SENSOR, "RecoverMessageParser::parse() success! rate=%f recovery=%.3f",
            rate, rate * (sp.recoverInit() - sp.recoverMin()) + sp.recoverMin());
        M_memory->setRecovery(sender, rate, current);
    });
}

// ---- the table of say items ------------------------------------------------------------

namespace {

//! The row of a parser class: header and length as the class states them.
template <typename Parser> SayItemKind kindOf(const char * name)
{
    // Taking header and length from the class keeps the row in step with what parse() checks. A
    // new parser class needs static sheader() and slength() and a constructor taking the memory
    // and the server parameters. The lambda captures nothing; the type to build is fixed by the
    // template argument.
    return { Parser::sheader(), Parser::slength(), name,
        [](std::shared_ptr<AudioMemory> memory,
            const ServerParam & server_param) -> std::shared_ptr<SayMessageParser> {
            // The pointer arrived by value, so it can be moved into the parser without another
            // change of the reference count.
            return std::make_shared<Parser>(std::move(memory), server_param);
        } };
}

} // namespace

// Built on the first call and shared from then on; C++ guarantees that this happens once even if
// several threads arrive together. The returned reference stays valid until the statics are
// destroyed at exit.
const std::array<SayItemKind, SAY_ITEM_KIND_COUNT> & sayItemKinds()
{
    // The number of rows and SAY_ITEM_KIND_COUNT must change together. A surplus row does not
    // compile, but a missing one does: the last element would be left value-initialized, and
    // makeSayMessageParsers() would still call its make_.
    static const std::array<SayItemKind, SAY_ITEM_KIND_COUNT> kinds = {
        kindOf<BallMessageParser>("ball"),
        kindOf<PassMessageParser>("pass"),
        kindOf<InterceptMessageParser>("intercept"),
        kindOf<GoalieMessageParser>("opponent goalie"),
        kindOf<GoalieAndPlayerMessageParser>("opponent goalie and a player"),
        kindOf<OffsideLineMessageParser>("offside line"),
        kindOf<DefenseLineMessageParser>("defense line"),
        kindOf<WaitRequestMessageParser>("wait request"),
        kindOf<PassRequestMessageParser>("pass request"),
        kindOf<DribbleMessageParser>("dribble"),
        kindOf<BallGoalieMessageParser>("ball and opponent goalie"),
        kindOf<OnePlayerMessageParser>("one player"),
        kindOf<TwoPlayerMessageParser>("two players"),
        kindOf<ThreePlayerMessageParser>("three players"),
        kindOf<SelfMessageParser>("the sender"),
        kindOf<TeammateMessageParser>("teammate"),
        kindOf<OpponentMessageParser>("opponent"),
        kindOf<BallPlayerMessageParser>("ball and a player"),
        kindOf<StaminaMessageParser>("stamina"),
        kindOf<RecoveryMessageParser>("recovery"),
    };
    return kinds;
}

// Gives a fresh set of parsers in table order, all writing to the same memory and sharing its
// ownership. The server parameters are only referred to and are read again during parse(), so they
// must outlive the parsers.
std::vector<std::shared_ptr<SayMessageParser>> makeSayMessageParsers(
    const std::shared_ptr<AudioMemory> & memory, const ServerParam & server_param)
{
    std::vector<std::shared_ptr<SayMessageParser>> parsers;
    parsers.reserve(sayItemKinds().size());
    for (const SayItemKind & kind : sayItemKinds()) {
        // Each parser gets its own copy of the shared pointer, so the memory lives at least as
        // long as the last parser.
        parsers.push_back(kind.make_(memory, server_param));
    }
    return parsers;
}

// For callers without server parameters at hand. The process context is asked once, here, and all
// parsers of the set get the same parameters; the context they belong to must outlive the set.
std::vector<std::shared_ptr<SayMessageParser>> makeSayMessageParsers(
    const std::shared_ptr<AudioMemory> & memory)
{
    return makeSayMessageParsers(memory, AgentContext::process().serverParam());
}

} // namespace vorsk
