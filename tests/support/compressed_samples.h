// The real server's compressed datagrams, and deflating and inflating as the server does.
#ifndef VORSK_TESTS_SUPPORT_COMPRESSED_SAMPLES_H
#define VORSK_TESTS_SUPPORT_COMPRESSED_SAMPLES_H

#include <string>
#include <utility>
#include <vector>

namespace vorsk_test {

//! Bytes from lower- or upper-case hex text; stops at the first non-hex pair.
std::string fromHex(const std::string & hex);

//! The real server's compressed datagrams (raw bytes) with the texts they inflate to.
std::vector<std::pair<std::string, std::string>> realCompressedDatagrams();

//! The text and its NUL deflated into one datagram, as the server sends it compressed.
std::string deflate(const std::string & text);
//! A deflated datagram's text, up to its NUL.
std::string inflate(const std::string & bytes);

} // namespace vorsk_test

#endif
