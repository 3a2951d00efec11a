/*
 * Files each heard item under its kind, together with the game time it was heard at. The setters
 * log their arguments and pass a newly built item to store(), which keeps the kind's list, the
 * kind's time and the shared M_time in step. Heard players go through addPlayer(), which also
 * appends them to a history that runs across cycles. No list is emptied merely because time moves
 * on, so a reader has to compare a kind's time with the current time before using its items.
 * printDebug() makes the same comparison against M_time and so shows just the kinds heard at the
 * last store.
 */
#include <vorsk/common/audio_memory.h>

#include <vorsk/common/logger.h>

#include <algorithm>
#include <cstddef>

namespace vorsk {

namespace {

// Start value of the time of each kind and of M_time. It needs no special case: the lists start
// empty, so whether the first store clears or not makes no difference.
const GameTime NOT_HEARD(-1, 0);

/*!
  Adds one item to a kind's list. The list only ever holds items heard at one game time, so
  an item from another time (cycle or stopped count) first empties it.
*/
template <typename Item>
void store(std::vector<Item> & list, GameTime & list_time, GameTime & latest,
    const GameTime & current, const Item & item)
{
    // Tests for a different time, not a later one: an item with an earlier time replaces the list
    // too. Two balls heard at cycle 100 are both kept, and one heard at 101 then leaves just
    // itself.
    if (list_time != current) {
        // Clearing comes before the push, so item must not refer to an element of this list. The
        // capacity stays, and later stores can reuse it.
        list.clear();
    }
    list.push_back(item);
    list_time = current;
    // Shared by all kinds and simply overwritten, so it is the time of the last store, not the
    // highest time seen.
    latest = current;
}

//! One "(sender "tag")" group per item, for kinds heard at the latest time.
template <typename Item, typename Tag>
void print_groups(std::ostream & os, const std::vector<Item> & list, const GameTime & list_time,
    const GameTime & latest, Tag tag)
{
    // A list from an earlier hearing is still filled, so its time decides, not its size. Before
    // the first store the times are equal, but the empty list prints nothing.
    if (list_time != latest) {
        return;
    }
    for (const Item & item : list) {
        os << '(' << item.sender_ << " \"";
        tag(os, item);
        os << "\")";
    }
}

//! A fixed tag for every item of a kind.
struct Word {
    // Only the pointer is kept, so the text must outlive the Word; the callers pass string
    // literals.
    const char * word_;
    // Being a template on the item type, one Word can serve any kind; the item itself is ignored.
    template <typename Item> void operator()(std::ostream & os, const Item &) const { os << word_; }
};

} // namespace

AudioMemory::AudioMemory()
    : M_time(NOT_HEARD)
    , M_ball_time(NOT_HEARD)
    , M_pass_time(NOT_HEARD)
    , M_our_intercept_time(NOT_HEARD)
    , M_opp_intercept_time(NOT_HEARD)
    , M_goalie_time(NOT_HEARD)
    , M_player_time(NOT_HEARD)
    , M_offside_line_time(NOT_HEARD)
    , M_defense_line_time(NOT_HEARD)
    , M_wait_request_time(NOT_HEARD)
    , M_pass_request_time(NOT_HEARD)
    , M_run_request_time(NOT_HEARD)
    , M_stamina_time(NOT_HEARD)
    , M_recovery_time(NOT_HEARD)
    , M_dribble_time(NOT_HEARD)
    , M_free_message_time(NOT_HEARD)
{
    // Full size from the start: addPlayer() never goes beyond this count, so the history is never
    // reallocated.
    M_player_record.reserve(MAX_PLAYER_RECORD);
}

AudioMemory::~AudioMemory() = default;

void AudioMemory::setBall(
    const int sender, const Vector2D & pos, const Vector2D & vel, const GameTime & current)
{
    dlog.addText(Logger::WORLD,
        "audio_memory: set heard ball: sender=%d pos=(%.3f, %.3f) vel=(%.2f, %.2f)", sender, pos.x,
        pos.y, vel.x, vel.y);
    store(M_ball, M_ball_time, M_time, current, Ball(sender, pos, vel));
}

void AudioMemory::setPass(
    const int sender, const int receiver, const Vector2D & pos, const GameTime & current)
{
    dlog.addText(Logger::WORLD,
        "audio_memory: set heard pass: sender=%d receiver=%d, pos=(%.2f, %.2f)", sender, receiver,
        pos.x, pos.y);
    store(M_pass, M_pass_time, M_time, current, Pass(sender, receiver, pos));
}

void AudioMemory::setIntercept(
    const int sender, const int interceptor, const int cycle, const GameTime & current)
{
    // The sender counted from its own cycle; one has passed by the time it is heard.
    const int stored_cycle = std::max(0, cycle - 1);
    // One numbering covers both sides on input, but each side's list holds 1..11. Interceptor 14
    // with cycle 5 is stored as opponent 3 with cycle 4, while the log shows the 14 and 5 as
    // heard. A cycle of 0 stays 0.
    if (interceptor > 11) {
        dlog.addText(Logger::WORLD,
            "audio_memory: set heard opponent intercept: sender=%d unum=%d cycle=%d", sender,
            interceptor, cycle);
        store(M_opp_intercept, M_opp_intercept_time, M_time, current,
            OppIntercept(sender, interceptor - 11, stored_cycle));
    } else {
        dlog.addText(Logger::WORLD,
            "audio_memory: set heard teammate intercept: sender=%d unum=%d cycle=%d", sender,
            interceptor, cycle);
        store(M_our_intercept, M_our_intercept_time, M_time, current,
            OurIntercept(sender, interceptor, stored_cycle));
    }
}

void AudioMemory::setOpponentGoalie(
    const int sender, const Vector2D & pos, const AngleDeg & body, const GameTime & current)
{
    dlog.addText(Logger::WORLD,
        "audio_memory: set heard goalie: sender=%d pos=(%.2f, %.2f) body=%.1f", sender, pos.x,
        pos.y, body.degree());
    store(M_goalie, M_goalie_time, M_time, current, Goalie(sender, pos, body));
}

void AudioMemory::setPlayer(
    const int sender, const int unum, const Vector2D & pos, const GameTime & current)
{
    dlog.addText(Logger::WORLD,
        "audio_memory: set heard player. sender=%d unum=%d pos=(%.2f, %.2f) no body", sender, unum,
        pos.x, pos.y);
    // -360 and -1 mark body and stamina as not heard; readers must test for them before using
    // either value.
    addPlayer(Player(sender, unum, pos, -360.0, -1.0), current);
}

// Neither overload calls the other, so a subclass that wants to see every heard player has to
// override both. The stamina given here stays with the player and does not reach the list filled
// by setStamina().
void AudioMemory::setPlayer(const int sender, const int unum, const Vector2D & pos,
    const double & body, const double & stamina, const GameTime & current)
{
    dlog.addText(Logger::WORLD,
        "audio_memory: set heard player. sender=%d unum=%d pos=(%.2f, %.2f) body=%.1f", sender,
        unum, pos.x, pos.y, body);
    addPlayer(Player(sender, unum, pos, body, stamina), current);
}

void AudioMemory::addPlayer(const Player & player, const GameTime & current)
{
    store(M_player, M_player_time, M_time, current, player);
    // Makes room before the append, so the size never passes the limit. At 30 entries the range
    // ends 29 before the end: the oldest one goes, 29 stay, and the new one makes 30 again.
    if (M_player_record.size() >= MAX_PLAYER_RECORD) {
        M_player_record.erase(M_player_record.begin(),
            M_player_record.end() - static_cast<std::ptrdiff_t>(MAX_PLAYER_RECORD - 1));
    }
    // The time is stored with each entry because the history, unlike M_player, mixes cycles. A
    // player reported by two senders gets two entries.
    M_player_record.emplace_back(current, player);
}

void AudioMemory::setOffsideLine(
    const int sender, const double & offside_line_x, const GameTime & current)
{
    dlog.addText(Logger::WORLD, "audio_memory: set heard offside line. sender=%d x=%.1f", sender,
        offside_line_x);
    store(
        M_offside_line, M_offside_line_time, M_time, current, OffsideLine(sender, offside_line_x));
}

void AudioMemory::setDefenseLine(
    const int sender, const double & defense_line_x, const GameTime & current)
{
    dlog.addText(Logger::WORLD, "audio_memory: set heard defense line. sender=%d x=%.1f", sender,
        defense_line_x);
    store(
        M_defense_line, M_defense_line_time, M_time, current, DefenseLine(sender, defense_line_x));
}

void AudioMemory::setWaitRequest(const int sender, const GameTime & current)
{
    dlog.addText(Logger::WORLD, "audio_memory: set heard wait request. sender=%d", sender);
    // The item carries nothing but its sender, so the request is the entry itself, and
    // waitRequestTime() tells whether it is current.
    store(M_wait_request, M_wait_request_time, M_time, current, WaitRequest(sender));
}

void AudioMemory::setPassRequest(
    const int sender, const Vector2D & request_pos, const GameTime & current)
{
    dlog.addText(Logger::WORLD, "audio_memory: set heard pass request. sender=%d pos=(%.1f %.1f)",
        sender, request_pos.x, request_pos.y);
    store(M_pass_request, M_pass_request_time, M_time, current, PassRequest(sender, request_pos));
}

void AudioMemory::setRunRequest(
    const int sender, const int runner, const Vector2D & request_pos, const GameTime & current)
{
    dlog.addText(Logger::WORLD,
        "audio_memory: set heard run request. sender=%d runner=%d pos=(%.1f %.1f)", sender, runner,
        request_pos.x, request_pos.y);
    store(M_run_request, M_run_request_time, M_time, current,
        RunRequest(sender, runner, request_pos));
}

void AudioMemory::setStamina(const int sender, const double & rate, const GameTime & current)
{
    dlog.addText(
        Logger::WORLD, "audio_memory: set heard stamina. sender=%d rate=%.3f", sender, rate);
    store(M_stamina, M_stamina_time, M_time, current, Stamina(sender, rate));
}

void AudioMemory::setRecovery(const int sender, const double & rate, const GameTime & current)
{
    dlog.addText(
        Logger::WORLD, "audio_memory: set heard recovery. sender=%d rate=%.3f", sender, rate);
    store(M_recovery, M_recovery_time, M_time, current, Recovery(sender, rate));
}

void AudioMemory::setDribbleTarget(
    const int sender, const Vector2D & pos, const int queue_count, const GameTime & current)
{
    dlog.addText(Logger::WORLD,
        "audio_memory: set heard dribble target. sender=%d target=(%.1f %.1f) count=%d", sender,
        pos.x, pos.y, queue_count);
    // The count is stored as heard, without the one-cycle correction that setIntercept() makes.
    store(M_dribble, M_dribble_time, M_time, current, Dribble(sender, pos, queue_count));
}

void AudioMemory::setFreeMessage(
    const int sender, const std::string & msg, const GameTime & current)
{
    dlog.addText(Logger::SENSOR, "FreeMessageParser::parse() success! length=%d",
        static_cast<int>(msg.length()));
    // The log takes the text as a C string and would stop at an embedded null character; the
    // stored copy keeps the whole message.
    dlog.addText(Logger::WORLD, "audio_memory: set heard free message. sender=%d message=[%s]",
        sender, msg.c_str());
    store(M_free_message, M_free_message_time, M_time, current, FreeMessage(sender, msg));
}

// Groups follow the fixed order of the calls below, not the order of hearing, with no separator or
// line end. A ball and then opponent 14, both heard from sender 7 at the same time, give (7
// "Ball")(7 "O_3").
std::ostream & AudioMemory::printDebug(std::ostream & os) const
{
    print_groups(os, M_ball, M_ball_time, M_time, Word { "Ball" });
    print_groups(os, M_pass, M_pass_time, M_time, Word { "Pass" });
    print_groups(os, M_our_intercept, M_our_intercept_time, M_time,
        [](std::ostream & o, const OurIntercept & i) { o << "OurIntercept:" << i.interceptor_; });
    // The number is already 1..11 here, since setIntercept() took off the 11 before storing.
    print_groups(os, M_opp_intercept, M_opp_intercept_time, M_time,
        [](std::ostream & o, const OppIntercept & i) { o << "OppIntercept:" << i.interceptor_; });
    print_groups(os, M_goalie, M_goalie_time, M_time, Word { "Goalie" });
    print_groups(os, M_player, M_player_time, M_time, [](std::ostream & o, const Player & p) {
        // Players keep the combined numbering in the store, so the side is worked out only here: 9
        // prints as T_9 and 14 as O_3.
        if (p.unum_ <= 11) {
            o << "T_" << p.unum_;
        } else {
            o << "O_" << p.unum_ - 11;
        }
    });
    print_groups(os, M_offside_line, M_offside_line_time, M_time, Word { "OffsideLine" });
    print_groups(os, M_defense_line, M_defense_line_time, M_time, Word { "DefenseLine" });
    print_groups(os, M_wait_request, M_wait_request_time, M_time, Word { "Wait" });
    print_groups(os, M_pass_request, M_pass_request_time, M_time, Word { "PassRequest" });
    print_groups(os, M_run_request, M_run_request_time, M_time, Word { "RunRequest" });
    print_groups(os, M_stamina, M_stamina_time, M_time, Word { "Stamina" });
    print_groups(os, M_recovery, M_recovery_time, M_time, Word { "Recovery" });
    print_groups(os, M_dribble, M_dribble_time, M_time, Word { "Dribble" });
    print_groups(os, M_free_message, M_free_message_time, M_time, Word { "FreeMessage" });
    return os;
}

} // namespace vorsk
