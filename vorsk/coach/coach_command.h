// Commands the online coach sends to the simulator server, one small class per command.
#ifndef VORSK_COACH_COACH_COMMAND_H
#define VORSK_COACH_COACH_COMMAND_H

#include <vorsk/common/team_graphic.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vorsk {

class PlayerParam;

/*!
  One command of the coach protocol. A command knows its kind, its keyword and how to
  write its exact wire text. A command whose checks fail writes nothing, so the sender
  finds an empty text and sends nothing; the checks report to processReporter(). Texts are
  written as given: nothing is quoted or escaped, so callers pass only what the server takes.
*/
class CoachCommand {
public:
    enum Type {
        INIT = 0,
        BYE = 1,
        CHECK_BALL = 2,
        LOOK = 3,
        TEAM_NAMES = 4,
        EYE = 5,
        CHANGE_PLAYER_TYPE = 6,
        CHANGE_PLAYER_TYPES = 7,
        SAY = 8,
        TEAM_GRAPHIC = 9,
        COMPRESSION = 10,
        DONE = 11,
        ILLEGAL = 12,
    };

protected:
    CoachCommand() = default;

public:
    virtual ~CoachCommand() = default;

    virtual Type type() const = 0;

    //! Writes the command text (no terminator) and returns the same stream.
    virtual std::ostream & toStr(std::ostream & to) const = 0;

    //! The command keyword.
    virtual std::string name() const = 0;
};

//! Registration: "(init TEAM [COACH] (version V))".
class CoachInitCommand : public CoachCommand {
private:
    std::string M_team_name;
    double M_version;
    std::string M_coach_name; //!< written only when not empty

public:
    CoachInitCommand(
        const std::string & team_name, const double & version, const std::string & coach_name = "");

    Type type() const override { return INIT; }
    std::ostream & toStr(std::ostream & to) const override;
    std::string name() const override { return "init"; }
};

class CoachByeCommand : public CoachCommand {
public:
    Type type() const override { return BYE; }
    std::ostream & toStr(std::ostream & to) const override { return to << "(bye)"; }
    std::string name() const override { return "bye"; }
};

class CoachCheckBallCommand : public CoachCommand {
public:
    Type type() const override { return CHECK_BALL; }
    std::ostream & toStr(std::ostream & to) const override { return to << "(check_ball)"; }
    std::string name() const override { return "check_ball"; }
};

class CoachLookCommand : public CoachCommand {
public:
    Type type() const override { return LOOK; }
    std::ostream & toStr(std::ostream & to) const override { return to << "(look)"; }
    std::string name() const override { return "look"; }
};

class CoachTeamNamesCommand : public CoachCommand {
public:
    Type type() const override { return TEAM_NAMES; }
    std::ostream & toStr(std::ostream & to) const override { return to << "(team_names)"; }
    std::string name() const override { return "team_names"; }
};

//! Switches the periodic global view on or off.
class CoachEyeCommand : public CoachCommand {
private:
    bool M_on;

public:
    explicit CoachEyeCommand(const bool on)
        : M_on(on)
    {
    }

    Type type() const override { return EYE; }
    std::ostream & toStr(std::ostream & to) const override
    {
        return to << (M_on ? "(eye on)" : "(eye off)");
    }
    std::string name() const override { return "eye"; }
};

/*!
  Substitutes one player. A type not below player_types (as the player parameters it was
  given say when it is written) is reported and renders nothing; the uniform number is not
  checked here.
*/
class CoachChangePlayerTypeCommand : public CoachCommand {
private:
    int M_unum;
    int M_type;
    const PlayerParam * M_player_param;

public:
    //! Checked against player_param (an agent's), which must outlive the command.
    CoachChangePlayerTypeCommand(int unum, int type, const PlayerParam & player_param);
    //! Checked against the player parameters of AgentContext::process() (PlayerParam::i()).
    CoachChangePlayerTypeCommand(int unum, int type);

    Type type() const override { return CHANGE_PLAYER_TYPE; }
    std::ostream & toStr(std::ostream & to) const override;
    std::string name() const override { return "change_player_type"; }
};

/*!
  Substitutes several players at once. Each uniform number appears once; adding it again
  overwrites its type in place.
*/
class CoachChangePlayerTypesCommand : public CoachCommand {
public:
    using PlayerTypePair = std::pair<int, int>; //!< (uniform number, player type id)

private:
    const PlayerParam * M_player_param;
    std::vector<PlayerTypePair> M_types;

public:
    //! Types checked against player_param (an agent's), which must outlive the command.
    CoachChangePlayerTypesCommand(int unum, int type, const PlayerParam & player_param);
    CoachChangePlayerTypesCommand(
        const std::vector<PlayerTypePair> & types, const PlayerParam & player_param);
    //! Checked against the player parameters of AgentContext::process() (PlayerParam::i()).
    CoachChangePlayerTypesCommand(const int unum, const int type);
    explicit CoachChangePlayerTypesCommand(const std::vector<PlayerTypePair> & types);

    /*!
      Adds or overwrites one pair; illegal numbers and types are reported and dropped. When
      written, pairs whose type is no longer legal are left out; with none left it is
      reported and writes nothing.
    */
    void add(const int unum, const int type);

    const std::vector<PlayerTypePair> & types() const { return M_types; }

    Type type() const override { return CHANGE_PLAYER_TYPES; }
    std::ostream & toStr(std::ostream & to) const override;
    std::string name() const override { return "change_player_types"; }
};

/*!
  "(say MSG)" where MSG is a complete inner expression built by the caller. Only a
  reference is kept: the caller's string must outlive the command.
*/
class CoachSayCommand : public CoachCommand {
private:
    const std::string & M_clang_msg;

public:
    explicit CoachSayCommand(const std::string & msg)
        : M_clang_msg(msg)
    {
    }

    Type type() const override { return SAY; }
    std::ostream & toStr(std::ostream & to) const override
    {
        return to << "(say " << M_clang_msg << ')';
    }
    std::string name() const override { return "say"; }
};

/*!
  "(say (freeform "MSG"))", the free-form message of protocol 7 and later. Only a reference
  is kept: the caller's string must outlive the command.
*/
class CoachFreeformSayCommand : public CoachCommand {
private:
    const std::string & M_msg;

public:
    explicit CoachFreeformSayCommand(const std::string & msg)
        : M_msg(msg)
    {
    }

    Type type() const override { return SAY; }
    std::ostream & toStr(std::ostream & to) const override
    {
        return to << "(say (freeform \"" << M_msg << "\"))";
    }
    std::string name() const override { return "say"; }
};

/*!
  One 8x8 tile of the team logo: at most 8 lines of at most 8 characters. The lines are
  copied; more lines, or longer ones, are reported and cut to those limits.
*/
class CoachTeamGraphicCommand : public CoachCommand {
public:
    static constexpr std::size_t MAX_LINES = 8;
    static constexpr std::size_t MAX_LINE_LENGTH = 8;

private:
    unsigned int M_x;
    unsigned int M_y;
    std::vector<std::string> M_xpm_lines;

public:
    CoachTeamGraphicCommand(
        const unsigned int x, const unsigned int y, const std::vector<std::string> & xpm_lines);

    const std::vector<std::string> & xpmLines() const { return M_xpm_lines; }

    Type type() const override { return TEAM_GRAPHIC; }
    std::ostream & toStr(std::ostream & to) const override;
    std::string name() const override { return "team_graphic"; }
};

/*!
  One tile of a team logo with its own header and colours, as the server takes it:
  "(team_graphic (X Y "8 8 N 1" "colour"... "row"...))". Only a reference to the tile is
  kept: the tile must outlive the command.
*/
class CoachTeamGraphicTileCommand : public CoachCommand {
private:
    int M_x;
    int M_y;
    const TeamGraphic::XpmTile & M_tile;

public:
    CoachTeamGraphicTileCommand(const int x, const int y, const TeamGraphic::XpmTile & tile)
        : M_x(x)
        , M_y(y)
        , M_tile(tile)
    {
    }

    Type type() const override { return TEAM_GRAPHIC; }
    std::ostream & toStr(std::ostream & to) const override;
    std::string name() const override { return "team_graphic"; }
};

class CoachCompressionCommand : public CoachCommand {
private:
    int M_level;

public:
    explicit CoachCompressionCommand(const int level)
        : M_level(level)
    {
    }

    Type type() const override { return COMPRESSION; }
    std::ostream & toStr(std::ostream & to) const override
    {
        return to << "(compression " << M_level << ')';
    }
    std::string name() const override { return "compression"; }
};

//! Answer to the server's "(think)" in synchronous mode.
class CoachDoneCommand : public CoachCommand {
public:
    Type type() const override { return DONE; }
    std::ostream & toStr(std::ostream & to) const override { return to << "(done)"; }
    std::string name() const override { return "done"; }
};

} // namespace vorsk

#endif
