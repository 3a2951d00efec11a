// Server messages handed to an agent from memory, as the server's socket would hand them.
#ifndef VORSK_TESTS_SUPPORT_MESSAGE_QUEUE_H
#define VORSK_TESTS_SUPPORT_MESSAGE_QUEUE_H

#include <vorsk/common/message_source.h>

#include <deque>
#include <string>
#include <utility>

namespace vorsk_test {

/*!
  Messages in the order they were pushed. Each is taken as the socket takes a datagram:
  cut at BasicClient::MAX_MESG bytes and at its first NUL, and one of no bytes ends the
  drain as "nothing pending"; one pushed as deflated is taken as a datagram that came
  deflated, already inflated.
*/
class MessageQueue : public vorsk::MessageSource {
private:
    std::deque<std::pair<std::string, bool>> M_pending;
    std::string M_message;
    bool M_deflated = false;

public:
    void push(const std::string & datagram, const bool deflated = false)
    {
        M_pending.emplace_back(datagram, deflated);
    }
    bool empty() const { return M_pending.empty(); }

    int recvMessage() override;
    const std::string & message() const override { return M_message; }
    bool lastMessageDeflated() const override { return M_deflated; }
};

} // namespace vorsk_test

#endif
