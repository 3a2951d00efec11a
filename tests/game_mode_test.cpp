/*
 * Pins how referee words become play modes, in both directions and with the refusals. A word goes
 * through GameMode::update together with a GameTime, and the tests then read back type, side,
 * server number, time and scores. The look-ups kindOfWord, noticeOfWord and kind are checked
 * beside it, since they work without a mode object. Most tests are tables walked row by row; some
 * start a fresh mode for each row, while the score and refusal tests keep one object because they
 * are about what survives from one update to the next. Printing, GameTime arithmetic and the
 * PlayMode numbers close the file.
 */
#include <vorsk/game_mode.h>

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace vorsk {
namespace {

// One expectation of the table below. Several words may share a result, so the mapping cannot be
// inverted: time_over and penalty_draw both yield GameMode::TimeOver.
struct ModeRow {
    const char * text;
    GameMode::Type type;
    // The side the mode ends up with, which need not be the letter in the word: foul_l is stored
    // as a free kick for RIGHT.
    SideID side;
    // PM_MAX marks a mode that has no number of its own in the server's list, such as
    // time_extended.
    PlayMode server;
};

// Every referee play-mode string with the kind, side and server number it must yield.
const ModeRow k_modes[] = {
    { "before_kick_off", GameMode::BeforeKickOff, NEUTRAL, PM_BeforeKickOff },
    { "time_over", GameMode::TimeOver, NEUTRAL, PM_TimeOver },
    { "time_up", GameMode::TimeOver, NEUTRAL, PM_TimeOver },
    { "time_up_without_a_team", GameMode::TimeOver, NEUTRAL, PM_TimeOver },
    { "penalty_winner_l", GameMode::TimeOver, NEUTRAL, PM_TimeOver },
    { "penalty_winner_r", GameMode::TimeOver, NEUTRAL, PM_TimeOver },
    { "penalty_draw", GameMode::TimeOver, NEUTRAL, PM_TimeOver },
    { "play_on", GameMode::PlayOn, NEUTRAL, PM_PlayOn },
    { "drop_ball", GameMode::PlayOn, NEUTRAL, PM_PlayOn },
    { "kick_off_l", GameMode::KickOff_, LEFT, PM_KickOff_Left },
    { "kick_off_r", GameMode::KickOff_, RIGHT, PM_KickOff_Right },
    { "kick_in_l", GameMode::KickIn_, LEFT, PM_KickIn_Left },
    { "kick_in_r", GameMode::KickIn_, RIGHT, PM_KickIn_Right },
    { "free_kick_l", GameMode::FreeKick_, LEFT, PM_FreeKick_Left },
    { "free_kick_r", GameMode::FreeKick_, RIGHT, PM_FreeKick_Right },
    { "foul_l", GameMode::FreeKick_, RIGHT, PM_FreeKick_Right },
    { "foul_r", GameMode::FreeKick_, LEFT, PM_FreeKick_Left },
    { "corner_kick_l", GameMode::CornerKick_, LEFT, PM_CornerKick_Left },
    { "corner_kick_r", GameMode::CornerKick_, RIGHT, PM_CornerKick_Right },
    { "goal_kick_l", GameMode::GoalKick_, LEFT, PM_GoalKick_Left },
    { "goal_kick_r", GameMode::GoalKick_, RIGHT, PM_GoalKick_Right },
    { "offside_l", GameMode::OffSide_, LEFT, PM_OffSide_Left },
    { "offside_r", GameMode::OffSide_, RIGHT, PM_OffSide_Right },
    { "penalty_kick_l", GameMode::PenaltyKick_, LEFT, PM_PK_Left },
    { "penalty_kick_r", GameMode::PenaltyKick_, RIGHT, PM_PK_Right },
    { "first_half_over", GameMode::FirstHalfOver, NEUTRAL, PM_FirstHalfOver },
    { "half_time", GameMode::FirstHalfOver, NEUTRAL, PM_FirstHalfOver },
    { "pause", GameMode::Pause, NEUTRAL, PM_Pause },
    { "human_judge", GameMode::Human, NEUTRAL, PM_Human },
    { "foul_charge_l", GameMode::FoulCharge_, LEFT, PM_Foul_Charge_Left },
    { "foul_charge_r", GameMode::FoulCharge_, RIGHT, PM_Foul_Charge_Right },
    { "foul_push_l", GameMode::FoulPush_, LEFT, PM_Foul_Push_Left },
    { "foul_push_r", GameMode::FoulPush_, RIGHT, PM_Foul_Push_Right },
    { "foul_multiple_attack_l", GameMode::FoulMultipleAttacker_, LEFT,
        PM_Foul_MultipleAttacker_Left },
    { "foul_multiple_attack_r", GameMode::FoulMultipleAttacker_, RIGHT,
        PM_Foul_MultipleAttacker_Right },
    { "foul_ballout_l", GameMode::FoulBallOut_, LEFT, PM_Foul_BallOut_Left },
    { "foul_ballout_r", GameMode::FoulBallOut_, RIGHT, PM_Foul_BallOut_Right },
    { "back_pass_l", GameMode::BackPass_, LEFT, PM_Back_Pass_Left },
    { "back_pass_r", GameMode::BackPass_, RIGHT, PM_Back_Pass_Right },
    { "free_kick_fault_l", GameMode::FreeKickFault_, LEFT, PM_Free_Kick_Fault_Left },
    { "free_kick_fault_r", GameMode::FreeKickFault_, RIGHT, PM_Free_Kick_Fault_Right },
    { "catch_fault_l", GameMode::CatchFault_, LEFT, PM_CatchFault_Left },
    { "catch_fault_r", GameMode::CatchFault_, RIGHT, PM_CatchFault_Right },
    { "indirect_free_kick_l", GameMode::IndFreeKick_, LEFT, PM_IndFreeKick_Left },
    { "indirect_free_kick_r", GameMode::IndFreeKick_, RIGHT, PM_IndFreeKick_Right },
    { "penalty_setup_l", GameMode::PenaltySetup_, LEFT, PM_PenaltySetup_Left },
    { "penalty_setup_r", GameMode::PenaltySetup_, RIGHT, PM_PenaltySetup_Right },
    { "penalty_ready_l", GameMode::PenaltyReady_, LEFT, PM_PenaltyReady_Left },
    { "penalty_ready_r", GameMode::PenaltyReady_, RIGHT, PM_PenaltyReady_Right },
    { "penalty_taken_l", GameMode::PenaltyTaken_, LEFT, PM_PenaltyTaken_Left },
    { "penalty_taken_r", GameMode::PenaltyTaken_, RIGHT, PM_PenaltyTaken_Right },
    { "penalty_miss_l", GameMode::PenaltyMiss_, LEFT, PM_PenaltyMiss_Left },
    { "penalty_miss_r", GameMode::PenaltyMiss_, RIGHT, PM_PenaltyMiss_Right },
    { "penalty_score_l", GameMode::PenaltyScore_, LEFT, PM_PenaltyScore_Left },
    { "penalty_score_r", GameMode::PenaltyScore_, RIGHT, PM_PenaltyScore_Right },
    { "penalty_onfield_l", GameMode::PenaltyOnfield_, LEFT, PM_MAX },
    { "penalty_onfield_r", GameMode::PenaltyOnfield_, RIGHT, PM_MAX },
    { "penalty_foul_l", GameMode::PenaltyFoul_, LEFT, PM_MAX },
    { "penalty_foul_r", GameMode::PenaltyFoul_, RIGHT, PM_MAX },
    { "goalie_catch_ball_l", GameMode::GoalieCatch_, LEFT, PM_MAX },
    { "goalie_catch_ball_r", GameMode::GoalieCatch_, RIGHT, PM_MAX },
    { "time_extended", GameMode::ExtendHalf, NEUTRAL, PM_MAX },
};

// Goal words are absent from the table because they carry a score and kindOfWord does not accept
// them; they have a test of their own further down.
TEST(GameModeTest, EveryRefereeStringMapsToKindSideAndServerMode)
{
    // Collects the words so that a row pasted twice is noticed by the count at the end.
    std::set<std::string> distinct;
    for (const ModeRow & row : k_modes) {
        SCOPED_TRACE(row.text);
        distinct.insert(row.text);
        // A new object for each row keeps the scores at 0 and rules out influence from the row
        // before. All rows use the same time, and a free kick in the same cycle as a goalie catch
        // is treated specially, so a shared object would make the result depend on row order.
        GameMode mode;
        // A refused word ends the whole test here, as the checks below would only read the default
        // state. The stopped count of 3 shows that both parts of the time are stored.
        ASSERT_TRUE(mode.update(row.text, GameTime(42, 3)));
        EXPECT_EQ(mode.type(), row.type);
        EXPECT_EQ(mode.side(), row.side);
        EXPECT_EQ(mode.getServerPlayMode(), row.server);
        EXPECT_EQ(mode.time(), GameTime(42, 3));
        EXPECT_EQ(mode.scoreLeft(), 0);
        EXPECT_EQ(mode.scoreRight(), 0);
        // The same look-up, without a mode to change.
        EXPECT_EQ(GameMode::kindOfWord(row.text), GameMode::Pair(row.type, row.side));
    }
    // The set must hold as many words as the table has rows, so adding a word to k_modes means
    // raising this number too.
    EXPECT_EQ(distinct.size(), 62u);
}

// Walks the table behind GameMode::kind by number and checks that it agrees with the enumeration
// and with the parser. A new kind needs a row at the matching position, a display name not used
// elsewhere and a word that parses back.
TEST(GameModeTest, OneRowPerKindNamesItAndSaysWhatItIs)
{
    std::set<std::string> display_names;
    // The upper bound is included: MODE_MAX has a row as well, which serves as the answer for
    // values that are no mode.
    for (int t = 0; t <= GameMode::MODE_MAX; ++t) {
        const GameMode::Kind & k = GameMode::kind(static_cast<GameMode::Type>(t));
        SCOPED_TRACE(k.display_name_);
        // The row found at position t must carry type t, so two rows in swapped order fail here
        // even if each is correct in itself.
        EXPECT_EQ(k.type_, t);
        display_names.insert(k.display_name_);
        // Only the moves of these modes are the players' own: the type analysis reads them.
        const bool free = t == GameMode::PlayOn || t == GameMode::KickIn_
            || t == GameMode::FreeKick_ || t == GameMode::CornerKick_ || t == GameMode::GoalKick_;
        // Compared for equality, so a kind wrongly marked analysable fails just as one wrongly
        // left out. Indirect free kicks and kick-offs, for instance, must be false.
        EXPECT_EQ(k.analysable_, free);
        if (t == GameMode::AfterGoal_ || t == GameMode::MODE_MAX) {
            continue; // goals are read with their score; MODE_MAX is no word at all
        }
        // The word reads back as the kind, with each side for a sided one.
        if (k.sided_) {
            // The side letter is appended to the bare word, so kick_in becomes kick_in_l and must
            // give LEFT. This also settles which synonym a row may hold: foul could not stand for
            // FreeKick_, because foul_l gives RIGHT.
            EXPECT_EQ(
                GameMode::kindOfWord(std::string(k.word_) + "_l"), GameMode::Pair(k.type_, LEFT));
            EXPECT_EQ(
                GameMode::kindOfWord(std::string(k.word_) + "_r"), GameMode::Pair(k.type_, RIGHT));
        } else {
            // A kind without sides is looked up by its word alone, and the answer must carry
            // NEUTRAL.
            EXPECT_EQ(GameMode::kindOfWord(k.word_), GameMode::Pair(k.type_, NEUTRAL));
        }
    }
    // The set drops repeats, so this size is reached only if no two kinds share a display name,
    // the MODE_MAX row included.
    EXPECT_EQ(display_names.size(), static_cast<std::size_t>(GameMode::MODE_MAX) + 1);
    EXPECT_STREQ(GameMode::kind(GameMode::KickIn_).display_name_, "kick-in");

    // Values outside the enumeration are no play mode.
    EXPECT_EQ(GameMode::kind(static_cast<GameMode::Type>(-1)).type_, GameMode::MODE_MAX);
    // The number is range-checked on both ends, with -1 below and 99 above, and the MODE_MAX row
    // is returned in place of a read outside the table.
    EXPECT_EQ(GameMode::kind(static_cast<GameMode::Type>(99)).type_, GameMode::MODE_MAX);
    // Words the look-up refuses. goal_l_2 is one of them although update accepts it, since its
    // score does not fit into a kind and side pair; kick_in lacks the side letter its kind needs.
    // The side in the answer is NEUTRAL even where the word contains _l.
    for (const char * word : { "goal_l_2", "goal_l", "goal", "kick_in", "", "yellow_card_l_5" }) {
        EXPECT_EQ(GameMode::kindOfWord(word), GameMode::Pair(GameMode::MODE_MAX, NEUTRAL)) << word;
    }
}

// A notice is recognised by how the word begins: yellow_card_l_5 and plain yellow_card count
// alike, and so does training_start. The rows with NONE show the limits: the beginning must be
// complete, in lower case and at the very first character, so yellow, Training and a red card
// behind a blank are not matched.
TEST(GameModeTest, TheRefereesOtherWordsAreNoticesNeverModes)
{
    const struct {
        const char * word;
        GameMode::Notice notice;
    } rows[] = {
        { "yellow_card_l_5", GameMode::Notice::YELLOW_CARD },
        { "yellow_card", GameMode::Notice::YELLOW_CARD },
        { "red_card_r_11", GameMode::Notice::RED_CARD },
        { "training", GameMode::Notice::TRAINING },
        { "training_start", GameMode::Notice::TRAINING },
        { "play_on", GameMode::Notice::NONE },
        { "goal_l_1", GameMode::Notice::NONE },
        { "", GameMode::Notice::NONE },
        { "yellow", GameMode::Notice::NONE },
        { "card_red", GameMode::Notice::NONE },
        { "Training", GameMode::Notice::NONE },
        { " red_card_l_2", GameMode::Notice::NONE },
    };
    for (const auto & row : rows) {
        SCOPED_TRACE(row.word);
        EXPECT_EQ(GameMode::noticeOfWord(row.word), row.notice);
        // The reverse does not hold, which is why rows with NONE are left out: play_on is no
        // notice but is a mode, and the empty word is neither.
        if (row.notice != GameMode::Notice::NONE) {
            EXPECT_EQ(GameMode::kindOfWord(row.word).first, GameMode::MODE_MAX);
        }
    }
}

// The state before the first update. The object is const, so the accessors used here have to stay
// const members.
TEST(GameModeTest, StartsBeforeKickOffAtMinusOne)
{
    const GameMode mode;
    EXPECT_EQ(mode.type(), GameMode::BeforeKickOff);
    EXPECT_EQ(mode.side(), NEUTRAL);
    // Cycle -1 lies before cycle 0, so an untouched mode can be told from one set at the start of
    // a match.
    EXPECT_EQ(mode.time(), GameTime(-1, 0));
    EXPECT_EQ(mode.scoreLeft(), 0);
    EXPECT_EQ(mode.scoreRight(), 0);
    EXPECT_TRUE(mode.isServerCycleStoppedMode());
}

// The number behind the side letter replaces that side's score, and the other score is carried
// over. After goal_l_3 the score is 3:0, and goal_r_1 then makes it 3:1. A missing or unreadable
// number still counts as a goal and sets 0, so goal_l_x turns 4:12 into 0:12.
TEST(GameModeTest, GoalStringsSetOnlyTheScoringSidesScore)
{
    struct Row {
        const char * text;
        SideID side;
        // Both scores are listed in each row because the side that did not score is the one a
        // mistaken reset would disturb.
        int left;
        int right;
    };
    // Applied in order to one object: each row shows the score after it.
    const Row rows[] = {
        { "goal_l_3", LEFT, 3, 0 }, { "goal_r_1", RIGHT, 3, 1 }, { "goal_r_12", RIGHT, 3, 12 },
        { "goal_l_4x", LEFT, 4, 12 }, // leading digits only
        { "goal_l_x", LEFT, 0, 12 }, // no digits reads as 0
        { "goal_r", RIGHT, 0, 0 }, // nothing behind the side letter
        { "goal_r_", RIGHT, 0, 0 },
        { "goal_l_ +7", LEFT, 7, 0 }, // blanks and a sign, as strtol reads them
        { "goal_r_99999999999999999999", RIGHT, 7, 2147483647 }, // saturates, no overflow
    };
    // Shared by all rows on purpose; a new object per row would hide whether the other side's
    // score is kept.
    GameMode mode;
    // Moves on with each row, so that the time check shows an update taking effect even when type
    // and side are the same as before.
    std::int64_t cycle = 10;
    for (const Row & row : rows) {
        SCOPED_TRACE(row.text);
        ASSERT_TRUE(mode.update(row.text, GameTime(cycle, 0)));
        EXPECT_EQ(mode.type(), GameMode::AfterGoal_);
        EXPECT_EQ(mode.side(), row.side);
        EXPECT_EQ(mode.scoreLeft(), row.left);
        // In the last row twenty nines exceed even 64 bits. The stored value stops at 2147483647,
        // the largest 32-bit int, and does not wrap to a negative or arbitrary score.
        EXPECT_EQ(mode.scoreRight(), row.right);
        EXPECT_EQ(
            mode.getServerPlayMode(), row.side == LEFT ? PM_AfterGoal_Left : PM_AfterGoal_Right);
        EXPECT_EQ(mode.time(), GameTime(cycle, 0));
        ++cycle;
    }
}

// goal_kick_r shares its first five characters with the goal words, so matching on goal_ alone
// would take it for a goal. The earlier goal_l_2 gives the score a value to lose: it must still be
// 2:0 after the goal kick.
TEST(GameModeTest, GoalKickIsNotAGoal)
{
    GameMode mode;
    ASSERT_TRUE(mode.update("goal_l_2", GameTime(5, 0)));
    ASSERT_TRUE(mode.update("goal_kick_r", GameTime(6, 0)));
    EXPECT_EQ(mode.type(), GameMode::GoalKick_);
    EXPECT_EQ(mode.side(), RIGHT);
    EXPECT_EQ(mode.scoreLeft(), 2);
    EXPECT_EQ(mode.scoreRight(), 0);
}

// The whole word has to match, with nothing missing and nothing added. Sided words without a side
// letter, or with one other than l and r, are refused, as are a trailing blank, capitals and a
// side on before_kick_off.
TEST(GameModeTest, NonModeStringsAreRefusedAndChangeNothing)
{
    const char * refused[] = {
        "yellow_card_l_5",
        "red_card_r_2",
        "",
        "play_on ",
        "PLAY_ON",
        "kick_off",
        "kick_off_x",
        "goal",
        "goal_",
        "goalie_catch_ball",
        "foul",
        "time",
        "before_kick_off_l",
    };
    GameMode mode;
    // Starts from a state that differs from the default in type, side, time and score; otherwise a
    // refused word that reset the mode would go unnoticed.
    ASSERT_TRUE(mode.update("goal_r_2", GameTime(300, 4)));
    for (const char * text : refused) {
        SCOPED_TRACE(text);
        // The refused update brings a new time, 400, which must not be stored either; the mode
        // still says 300 with 4 stopped cycles.
        EXPECT_FALSE(mode.update(text, GameTime(400, 0)));
        EXPECT_EQ(mode.type(), GameMode::AfterGoal_);
        EXPECT_EQ(mode.side(), RIGHT);
        EXPECT_EQ(mode.time(), GameTime(300, 4));
        EXPECT_EQ(mode.scoreLeft(), 0);
        EXPECT_EQ(mode.scoreRight(), 2);
    }
    // A view into a longer buffer is read only up to its end.
    const std::string buffer = "play_onXYZ";
    // Nine characters give play_onXY, which is no mode, while seven give exactly play_on. Were the
    // view's length ignored, the second call would see the trailing letters and fail.
    EXPECT_FALSE(mode.update(std::string_view(buffer.data(), 9), GameTime(401, 0)));
    EXPECT_TRUE(mode.update(std::string_view(buffer.data(), 7), GameTime(401, 0)));
    EXPECT_EQ(mode.type(), GameMode::PlayOn);
}

// A free kick for the catching side does not replace the catch if it arrives at exactly the same
// time. Each row changes one condition of that rule: the cycle, the stopped count, the side or the
// kind. Thus (100, 1) already counts as another time, and foul_r qualifies because it is a free
// kick for LEFT.
TEST(GameModeTest, FreeKickInTheCycleOfTheGoalieCatchKeepsTheCatch)
{
    struct Row {
        const char * second;
        GameTime at;
        GameMode::Type expected;
        SideID side;
    };
    const Row rows[] = {
        { "free_kick_l", GameTime(100, 0), GameMode::GoalieCatch_, LEFT },
        { "free_kick_l", GameTime(101, 0), GameMode::FreeKick_, LEFT },
        { "free_kick_l", GameTime(100, 1), GameMode::FreeKick_, LEFT },
        { "free_kick_r", GameTime(100, 0), GameMode::FreeKick_, RIGHT },
        { "foul_r", GameTime(100, 0), GameMode::GoalieCatch_, LEFT }, // a free kick for the left
        { "kick_in_l", GameTime(100, 0), GameMode::KickIn_, LEFT },
    };
    for (const Row & row : rows) {
        SCOPED_TRACE(row.second);
        // Begins anew so that each row meets an untouched catch at cycle 100.
        GameMode mode;
        ASSERT_TRUE(mode.update("goalie_catch_ball_l", GameTime(100, 0)));
        // The word is reported as accepted even where the type stays GoalieCatch_, so the result
        // does not tell a caller that the mode changed.
        EXPECT_TRUE(mode.update(row.second, row.at));
        EXPECT_EQ(mode.type(), row.expected);
        EXPECT_EQ(mode.side(), row.side);
        EXPECT_EQ(mode.time(), row.at);
    }
}

// The modes are built directly through the constructor, which reaches kinds and sides without
// going through the parser.
TEST(GameModeTest, PredicatesOverEveryKind)
{
    // For each kind: whether the server clock stops, whether it is a shoot-out phase, and
    // who takes the set play when the mode names the left side.
    struct Row {
        GameMode::Type type;
        bool stopped;
        bool penalty;
        // The owner is given relative to the mode's side, so one number covers both teams.
        // OffSide_ with LEFT has -1: the side named committed the offence, and RIGHT takes the
        // kick.
        int set_play; // 0 none, 1 the mode's side plays it, -1 the other side plays it
    };
    const Row rows[] = {
        { GameMode::BeforeKickOff, true, false, 0 },
        { GameMode::TimeOver, false, false, 0 },
        { GameMode::PlayOn, false, false, 0 },
        { GameMode::KickOff_, false, false, 1 },
        { GameMode::KickIn_, false, false, 1 },
        { GameMode::FreeKick_, false, false, 1 },
        { GameMode::CornerKick_, false, false, 1 },
        { GameMode::GoalKick_, false, false, 1 },
        { GameMode::AfterGoal_, true, false, 0 },
        { GameMode::OffSide_, true, false, -1 },
        { GameMode::PenaltyKick_, false, false, 0 },
        { GameMode::FirstHalfOver, false, false, 0 },
        { GameMode::Pause, false, false, 0 },
        { GameMode::Human, false, false, 0 },
        { GameMode::FoulCharge_, true, false, -1 },
        { GameMode::FoulPush_, true, false, -1 },
        { GameMode::FoulMultipleAttacker_, false, false, 0 },
        { GameMode::FoulBallOut_, false, false, 0 },
        { GameMode::BackPass_, true, false, -1 },
        { GameMode::FreeKickFault_, true, false, -1 },
        { GameMode::CatchFault_, true, false, -1 },
        { GameMode::IndFreeKick_, false, false, 1 },
        { GameMode::PenaltySetup_, false, true, 0 },
        { GameMode::PenaltyReady_, false, true, 0 },
        { GameMode::PenaltyTaken_, false, true, 0 },
        { GameMode::PenaltyMiss_, false, true, 0 },
        { GameMode::PenaltyScore_, false, true, 0 },
        { GameMode::PenaltyOnfield_, false, true, 0 },
        { GameMode::PenaltyFoul_, false, true, 0 },
        { GameMode::GoalieCatch_, false, false, 1 },
        { GameMode::ExtendHalf, false, false, 0 },
        { GameMode::MODE_MAX, false, false, 0 },
    };
    // Ties the table to the enumeration: a kind added there makes this fail until a row states its
    // predicates.
    ASSERT_EQ(sizeof(rows) / sizeof(rows[0]), static_cast<std::size_t>(GameMode::MODE_MAX) + 1);
    for (const Row & row : rows) {
        SCOPED_TRACE(static_cast<int>(row.type));
        const GameMode mode(row.type, LEFT, GameTime(7, 0));
        EXPECT_EQ(mode.isServerCycleStoppedMode(), row.stopped);
        EXPECT_EQ(mode.isPenaltyKickMode(), row.penalty);
        // Needs no column of its own, as a single kind ends the game.
        EXPECT_EQ(mode.isGameEndMode(), row.type == GameMode::TimeOver);
        // With 1 only the first of these two is true, with -1 only the second, and with 0 neither
        // side has a set play.
        EXPECT_EQ(mode.isTeamsSetPlay(LEFT), row.set_play == 1);
        EXPECT_EQ(mode.isTeamsSetPlay(RIGHT), row.set_play == -1);
        // For both sides isOurSetPlay must give the same answer as isTeamsSetPlay, so the two have
        // to be changed together.
        EXPECT_EQ(mode.isOurSetPlay(LEFT), mode.isTeamsSetPlay(LEFT));
        EXPECT_EQ(mode.isOurSetPlay(RIGHT), mode.isTeamsSetPlay(RIGHT));
    }
}

// Joins the two steps tested apart above, parsing and ownership. Both can turn the side round:
// foul_r becomes a free kick for LEFT while parsing and LEFT plays it, whereas offside_r keeps
// RIGHT in the mode and the ownership rule hands the ball to LEFT.
TEST(GameModeTest, SetPlayOwnerFromRefereeStrings)
{
    struct Row {
        const char * text;
        bool left_plays;
    };
    const Row rows[] = {
        { "offside_r", true },
        { "offside_l", false },
        { "kick_in_l", true },
        { "goal_l_1", false },
        { "penalty_kick_l", false },
        { "foul_r", true },
        { "foul_l", false },
        { "back_pass_r", true },
        { "goalie_catch_ball_l", true },
    };
    for (const Row & row : rows) {
        SCOPED_TRACE(row.text);
        GameMode mode;
        ASSERT_TRUE(mode.update(row.text, GameTime(1, 0)));
        EXPECT_EQ(mode.isTeamsSetPlay(LEFT), row.left_plays);
    }
}

// The choice between the two server numbers is LEFT or anything else, so a sided kind with NEUTRAL
// falls to the right-hand number. A kind without a server number gives PM_MAX whatever its side.
TEST(GameModeTest, ServerModeOfASideLessSidedKindIsTheRightOne)
{
    EXPECT_EQ(
        GameMode(GameMode::KickOff_, NEUTRAL, GameTime()).getServerPlayMode(), PM_KickOff_Right);
    EXPECT_EQ(GameMode(GameMode::CatchFault_, NEUTRAL, GameTime()).getServerPlayMode(),
        PM_CatchFault_Right);
    EXPECT_EQ(GameMode(GameMode::MODE_MAX, LEFT, GameTime()).getServerPlayMode(), PM_MAX);
}

// The printed names are a vocabulary of their own and cannot be fed back to update: TimeOver
// prints as game_over, and a goal prints goal_? without its score. The side follows as a separate
// word, so penalty_onfield_l is printed for RIGHT as well. Kinds with no printed name share one
// text.
TEST(GameModeTest, PrintWritesTimeKindAndSide)
{
    struct Row {
        GameMode::Type type;
        // An int rather than SideID, so that the last row can hold -2, a value that is neither
        // left, right nor neutral.
        int side;
        const char * text;
    };
    const Row rows[] = {
        { GameMode::BeforeKickOff, NEUTRAL, "[12, 3] before_kick_off Neutral\n" },
        { GameMode::TimeOver, NEUTRAL, "[12, 3] game_over Neutral\n" },
        { GameMode::KickOff_, LEFT, "[12, 3] kick_off Left\n" },
        { GameMode::AfterGoal_, RIGHT, "[12, 3] goal_? Right\n" },
        { GameMode::FirstHalfOver, NEUTRAL, "[12, 3] half_time Neutral\n" },
        { GameMode::PenaltySetup_, LEFT, "[12, 3] penalty_setup_ Left\n" },
        { GameMode::PenaltyOnfield_, RIGHT, "[12, 3] penalty_onfield_l Right\n" },
        { GameMode::PenaltyFoul_, RIGHT, "[12, 3] penalty_foul_l Right\n" },
        { GameMode::GoalieCatch_, LEFT, "[12, 3] goalie_catch Left\n" },
        { GameMode::ExtendHalf, NEUTRAL, "[12, 3] time_extend Neutral\n" },
        { GameMode::PenaltyKick_, LEFT, "[12, 3] Unexpected playmode Left\n" },
        { GameMode::Pause, NEUTRAL, "[12, 3] Unexpected playmode Neutral\n" },
        { GameMode::FoulBallOut_, RIGHT, "[12, 3] Unexpected playmode Right\n" },
        { GameMode::MODE_MAX, -2, "[12, 3] Unexpected playmode Unknown Side\n" },
    };
    for (const Row & row : rows) {
        std::ostringstream os;
        GameMode(row.type, static_cast<SideID>(row.side), GameTime(12, 3)).print(os);
        EXPECT_EQ(os.str(), row.text);
    }
}

// The text is compared exactly, brackets and blank included, because the mode and sensor dumps
// embed it.
TEST(GameTimeTest, ArithmeticEqualityAndText)
{
    std::ostringstream os;
    os << GameTime() << ' ' << GameTime(120, 0) << ' ' << GameTime(-1, 0);
    EXPECT_EQ(os.str(), "[0, 0] [120, 0] [-1, 0]");

    GameTime t;
    // The calls chain on the object itself: (5, 2) becomes (8, 2) and then (8, 1). If one of them
    // returned a copy, t would stay at an earlier step.
    t.assign(5, 2).addCycle(3).addStopped(-1);
    EXPECT_EQ(t, GameTime(8, 1));
    // Times are equal only if both parts match, so each of the next two lines differs from (8, 1)
    // in one part.
    EXPECT_NE(t, GameTime(8, 0));
    EXPECT_NE(t, GameTime(7, 1));
    t.setCycle(1).setStopped(0);
    EXPECT_EQ(t, GameTime(1, 0));
}

// Fixes chosen points along the enumeration. An enumerator inserted or removed shifts those behind
// it, so the values from there on would no longer be the server's numbers.
TEST(PlayModeTest, ServerNumbering)
{
    EXPECT_EQ(PM_Null, 0);
    EXPECT_EQ(PM_Drop_Ball, 16);
    EXPECT_EQ(PM_Foul_Charge_Left, 24);
    EXPECT_EQ(PM_IndFreeKick_Left, 38);
    EXPECT_EQ(PM_PenaltyScore_Right, 49);
    EXPECT_EQ(PM_MAX, 50);
}

} // namespace
} // namespace vorsk
