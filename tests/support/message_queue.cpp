#include <support/message_queue.h>

#include <vorsk/common/basic_client.h>

namespace vorsk_test {

int MessageQueue::recvMessage()
{
    if (M_pending.empty()) {
        return 0;
    }
    const std::string datagram = M_pending.front().first.substr(0, vorsk::BasicClient::MAX_MESG);
    M_deflated = M_pending.front().second;
    M_pending.pop_front();
    if (datagram.empty()) {
        return 0; // as a socket says of a datagram of no bytes: nothing (the drain ends)
    }
    M_message = datagram.substr(0, datagram.find('\0'));
    return static_cast<int>(datagram.size());
}

} // namespace vorsk_test
