#include <vorsk/coach/message_router.h>

namespace vorsk {

namespace {

using Reader = MessageRouter::Reader;
using Stamp = MessageRouter::Stamp;

//! The messages of one kind: the exact text they begin with, and who reads the rest.
struct Route {
    std::string_view head_;
    Stamp stamp_;
    void (Reader::*read_)(MessageCursor & in);
};

/*
  Every server message by the text it begins with, in the order they are tried. The head
  is read here once.
*/
const Route ROUTES[] = {
    { "(see_global ", Stamp::VIEW, &Reader::seeGlobal },
    { "(hear ", Stamp::HEARING, &Reader::hear },
    { "(think)", Stamp::NONE, &Reader::think },
    { "(change_player_type ", Stamp::NONE, &Reader::changePlayerType },
    { "(clang ", Stamp::NONE, &Reader::ignore },
    { "(player_type ", Stamp::NONE, &Reader::playerType },
    { "(player_param ", Stamp::NONE, &Reader::playerParam },
    { "(server_param ", Stamp::NONE, &Reader::serverParam },
    { "(ok ", Stamp::NONE, &Reader::ok },
    { "(error ", Stamp::NONE, &Reader::refusal },
    { "(warning ", Stamp::NONE, &Reader::refusal },
    { "(score ", Stamp::NONE, &Reader::notice },
    { "(init ", Stamp::NONE, &Reader::init },
    { "(include ", Stamp::NONE, &Reader::notice },
    // The head of an offline client log, taken when a replay started; no server sends it.
    { "(offline_log ", Stamp::NONE, &Reader::ignore },
};

//! The server's acceptances, by what follows "(ok "; any other goes to okOther.
const Route OK_ROUTES[] = {
    { "say)", Stamp::NONE, &Reader::ignore },
    { "team_graphic ", Stamp::NONE, &Reader::okTeamGraphic },
    { "look ", Stamp::NONE, &Reader::okLook },
    { "check_ball ", Stamp::NONE, &Reader::okCheckBall },
    { "change_player_type ", Stamp::NONE, &Reader::okChangePlayerType },
    { "compression ", Stamp::NONE, &Reader::okCompression },
    { "team_names ", Stamp::NONE, &Reader::okTeamNames },
};

} // namespace

void MessageRouter::route(const std::string_view msg, Reader & reader)
{
    MessageCursor in(msg);
    for (const Route & route : ROUTES) {
        if (in.literal(route.head_)) {
            if (route.stamp_ == Stamp::NONE || reader.readTime(in, route.stamp_)) {
                (reader.*route.read_)(in);
            }
            return;
        }
    }
    reader.unsupported(msg);
}

void MessageRouter::routeOk(MessageCursor & in, Reader & reader)
{
    for (const Route & route : OK_ROUTES) {
        if (in.literal(route.head_)) {
            (reader.*route.read_)(in);
            return;
        }
    }
    reader.okOther(in);
}

} // namespace vorsk
