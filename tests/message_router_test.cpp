// Routing every server message by the text it begins with: the order of the routes, the
// time read before the views and hearings, the acceptances routed on, and what no route takes.
#include <vorsk/coach/message_router.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vorsk::MessageCursor;
using vorsk::MessageRouter;

namespace {

//! Notes which reading each message reached, and what was left of it there.
class Recorder : public MessageRouter::Reader {
public:
    std::vector<std::string> read;
    // What readTime() answers once the number has parsed. False plays a reader that refuses the
    // cycle, which must keep route() from going on to seeGlobal or hear.
    bool take_time = true;

    bool readTime(MessageCursor & in, const MessageRouter::Stamp stamp) override
    {
        // Reading the number moves the cursor past its digits only: for "(see_global 12 ((b) 0
        // 0))" the next note starts with the blank after 12.
        std::int64_t cycle = 0;
        const bool ok = in.integer(&cycle);
        // The time is noted before the answer is given, so a refused or unreadable time still
        // leaves its entry; "?" marks text that is no number.
        note(stamp == MessageRouter::Stamp::VIEW ? "time of view" : "time of hearing",
            ok ? std::to_string(cycle) : "?");
        return ok && take_time;
    }
    void seeGlobal(MessageCursor & in) override { note("seeGlobal", in); }
    void hear(MessageCursor & in) override { note("hear", in); }
    void think(MessageCursor & in) override { note("think", in); }
    void changePlayerType(MessageCursor & in) override { note("changePlayerType", in); }
    void playerType(MessageCursor & in) override { note("playerType", in); }
    void playerParam(MessageCursor & in) override { note("playerParam", in); }
    void serverParam(MessageCursor & in) override { note("serverParam", in); }
    void ok(MessageCursor & in) override
    {
        // Noted first, while the cursor still holds all that follows "(ok ". The tests expect this
        // entry ahead of the one that routeOk() adds, with its text still whole.
        note("ok", in);
        MessageRouter::routeOk(in, *this);
    }
    void refusal(MessageCursor & in) override { note("refusal", in); }
    void notice(MessageCursor & in) override { note("notice", in); }
    void init(MessageCursor & in) override { note("init", in); }
    // Gets the text of the whole message instead of a cursor, so the note shows it from its first
    // character, as in "unsupported [(hear)]".
    void unsupported(const std::string_view msg) override { note("unsupported", msg); }
    void okTeamGraphic(MessageCursor & in) override { note("okTeamGraphic", in); }
    void okLook(MessageCursor & in) override { note("okLook", in); }
    void okCheckBall(MessageCursor & in) override { note("okCheckBall", in); }
    void okChangePlayerType(MessageCursor & in) override { note("okChangePlayerType", in); }
    void okCompression(MessageCursor & in) override { note("okCompression", in); }
    void okTeamNames(MessageCursor & in) override { note("okTeamNames", in); }
    void okOther(MessageCursor & in) override { note("okOther", in); }

private:
    void note(const std::string & what, const MessageCursor & in) { note(what, in.rest()); }
    void note(const std::string & what, const std::string_view rest)
    {
        // The brackets make an empty rest and a leading blank visible: "(think)" leaves "think
        // []", a hearing leaves "hear [ referee play_on)]".
        read.push_back(what + " [" + std::string(rest) + "]");
    }
};

// Uses a new Recorder for each message, so nothing read from one shows up in the next. The entries
// come back in the order of the calls, which the comparisons rely on.
std::vector<std::string> route(const std::string & msg, const bool take_time = true)
{
    Recorder r;
    r.take_time = take_time;
    MessageRouter::route(msg, r);
    return r.read;
}

using Read = std::vector<std::string>;

} // namespace

TEST(MessageRouter, EachKindByTheTextItBeginsWith)
{
    // An empty list means that the message was taken without calling the reader, which differs
    // from "unsupported". Errors and warnings share one reading, as do score and include; the head
    // is already gone from what they see.
    const struct {
        const char * msg;
        Read read;
    } cases[] = {
        { "(see_global 12 ((b) 0 0))", { "time of view [12]", "seeGlobal [ ((b) 0 0))]" } },
        { "(hear 7 referee play_on)", { "time of hearing [7]", "hear [ referee play_on)]" } },
        { "(think)", { "think []" } },
        { "(thinking)", { "unsupported [(thinking)]" } },
        { "(change_player_type 3 5)", { "changePlayerType [3 5)]" } },
        { "(clang (ver 7 8))", {} },
        { "(player_type (id 3))", { "playerType [(id 3))]" } },
        { "(player_param (pt_max 1))", { "playerParam [(pt_max 1))]" } },
        { "(server_param (half_time 10))", { "serverParam [(half_time 10))]" } },
        { "(error no_subs_left)", { "refusal [no_subs_left)]" } },
        { "(warning no_such_player)", { "refusal [no_such_player)]" } },
        { "(score 10 1 0)", { "notice [10 1 0)]" } },
        { "(include x)", { "notice [x)]" } },
        { "(init l ok)", { "init [l ok)]" } },
        { "(offline_log (version 14))", {} },
        // The blank is part of the head: a keyword alone or run on is no message of its kind.
        { "(hear)", { "unsupported [(hear)]" } },
        { "(see_global12)", { "unsupported [(see_global12)]" } },
        { "", { "unsupported []" } },
        { "see_global 1", { "unsupported [see_global 1]" } },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.msg);
        EXPECT_EQ(route(c.msg), c.read);
    }
}

TEST(MessageRouter, AViewOrHearingIsReadOnOnlyWhenItsTimeIsTaken)
{
    // Two ways to stop after the time: here 12 parses but the reader refuses it, and below the
    // reader would take a time but "x" is no number. In both cases the rest of the message is
    // never read.
    EXPECT_EQ(route("(see_global 12 ((b) 0 0))", false), Read({ "time of view [12]" }));
    EXPECT_EQ(route("(hear x referee play_on)"), Read({ "time of hearing [?]" }));
}

TEST(MessageRouter, AcceptancesAreRoutedOnByWhatFollowsTheirHead)
{
    // A null `then` means that the acceptance ends with ok(). That holds for "(ok say)" only as a
    // whole: "(ok say more)" goes to okOther, with "say" still in its text.
    const struct {
        const char * msg;
        const char * then;
    } cases[] = {
        { "(ok say)", nullptr },
        { "(ok team_graphic 3 4)", "okTeamGraphic [3 4)]" },
        { "(ok look 0 ((b) 0 0))", "okLook [0 ((b) 0 0))]" },
        { "(ok check_ball 3 in_field)", "okCheckBall [3 in_field)]" },
        { "(ok change_player_type 2 3)", "okChangePlayerType [2 3)]" },
        { "(ok compression 1)", "okCompression [1)]" },
        { "(ok team_names (team l A))", "okTeamNames [(team l A))]" },
        { "(ok eye on)", "okOther [eye on)]" },
        { "(ok say more)", "okOther [say more)]" },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.msg);
        // Dropping four characters takes off "(ok " with its blank, so "(ok eye on)" is expected
        // as "ok [eye on)]".
        Read expected = { "ok [" + std::string(c.msg).substr(4) + "]" };
        if (c.then) {
            expected.push_back(c.then);
        }
        EXPECT_EQ(route(c.msg), expected);
    }
}
