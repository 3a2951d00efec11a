// Every server message routed by the text it begins with to the reading of its kind.
#ifndef VORSK_COACH_MESSAGE_ROUTER_H
#define VORSK_COACH_MESSAGE_ROUTER_H

#include <vorsk/message_cursor.h>

#include <string_view>

namespace vorsk {

/*!
  Finds the kind of a server message by the exact text it begins with ("(see_global ",
  "(hear ", "(think)", ...), in a fixed order, and hands the rest to its reader; a view's or
  a hearing's cycle is read first, and the message is read on only when the reader takes
  that time. The answers that begin "(ok " are routed on by what follows. A message of no
  known kind goes to Reader::unsupported. Holds nothing; reports nothing.
*/
class MessageRouter {
public:
    //! Whose time a message's head holds.
    enum class Stamp {
        NONE,
        VIEW, //!< a global view: it marks a step while the server's clock stands still
        HEARING,
    };

    //! The reading of each kind of message; each is given the cursor past the head.
    class Reader {
    public:
        virtual ~Reader() = default;

        /*!
          Reads the cycle after the head of a view or a hearing; false when the message is
          not to be read on (no cycle, or a view older than the game time).
        */
        virtual bool readTime(MessageCursor & in, Stamp stamp) = 0;

        virtual void seeGlobal(MessageCursor & in) = 0;
        virtual void hear(MessageCursor & in) = 0;
        //! "(think)": the server asks for a decision (synchronous mode).
        virtual void think(MessageCursor & in) = 0;
        virtual void changePlayerType(MessageCursor & in) = 0;
        virtual void playerType(MessageCursor & in) = 0;
        virtual void playerParam(MessageCursor & in) = 0;
        virtual void serverParam(MessageCursor & in) = 0;
        //! "(ok ...": the server took a command; MessageRouter::routeOk reads on.
        virtual void ok(MessageCursor & in) = 0;
        //! "(error ..." and "(warning ...": the server refused a command.
        virtual void refusal(MessageCursor & in) = 0;
        //! "(score ..." and "(include ...": only shown.
        virtual void notice(MessageCursor & in) = 0;
        virtual void init(MessageCursor & in) = 0;
        //! A message that begins with none of the known texts; msg is all of it.
        virtual void unsupported(std::string_view msg) = 0;

        // ---- the acceptances, by what follows "(ok " ------------------------------------
        virtual void okTeamGraphic(MessageCursor & in) = 0;
        virtual void okLook(MessageCursor & in) = 0;
        virtual void okCheckBall(MessageCursor & in) = 0;
        virtual void okChangePlayerType(MessageCursor & in) = 0;
        virtual void okCompression(MessageCursor & in) = 0;
        virtual void okTeamNames(MessageCursor & in) = 0;
        //! Any other acceptance ("(ok eye on)", ...), from what follows "(ok ".
        virtual void okOther(MessageCursor & in) = 0;

        //! "(clang ...", "(ok say)" and the head of an offline client log are taken silently.
        void ignore(MessageCursor &) { }
    };

    //! Routes one message (text up to its end); msg is read during the call only.
    static void route(std::string_view msg, Reader & reader);

    //! Routes an acceptance by what follows "(ok " (in stands there).
    static void routeOk(MessageCursor & in, Reader & reader);
};

} // namespace vorsk

#endif
