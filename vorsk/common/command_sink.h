// Where an agent's commands go: the server's socket, nowhere (a replay), or a test's list.
#ifndef VORSK_COMMON_COMMAND_SINK_H
#define VORSK_COMMON_COMMAND_SINK_H

#include <string>
#include <vector>

namespace vorsk {

/*!
  Takes the commands an agent sends, one text each, and the compression the server agreed
  to for them. Not thread-safe.
*/
class CommandSink {
public:
    virtual ~CommandSink() = default;

    /*!
      Sends one NUL-terminated command text with its NUL; msg is read during the call only.
      Returns the bytes sent (more than 0), 0 when nothing was sent (no connection, a null
      text, a compression fault), -1 when sending failed (reported).
    */
    virtual int sendMessage(const char * msg) = 0;

    //! The level commands are deflated at; 0: they go plain.
    virtual int compressionLevel() const = 0;

    /*!
      0 sends plain text from now on, 1..9 deflates at that level; returns the previous
      level. Another level is reported ("***ERROR*** unsupported compression level N") and
      changes nothing (the current level is returned).
    */
    virtual int setCompressionLevel(int level) = 0;

protected:
    //! Whether level is one of 0..9; another is reported as unsupported.
    static bool acceptsCompressionLevel(int level);
};

/*!
  Drops every command and says it was sent (1 byte), as a replay of a recorded match does:
  the policy decides as it did live and nothing leaves the process. It keeps the
  compression level it is given.
*/
class NullCommandSink : public CommandSink {
private:
    int M_level = 0;

public:
    int sendMessage(const char * msg) override;
    int compressionLevel() const override { return M_level; }
    int setCompressionLevel(int level) override;
};

/*!
  Keeps every command given to it, in order, as text without its NUL: the server's side of a
  test that drives an agent by messages. Each command is said to be sent in full. Keeping a
  command allocates.
*/
class CommandCapture : public NullCommandSink {
private:
    std::vector<std::string> M_texts;

public:
    int sendMessage(const char * msg) override;

    //! The commands kept so far.
    const std::vector<std::string> & texts() const { return M_texts; }
    //! The commands kept since the last take(), which forgets them.
    std::vector<std::string> take();
};

} // namespace vorsk

#endif
