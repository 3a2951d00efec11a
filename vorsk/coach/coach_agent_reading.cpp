// The agent's reading of each kind of server message and what it learns from each
// command's outcome: where the messages reach the world model, the sensors, the parameters,
// the session and the answers.
#include <vorsk/coach/coach_agent_impl.h>

#include <vorsk/coach/global_world_model.h>
#include <vorsk/types.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace vorsk {

namespace {

bool startsWith(const std::string_view text, const std::string_view prefix)
{
    // substr() cuts its count to the text's length, so a text shorter than the prefix simply
    // compares unequal: "(" against "(p" gives false.
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

// ==== analysis of each message kind, from past its head =======================

bool CoachAgent::Impl::readTime(MessageCursor & in, const MessageRouter::Stamp stamp)
{
    std::int64_t cycle = 0;
    if (!in.integer(&cycle)) {
        error() << config().teamName() << " coach:" << agent_.M_worldmodel.time()
                << " ***ERROR*** failed to parse time msg=[" << in.text() << "]";
        return false;
    }
    // Done before the clock takes the time; skipped while the coach is not registered and once the
    // intake counts as checked.
    if (session_.registered() && !params_.checked()) {
        // The parameter messages come before the match: what is missing now is lost.
        checkParameters();
    }
    return clock_.take(cycle,
        stamp == MessageRouter::Stamp::VIEW ? ServerClock::Stamp::VIEW
                                            : ServerClock::Stamp::HEARING);
}

void CoachAgent::Impl::checkParameters()
{
    bool assumed = false;
    const std::string lost = params_.check(&assumed);
    // The limits are marked as assumed before setPlayerParam(), so the mark is in place when the
    // world model takes the parameters over.
    if (assumed) {
        world().setTypeLimitsAssumed(true);
        world().setPlayerParam();
    }
    if (!lost.empty()) {
        prefix(warning()) << lost;
    }
}

void CoachAgent::Impl::serverParam(MessageCursor & in)
{
    params_.takeServerParam(whole(in), config().version());

    // A slowed-down server sends everything later; wait as much longer.
    const ServerParam & sp = serverParam();
    // Only a client has an interval to stretch. It is worked out from the configured interval, so
    // a repeated message does not stretch it twice. With 10 ms, a factor of 6 and a wait of 5 s
    // this sets 60 ms; a factor of 600 would give 6000 and is held at 5000. The cast comes before
    // the multiplication, so the milliseconds are computed in 64 bits.
    if (!sp.synchMode() && sp.slowDownFactor() > 1 && agent_.M_client) {
        agent_.M_client->setIntervalMSec(static_cast<long>(slowedDownMSec(config().intervalMSec(),
            sp.slowDownFactor(), static_cast<std::int64_t>(config().serverWaitSeconds()) * 1000)));
    }
    world().setServerParam();
    // The agent's handler runs last, when the parameters and the world model have both taken the
    // message.
    agent_.handleServerParam();
}

void CoachAgent::Impl::playerParam(MessageCursor & in)
{
    params_.takePlayerParam(whole(in), config().version());
    // A received message replaces what checkParameters() or playerType() had marked as assumed, so
    // the mark goes before the world model is updated.
    world().setTypeLimitsAssumed(false);
    world().setPlayerParam();
    agent_.handlePlayerParam();
}

void CoachAgent::Impl::playerType(MessageCursor & in)
{
    if (params_.takePlayerType(whole(in), config().version())) {
        world().setTypeLimitsAssumed(true);
    }
    agent_.handlePlayerType();
}

void CoachAgent::Impl::changePlayerType(MessageCursor & in)
{
    // True means that no command was waiting for this change, so it is confirmed here. The cursor
    // is passed by value, which leaves the numbers to be read again below.
    if (replies_.answer(in.text())) {
        confirmUnwaitedChange(in);
    }
    // "U T" changed our player: the answer took it. "U" alone is an opponent's change, whose
    // new type the server does not tell.
    int unum = -1;
    int type = -1;
    if (!in.integer(&unum)) {
        error() << " ***ERROR*** parse error. " << in.text();
        return;
    }
    // A missing second number is a regular form, not an error: "7" sets the opponent's number 7 to
    // Hetero_Unknown, while "7 3" skips this step.
    if (!in.integer(&type)) {
        world().setPlayerType(world().theirSide(), unum, Hetero_Unknown);
    }
}

void CoachAgent::Impl::seeGlobal(MessageCursor & in)
{
    // Noted before the parse, so a view counts as seen whatever its content turns out to be.
    session_.viewSeen();
    visual_.parse(in, version(), clock_.current());
    // A sensor whose time differs from the clock's does not hold the current view; passing it on
    // would enter old data under the current time.
    if (visual_.time() == clock_.current()) {
        world().updateAfterSeeGlobal(visual_, clock_.current());
    }
}

void CoachAgent::Impl::hear(MessageCursor & in)
{
    // The copy looks ahead while `in` stays before the sender: the audio sensor reads the sender
    // itself, whereas the referee's text is read from past it.
    MessageCursor after_sender = in;
    const std::string_view sender = after_sender.token(127);
    if (sender.empty()) {
        prefix(error()) << " Error. failed to parse audio sender. [" << in.text() << "]";
        return;
    }

    if (sender == "referee") {
        hearReferee(after_sender);
    } else if (startsWith(sender, "(p")) {
        if (config().hearSay()) {
            audio_.parsePlayerMessage(in, clock_.current());
        }
    }
    // Other coaches and the trainer are not listened to.
}

void CoachAgent::Impl::hearReferee(MessageCursor & in)
{
    in.skipSpace();
    const std::string_view text = in.until(')', 511);
    if (text.empty()) {
        prefix(error()) << " ***ERROR*** Failed to scan playmode." << in.text();
        return;
    }

    // Play modes are tried first; only a text that update() does not take is looked up as a card
    // or another notice.
    if (game_mode_.update(text, clock_.current())) {
        replies_.playModeChanged();
        clock_.setStopped(game_mode_.isServerCycleStoppedMode());
        if (game_mode_.isGameEndMode()) {
            // A replay goes on to the end of its log, which ends it.
            if (!offline()) {
                // The exit status is set before sendByeCommand(), which online ends the
                // connection's life.
                session_.endAs(ExitStatus::MATCH_OVER, "time over");
            }
            sendByeCommand();
        } else {
            world().updateGameMode(game_mode_, clock_.current());
        }
        return;
    }

    switch (GameMode::noticeOfWord(text)) {
    case GameMode::Notice::YELLOW_CARD:
        hearCard(text, YELLOW, in);
        break;
    case GameMode::Notice::RED_CARD:
        hearCard(text, RED, in);
        break;
    case GameMode::Notice::TRAINING:
        world().setTrainingTime(clock_.current());
        break;
    case GameMode::Notice::NONE:
        prefix(error()) << " Unknown playmode string." << text;
        break;
    }
}

void CoachAgent::Impl::hearCard(
    const std::string_view text, const Card card, const MessageCursor & msg)
{
    const std::string_view colour = (card == RED ? "red" : "yellow");
    char side = '?';
    int unum = -1;
    MessageCursor in(text);
    // Reading stops at the first part that does not fit, and the parts before it are kept.
    // "yellow_card_l_7" gives LEFT and 7; a text that breaks off before the side leaves '?' and
    // -1, which are reported and then passed on as NEUTRAL and -1.
    if (!in.literal(colour) || !in.literal("_card_") || !in.character(&side) || !in.literal("_")
        || !in.integer(&unum)) {
        prefix(error()) << " could not parse the " << colour << " card message [" << msg.text()
                        << "]";
    }
    const SideID card_side = (side == 'l' ? LEFT : side == 'r' ? RIGHT : NEUTRAL);
    if (card == RED) {
        world().setRedCard(card_side, unum);
    } else {
        world().setYellowCard(card_side, unum);
    }
}

void CoachAgent::Impl::ok(MessageCursor & in)
{
    // The reply desk gets the message before routeOk() does, so a change of type is already dealt
    // with when okChangePlayerType() runs. The copy keeps `in` in place for the router.
    MessageCursor change = in;
    if (replies_.answer(in.text()) && change.literal("change_player_type")) {
        confirmUnwaitedChange(change);
    }
    MessageRouter::routeOk(in, *this);
}

void CoachAgent::Impl::okChangePlayerType(MessageCursor & in)
{
    // Our change, taken with the answer.
    int unum = -1;
    int type = -1;
    if (!in.integer(&unum) || !in.integer(&type)) {
        error() << " ***ERROR*** parse error. " << in.text();
    }
}

void CoachAgent::Impl::okCompression(MessageCursor & in)
{
    int level = 0;
    if (in.integer(&level)) {
        prefix(info()) << " set compression level " << level;
        // At once: the next datagram of this drain already comes compressed.
        if (sink()) {
            sink()->setCompressionLevel(level);
        }
    }
}

void CoachAgent::Impl::okTeamGraphic(MessageCursor & in)
{
    int x = -1;
    int y = -1;
    if (in.integer(&x) && in.integer(&y) && x >= 0 && y >= 0) {
        agent_.M_team_graphic_ok_set.emplace(x, y);
        return;
    }
    prefix(info()) << " recv illegal message. " << in.text();
}

void CoachAgent::Impl::okTeamNames(MessageCursor & in)
{
    prefix(info()) << " recv " << in.text();
    // "(team l NAME) (team r NAME))": a name is up to 31 characters other than ')'.
    constexpr std::size_t MAX_NAME = 31;
    std::string_view name;
    if (!in.pattern(" (team l ") || (name = in.until(')', MAX_NAME)).empty()) {
        return;
    }
    // Stored before the right name is looked for, so a message without a readable right name still
    // yields the left one, and `name` is free for reuse.
    world().setTeamName(LEFT, std::string(name));
    if (in.pattern(") (team r ") && !(name = in.until(')', MAX_NAME)).empty()) {
        world().setTeamName(RIGHT, std::string(name));
    }
}

void CoachAgent::Impl::refusal(MessageCursor & in)
{
    // Before registration the only command sent is the init: this answers it.
    if (!session_.registered() && !offline() && session_.registering()) {
        // The session judges this refusal and the reply desk does not get it; only the step END
        // stops the run here.
        if (session_.readRefusal(in.text()) == ServerSession::Step::END) {
            stopRun();
        }
        return;
    }
    notice(in);
    replies_.answer(in.text());
}

// ==== what each outcome tells ===================================================

void CoachAgent::Impl::settle(const CommandReply & reply)
{
    if (reply.isCommand("change_player_type")) {
        learnSubstitution(reply);
    } else if (reply.isCommand("say")) {
        if (reply.reason_ == "said_too_many_freeform_messages") {
            world().markFreeformExhausted();
        }
    } else if (reply.isCommand("eye") && reply.command_ == "(eye on)") {
        // Sent again only when the session asks for it and no equal command is still unanswered;
        // otherwise several answers in a row could each add another "(eye on)".
        if (session_.eyeAnswered(reply) && !replies_.waiting(reply.command_)) {
            agent_.doEye(true);
        }
    } else if (reply.isCommand("compression")) {
        if (session_.compressionAnswered(reply, sinkCompression())
            && !replies_.waiting(reply.command_)) {
            sendSettingCommands();
        }
    }
    // Last, so that the agent's handler finds the world model and the session already updated from
    // this reply.
    agent_.handleReply(reply);
}

// An accepted change goes into the world model. A refusal is kept so that later choices can heed
// it: two of the reasons rule out the type, no_subs_left rules out substitutions as a whole, and
// other reasons change nothing.
void CoachAgent::Impl::learnSubstitution(const CommandReply & reply)
{
    if (reply.accepted()) {
        confirmOurChange(reply.unum_, reply.type_);
    } else if (reply.reason_ == "no_left_of_that_type"
        || reply.reason_ == "out_of_range_player_type") {
        world().markPlayerTypeUsedUp(reply.type_);
    } else if (reply.reason_ == "no_subs_left") {
        world().markSubstitutionsExhausted();
    }
}

void CoachAgent::Impl::confirmOurChange(const int unum, const int type)
{
    const GlobalWorldModel & wm = world();
    // The range test stands first, so the two lookups in this condition are not made for a number
    // outside 1 to MAX_PLAYER.
    if (1 <= unum && unum <= MAX_PLAYER && wm.playerTypeConfirmed(wm.ourSide(), unum)
        && wm.ourPlayerTypeId(unum) == type) {
        return; // told twice
    }
    world().setPlayerType(wm.ourSide(), unum, type);
    // wm refers to the same world model, so this reads back what setPlayerType() did; a change
    // that is not confirmed there is not reported as made.
    if (wm.playerTypeConfirmed(wm.ourSide(), unum)) {
        prefix(info()) << " player " << unum << " is now type " << type;
    }
}

void CoachAgent::Impl::confirmUnwaitedChange(MessageCursor in)
{
    // The server's own change at kick-off, or an answer that came after its command was
    // given up.
    std::int64_t unum = -1;
    std::int64_t type = -1;
    // The one-number form of an opponent's change fails at the second number, so nothing is
    // confirmed for it.
    if (in.integer(&unum) && in.integer(&type) && in.word(")")) {
        // Clamped before narrowing to int: 4294967297 could wrap to 1 and change player 1, but
        // clamped it becomes MAX_PLAYER + 1 and stays out of range.
        confirmOurChange(static_cast<int>(std::clamp<std::int64_t>(unum, -1, MAX_PLAYER + 1)),
            static_cast<int>(std::clamp<std::int64_t>(type, -1, std::numeric_limits<int>::max())));
    }
}

} // namespace vorsk
