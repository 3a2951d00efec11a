// Decoders of the items teammates put into their say messages, one class per kind.
#ifndef VORSK_COMMON_SAY_MESSAGE_PARSER_H
#define VORSK_COMMON_SAY_MESSAGE_PARSER_H

#include <vorsk/game_time.h>

#include <array>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace vorsk {

class AudioMemory;
class ServerParam;

/*!
  A say message is a run of fixed-length items, each opened by one header character that
  names its kind. A parser is handed the message from its header on (later items may
  follow), decodes its own item and stores what it read into the audio memory.

  parse() returns 0 when msg does not begin with this parser's header, the item's length
  (header included) on success, and -1 when the item is cut short or cannot be decoded;
  nothing is stored then, and the fault goes to processReporter() or the debug log. Only
  the item's own characters are read, however long msg is, and only during the call.
*/
class SayMessageParser {
protected:
    SayMessageParser() = default;

    //! The server parameters of AgentContext::process() (ServerParam::i()).
    static const ServerParam & processServerParam();

public:
    virtual ~SayMessageParser() = default;

    SayMessageParser(const SayMessageParser &) = delete;
    SayMessageParser & operator=(const SayMessageParser &) = delete;

    //! The header character of the kind this parser reads.
    virtual char header() const = 0;

    /*!
      sender is the teammate's uniform number; dir is where the message came from (not
      used by the item parsers); msg is zero-terminated; every store is stamped current.
    */
    virtual int parse(int sender, const double & dir, const char * msg, const GameTime & current)
        = 0;
};

/*!
  The base of the item parsers: the header and length of the kind, the audio memory every
  parser writes into, shared with whoever reads it (the world model), and the server
  parameters the items are scaled by (the ball's speed limit, the stamina's maximum), which
  must outlive the parser. The memory given to a constructor must not be null: it is not
  checked, and parse() would dereference it.
*/
template <char HEADER, int LENGTH> class SayItemParser : public SayMessageParser {
protected:
    std::shared_ptr<AudioMemory> M_memory;
    const ServerParam * M_server_param;

public:
    SayItemParser(std::shared_ptr<AudioMemory> memory, const ServerParam & server_param)
        : M_memory(std::move(memory))
        , M_server_param(&server_param)
    {
    }
    //! Scaled by the server parameters of AgentContext::process() (ServerParam::i()).
    explicit SayItemParser(std::shared_ptr<AudioMemory> memory)
        : SayItemParser(std::move(memory), processServerParam())
    {
    }

    static char sheader() { return HEADER; }
    //! The whole item, header included: what parse() returns on success.
    static int slength() { return LENGTH; }
    char header() const override { return HEADER; }
};

//! "b": ball position and velocity.
class BallMessageParser : public SayItemParser<'b', 6> {
public:
    using SayItemParser::SayItemParser;
    int parse(int sender, const double & dir, const char * msg, const GameTime & current) override;
};

//! "p": pass receiver and receive point, then the ball.
class PassMessageParser : public SayItemParser<'p', 10> {
public:
    using SayItemParser::SayItemParser;
    int parse(int sender, const double & dir, const char * msg, const GameTime & current) override;
};

//! "i": who reaches the ball first (1..11 teammates, 12..22 opponents) and in how many cycles.
class InterceptMessageParser : public SayItemParser<'i', 3> {
public:
    using SayItemParser::SayItemParser;
    int parse(int sender, const double & dir, const char * msg, const GameTime & current) override;
};

//! "g": the opponents' goalie.
class GoalieMessageParser : public SayItemParser<'g', 5> {
public:
    using SayItemParser::SayItemParser;
    int parse(int sender, const double & dir, const char * msg, const GameTime & current) override;
};

//! "e": the opponents' goalie and one more player.
class GoalieAndPlayerMessageParser : public SayItemParser<'e', 8> {
public:
    using SayItemParser::SayItemParser;
    int parse(int sender, const double & dir, const char * msg, const GameTime & current) override;
};

//! "o": the offside line.
class OffsideLineMessageParser : public SayItemParser<'o', 2> {
public:
    using SayItemParser::SayItemParser;
    int parse(int sender, const double & dir, const char * msg, const GameTime & current) override;
};

//! "d": the defense line.
class DefenseLineMessageParser : public SayItemParser<'d', 2> {
public:
    using SayItemParser::SayItemParser;
    int parse(int sender, const double & dir, const char * msg, const GameTime & current) override;
};

//! "w": the sender asks to wait; no payload.
class WaitRequestMessageParser : public SayItemParser<'w', 1> {
public:
    using SayItemParser::SayItemParser;
    int parse(int sender, const double & dir, const char * msg, const GameTime & current) override;
};

//! "h": the sender asks for a pass to a point.
class PassRequestMessageParser : public SayItemParser<'h', 4> {
public:
    using SayItemParser::SayItemParser;
    int parse(int sender, const double & dir, const char * msg, const GameTime & current) override;
};

//! "D": the sender's dribble target and how many dribble steps are queued.
class DribbleMessageParser : public SayItemParser<'D', 4> {
public:
    using SayItemParser::SayItemParser;
    int parse(int sender, const double & dir, const char * msg, const GameTime & current) override;
};

//! "G": the ball and the opponents' goalie.
class BallGoalieMessageParser : public SayItemParser<'G', 10> {
public:
    using SayItemParser::SayItemParser;
    int parse(int sender, const double & dir, const char * msg, const GameTime & current) override;
};

//! "P": one player's number (1..22) and position.
class OnePlayerMessageParser : public SayItemParser<'P', 4> {
public:
    using SayItemParser::SayItemParser;
    int parse(int sender, const double & dir, const char * msg, const GameTime & current) override;
};

//! "Q": two players as in "P".
class TwoPlayerMessageParser : public SayItemParser<'Q', 7> {
public:
    using SayItemParser::SayItemParser;
    int parse(int sender, const double & dir, const char * msg, const GameTime & current) override;
};

//! "R": three players as in "P".
class ThreePlayerMessageParser : public SayItemParser<'R', 10> {
public:
    using SayItemParser::SayItemParser;
    int parse(int sender, const double & dir, const char * msg, const GameTime & current) override;
};

//! "S": the sender's own position, body direction and stamina.
class SelfMessageParser : public SayItemParser<'S', 5> {
public:
    using SayItemParser::SayItemParser;
    int parse(int sender, const double & dir, const char * msg, const GameTime & current) override;
};

//! "T": a teammate's number, position and body direction.
class TeammateMessageParser : public SayItemParser<'T', 5> {
public:
    using SayItemParser::SayItemParser;
    int parse(int sender, const double & dir, const char * msg, const GameTime & current) override;
};

//! "O": an opponent as in "T"; stored as player 12..22.
class OpponentMessageParser : public SayItemParser<'O', 5> {
public:
    using SayItemParser::SayItemParser;
    int parse(int sender, const double & dir, const char * msg, const GameTime & current) override;
};

//! "B": the ball, then one player with body direction.
class BallPlayerMessageParser : public SayItemParser<'B', 10> {
public:
    using SayItemParser::SayItemParser;
    int parse(int sender, const double & dir, const char * msg, const GameTime & current) override;
};

//! "s": the sender's stamina as a fraction of the maximum.
class StaminaMessageParser : public SayItemParser<'s', 2> {
public:
    using SayItemParser::SayItemParser;
    int parse(int sender, const double & dir, const char * msg, const GameTime & current) override;
};

//! "r": the sender's stamina recovery as a fraction between its minimum and initial value.
class RecoveryMessageParser : public SayItemParser<'r', 2> {
public:
    using SayItemParser::SayItemParser;
    int parse(int sender, const double & dir, const char * msg, const GameTime & current) override;
};

/*!
  One kind of say item: a row of the one table of the items the library reads, with what
  makes its parser.
*/
struct SayItemKind {
    char header_;
    //! The whole item, header included.
    int length_;
    //! What it tells, for people.
    const char * name_;
    //! A parser of this kind writing into memory, which must not be null, scaled by server_param.
    std::shared_ptr<SayMessageParser> (*make_)(
        std::shared_ptr<AudioMemory> memory, const ServerParam & server_param);
};

//! The number of kinds of say item the library reads.
constexpr std::size_t SAY_ITEM_KIND_COUNT = 20;

/*!
  Every kind of say item the library reads, one row each, in the order the team's coach
  registers their parsers. The table lives as long as the process.
*/
const std::array<SayItemKind, SAY_ITEM_KIND_COUNT> & sayItemKinds();

/*!
  A parser of every kind of the table, all writing into memory (not null) and scaled by
  server_param (an agent's: SoccerAgent::context().serverParam()), in the table's order.
*/
std::vector<std::shared_ptr<SayMessageParser>> makeSayMessageParsers(
    const std::shared_ptr<AudioMemory> & memory, const ServerParam & server_param);
//! The same scaled by the server parameters of AgentContext::process() (ServerParam::i()).
std::vector<std::shared_ptr<SayMessageParser>> makeSayMessageParsers(
    const std::shared_ptr<AudioMemory> & memory);

} // namespace vorsk

#endif
