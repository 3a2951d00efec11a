/*
 * Serves recorded messages line by line from a file stream or from text the caller keeps alive, as
 * M_in_memory selects. Either way recvMessage() skips empty lines and leaves the line in M_line
 * for message(); open() and assign() switch between the two.
 */
#include <vorsk/common/offline_log_reader.h>

#include <vorsk/common/udp_message_source.h>

namespace vorsk {

OfflineLogReader::OfflineLogReader()
    : M_pos(0)
    , M_in_memory(false)
{
    M_line.reserve(UdpMessageSource::MAX_MESG);
}

OfflineLogReader::OfflineLogReader(const std::string_view text)
    : OfflineLogReader()
{
    assign(text);
}

bool OfflineLogReader::open(const std::string & path)
{
    M_in_memory = false;
    M_text = std::string_view();
    if (M_file.is_open()) {
        M_file.close();
    }
    M_file.clear();
    M_file.open(path);
    return M_file.is_open();
}

void OfflineLogReader::assign(const std::string_view text)
{
    if (M_file.is_open()) {
        M_file.close();
    }
    M_in_memory = true;
    M_text = text;
    M_pos = 0;
}

int OfflineLogReader::recvMessage()
{
    if (!M_in_memory) {
        while (std::getline(M_file, M_line)) {
            if (!M_line.empty()) {
                return static_cast<int>(M_line.size());
            }
        }
        return 0;
    }
    while (M_pos < M_text.size()) {
        std::size_t end = M_text.find('\n', M_pos);
        if (end == std::string_view::npos) {
            end = M_text.size();
        }
        const std::string_view line = M_text.substr(M_pos, end - M_pos);
        // Steps past the newline. For a last line without one, such as "ab", this gives 3, beyond
        // size(), and the loop condition then ends the reading.
        M_pos = end + 1;
        if (!line.empty()) {
            M_line.assign(line.data(), line.size());
            return static_cast<int>(M_line.size());
        }
    }
    return 0;
}

} // namespace vorsk
