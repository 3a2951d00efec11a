/*
 * Checks AudioMemory, which stores what players heard from teammates as lists of items, each list
 * with its own game time. A table gives each kind of item one store function and two read
 * functions, so the same rules on emptiness, replacement and independent times run over the whole
 * table. Separate tests then cover what the table cannot: field values, the split of intercepts by
 * side, the bounded player history, the debug text and the log lines. The log test goes through a
 * helper that points the shared logger at a temporary file, runs the stores and returns the text.
 */
#include <vorsk/common/audio_memory.h>

#include <vorsk/common/logger.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace vorsk {
namespace {

// One row per kind: how to store an item from `sender`, and how to read the kind back.
struct Kind {
    // Goes into SCOPED_TRACE so that a failure inside a loop names the row. The two player rows
    // must keep names starting with "player", because KindsKeepTheirOwnTimes recognises them by
    // that prefix.
    const char * name;
    std::function<void(AudioMemory &, int sender, const GameTime &)> set;
    // Reduces a list to its sender numbers in stored order, so lists with different item types can
    // be compared in the same way.
    std::function<std::vector<int>(const AudioMemory &)> senders;
    // Returns a reference obtained from the memory passed in, so use it only while that
    // AudioMemory is alive.
    std::function<const GameTime &(const AudioMemory &)> time;
};

// A template because the lists hold different item types; the only thing it asks of an item is a
// sender_ member.
template <typename List> std::vector<int> senders_of(const List & list)
{
    std::vector<int> s;
    for (const auto & item : list) {
        s.push_back(item.sender_);
    }
    return s;
}

// Expands to two lambdas separated by a comma, which fill the last two fields of a Kind row,
// senders and then time. The explicit reference return type matters: without it the second lambda
// would return a copy, and the std::function that promises a reference would hand back a dangling
// one.
#define VORSK_KIND_READERS(list, list_time)                                                        \
    [](const AudioMemory & m) { return senders_of(m.list()); },                                    \
        [](const AudioMemory & m) -> const GameTime & { return m.list_time(); }

// The item values are arbitrary for the table tests, which look only at senders and times. The
// exception is the interceptor number, which picks the list: 5 lands in ourIntercept and 16 in
// oppIntercept. A new kind added here is picked up by the three tests that loop over the table.
const Kind k_kinds[] = {
    { "ball",
        [](AudioMemory & m, int s, const GameTime & t) {
            m.setBall(s, Vector2D(1, 2), Vector2D(0.5, 0), t);
        },
        VORSK_KIND_READERS(ball, ballTime) },
    { "pass",
        [](AudioMemory & m, int s, const GameTime & t) { m.setPass(s, 9, Vector2D(3, 4), t); },
        VORSK_KIND_READERS(pass, passTime) },
    { "our intercept",
        [](AudioMemory & m, int s, const GameTime & t) { m.setIntercept(s, 5, 3, t); },
        VORSK_KIND_READERS(ourIntercept, ourInterceptTime) },
    { "opponent intercept",
        [](AudioMemory & m, int s, const GameTime & t) { m.setIntercept(s, 16, 3, t); },
        VORSK_KIND_READERS(oppIntercept, oppInterceptTime) },
    { "goalie",
        [](AudioMemory & m, int s, const GameTime & t) {
            m.setOpponentGoalie(s, Vector2D(50, 1), AngleDeg(90), t);
        },
        VORSK_KIND_READERS(goalie, goalieTime) },
    { "player (4 arguments)",
        [](AudioMemory & m, int s, const GameTime & t) { m.setPlayer(s, 14, Vector2D(5, 6), t); },
        VORSK_KIND_READERS(player, playerTime) },
    { "player (6 arguments)",
        [](AudioMemory & m, int s, const GameTime & t) {
            m.setPlayer(s, 3, Vector2D(5, 6), 45.0, 7000.0, t);
        },
        VORSK_KIND_READERS(player, playerTime) },
    { "offside line",
        [](AudioMemory & m, int s, const GameTime & t) { m.setOffsideLine(s, 20.5, t); },
        VORSK_KIND_READERS(offsideLine, offsideLineTime) },
    { "defense line",
        [](AudioMemory & m, int s, const GameTime & t) { m.setDefenseLine(s, -30.0, t); },
        VORSK_KIND_READERS(defenseLine, defenseLineTime) },
    { "wait request", [](AudioMemory & m, int s, const GameTime & t) { m.setWaitRequest(s, t); },
        VORSK_KIND_READERS(waitRequest, waitRequestTime) },
    { "pass request",
        [](AudioMemory & m, int s, const GameTime & t) { m.setPassRequest(s, Vector2D(7, 8), t); },
        VORSK_KIND_READERS(passRequest, passRequestTime) },
    { "run request",
        [](AudioMemory & m, int s, const GameTime & t) {
            m.setRunRequest(s, 10, Vector2D(9, 9), t);
        },
        VORSK_KIND_READERS(runRequest, runRequestTime) },
    { "stamina", [](AudioMemory & m, int s, const GameTime & t) { m.setStamina(s, 0.75, t); },
        VORSK_KIND_READERS(stamina, staminaTime) },
    { "recovery", [](AudioMemory & m, int s, const GameTime & t) { m.setRecovery(s, 0.5, t); },
        VORSK_KIND_READERS(recovery, recoveryTime) },
    { "dribble",
        [](AudioMemory & m, int s, const GameTime & t) {
            m.setDribbleTarget(s, Vector2D(1, 1), 4, t);
        },
        VORSK_KIND_READERS(dribble, dribbleTime) },
    { "free message",
        [](AudioMemory & m, int s, const GameTime & t) { m.setFreeMessage(s, "hello", t); },
        VORSK_KIND_READERS(freeMessage, freeMessageTime) },
};

TEST(AudioMemoryTest, StartsEmptyAndUnheard)
{
    const AudioMemory m;
    // The time (-1, 0) marks a list that has not received anything, and the memory as a whole
    // before its first store.
    const GameTime never(-1, 0);
    EXPECT_EQ(m.time(), never);
    for (const Kind & kind : k_kinds) {
        SCOPED_TRACE(kind.name);
        EXPECT_TRUE(kind.senders(m).empty());
        EXPECT_EQ(kind.time(m), never);
    }
    EXPECT_TRUE(m.playerRecord().empty());
    std::ostringstream os;
    m.printDebug(os);
    // Here the list times all equal m.time(), so a match of times alone must not print anything;
    // there have to be items too.
    EXPECT_EQ(os.str(), "");
}

TEST(AudioMemoryTest, EveryKindKeepsOneGameTimeOfItems)
{
    for (const Kind & kind : k_kinds) {
        SCOPED_TRACE(kind.name);
        // A fresh memory for each row, so that the check of m.time() cannot be satisfied by a
        // store from an earlier row.
        AudioMemory m;
        // Two senders in one cycle: both kept, in the order heard.
        kind.set(m, 4, GameTime(10, 0));
        // Sender 4 is stored before sender 2, so a list sorted by sender would give { 2, 4 } and
        // fail.
        kind.set(m, 2, GameTime(10, 0));
        EXPECT_EQ(kind.senders(m), (std::vector<int> { 4, 2 }));
        EXPECT_EQ(kind.time(m), GameTime(10, 0));
        EXPECT_EQ(m.time(), GameTime(10, 0));

        // The next cycle replaces both.
        kind.set(m, 7, GameTime(11, 0));
        EXPECT_EQ(kind.senders(m), (std::vector<int> { 7 }));
        EXPECT_EQ(kind.time(m), GameTime(11, 0));

        // The same cycle with another stopped count is another time.
        kind.set(m, 8, GameTime(11, 3));
        EXPECT_EQ(kind.senders(m), (std::vector<int> { 8 }));
        EXPECT_EQ(kind.time(m), GameTime(11, 3));
        EXPECT_EQ(m.time(), GameTime(11, 3));

        // A late item from an earlier time also replaces: the list holds one time only.
        kind.set(m, 9, GameTime(5, 0));
        EXPECT_EQ(kind.senders(m), (std::vector<int> { 9 }));
        EXPECT_EQ(kind.time(m), GameTime(5, 0));
        // The overall time follows the last store even when it goes backwards, here from (11, 3)
        // to (5, 0). It is not a maximum.
        EXPECT_EQ(m.time(), GameTime(5, 0));
    }
}

TEST(AudioMemoryTest, KindsKeepTheirOwnTimes)
{
    for (const Kind & first : k_kinds) {
        for (const Kind & second : k_kinds) {
            // rfind with position 0 can match only at the start of the string, so this is a prefix
            // test. Two player forms must be skipped because the second store, at a newer time,
            // would replace the first one's item: senders would read { 6 } instead of { 3 }.
            const bool both_players = std::string(first.name).rfind("player", 0) == 0
                && std::string(second.name).rfind("player", 0) == 0;
            if (&first == &second || both_players) {
                continue; // the two player forms share one list
            }
            SCOPED_TRACE(std::string(first.name) + " then " + second.name);
            AudioMemory m;
            first.set(m, 3, GameTime(10, 0));
            // The second store is one cycle later, so it would clear the first list if the kinds
            // shared a time. Only m.time() moves on for both.
            second.set(m, 6, GameTime(11, 0));
            EXPECT_EQ(first.senders(m), (std::vector<int> { 3 }));
            EXPECT_EQ(first.time(m), GameTime(10, 0));
            EXPECT_EQ(second.time(m), GameTime(11, 0));
            EXPECT_EQ(m.time(), GameTime(11, 0));
        }
    }
}

TEST(AudioMemoryTest, RecordsHoldWhatWasHeard)
{
    AudioMemory m;
    const GameTime t(20, 1);
    m.setBall(1, Vector2D(1, 2), Vector2D(0.5, -0.5), t);
    m.setPass(2, 9, Vector2D(3, 4), t);
    m.setOpponentGoalie(3, Vector2D(50, 1), AngleDeg(270), t);
    m.setPlayer(4, 14, Vector2D(5, 6), t);
    // Same sender and same time as the previous player, yet both must stay: a sender may report
    // several players, and items are not merged by sender.
    m.setPlayer(4, 3, Vector2D(-5, -6), 45.0, 7000.0, t);
    m.setOffsideLine(5, 20.5, t);
    m.setDefenseLine(5, -30.0, t);
    m.setPassRequest(6, Vector2D(7, 8), t);
    m.setRunRequest(7, 10, Vector2D(9, -9), t);
    m.setStamina(8, 0.75, t);
    m.setRecovery(9, 0.5, t);
    m.setDribbleTarget(10, Vector2D(1, -1), 4, t);
    m.setFreeMessage(11, "hello", t);

    EXPECT_EQ(m.ball()[0].pos_, Vector2D(1, 2));
    EXPECT_EQ(m.ball()[0].vel_, Vector2D(0.5, -0.5));
    EXPECT_EQ(m.pass()[0].receiver_, 9);
    EXPECT_EQ(m.pass()[0].receive_pos_, Vector2D(3, 4));
    EXPECT_EQ(m.goalie()[0].pos_, Vector2D(50, 1));
    // The angle is normalised: 270 comes back as 270 - 360 = -90. The result is computed, hence
    // the comparison with a tolerance.
    EXPECT_DOUBLE_EQ(m.goalie()[0].body_.degree(), -90.0);
    // Must be an ASSERT, since the lines below index element 1 and a shorter list would be read
    // out of bounds.
    ASSERT_EQ(m.player().size(), 2u);
    EXPECT_EQ(m.player()[0].unum_, 14);
    // The form with four arguments carries neither body nor stamina, so the record holds -360 and
    // -1 as markers for values that were not given.
    EXPECT_EQ(m.player()[0].body_, -360.0); // not heard
    EXPECT_EQ(m.player()[0].stamina_, -1.0);
    EXPECT_EQ(m.player()[1].unum_, 3);
    EXPECT_EQ(m.player()[1].pos_, Vector2D(-5, -6));
    EXPECT_EQ(m.player()[1].body_, 45.0);
    EXPECT_EQ(m.player()[1].stamina_, 7000.0);
    EXPECT_EQ(m.offsideLine()[0].x_, 20.5);
    EXPECT_EQ(m.defenseLine()[0].x_, -30.0);
    EXPECT_EQ(m.passRequest()[0].pos_, Vector2D(7, 8));
    EXPECT_EQ(m.runRequest()[0].runner_, 10);
    EXPECT_EQ(m.runRequest()[0].pos_, Vector2D(9, -9));
    EXPECT_EQ(m.stamina()[0].rate_, 0.75);
    EXPECT_EQ(m.recovery()[0].rate_, 0.5);
    EXPECT_EQ(m.dribble()[0].target_, Vector2D(1, -1));
    EXPECT_EQ(m.dribble()[0].queue_count_, 4);
    EXPECT_EQ(m.freeMessage()[0].message_, "hello");
}

TEST(AudioMemoryTest, InterceptsAreSplitBySideAndCountFromTheHearing)
{
    // The first two fields are the arguments to setIntercept; the rest say which list must receive
    // the item and what it must hold.
    struct Row {
        int interceptor;
        int cycle;
        bool opponent;
        int stored_interceptor;
        int stored_cycle;
    };
    // Numbers above 11 are opponents and are stored less 11; the cycle is stored less one, but not
    // below zero. So 15 with cycle 4 becomes opponent 4 with cycle 3, and 1 with cycle -5 stays 1
    // with cycle 0. Rows 11 and 12 sit on either side of the boundary between the teams.
    const Row rows[] = {
        { 15, 4, true, 4, 3 },
        { 5, 0, false, 5, 0 },
        { 5, 1, false, 5, 0 },
        { 11, 9, false, 11, 8 },
        { 12, 0, true, 1, 0 },
        { 22, 73, true, 11, 72 },
        { 1, -5, false, 1, 0 },
    };
    for (const Row & row : rows) {
        // Packs both inputs into one number for the failure message, for example 15 and 4 give
        // 1504.
        SCOPED_TRACE(row.interceptor * 100 + row.cycle);
        AudioMemory m;
        m.setIntercept(3, row.interceptor, row.cycle, GameTime(30, 0));
        if (row.opponent) {
            ASSERT_EQ(m.oppIntercept().size(), 1u);
            EXPECT_TRUE(m.ourIntercept().empty());
            EXPECT_EQ(m.oppIntercept()[0].sender_, 3);
            EXPECT_EQ(m.oppIntercept()[0].interceptor_, row.stored_interceptor);
            EXPECT_EQ(m.oppIntercept()[0].cycle_, row.stored_cycle);
            EXPECT_EQ(m.oppInterceptTime(), GameTime(30, 0));
            // Storing for one side must leave the other side's time untouched, still at its
            // initial value.
            EXPECT_EQ(m.ourInterceptTime(), GameTime(-1, 0));
        } else {
            ASSERT_EQ(m.ourIntercept().size(), 1u);
            EXPECT_TRUE(m.oppIntercept().empty());
            EXPECT_EQ(m.ourIntercept()[0].sender_, 3);
            EXPECT_EQ(m.ourIntercept()[0].interceptor_, row.stored_interceptor);
            EXPECT_EQ(m.ourIntercept()[0].cycle_, row.stored_cycle);
            EXPECT_EQ(m.ourInterceptTime(), GameTime(30, 0));
            EXPECT_EQ(m.oppInterceptTime(), GameTime(-1, 0));
        }
    }
}

TEST(AudioMemoryTest, PlayerHistoryKeepsTheLatestThirty)
{
    AudioMemory m;
    // One store more than the history holds. Integer division puts three stores in each cycle: i =
    // 0 to 2 fall in cycle 100, and i = 30 is alone in cycle 110. The history therefore spans
    // several times, unlike the current list.
    for (int i = 0; i < 31; ++i) {
        m.setPlayer(1 + i % 11, 1 + i % 22, Vector2D(i, 0), GameTime(100 + i / 3, 0));
    }
    ASSERT_EQ(m.playerRecord().size(), 30u);
    EXPECT_EQ(m.playerRecord().front().second.pos_, Vector2D(1, 0)); // the first one dropped
    EXPECT_EQ(m.playerRecord().front().first, GameTime(100, 0));
    EXPECT_EQ(m.playerRecord().back().second.pos_, Vector2D(30, 0));
    EXPECT_EQ(m.playerRecord().back().first, GameTime(110, 0));
    // The current list holds only the last time's players (i = 30).
    ASSERT_EQ(m.player().size(), 1u);
    EXPECT_EQ(m.player()[0].pos_, Vector2D(30, 0));

    // Same time as the last store, so the current list grows to two, while the full history drops
    // another old entry to stay at 30. It also shows that the form with six arguments is recorded
    // in the history.
    m.setPlayer(2, 5, Vector2D(-1, -1), 10.0, 0.5, GameTime(110, 0));
    EXPECT_EQ(m.player().size(), 2u);
    EXPECT_EQ(m.playerRecord().size(), 30u);
    EXPECT_EQ(m.playerRecord().back().second.body_, 10.0);
}

TEST(AudioMemoryTest, DebugTextShowsWhatWasHeardAtTheLatestTime)
{
    AudioMemory m;
    m.setBall(9, Vector2D(), Vector2D(), GameTime(40, 0)); // older: not shown
    m.setStamina(9, 0.1, GameTime(40, 0));
    const GameTime t(41, 0);
    // Stored first but expected last in the text: the output order is fixed by printDebug and does
    // not follow the order of the stores.
    m.setFreeMessage(11, "hi", t);
    m.setRecovery(2, 0.5, t);
    m.setRecovery(3, 0.5, t);
    m.setPlayer(4, 7, Vector2D(), t);
    // Player 18 prints as O_7, that is 18 - 11, while 7 prints as T_7. Players keep the number as
    // heard in the record, so the side is worked out when printing; interceptors are already
    // converted when stored.
    m.setPlayer(4, 18, Vector2D(), t);
    m.setIntercept(5, 13, 2, t);
    m.setIntercept(6, 8, 2, t);
    m.setWaitRequest(7, t);
    m.setPass(8, 2, Vector2D(), t);
    m.setOpponentGoalie(1, Vector2D(), AngleDeg(), t);
    m.setOffsideLine(1, 0, t);
    m.setDefenseLine(1, 0, t);
    m.setPassRequest(1, Vector2D(), t);
    m.setRunRequest(1, 2, Vector2D(), t);
    m.setDribbleTarget(1, Vector2D(), 1, t);
    std::ostringstream os;
    m.printDebug(os);
    EXPECT_EQ(os.str(),
        "(8 \"Pass\")(6 \"OurIntercept:8\")(5 \"OppIntercept:2\")(1 \"Goalie\")"
        "(4 \"T_7\")(4 \"O_7\")(1 \"OffsideLine\")(1 \"DefenseLine\")(7 \"Wait\")"
        "(1 \"PassRequest\")(1 \"RunRequest\")(2 \"Recovery\")(3 \"Recovery\")"
        "(1 \"Dribble\")(11 \"FreeMessage\")");
}

// Lines of the debug log written while `body` runs with the world and sensor topics on.
std::string logged(const std::function<void()> & body)
{
    // Static because the logger is given its address, which must stay valid after this function
    // returns. Its cycle, 77, begins each expected log line, whatever game time the stores carry.
    static GameTime s_clock(77, 0);
    const std::string path = testing::TempDir() + "audio_memory_test.log";
    dlog.open(path);
    dlog.setLogFlag(&s_clock, Logger::WORLD | Logger::SENSOR, true);
    body();
    // Buffered lines must reach the file before it is read back below.
    dlog.flush();
    dlog.setLogFlag(&s_clock, Logger::LEVEL_ANY, false);
    // Moves the shared logger off the temporary file before that file is read and removed, so
    // later output goes nowhere.
    dlog.open("/dev/null");
    std::ifstream in(path);
    std::stringstream text;
    // If nothing was logged, this insertion sets the fail bit on text, but str() still returns an
    // empty string.
    text << in.rdbuf();
    std::remove(path.c_str());
    return text.str();
}

TEST(AudioMemoryTest, EachStoreIsLoggedUnderTheWorldTopic)
{
    AudioMemory m;
    const GameTime t(5, 0);
    // Capturing by reference is fine because logged runs the body before it returns.
    const std::string log = logged([&] {
        m.setBall(1, Vector2D(1.23456, -2), Vector2D(0.5, 0.125), t);
        m.setPass(2, 9, Vector2D(3, 4), t);
        m.setIntercept(3, 5, 4, t);
        m.setIntercept(3, 15, 4, t);
        m.setOpponentGoalie(4, Vector2D(50, 1), AngleDeg(90), t);
        m.setPlayer(5, 14, Vector2D(5, 6), t);
        m.setPlayer(5, 3, Vector2D(5, 6), 45.0, 7000.0, t);
        m.setOffsideLine(6, 20.5, t);
        m.setDefenseLine(6, -30.0, t);
        m.setWaitRequest(7, t);
        m.setPassRequest(7, Vector2D(7, 8), t);
        m.setRunRequest(7, 10, Vector2D(9, -9), t);
        m.setStamina(8, 0.75, t);
        m.setRecovery(8, 0.5, t);
        m.setDribbleTarget(9, Vector2D(1, -1), 4, t);
        m.setFreeMessage(10, "hello there", t);
    });
    // The text must match exactly, including order and rounding: 1.23456 prints as 1.235 and 0.125
    // as 0.12. Intercept lines show the arguments as passed, 15 and 4, not the stored 4 and 3. The
    // free message yields two lines, the parser's first, with length 11 for "hello there" and 2
    // instead of 4 in the second column.
    EXPECT_EQ(log,
        "77 4 M audio_memory: set heard ball: sender=1 pos=(1.235, -2.000) vel=(0.50, 0.12)\n"
        "77 4 M audio_memory: set heard pass: sender=2 receiver=9, pos=(3.00, 4.00)\n"
        "77 4 M audio_memory: set heard teammate intercept: sender=3 unum=5 cycle=4\n"
        "77 4 M audio_memory: set heard opponent intercept: sender=3 unum=15 cycle=4\n"
        "77 4 M audio_memory: set heard goalie: sender=4 pos=(50.00, 1.00) body=90.0\n"
        "77 4 M audio_memory: set heard player. sender=5 unum=14 pos=(5.00, 6.00) no body\n"
        "77 4 M audio_memory: set heard player. sender=5 unum=3 pos=(5.00, 6.00) body=45.0\n"
        "77 4 M audio_memory: set heard offside line. sender=6 x=20.5\n"
        "77 4 M audio_memory: set heard defense line. sender=6 x=-30.0\n"
        "77 4 M audio_memory: set heard wait request. sender=7\n"
        "77 4 M audio_memory: set heard pass request. sender=7 pos=(7.0 8.0)\n"
        "77 4 M audio_memory: set heard run request. sender=7 runner=10 pos=(9.0 -9.0)\n"
        "77 4 M audio_memory: set heard stamina. sender=8 rate=0.750\n"
        "77 4 M audio_memory: set heard recovery. sender=8 rate=0.500\n"
        "77 4 M audio_memory: set heard dribble target. sender=9 target=(1.0 -1.0) count=4\n"
        "77 2 M FreeMessageParser::parse() success! length=11\n"
        "77 4 M audio_memory: set heard free message. sender=10 message=[hello there]\n");
}

} // namespace
} // namespace vorsk
