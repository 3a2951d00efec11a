/*
 * Passes each command to the shared socket, either as it stands or through the compressor.
 * setCompressionLevel() keeps level and compressor in step, and sendMessage() checks both before
 * it picks a path.
 */
#include <vorsk/common/udp_command_sink.h>

#include <vorsk/common/udp_message_source.h>
#include <vorsk/gz/gzcompressor.h>
#include <vorsk/net/udp_socket.h>

#include <cstring>
#include <utility>

namespace vorsk {

UdpCommandSink::UdpCommandSink()
    : M_compression_level(0)
{
    M_compressed.reserve(UdpMessageSource::MAX_MESG);
}

UdpCommandSink::~UdpCommandSink() = default;

void UdpCommandSink::setSocket(std::shared_ptr<UDPSocket> socket)
{
    M_socket = std::move(socket);
}

int UdpCommandSink::sendMessage(const char * msg)
{
    if (!M_socket || !msg) {
        return 0;
    }

    // The server expects every command to end with its NUL.
    const std::size_t len = std::strlen(msg) + 1;
    if (M_compression_level > 0 && M_compressor) {
        M_compressor->compress(msg, static_cast<int>(len), M_compressed);
        // Empty output counts as a failed deflate, as the input holds at least the NUL.
        if (M_compressed.empty()) {
            return 0;
        }
        return M_socket->send(M_compressed.data(), M_compressed.size());
    }
    return M_socket->send(msg, len);
}

// A refused level changes nothing and returns the current one. An accepted one returns the level
// it replaced: 0 to 6 gives 0.
int UdpCommandSink::setCompressionLevel(const int level)
{
    if (!acceptsCompressionLevel(level)) {
        return M_compression_level;
    }
    const int old_level = M_compression_level;
    M_compression_level = level;
    if (level == 0) {
        M_compressor.reset();
    } else {
        M_compressor = std::make_shared<GZCompressor>(level);
    }
    return old_level;
}

} // namespace vorsk
