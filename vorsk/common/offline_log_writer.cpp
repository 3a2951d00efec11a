#include <vorsk/common/offline_log_writer.h>

namespace vorsk {

OfflineLogWriter::~OfflineLogWriter()
{
    if (M_out.is_open()) {
        M_out.flush();
        M_out.close();
    }
}

bool OfflineLogWriter::open(const std::string & path, const std::string_view first_record,
    const std::string_view last_message)
{
    if (M_out.is_open()) {
        M_out.close();
    }
    M_out.clear();
    M_out.open(path, std::ios::out | std::ios::trunc);
    M_open = M_out.is_open();
    if (!M_open) {
        return false;
    }

    if (!first_record.empty()) {
        M_out << first_record << '\n';
    }
    // What arrived before the record was opened (typically the init reply) is kept too.
    if (!last_message.empty()) {
        M_out << last_message << '\n';
    }
    M_out << std::flush;
    return true;
}

void OfflineLogWriter::write(const std::string_view message)
{
    // "(think)" lines of the record mark where the agent decided (recordThink); the server's
    // own "(think)" is not one, since the decision comes after the whole drain.
    if (message != THINK) {
        M_out.write(message.data(), static_cast<std::streamsize>(message.size()));
        M_out.put('\n');
    }
}

void OfflineLogWriter::flush()
{
    if (M_out.is_open()) {
        M_out.flush();
    }
}

void OfflineLogWriter::recordThink()
{
    if (M_out.is_open()) {
        M_out << THINK << '\n' << std::flush;
    }
}

} // namespace vorsk
