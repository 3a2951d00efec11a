// The earlier name of the message cursor, kept for compatibility: coaches that include this
// header keep compiling. New code reads messages with <vorsk/message_cursor.h>.
#ifndef VORSK_COACH_MESSAGE_SCANNER_H
#define VORSK_COACH_MESSAGE_SCANNER_H

#include <vorsk/message_cursor.h>

#include <cstddef>
#include <cstring>
#include <string_view>

namespace vorsk {

//! A MessageCursor over a C string that can also copy a token into a caller's buffer.
class MessageScanner : public MessageCursor {
public:
    explicit MessageScanner(const char * text)
        : MessageCursor(text)
    {
    }

    using MessageCursor::token;

    //! White space, then 1..width characters up to the next white space, into buf[width + 1].
    bool token(char * buf, const std::size_t width)
    {
        const std::string_view t = token(width);
        std::memcpy(buf, t.data(), t.size());
        buf[t.size()] = '\0';
        return !t.empty();
    }
};

} // namespace vorsk

#endif
