// Steady-state receiving (and sending) through BasicClient allocates nothing.
#include "alloc_counter.h"

#include <vorsk/common/basic_client.h>
#include <vorsk/gz/gzcompressor.h>

#include <support/fixture_lines.h>
#include <support/udp_peer.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

using vorsk::BasicClient;
using vorsk_test::allocationCount;
using vorsk_test::UdpPeer;

namespace {

int recvWithin(BasicClient & client)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int n = 0;
    while ((n = client.recvMessage()) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return n;
}

std::vector<std::string> plainDatagrams()
{
    std::vector<std::string> texts;
    for (const std::string & line : vorsk_test::realServerLines("see_global-samples.txt")) {
        if (texts.size() < 8) {
            texts.push_back(line + '\0');
        }
    }
    texts.push_back(std::string("(think)\0", 8));
    texts.push_back(std::string(8192, 'x')); // a full datagram without NUL
    return texts;
}

/*!
  Sends every datagram rounds times and receives each through the client; returns the
  allocations made meanwhile. The first round is the warm-up and is not counted.
*/
std::size_t allocationsWhileReceiving(UdpPeer & server, BasicClient & client,
    const std::vector<std::string> & datagrams, const int rounds, int * failures)
{
    std::size_t before = 0;
    for (int round = 0; round < rounds; ++round) {
        if (round == 1) {
            before = allocationCount();
        }
        for (const std::string & d : datagrams) {
            if (!server.sendRaw(d) || recvWithin(client) != static_cast<int>(d.size())
                || client.message().empty() || client.sendMessage("(done)") <= 0) {
                ++*failures;
            }
        }
    }
    return allocationCount() - before;
}

} // namespace

namespace {
// Kept where the optimiser cannot drop an allocation it sees freed at once.
void * volatile sink = nullptr;
} // namespace

TEST(ReceiveAllocations, CounterSeesAllocations)
{
    std::size_t before = allocationCount();
    sink = ::operator new(100);
    ::operator delete(sink);
    sink = ::operator new(64, std::align_val_t(64));
    ::operator delete(sink, std::align_val_t(64));
    EXPECT_EQ(allocationCount() - before, 2u);

    if (vorsk_test::countsMalloc()) {
        before = allocationCount();
        sink = std::malloc(10);
        sink = std::realloc(sink, 1000);
        std::free(sink);
        EXPECT_EQ(allocationCount() - before, 2u);
    }
}

TEST(ReceiveAllocations, NoneInSteadyState)
{
    UdpPeer server;
    ASSERT_TRUE(server.ok());
    BasicClient client;
    ASSERT_TRUE(client.connectTo("127.0.0.1", server.port(), 10));
    ASSERT_EQ(client.sendMessage("(init)"), 7);
    ASSERT_TRUE(server.receive()); // learns the client's port

    // Recording the offline client log is part of the receive path.
    const std::string log = testing::TempDir() + "vorsk_alloc_" + std::to_string(::getpid());
    ASSERT_TRUE(client.openOfflineLog(log));

    int failures = 0;
    const std::vector<std::string> plain = plainDatagrams();
    const std::size_t plain_allocs
        = allocationsWhileReceiving(server, client, plain, 30, &failures);
    server.drain();

    // Compressed: the same texts deflated beforehand, plus the real server's datagrams.
    std::vector<std::string> packed;
    vorsk::GZCompressor deflater(6);
    for (const std::string & p : plain) {
        std::string out;
        deflater.compress(p.data(), static_cast<int>(p.size()), out);
        packed.push_back(out);
    }
    for (const auto & sample : vorsk_test::realCompressedDatagrams()) {
        packed.push_back(sample.first);
    }
    client.setCompressionLevel(6);
    const std::size_t packed_allocs
        = allocationsWhileReceiving(server, client, packed, 30, &failures);
    server.drain();

    EXPECT_EQ(failures, 0);
    EXPECT_EQ(plain_allocs, 0u);
    EXPECT_EQ(packed_allocs, 0u);
    if (!vorsk_test::countsMalloc()) {
        std::printf("note: malloc is not counted under AddressSanitizer; operator new is\n");
    }
    std::remove(log.c_str());
}
