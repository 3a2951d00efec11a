/*
 * Checks the text that coach commands render for the server, their type and name, and the error
 * reports they make when arguments are refused. A command is rendered through toStr() into a
 * string, while a capture object collects the reports. The player type commands ask a parameter
 * object, either passed in or the global one, how many types exist. The list form asks both when a
 * pair is added and again when it is rendered, so some tests change that object in between. A
 * command with nothing valid to send renders as an empty text.
 */
#include <vorsk/coach/coach_command.h>
#include <vorsk/common/player_param.h>

#include <support/report_capture.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace vorsk;
using vorsk_test::ProcessReportCapture;
using vorsk_test::Reports;

namespace {

std::string render(const CoachCommand & com)
{
    std::ostringstream os;
    com.toStr(os);
    return os.str();
}

//! A command's text and what it reported while it was rendered.
struct Rendered {
    std::string text;
    Reports reports;
};

// The capture covers the rendering only. If the command is built within the call's argument, its
// constructor has finished before the capture starts, so the reports returned here come from
// toStr() and not from the constructor.
Rendered renderCaptured(const CoachCommand & com)
{
    ProcessReportCapture capture;
    std::string text = render(com);
    return Rendered { text, capture.take() };
}

Reports commandErrors(const std::vector<std::string> & lines)
{
    return vorsk_test::errorReports("coach_command", lines);
}

//! Sets the number of player types the server announces.
void setPlayerTypes(PlayerParam & params, const int n)
{
    // For n = 18 this gives "(player_param (player_types 18))". Calling it again on the same
    // object replaces the count, which is how a test changes the number under an existing command.
    const std::string msg = "(player_param (player_types " + std::to_string(n) + "))";
    params.parse(msg.c_str(), 14.0);
}

} // namespace

TEST(CoachCommandTest, TextsTypesAndNames)
{
    // CoachSayCommand refers to its caller's string instead of copying it, so the text must be a
    // named variable that outlives the table of cases.
    const std::string say_msg = "(freeform \"hello there\")";
    const std::string freeform_msg = "hello (there)";
    // An XPM picture: the head gives width 8, height 8, 2 colours and 1 character per pixel, then
    // come the 2 colour lines and 8 pixel rows. The tile command must repeat all 11 strings, each
    // in quotes.
    static const char * const XPM[] = { "8 8 2 1", "a c #ff0000", "b c None", "aaaaaaaa",
        "bbbbbbbb", "aaaaaaaa", "bbbbbbbb", "aaaaaaaa", "bbbbbbbb", "aaaaaaaa", "bbbbbbbb" };
    TeamGraphic logo;
    // This has to be asserted first, because begin() of an empty tile map must not be
    // dereferenced. The tile belongs to logo, which therefore has to live as long as the
    // reference.
    ASSERT_TRUE(logo.createXpmTiles(XPM));
    const TeamGraphic::XpmTile & tile = *logo.tiles().begin()->second;
    struct Case {
        std::shared_ptr<CoachCommand> com;
        CoachCommand::Type type;
        const char * name;
        const char * text;
    };
    // The init rows show that an empty coach name leaves no extra space, and that 14.0 is written
    // as 14 while 13.5 keeps its fraction. The substitution commands here get no parameter object,
    // so their type ids must lie within the global default count.
    const std::vector<Case> cases = {
        { std::make_shared<CoachInitCommand>("VARTEN_base", 14.0, ""), CoachCommand::INIT, "init",
            "(init VARTEN_base (version 14))" },
        { std::make_shared<CoachInitCommand>("VARTEN_base", 14.0, "c1"), CoachCommand::INIT, "init",
            "(init VARTEN_base c1 (version 14))" },
        { std::make_shared<CoachInitCommand>("T", 13.5, ""), CoachCommand::INIT, "init",
            "(init T (version 13.5))" },
        { std::make_shared<CoachByeCommand>(), CoachCommand::BYE, "bye", "(bye)" },
        { std::make_shared<CoachCheckBallCommand>(), CoachCommand::CHECK_BALL, "check_ball",
            "(check_ball)" },
        { std::make_shared<CoachLookCommand>(), CoachCommand::LOOK, "look", "(look)" },
        { std::make_shared<CoachTeamNamesCommand>(), CoachCommand::TEAM_NAMES, "team_names",
            "(team_names)" },
        { std::make_shared<CoachEyeCommand>(true), CoachCommand::EYE, "eye", "(eye on)" },
        { std::make_shared<CoachEyeCommand>(false), CoachCommand::EYE, "eye", "(eye off)" },
        { std::make_shared<CoachChangePlayerTypeCommand>(3, 2), CoachCommand::CHANGE_PLAYER_TYPE,
            "change_player_type", "(change_player_type 3 2)" },
        { std::make_shared<CoachChangePlayerTypesCommand>(2, 3), CoachCommand::CHANGE_PLAYER_TYPES,
            "change_player_types", "(change_player_types (2 3))" },
        { std::make_shared<CoachSayCommand>(say_msg), CoachCommand::SAY, "say",
            "(say (freeform \"hello there\"))" },
        { std::make_shared<CoachFreeformSayCommand>(freeform_msg), CoachCommand::SAY, "say",
            "(say (freeform \"hello (there)\"))" },
        { std::make_shared<CoachTeamGraphicTileCommand>(31, 7, tile), CoachCommand::TEAM_GRAPHIC,
            "team_graphic",
            "(team_graphic (31 7 \"8 8 2 1\" \"a c #ff0000\" \"b c None\" \"aaaaaaaa\" "
            "\"bbbbbbbb\" \"aaaaaaaa\" \"bbbbbbbb\" \"aaaaaaaa\" \"bbbbbbbb\" \"aaaaaaaa\" "
            "\"bbbbbbbb\"))" },
        { std::make_shared<CoachTeamGraphicCommand>(
              3u, 7u, std::vector<std::string> { "2 1 1 1", "a c None" }),
            CoachCommand::TEAM_GRAPHIC, "team_graphic",
            "(team_graphic (3 7 \"2 1 1 1\" \"a c None\"))" },
        { std::make_shared<CoachCompressionCommand>(9), CoachCommand::COMPRESSION, "compression",
            "(compression 9)" },
        { std::make_shared<CoachDoneCommand>(), CoachCommand::DONE, "done", "(done)" },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.com->type(), c.type);
        EXPECT_EQ(c.com->name(), c.name);
        EXPECT_EQ(render(*c.com), c.text);
    }
}

TEST(CoachCommandTest, SayKeepsReferenceToCallersText)
{
    std::string msg = "(freeform \"a\")";
    CoachSayCommand com(msg);
    // The change is made after construction and still shows in the output, so the string must stay
    // alive and unchanged until the last rendering.
    msg = "(freeform \"b\")";
    EXPECT_EQ(render(com), "(say (freeform \"b\"))");
}

TEST(CoachCommandTest, ChangePlayerTypeRefusesUnknownTypes)
{
    PlayerParam params;
    setPlayerTypes(params, 18);
    const int n = 18;

    // Type ids run from 0 to n - 1: with 18 types, 17 is the last one accepted, while 18 and -1
    // are refused below.
    Rendered last = renderCaptured(CoachChangePlayerTypeCommand(3, n - 1, params));
    EXPECT_EQ(last.text, "(change_player_type 3 " + std::to_string(n - 1) + ")");
    EXPECT_EQ(last.reports, Reports());

    for (int bad : { n, -1 }) {
        // The refusal is reported during rendering. The constructor accepts a bad id, and the
        // error appears only once the text is asked for.
        Rendered r = renderCaptured(CoachChangePlayerTypeCommand(3, bad, params));
        EXPECT_EQ(r.text, "");
        EXPECT_EQ(r.reports,
            commandErrors(
                { "CoachChangePlayerTypeCommand: illegal type Id" + std::to_string(bad) }));
    }

    // The uniform number is the server's business here.
    EXPECT_EQ(render(CoachChangePlayerTypeCommand(12, 0, params)), "(change_player_type 12 0)");
}

TEST(CoachCommandTest, ChangePlayerTypesAddChecksAndOverwrites)
{
    // The command below is built without a parameter object and checks against the global one, so
    // the limit is read from there. The accepted ids 1, 2 and 5 must be smaller than it.
    const int n = PlayerParam::i().playerTypes();

    // Must stand before the command, since the constructor adds its pair through the same checks
    // as add().
    ProcessReportCapture capture;
    CoachChangePlayerTypesCommand com(4, 2);
    com.add(7, 1);
    com.add(4, 5);
    com.add(0, 1);
    com.add(12, 1);
    com.add(5, n);
    com.add(5, -1);

    // Each number has one entry. The second pair for player 4 is reported but still wins, turning
    // 2 into 5, whereas numbers outside 1 to 11 and ids outside 0 to n - 1 leave the list as it
    // was.
    const std::vector<std::pair<int, int>> expected = { { 4, 5 }, { 7, 1 } };
    EXPECT_EQ(com.types(), expected);
    EXPECT_EQ(capture.take(),
        commandErrors({ "CoachChangePlayerTypesCommand::add() unum 4 is already registered. "
                        "overwritten.",
            "CoachChangePlayerTypesCommand::add() Illegal player number 0",
            "CoachChangePlayerTypesCommand::add() Illegal player number 12",
            "CoachChangePlayerTypesCommand::add() Illegal player type id " + std::to_string(n),
            "CoachChangePlayerTypesCommand::add() Illegal player type id -1" }));
    EXPECT_EQ(render(com), "(change_player_types (4 5)(7 1))");
}

TEST(CoachCommandTest, ChangePlayerTypesFromList)
{
    PlayerParam params;
    setPlayerTypes(params, 18);

    ProcessReportCapture capture;
    // The command keeps referring to params, as the changed counts below show, so params has to
    // outlive it. Of the three pairs only number 13 is refused, because 17 is still below 18.
    CoachChangePlayerTypesCommand com({ { 2, 3 }, { 13, 1 }, { 5, 17 } }, params);
    EXPECT_EQ(capture.take(),
        commandErrors({ "CoachChangePlayerTypesCommand::add() Illegal player number 13" }));

    Rendered r = renderCaptured(com);
    EXPECT_EQ(r.text, "(change_player_types (2 3)(5 17))");
    EXPECT_EQ(r.reports, Reports());

    // Pairs are checked again when rendered: fewer types now drop (5 17).
    setPlayerTypes(params, 7);
    // With 7 types, id 3 still fits and 17 does not.
    EXPECT_EQ(render(com), "(change_player_types (2 3))");

    // If no pair is left the command renders nothing rather than an empty list.
    setPlayerTypes(params, 3);
    // With 3 types the highest id is 2, so (2 3) is dropped too. Pairs dropped while rendering get
    // no report of their own: the single report is about the empty result.
    r = renderCaptured(com);
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(r.reports, commandErrors({ "CoachChangePlayerTypesCommand::toStr()  Empty data!" }));
}

TEST(CoachCommandTest, EmptyChangePlayerTypesRendersNothing)
{
    ProcessReportCapture capture;
    CoachChangePlayerTypesCommand com(0, 1); // refused: nothing left in the list
    EXPECT_EQ(capture.take(),
        commandErrors({ "CoachChangePlayerTypesCommand::add() Illegal player number 0" }));

    // renderCaptured() opens a second capture while the outer one is still alive, and this report
    // is expected in the inner one.
    Rendered r = renderCaptured(com);
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(r.reports, commandErrors({ "CoachChangePlayerTypesCommand::toStr()  Empty data!" }));
}

TEST(CoachCommandTest, TeamGraphicCutsToEightByEight)
{
    // Ten lines of twelve characters go over both limits at once, the 8 lines and the 8 characters
    // per line.
    const std::vector<std::string> lines(10, std::string("abcdefghijkl"));
    ProcessReportCapture capture;
    CoachTeamGraphicCommand com(1u, 2u, lines);

    ASSERT_EQ(com.xpmLines().size(), 8u);
    for (const std::string & l : com.xpmLines()) {
        EXPECT_EQ(l, "abcdefgh");
    }
    // The line count first, then each line kept.
    std::vector<std::string> overflow(9, "team_graphic: xpm line over flow");
    // One report for the number of lines plus eight for their length make nine. The two surplus
    // lines are dropped before lengths are checked, otherwise there would be eleven.
    overflow[0] = "team_graphic: xpm over flow";
    EXPECT_EQ(capture.take(), commandErrors(overflow));

    std::string expected = "(team_graphic (1 2";
    for (int k = 0; k < 8; ++k) {
        expected += " \"abcdefgh\"";
    }
    expected += "))";
    EXPECT_EQ(render(com), expected);

    // Exactly 8 lines of exactly 8 characters pass untouched and silently.
    CoachTeamGraphicCommand full(0u, 0u, std::vector<std::string>(8, "12345678"));
    // take() has already emptied the capture above, so an empty result here speaks for the second
    // command alone.
    EXPECT_EQ(capture.take(), Reports());
    EXPECT_EQ(full.xpmLines(), std::vector<std::string>(8, "12345678"));
}
