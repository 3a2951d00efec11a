// The commands to the server's socket, deflated once the server agreed to compression.
#ifndef VORSK_COMMON_UDP_COMMAND_SINK_H
#define VORSK_COMMON_UDP_COMMAND_SINK_H

#include <vorsk/common/command_sink.h>

#include <memory>
#include <string>

namespace vorsk {

class GZCompressor;
class UDPSocket;

/*!
  Sends each command as one datagram on a socket shared with the messages' source: the text
  and its NUL, deflated while compression is on (each command a zlib stream of its own).
  Sending allocates nothing in steady state. Faults are reported to processReporter(). Not
  thread-safe.
*/
class UdpCommandSink : public CommandSink {
private:
    std::shared_ptr<UDPSocket> M_socket;
    std::shared_ptr<GZCompressor> M_compressor;
    int M_compression_level;
    std::string M_compressed;

public:
    UdpCommandSink();
    ~UdpCommandSink() override;
    UdpCommandSink(const UdpCommandSink &) = delete;
    UdpCommandSink & operator=(const UdpCommandSink &) = delete;

    //! Sends on socket from now on (null: nothing is sent).
    void setSocket(std::shared_ptr<UDPSocket> socket);

    //! Bytes sent; 0 without a socket, for a null text or when deflating failed; -1 (reported).
    int sendMessage(const char * msg) override;
    int compressionLevel() const override { return M_compression_level; }
    //! 1..9 starts a fresh deflate stream, 0 drops it.
    int setCompressionLevel(int level) override;
    bool hasCompressor() const { return M_compressor != nullptr; }
};

} // namespace vorsk

#endif
