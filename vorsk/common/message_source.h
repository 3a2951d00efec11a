// Where an agent's server messages come from: the server's socket, a recorded log, memory.
#ifndef VORSK_COMMON_MESSAGE_SOURCE_H
#define VORSK_COMMON_MESSAGE_SOURCE_H

#include <string>

namespace vorsk {

/*!
  One server message at a time, in the order they came. The agent reads each message
  through message() right after recvMessage() took it; a source never blocks. Not
  thread-safe.
*/
class MessageSource {
public:
    virtual ~MessageSource() = default;

    /*!
      Takes the next message into message(): its size in bytes (more than 0), 0 when no
      message is there (nothing pending, or a recorded log has ended), -1 on an error
      (reported).
    */
    virtual int recvMessage() = 0;

    //! The text of the last message taken; overwritten by the next recvMessage.
    virtual const std::string & message() const = 0;

    //! Whether the last message came deflated, which shows that the server compresses.
    virtual bool lastMessageDeflated() const { return false; }
};

} // namespace vorsk

#endif
