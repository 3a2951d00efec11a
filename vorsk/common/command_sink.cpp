/*
 * Shares the level check among sinks and implements the two that send nothing: one drops each
 * command, the other keeps it until take().
 */
#include <vorsk/common/command_sink.h>

#include <vorsk/reporter.h>

namespace vorsk {

bool CommandSink::acceptsCompressionLevel(const int level)
{
    if (level < 0 || 9 < level) {
        processReport("basic_client", Severity::ERROR)
            << "***ERROR*** unsupported compression level " << level;
        return false;
    }
    return true;
}

int NullCommandSink::sendMessage(const char * msg)
{
    (void)msg;
    return 1;
}

int NullCommandSink::setCompressionLevel(const int level)
{
    // Read before the change, so a refused level returns the one still in force: at 6, asking for
    // 12 returns 6 and keeps it.
    const int old_level = M_level;
    if (acceptsCompressionLevel(level)) {
        M_level = level;
    }
    return old_level;
}

int CommandCapture::sendMessage(const char * msg)
{
    if (!msg) {
        return 0;
    }
    M_texts.emplace_back(msg);
    // The server is sent the text and its NUL.
    return static_cast<int>(M_texts.back().size() + 1);
}

std::vector<std::string> CommandCapture::take()
{
    std::vector<std::string> taken;
    taken.swap(M_texts);
    return taken;
}

} // namespace vorsk
