// links: IM2SDK IM2Proto DemoServiceLib NetAsio Foundation Dispatch
// The message link's speed, each figure against the plainest program doing the same work in the same
// run, the sides alternating which goes first, medians reported:
// - acknowledged content messages per second through IMServerCommunicator::send against the demo
//   message server, with a window in flight, versus a raw Asio client writing the same frames to the same
//   server ("raw_to_demo_per_s"). The headline "link_to_raw" = link rate / raw rate (goal ≥ 0.8). Both
//   senders keep their window full the same way: they refill it from each batch of answers and the
//   refill leaves in one write (the raw client after each read; the link's sender from the content
//   blocks that batch completes, whose sends the link joins into one write after the batch).
//   "thread_sender_per_s" ("thread_sender_to_raw" against the raw client): the link with its sender on a
//   thread of its own instead, woken by the answers and refilling the window in a SendBatch, as an app
//   thread would.
//   Besides, the raw client against a raw Asio echo that acknowledges at once (QoS 1: Ack; QoS 2: Rec,
//   Rel, Comp; no storing) shows the server's share ("plain_per_s"; "slowdown" = echo rate / link rate).
// - decode plus parse of one notice frame under 1 KB versus protobuf parsing the bare payload
//   ("ratio" = ours / plain, goal ≤ 1.5).
// - 10,000 frames of 20–200 bytes fed in one chunk, in 1-byte and in 1460-byte chunks: time per frame
//   should not depend on how much is buffered.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <filesystem>
#include <thread>

#include "BenchSupport.h"
#include "DemoServer.h"
#include "Dispatch.h"
#include "IMServerCommunicator.h"
#include "ImPbmsg.pb.h"
#include "NSFileManager.h"
#include "PbDecoder.h"
#include "PbEncoder.h"
#include "ZBEnvManager.h"

namespace {

using Clock_ = std::chrono::steady_clock;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::string contentPayload(const std::string& msgId, int qos) {
    IMMessage message;
    message.set_msgtype(IMMsgTypeChat);
    message.set_msgid(msgId);
    message.set_sender("10001");
    message.add_receivers("10002");
    message.set_msgcontent("明天交作业");
    message.set_qos(static_cast<std::uint32_t>(qos));
    return message.SerializeAsString();
}

// --- The plain pair: an Asio echo that acknowledges, and an Asio client with a window.
struct PlainEcho {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor{io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::thread thread;
    PlainEcho() {
        accept();
        thread = std::thread([this] { io.run(); });
    }
    ~PlainEcho() {
        io.stop();
        thread.join();
    }
    int port() const { return acceptor.local_endpoint().port(); }
    void accept() {
        auto socket = std::make_shared<asio::ip::tcp::socket>(io);
        acceptor.async_accept(*socket, [this, socket](const asio::error_code& ec) {
            if (ec) return;
            socket->set_option(asio::ip::tcp::no_delay(true));
            serve(socket, std::make_shared<PbDecoder>(), std::make_shared<std::array<std::uint8_t, 65536>>());
            accept();
        });
    }
    void serve(std::shared_ptr<asio::ip::tcp::socket> socket, std::shared_ptr<PbDecoder> decoder,
               std::shared_ptr<std::array<std::uint8_t, 65536>> chunk) {
        socket->async_read_some(asio::buffer(*chunk), [this, socket, decoder, chunk](
                                                          const asio::error_code& ec, std::size_t n) {
            if (ec) return;
            decoder->appendData(chunk->data(), n);
            auto out = std::make_shared<std::string>();
            std::string_view payload;
            IMMessage message;
            while (decoder->nextMsgData(payload) == PbDecoder::Status::Frame) {
                message.ParseFromArray(payload.data(), static_cast<int>(payload.size()));
                IMMessage answer;
                answer.set_msgid(message.msgid());
                if (message.msgtype() == IMMsgTypeRel)
                    answer.set_msgtype(IMMsgTypeComp);
                else
                    answer.set_msgtype(message.qos() == 2 ? IMMsgTypeRec : IMMsgTypeAck);
                std::string bytes = answer.SerializeAsString();
                Bytes frame = PbEncoder::encodeData(bytes.size(), bytes);
                out->append(frame.begin(), frame.end());
            }
            asio::async_write(*socket, asio::buffer(*out),
                              [this, socket, decoder, chunk, out](const asio::error_code& e, std::size_t) {
                                  if (!e) serve(socket, decoder, chunk);
                              });
        });
    }
};

// Messages per second acknowledged on a raw socket, `window` in flight, each with a new id. After each read
// the releases it calls for and the refill of the window go out in one write. With a
// credential the socket first links up with a connect (QoS 0: the demo server takes it unanswered).
double plainRate(int port, int qos, int count, int window, int& serial, const std::string& credential = "") {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    socket.set_option(asio::ip::tcp::no_delay(true));
    PbDecoder decoder;
    std::array<std::uint8_t, 65536> chunk{};
    // Frames collect here and leave in one write per round, as the link joins what is asked for together.
    Bytes out;
    auto write = [&](const std::string& payload) {
        Bytes frame = PbEncoder::encodeData(payload.size(), payload);
        out.insert(out.end(), frame.begin(), frame.end());
    };
    auto flush = [&] {
        if (!out.empty()) asio::write(socket, asio::buffer(out));
        out.clear();
    };
    if (!credential.empty()) {
        IMMessage connect;
        connect.set_msgtype(IMMsgTypeConnect);
        connect.set_msgid("plain-connect");
        connect.set_sender("10001");
        connect.set_cookie(credential);
        connect.set_qos(0);
        write(connect.SerializeAsString());
        flush();
    }
    auto start = Clock_::now();
    int sent = 0, done = 0;
    while (done < count) {
        while (sent < count && sent - done < window) {
            ++sent;
            write(contentPayload("p" + std::to_string(serial++), qos));
        }
        flush();
        std::size_t n = socket.read_some(asio::buffer(chunk));
        decoder.appendData(chunk.data(), n);
        std::string_view payload;
        while (decoder.nextMsgData(payload) == PbDecoder::Status::Frame) {
            IMMessage answer;
            answer.ParseFromArray(payload.data(), static_cast<int>(payload.size()));
            if (answer.msgtype() == IMMsgTypeRec) {
                IMMessage release;
                release.set_msgtype(IMMsgTypeRel);
                release.set_msgid(answer.msgid());
                write(release.SerializeAsString());
            } else {
                ++done;
            }
        }
    }
    return count / std::chrono::duration<double>(Clock_::now() - start).count();
}

// --- The link against the demo service.
struct LinkSetUp {
    std::string folder;
    std::unique_ptr<DemoServer> demo;
    std::shared_ptr<IMServerCommunicator> client;
    LinkSetUp() {
        folder = (std::filesystem::temp_directory_path() / "bench-message-link").string();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        AppContainer::setRoot(folder + "/home");
        DemoServer::Options options;
        options.dataPath = folder + "/demo.sqlite";
        options.messageCredential = "bench-credential";
        demo = std::make_unique<DemoServer>(options);
        demo->start();
        auto& env = ZBEnvManager::sharedInstance();
        env.setProductionHosts({demo->baseURL(), demo->baseURL(), demo->baseURL()});
        // Plain TCP, as the raw baseline speaks.
        env.applySettings(
            Value::dictionary({{"production", Value::dictionary({{"messageLinkTLS", false}})}}));
        env.setEnvironmentParams();
        client = IMServerCommunicator::create();
        client->setUser("bench", "10001", "device");
        std::atomic<bool> up{false};
        client->connect(
            "", "bench-credential", 2, [&] { up = true; }, nullptr);
        RunLoop::main().runUntil([&] { return up.load(); }, 20);
    }
};

ChatMsgData benchMessage(int serial) {
    ChatMsgData message;
    message.msgId = "b" + std::to_string(serial);
    message.msgType = IMMsgTypeChat;
    message.msgContent = "明天交作业";
    message.receivers = {"10002"};
    return message;
}

// The sender refills the window from the completions: each answered message sends the next one.
double linkRate(IMServerCommunicator& client, int qos, int count, int window, int& serial) {
    struct Sender {
        IMServerCommunicator& client;
        int qos, count, firstSerial;
        std::atomic<int> sent{0}, done{0};
        void sendNext(const std::shared_ptr<Sender>& self, IMServerCommunicator::SendBatch* batch = nullptr) {
            const int next = sent.fetch_add(1);
            if (next >= count) return;
            auto finished = [self] { self->finish(self); };
            auto failed = [finished](long, const std::string&) { finished(); };
            if (batch)
                batch->send(benchMessage(firstSerial + next), qos, finished, failed);
            else
                client.send(benchMessage(firstSerial + next), qos, finished, failed);
        }
        void finish(const std::shared_ptr<Sender>& self) {
            if (done.fetch_add(1) + 1 == count) {
                done.notify_one();
                return;
            }
            sendNext(self);
        }
    };
    auto sender = std::make_shared<Sender>(client, qos, count, serial);
    serial += count;
    auto start = Clock_::now();
    {
        IMServerCommunicator::SendBatch batch(client);  // the first window leaves in one write
        for (int i = 0; i < std::min(window, count); ++i) sender->sendNext(sender, &batch);
    }
    for (int done = sender->done.load(); done < count; done = sender->done.load()) sender->done.wait(done);
    return count / std::chrono::duration<double>(Clock_::now() - start).count();
}

// The sender on a thread of its own: it sleeps until answers come and refills the window in a batch.
double threadSenderRate(IMServerCommunicator& client, int qos, int count, int window, int& serial) {
    // Shared with the blocks, which may still be returning when the last answer has woken the sender.
    struct Counters {
        std::atomic<int> done{0};
        std::atomic<int> woken{0};  // raised by the first answer since the sender last looked
    };
    auto counters = std::make_shared<Counters>();
    auto finished = [counters] {
        ++counters->done;
        if (counters->woken.exchange(1) == 0) counters->woken.notify_one();
    };
    auto start = Clock_::now();
    int sent = 0;
    // The sender sleeps until answers come, as the raw client sleeps in its read, then fills the window
    // again: spinning here would take a core from the link's own threads.
    for (int done = 0; done < count; done = counters->done.load()) {
        {
            IMServerCommunicator::SendBatch batch(
                client);  // the refill leaves in one write, as the raw client's
            for (; sent < count && sent - done < window; ++sent)
                batch.send(benchMessage(serial++), qos, finished,
                           [finished](long, const std::string&) { finished(); });
        }
        counters->woken.wait(0);
        counters->woken.store(0);
    }
    return count / std::chrono::duration<double>(Clock_::now() - start).count();
}

void deliveryBench(benchmark::State& state, int qos, int window) {
    static LinkSetUp setUp;
    static PlainEcho echo;
    static int serial = 0;
    const int count = 2000;
    std::vector<double> link, threadSender, rawToDemo, plain, ratios, threadRatios;
    int round = 0;
    for (auto _ : state) {
        auto runLink = [&] { link.push_back(linkRate(*setUp.client, qos, count, window, serial)); };
        auto runThreadSender = [&] {
            threadSender.push_back(threadSenderRate(*setUp.client, qos, count, window, serial));
        };
        auto runRaw = [&] {
            rawToDemo.push_back(
                plainRate(setUp.demo->messagePort(), qos, count, window, serial, "bench-credential"));
        };
        auto runEcho = [&] { plain.push_back(plainRate(echo.port(), qos, count, window, serial)); };
        if (round++ % 2 == 0) {
            runLink();
            runRaw();
            runThreadSender();
            runEcho();
        } else {
            runEcho();
            runThreadSender();
            runRaw();
            runLink();
        }
        ratios.push_back(link.back() / rawToDemo.back());
        threadRatios.push_back(threadSender.back() / rawToDemo.back());
    }
    state.counters["link_per_s"] = median(link);
    state.counters["thread_sender_per_s"] = median(threadSender);
    state.counters["thread_sender_to_raw"] = median(threadRatios);
    state.counters["raw_to_demo_per_s"] = median(rawToDemo);
    state.counters["link_to_raw"] = median(ratios);
    state.counters["plain_per_s"] = median(plain);
    state.counters["slowdown"] = median(link) > 0 ? median(plain) / median(link) : 0;
}

void BM_Qos1Window64(benchmark::State& state) {
    deliveryBench(state, 1, 64);
}
void BM_Qos2Window64(benchmark::State& state) {
    deliveryBench(state, 2, 64);
}
void BM_Qos1Window1000(benchmark::State& state) {
    deliveryBench(state, 1, 1000);
}
BENCHMARK(BM_Qos1Window64)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Qos2Window64)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Qos1Window1000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Decode and parse of one notice frame.
std::string noticePayload() {
    IMMessage message;
    message.set_msgtype(IMMsgTypeNotice);
    message.set_msgid("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    message.set_sender("system");
    message.add_receivers("10001");
    message.set_msgcontent(
        R"({"body":"期中考试成绩已发布，请查看各科成绩与排名。","time_stamp":"1700000000000","type":"1","url":"https://fe.example/#/notice/1","mode":"0","data":""})");
    message.set_noticetype("1");
    message.set_boxtype("NOTICE");
    return message.SerializeAsString();
}

void BM_DecodeAndParseNotice(benchmark::State& state) {
    const std::string payload = noticePayload();
    const Bytes frame = PbEncoder::encodeData(payload.size(), payload);
    const int rounds = 20000;
    std::vector<double> ours, plain;
    PbDecoder decoder;
    IMMessage message;
    auto decodeAndParse = [&] {
        for (int i = 0; i < rounds; ++i) {
            decoder.appendData(frame);
            std::string_view view;
            decoder.nextMsgData(view);
            message.ParseFromArray(view.data(), static_cast<int>(view.size()));
            benchmark::DoNotOptimize(message);
        }
    };
    auto parseOnly = [&] {
        for (int i = 0; i < rounds; ++i) {
            message.ParseFromArray(payload.data(), static_cast<int>(payload.size()));
            benchmark::DoNotOptimize(message);
        }
    };
    auto microsPerRound = [&](auto& side) {
        const auto start = Clock_::now();
        side();
        return std::chrono::duration<double, std::micro>(Clock_::now() - start).count() / rounds;
    };
    long round = 0;
    for (auto _ : state) {
        const auto [oursTime, plainTime] = inTurn(
            round++, [&] { return microsPerRound(decodeAndParse); },
            [&] { return microsPerRound(parseOnly); });
        ours.push_back(oursTime);
        plain.push_back(plainTime);
    }
    state.counters["frame_bytes"] = static_cast<double>(frame.size());
    state.counters["ours_us"] = median(ours);
    state.counters["plain_us"] = median(plain);
    state.counters["ratio"] = median(plain) > 0 ? median(ours) / median(plain) : 0;
}
BENCHMARK(BM_DecodeAndParseNotice)->Iterations(9)->Unit(benchmark::kMillisecond);

// --- Time per frame by chunk size.
void BM_FramesByChunk(benchmark::State& state) {
    Bytes stream;
    for (int i = 0; i < 10000; ++i) {
        std::string payload(20 + (i * 37) % 181, static_cast<char>('a' + i % 26));
        Bytes frame = PbEncoder::encodeData(payload.size(), payload);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    const std::size_t chunk = state.range(0) == 0 ? stream.size() : static_cast<std::size_t>(state.range(0));
    std::vector<double> perFrame;
    for (auto _ : state) {
        PbDecoder decoder;
        int frames = 0;
        auto start = Clock_::now();
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            decoder.appendData(stream.data() + at, std::min(chunk, stream.size() - at));
            std::string_view payload;
            while (decoder.nextMsgData(payload) == PbDecoder::Status::Frame) ++frames;
        }
        perFrame.push_back(std::chrono::duration<double, std::nano>(Clock_::now() - start).count() / frames);
    }
    state.counters["ns_per_frame"] = median(perFrame);
}
BENCHMARK(BM_FramesByChunk)->Arg(0)->Arg(1)->Arg(1460)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
