// The simulated recorder, driven with literal frames (independent of the client's frame
// code): the record, listing, both downloads with their faults, the other commands and
// garbage input.
#include "recorder-sim/recorder_sim.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/udp/udp.h"
#include "recorder-sim/sim_stream.h"
#include "tests/support/loopback.h"
#include "tests/support/received.h"
#include "tests/support/wait.h"

using namespace std::string_literals;

namespace {

// Sums the first n bytes modulo 256; for 0xAA and 0xC8, 170 + 200 = 370 = 0x172, which gives 0x72.
unsigned char sum8(std::string_view s, std::size_t n) {
    unsigned v = 0;
    for (std::size_t i = 0; i < n; ++i) v += static_cast<unsigned char>(s[i]);
    return static_cast<unsigned char>(v);
}

// Reads an unsigned little-endian value of 1 to 4 bytes starting at `at`; bytes 06 00 give 6. The
// caller must keep at + bytes within the string.
std::uint32_t le(std::string_view s, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    }
    return v;
}

// Reinterprets the four little-endian bytes as a float, using memcpy to copy the bit pattern.
float leFloat(std::string_view s, std::size_t at) {
    const std::uint32_t bits = le(s, at, 4);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Builds a 10-byte state frame: four fixed bytes whose length field (bytes 2..3) reads 6, so size
// = length + 4 = 10; then the state, the packet number in four little-endian bytes, and the sum8
// of the first nine bytes.
std::string packState(unsigned char state, std::uint32_t packet) {
    std::string f = "\xAA\xC8\x06\x00"s;
    f.push_back(static_cast<char>(state));
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<char>((packet >> (8 * i)) & 0xFF));
    f.push_back(static_cast<char>(sum8(f, 9)));
    return f;
}

// Each test gets a freshly started simulator and a client bound to an ephemeral port on loopback;
// a failing ASSERT in SetUp skips the test body.
class SimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim.start()) << sim.error();
        ASSERT_TRUE(client.open("127.0.0.1", 0));
    }
    void send(std::string_view frame) {
        client.write("127.0.0.1", sim.port(), frame.data(), frame.size());
    }
    // The next datagram within waitMs, or "" on a time-out; `from` gets its sender.
    std::string next(int waitMs = 2000, std::string* from = nullptr) {
        std::vector<char> b(2000);
        const udp::ReadResult r = client.read(b.data(), b.size(), waitMs);
        if (from) *from = udp::formatIPv4(r.sender.address);
        // Any status other than Ok yields "", so callers cannot tell a time-out from another read
        // failure; `from` is filled in either way.
        return r.status == udp::Status::Ok ? std::string(b.data(), r.size) : std::string();
    }

    // Binary download of recording number: returns the raw frames received, or "" on
    // failure; resumes with state 6 after a missing or bad frame, as the client does.
    std::string binaryDownload(const std::string& number, int* resumes = nullptr) {
        // Command, echo, then a head that must be at least 6 bytes with 0xE8 as its second byte;
        // state 6 with packet 0 starts the data, and its acknowledgement is consumed before the
        // frame loop.
        send("startCNY" + number + "end");
        if (next().empty()) return "";
        const std::string head = next();
        if (head.size() < 6 || static_cast<unsigned char>(head[1]) != 0xE8) return "";
        send(packState(6, 0));
        if (next().empty()) return "";
        std::string data;
        // Starting at -1 makes packet 0 the first one accepted.
        long long previous = -1;
        // The guard caps the transfer at 10000 frame reads; a download whose end frame never
        // arrives returns "".
        for (int guard = 0; guard < 10000; ++guard) {
            std::string f = next(100);
            // A frame is good when its length field plus 4 fits its size and the byte after the
            // first length+3 bytes equals their sum8. A 100 ms time-out gives "", which also
            // counts as bad and triggers a resume.
            const bool good =
                f.size() >= 6 && le(f, 2, 2) + 4 <= f.size() &&
                sum8(f, le(f, 2, 2) + 3) == static_cast<unsigned char>(f[le(f, 2, 2) + 3]);
            if (!good) {
                if (resumes) ++*resumes;
                send(packState(6, 0));
                next();  // its acknowledgement
                continue;
            }
            // A good frame with 0xEA as its second byte ends the transfer with whatever data was
            // gathered.
            if (static_cast<unsigned char>(f[1]) == 0xEA) return data;
            // Word count at bytes 4..5 and packet number at bytes 10..13; the payload starts at
            // byte 23, four bytes per word.
            const std::uint32_t words = le(f, 4, 2);
            const std::uint32_t packet = le(f, 10, 4);
            // Only the successor of the last number seen is kept, yet `previous` always moves on.
            // For arrivals 0, 2, 1, 3: packet 2 is dropped, previous becomes 2, packet 1 is
            // dropped as not 3, and packet 3 is kept, so 1 and 2 are lost.
            if (packet == previous + 1) data += f.substr(23, 4 * words);
            previous = packet;
            // Every good frame is acknowledged with state 8 and its own number, duplicates
            // included.
            send(packState(8, packet));
            // A duplicated frame may come before the acknowledgement.
            std::string ack = next();
            // Up to three more reads skip data frames to reach the 6-byte acknowledgement, whose
            // byte 4 is 0xC8 and byte 5 is the sum8 of bytes 0..4.
            for (int k = 0; k < 3 && ack.size() != 6u; ++k) ack = next();
            EXPECT_EQ(ack.size(), 6u);
            EXPECT_EQ(static_cast<unsigned char>(ack[4]), 0xC8);
            EXPECT_EQ(static_cast<unsigned char>(ack[5]), sum8(ack, 5));
        }
        return "";
    }

    recsim::RecorderSim sim;
    udp::Channel client;
};

TEST_F(SimTest, SystemQueryGivesEchoThenRecord) {
    // 8 + 14 + 1 + 84 + 3 = 110 bytes, with both flags N; the echo comes first, then the 265-byte
    // record with the simulator's default values at fixed offsets.
    const std::string query =
        "startCYN" + std::string(14, '0') + "N" + std::string(84, '0') + "end";
    send(query);
    EXPECT_EQ(next(), query);
    const std::string r = next();
    ASSERT_EQ(r.size(), 265u);
    EXPECT_EQ(r.substr(5, 14), "20240102030405");
    EXPECT_EQ(r.substr(19, 10), "+001000000");
    EXPECT_EQ(r.substr(29, 10), "-002500000");
    EXPECT_EQ(r.substr(99, 4), "0009");
    EXPECT_EQ(r.substr(103, 10), "+000002800");
    EXPECT_EQ(r.substr(113, 10), "-000005000");
    EXPECT_EQ(r.substr(173, 10), "+999999999");
    EXPECT_EQ(r.substr(183, 9), "Y05128000");
    EXPECT_EQ(r.substr(192, 18), "HV2.10A01VD5309140");
    EXPECT_EQ(r.substr(210, 7), "1074009");
    EXPECT_EQ(r.substr(217, 8), "00040000");
    EXPECT_EQ(r.substr(250, 12), "-00000050031");
}

TEST_F(SimTest, SettingsFramesChangeTheRecord) {
    // The Y flag carries four 21-byte sensor groups; their first characters 1, 1, 1, 4 become
    // "1114" at record offset 99, and the first group's two values fill 103..122.
    std::string sensors = "startCYN" + std::string(14, '0') + "Y";
    sensors +=
        "1+000033000-000000050"
        "1+000033001+000000000"
        "1+000000002+000000003"
        "4+000000004-000000005";
    sensors += "end";
    ASSERT_EQ(sensors.size(), 110u);
    send(sensors);
    EXPECT_EQ(next(), sensors);
    // After its echo, the two digits after "startI" appear at record offset 260.
    send("startI61end");
    EXPECT_EQ(next(), "startI61end");
    // The YY form carries a 14-digit time, which replaces the clock at offset 5.
    const std::string clock = "startCYY20101201093005N" + std::string(84, '0') + "end";
    send(clock);
    EXPECT_EQ(next(), clock);
    const std::string r = sim.systemRecord();
    EXPECT_EQ(r.substr(5, 14), "20101201093005");
    EXPECT_EQ(r.substr(99, 4), "1114");
    EXPECT_EQ(r.substr(103, 20), "+000033000-000000050");
    EXPECT_EQ(r.substr(173, 10), "-000000005");
    EXPECT_EQ(r.substr(260, 2), "61");
}

TEST_F(SimTest, ListAndAsciiDownloadMatchTheRecordings) {
    // Echo, then one 58-byte entry per recording with its index as four digits at byte 5 and its
    // name at byte 9, then "startend"; the "000" prefix assumes fewer than ten recordings.
    send("startCNN0000end");
    EXPECT_EQ(next(), "startCNN0000end");
    const auto recordings = sim.recordings();
    for (std::size_t i = 0; i < recordings.size(); ++i) {
        const std::string entry = next();
        ASSERT_EQ(entry.size(), 58u);
        EXPECT_EQ(entry.substr(5, 4), "000" + std::to_string(i));
        EXPECT_EQ(entry.substr(9, 14), recordings[i].name);
    }
    EXPECT_EQ(next(), "startend");

    // In ASCII mode the head is 265 text bytes; the data comes in 1448-byte packets with 1440 data
    // bytes from byte 5 on, until "startend".
    sim.setTransferMode(recsim::TransferMode::Ascii);
    for (std::size_t i = 0; i < recordings.size(); ++i) {
        SCOPED_TRACE(i);
        const recsim::SimRecording& rec = recordings[i];
        send("startCNY000" + std::to_string(i) + "end");
        EXPECT_EQ(next(), "startCNY000" + std::to_string(i) + "end");
        const std::string head = next();
        ASSERT_EQ(head.size(), 265u);
        EXPECT_EQ(head[6], '0' + rec.channels);
        const long long count = std::stoll(head.substr(7, 10));
        EXPECT_EQ(std::stoi(head.substr(17, 2)), rec.rateCode);
        EXPECT_EQ(head[30], rec.preTrigger > 0 ? '-' : '+');
        EXPECT_EQ(std::stoll(head.substr(31, 9)), rec.preTrigger);
        // The head's count excludes the pre-trigger rows, so count + preTrigger equals the row
        // count.
        EXPECT_EQ(count + rec.preTrigger, static_cast<long long>(rec.rows()));
        EXPECT_EQ(head.substr(84, 4), "0010");
        EXPECT_EQ(head.substr(100, 10), "+000002800");
        EXPECT_EQ(head.substr(120, 10), "+001500000");
        EXPECT_EQ(head.substr(130, 10), "+000000050");
        std::string data;
        for (std::string p = next(); p != "startend"; p = next()) {
            ASSERT_EQ(p.size(), 1448u);
            ASSERT_NE(p[5], 'e');
            data += p.substr(5, 1440);
        }
        // Each row is 16 bytes, and the last packet may be padded past the rows, so the data is
        // cut to rows * 16 before it is compared.
        data.resize(rec.rows() * 16);
        EXPECT_EQ(data, rec.frames());
    }
    // Recording 99 is unknown: after the echo, a refusal with "s" at byte 0 and "er" at bytes
    // 5..6.
    send("startCNY0099end");
    EXPECT_EQ(next(), "startCNY0099end");
    const std::string refusal = next();
    ASSERT_GE(refusal.size(), 7u);
    EXPECT_EQ(refusal.substr(0, 1) + refusal.substr(5, 2), "ser");
}

TEST_F(SimTest, BinaryDownloadHeadAndData) {
    const auto recordings = sim.recordings();
    const recsim::SimRecording& rec = recordings[0];
    send("startCNY0000end");
    EXPECT_EQ(next(), "startCNY0000end");
    const std::string head = next();
    ASSERT_GE(head.size(), 4u);
    // The binary head is framed like the data frames: length at bytes 2..3, size = length + 4, and
    // the last byte is the sum8 of all the bytes before it.
    const std::size_t length = le(head, 2, 2);
    ASSERT_EQ(head.size(), length + 4);
    EXPECT_EQ(static_cast<unsigned char>(head[length + 3]), sum8(head, length + 3));
    EXPECT_EQ(head[4], 4);
    EXPECT_EQ(head[5], 9);
    // Bytes 8..11 hold the rows minus 100 and bytes 12..15 hold -100 as a signed value, so the two
    // fields sum to the row count.
    EXPECT_EQ(le(head, 8, 4), rec.rows() - 100);
    EXPECT_EQ(static_cast<std::int32_t>(le(head, 12, 4)), -100);
    EXPECT_EQ(head.substr(20, 6), "\x17\x01\x0F\x08\x1E\x00"s);  // 23-01-15 08:30:00
    EXPECT_FLOAT_EQ(leFloat(head, 26 + 6), 10.0f);               // full scale
    EXPECT_FLOAT_EQ(leFloat(head, 26 + 14), 5.0f);               // channel 0 offset in mV
    EXPECT_FLOAT_EQ(leFloat(head, 26 + 96 + 14), 5.0f);          // channel 3 offset as it is
    EXPECT_EQ(head[26 + 96 + 2], 9);                             // type code as a number

    EXPECT_EQ(binaryDownload("0000"), rec.frames());
    EXPECT_EQ(binaryDownload("0002"), recordings[2].frames());

    // Recording 77 is unknown: the refusal starts with 0xFA and its second byte is not 0xE8, so
    // binaryDownload would return "" on it.
    send("startCNY0077end");
    EXPECT_FALSE(next().empty());
    const std::string refusal = next();
    ASSERT_GE(refusal.size(), 5u);
    EXPECT_EQ(static_cast<unsigned char>(refusal[0]), 0xFA);
    EXPECT_NE(static_cast<unsigned char>(refusal[1]), 0xE8);
    EXPECT_EQ(refusal[4], 9);
}

TEST_F(SimTest, BinaryDownloadSurvivesDataFaults) {
    const auto recordings = sim.recordings();
    // Member pointers pick which single probability each run sets; a fresh plan per iteration
    // leaves the other faults at their defaults.
    const struct {
        const char* name;
        double recsim::FaultPlan::*field;
    } faults[] = {
        {"drop", &recsim::FaultPlan::dropData},
        {"duplicate", &recsim::FaultPlan::duplicateData},
        {"reorder", &recsim::FaultPlan::reorderData},
        {"corrupt", &recsim::FaultPlan::corruptData},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        recsim::FaultPlan plan;
        plan.seed = 7;
        plan.*f.field = 0.3;
        sim.setFaults(plan);
        int resumes = 0;
        const std::string got = binaryDownload("0001", &resumes);
        // With reordering the client's rule of keeping only the next number loses frames for good,
        // as traced in binaryDownload, so the data must differ.
        if (f.field == &recsim::FaultPlan::reorderData) {
            // A frame that comes before its predecessor is lost to a stop-and-wait client.
            EXPECT_NE(got, recordings[1].frames());
        } else {
            EXPECT_EQ(got, recordings[1].frames());
        }
        // Dropped frames time out and corrupt frames fail the checksum, and both send a resume;
        // duplicates need none.
        if (f.field == &recsim::FaultPlan::dropData || f.field == &recsim::FaultPlan::corruptData) {
            EXPECT_GT(resumes, 0);
        }
    }
}

TEST_F(SimTest, AsciiDataFaultsAreSeeded) {
    sim.setTransferMode(recsim::TransferMode::Ascii);
    // Runs one ASCII download of recording 0 under a single fault at 0.5 with seed 11, skipping
    // the echo and the head, and collects packets until "startend" or a time-out.
    auto packets = [&](double recsim::FaultPlan::*field) {
        recsim::FaultPlan plan;
        plan.seed = 11;
        plan.*field = 0.5;
        sim.setFaults(plan);
        send("startCNY0000end");
        next();
        next();
        std::vector<std::string> got;
        for (std::string p = next(); p != "startend" && !p.empty(); p = next()) got.push_back(p);
        return got;
    };
    // Packets for 1000 rows of 16 bytes: (16000 + 1439) / 1440 = 12, the ceiling of 16000 / 1440.
    const std::size_t whole = (1000 * 16 + 1439) / 1440;
    EXPECT_LT(packets(&recsim::FaultPlan::dropData).size(), whole);
    EXPECT_GT(packets(&recsim::FaultPlan::duplicateData).size(), whole);
    // Setting the same seeded plan again must reproduce the same losses, so the fault draws
    // restart with each setFaults.
    EXPECT_EQ(packets(&recsim::FaultPlan::dropData), packets(&recsim::FaultPlan::dropData));
}

TEST_F(SimTest, OtherCommands) {
    const struct {
        std::string frame;
        std::vector<std::string> replies;
    } cases[] = {
        {"startIU\0\0\0\0end"s,
         {"startI\x07\x2C"
          "end"s}},
        {"startIS\0\0\x05\x06"
         "end"s,
         {"startIS\0\0\x05\x06"
          "end"s}},
        {"startIU\0\0\0\0end"s,
         {"startI\x05\x06"
          "end"s}},
        {"ctrlYRMend", {"ctrlYRMend"}},
        {"ctrlNRend", {"ctrlNRend"}},
        {"startMU" + std::string(19, '\0') + "end", {"startMUHV2.10A01end", "startT20230917end"}},
        {"\xAA\xCA\x0F\x00\x00\x00\x48\x41VD530914001"s,
         {"\xAA\xCA\x0F\x00\x00\x00\x48\x41VD530914001"s}},
        {"startK0000end", {"startK0000end"}},
        {"startG123456end", {"startG123456end"}},
    };
    for (const auto& c : cases) {
        send(c.frame);
        for (const std::string& r : c.replies) EXPECT_EQ(next(), r);
    }
    // The sensor test frame has no reply, so the following ctrlNRend echo is the next datagram; it
    // also confirms the frame was handled before the device is read.
    send("startMSABCDEFGHI" + std::string(10, '\0') + "end");
    // The sensor test has no reply: the first datagram after it answers the next command.
    send("ctrlNRend");
    EXPECT_EQ(next(), "ctrlNRend");
    const recsim::SimDevice d = sim.device();
    EXPECT_EQ(d.instrumentNumber, "VD530914001");
    EXPECT_FLOAT_EQ(d.numberValue, 12.5f);
    EXPECT_EQ(d.sensorTest, "ABCDEFGHI");
    EXPECT_EQ(d.mac, "123456");
    EXPECT_FALSE(d.acquiring);
    EXPECT_EQ(sim.recordings().size(), 2u);

    // With no sensor connected, ctrlYRAend is answered as ctrlCRAend.
    recsim::FaultPlan noSensor;
    noSensor.sensorDisconnected = true;
    sim.setFaults(noSensor);
    send("ctrlYRAend");
    EXPECT_EQ(next(), "ctrlCRAend");
}

TEST_F(SimTest, AQueryFindsTheRecorderStreamingWhenItStreamsThroughQueries) {
    recsim::StreamPlan plan;
    plan.throughQuery = true;
    // With a one-minute interval, every packet seen here is one the query triggered, not one the
    // schedule sent.
    plan.intervalMs = 60000;  // no packet of the schedule comes between
    sim.setStream(plan);
    const std::string query =
        "startCYN" + std::string(14, '0') + "N" + std::string(84, '0') + "end";
    send(query);
    // A packet, the echo, a packet, the record: the stream runs on.
    const std::string first = next();
    ASSERT_EQ(first.size(), 1448u);
    EXPECT_EQ(first[0], 's');
    EXPECT_EQ(next(), query);
    EXPECT_EQ(next().size(), 1448u);
    EXPECT_EQ(next().size(), 265u);
    EXPECT_TRUE(sim.streaming());
    // Two packets went out, one before the echo and one before the record; ctrlNend then stops the
    // stream, and waitUntil polls for that.
    EXPECT_EQ(sim.streamedCount(), 2);
    send("ctrlNend");
    EXPECT_TRUE(bvtest::waitUntil([&] { return !sim.streaming(); }));
}

TEST_F(SimTest, ConfigFrameAndLiveStream) {
    std::string config = "configY";
    // 7 + 4 * 20 + 9 + 16 + 3 = 115 bytes: four signed value pairs, a 9-character name, four
    // 4-character fields, "end".
    for (int i = 0; i < 4; ++i) config += "+001000000-000000100";
    config += "NEWNAME01";
    config +=
        "0010"
        "0020"
        ":000"
        "0005";
    config += "end";
    ASSERT_EQ(config.size(), 115u);
    send(config);
    EXPECT_EQ(next(), config);
    const recsim::SimDevice d = sim.device();
    EXPECT_EQ(d.instrument, "NEWNAME01");
    EXPECT_EQ(d.range[2], 10000);
    EXPECT_EQ(d.zeroOffset[3], -100);

    // The two digits after "startE4" set the stream rate code, here 12; it sends no reply, so the
    // next datagram is the ctrlYend echo.
    send("startE412end");
    send("ctrlYend");
    EXPECT_EQ(next(), "ctrlYend");
    const std::string packet = next();
    ASSERT_EQ(packet.size(), 1448u);
    EXPECT_EQ(packet[0], 's');
    send("ctrlNend");
    EXPECT_EQ(sim.device().streamRateCode, 12);
}

TEST_F(SimTest, SetUpFramesAreAnsweredAmidTheStreamWhichGoesOnUntilStopped) {
    recsim::StreamPlan plan;
    plan.intervalMs = 5;
    // After ctrlNend the stream keeps going for 300 ms before it ends.
    plan.stopLagMs = 300;
    sim.setStream(plan);
    send("ctrlYend");
    EXPECT_EQ(next(), "ctrlYend");
    std::string config = "configY";
    for (int i = 0; i < 4; ++i) config += "+001000000+000000000";
    config += "VD-530914";
    config += "0010001000100010end";
    const std::string clock = "startCYY20101201093005N" + std::string(84, '0') + "end";
    for (const std::string& frame : {config, "startGAB\0\0\0\0end"s, clock}) {
        send(frame);
        // The echo comes among the packets, which go on after it.
        int after = 0;
        bool echoed = false;
        // Datagrams before the echo are skipped; the loop ends once three packets have followed
        // the echo, which shows the stream was not interrupted.
        while (after < 3) {
            const std::string d = next();
            ASSERT_FALSE(d.empty());
            if (d == frame) {
                echoed = true;
            } else if (echoed) {
                ASSERT_EQ(d.size(), 1448u);
                ++after;
            }
        }
        EXPECT_TRUE(sim.streaming());
    }
    // The six bytes after "startG" become the MAC, NUL bytes included.
    EXPECT_EQ(sim.device().mac, "AB\0\0\0\0"s);

    // Told to stop, it goes on for the lag and then ends.
    send("ctrlNend");
    const auto stopped = std::chrono::steady_clock::now();
    EXPECT_EQ(next().size(), 1448u);
    ASSERT_TRUE(bvtest::waitUntil([&] { return !sim.streaming(); }));
    EXPECT_GE(std::chrono::steady_clock::now() - stopped, std::chrono::milliseconds(300));
}

// A recorder whose stream stops by itself (switched off, a cable pulled): after its packets
// nothing more comes, and it streams again only when switched on again.
TEST_F(SimTest, AStreamThatStopsAfterItsPacketsSendsNothingMore) {
    recsim::StreamPlan plan;
    plan.intervalMs = 5;
    // The stream ends by itself after three packets; the outer loop runs twice to show that
    // ctrlYend starts it again.
    plan.stopAfter = 3;
    sim.setStream(plan);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        send("ctrlYend");
        EXPECT_EQ(next(), "ctrlYend");
        for (int k = 0; k < 3; ++k) EXPECT_EQ(next().size(), 1448u) << k;
        ASSERT_TRUE(bvtest::waitUntil([&] { return !sim.streaming(); }));
        EXPECT_EQ(sim.streamedCount(), 3);
        // Nothing came after the third packet: the next datagram is the echo of a command.
        send("startGAB\0\0\0\0end"s);
        EXPECT_EQ(next(), "startGAB\0\0\0\0end"s);
    }
}

TEST_F(SimTest, StreamsNothingForARateCodeWithoutAStreamRate) {
    // Rate code 13 has no stream rate: ctrlYend is echoed, but streaming stays off while the code
    // is kept.
    send("startE413end");
    send("ctrlYend");
    EXPECT_EQ(next(), "ctrlYend");
    EXPECT_FALSE(sim.streaming());
    EXPECT_EQ(sim.device().streamRateCode, 13);

    // No packet came: the next datagram is the echo of the next command.
    send("startE406end");
    send("ctrlYend");
    EXPECT_EQ(next(), "ctrlYend");
    // 90 rows per packet at 93.75 rows a second is one packet every 90 / 93.75 = 0.96 s.
    const std::string packet = next(3000);  // code 6: one packet every 0.96 s, the first at once
    ASSERT_EQ(packet.size(), 1448u);
    EXPECT_EQ(packet.substr(5, 1440), recsim::liveRows(0, 93.75));
    EXPECT_TRUE(sim.streaming());
    send("ctrlNend");
}

TEST_F(SimTest, StreamKeepsToItsScheduleOnTheWire) {
    // Code 12 streams 9375 samples a second: no more packets can have arrived at any moment
    // after switching it on than the schedule allows by then.
    send("startE412end");
    const auto switchedOn = std::chrono::steady_clock::now();
    send("ctrlYend");
    EXPECT_EQ(next(), "ctrlYend");
    // At 9375 samples a second each 90-row packet is due every 9.6 ms; dueBy bounds how many
    // packets can have been sent by a given elapsed time.
    const recsim::StreamSchedule schedule(9375.0, {});
    for (long long packets = 1; packets <= 50; ++packets) {
        const std::string p = next();
        ASSERT_EQ(p.size(), 1448u) << packets;
        // A packet in hand now was sent by now.
        EXPECT_LE(packets, schedule.dueBy(std::chrono::steady_clock::now() - switchedOn));
    }
    send("ctrlNend");
}

TEST_F(SimTest, StreamBurstsStraysAndForeignPackets) {
    recsim::StreamPlan plan;
    plan.intervalMs = 5;
    plan.burstPackets = 4;
    plan.strayEvery = 4;
    plan.foreignEvery = 8;
    sim.setStream(plan);
    send("ctrlYend");  // at the default code 9
    EXPECT_EQ(next(), "ctrlYend");
    // Bursts of four, each followed by a datagram that is no packet; after every eighth
    // packet a copy of it from another address. The rows run on without a gap.
    std::string order;
    long long row = 0;
    // Eleven datagrams: two bursts of four packets, each followed by a non-packet, then the copy
    // from 127.0.0.3.
    while (order.size() < 11) {
        std::string from;
        const std::string d = next(2000, &from);
        ASSERT_FALSE(d.empty()) << order;
        ASSERT_EQ(d.size(), 1448u);
        if (from == "127.0.0.3") {
            order += 'f';
            // The copy repeats the packet just counted, and `row` has already moved past it, hence
            // row - 90.
            EXPECT_EQ(d.substr(5, 1440), recsim::liveRows(row - 90, 937.5));
        } else if (d[0] == 's') {
            order += 'p';
            EXPECT_EQ(d.substr(5, 1440), recsim::liveRows(row, 937.5));
            row += 90;
        } else {
            order += 'n';
        }
    }
    send("ctrlNend");
    EXPECT_EQ(order, "ppppnppppnf");
}

TEST_F(SimTest, StreamCarriesTheChosenSignalAndKeepsWhatWentOut) {
    recsim::StreamPlan plan;
    plan.intervalMs = 5;
    plan.strayEvery = 2;
    plan.signal.frequencyHz = 0.0;  // sin(0): the DC values alone
    // The four DC values take the 24-bit extremes 8388607 and -8388608, plus 1000 and -1; at
    // frequency 0 every row holds exactly these.
    plan.signal.dc = {8388607.0, -8388608.0, 1000.0, -1.0};
    sim.setStream(plan);
    send("ctrlYend");
    EXPECT_EQ(next(), "ctrlYend");
    std::vector<std::string> got;
    while (got.size() < 4) {
        const std::string d = next(2000);
        ASSERT_FALSE(d.empty());
        // With a stray after every second packet, only datagrams starting with 's' are kept.
        if (d[0] == 's') got.push_back(d);
    }
    send("ctrlNend");
    const std::string& first = got[0];
    // Slot c of row 0: an unused byte, then the 24-bit value least significant byte first.
    EXPECT_EQ(first.substr(5, 16), "\0\xFF\xFF\x7F\0\0\0\x80\0\xE8\x03\0\0\xFF\xFF\xFF"s);
    EXPECT_EQ(first.substr(5, 1440), recsim::liveRows(0, 937.5, plan.signal));
    // The log holds the data packets as they went out, strays left out.
    ASSERT_TRUE(bvtest::waitUntil(
        [&] { return sim.streamedCount() >= static_cast<long long>(got.size()); }));
    const std::vector<std::string> log = sim.streamed();
    ASSERT_GE(log.size(), got.size());
    EXPECT_EQ(sim.streamedCount(), static_cast<long long>(log.size()));
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(log[i], got[i]) << i;
}

TEST_F(SimTest, CommandFaults) {
    recsim::FaultPlan plan;
    // A "stray" datagram comes first, then the reply cut to its first 3 bytes.
    plan.strayBeforeReply = true;
    plan.shortReplyBytes = 3;
    sim.setFaults(plan);
    send("startJend");
    EXPECT_EQ(next(), "stray");
    EXPECT_EQ(next(), "sta");

    // The first datagram after two silenced commands is the third's echo.
    plan = {};
    // The first two commands go unanswered, so the first datagram read is the third's echo.
    plan.silentFirst = 2;
    sim.setFaults(plan);
    for (int i = 0; i < 2; ++i) send("startJend");
    send("startJend");
    EXPECT_EQ(next(), "startJend");

    // Silence covers the commands that answer with more than one datagram.
    plan = {};
    plan.silentAlways = true;
    sim.setFaults(plan);
    for (const char* command : {"startCNN0000end", "startCNY0001end"}) send(command);
    // settle waits until the simulator has read both commands, so clearing the faults cannot let
    // either one be answered.
    ASSERT_TRUE(bvtest::settle(sim));  // both were read, in silence
    sim.setFaults({});
    send("startJend");
    EXPECT_EQ(next(), "startJend");
}

// Strays before every answer come from another port of the recorder's address, shaped like
// the answer that follows them (its size and first five bytes); a silent recorder sends them
// all the same.
TEST_F(SimTest, StraysFromAnotherPortComeBeforeEveryAnswer) {
    struct Datagram {
        std::string bytes;
        udp::Endpoint from;
    };
    // Unlike next, keeps the sender's port, so strays can be told from the simulator's own socket.
    const auto take = [&] {
        std::vector<char> b(2000);
        const udp::ReadResult r = client.read(b.data(), b.size(), 2000);
        return r.status == udp::Status::Ok ? Datagram{std::string(b.data(), r.size), r.sender}
                                           : Datagram{};
    };
    // `strays` datagrams from elsewhere shaped like `answer`, then `answer` from the recorder.
    const auto expectAnswer = [&](const std::string& answer, int strays) {
        for (int k = 0; k < strays; ++k) {
            const Datagram stray = take();
            EXPECT_EQ(udp::formatIPv4(stray.from.address), "127.0.0.1");
            EXPECT_NE(stray.from.port, sim.port());
            EXPECT_EQ(stray.bytes.size(), answer.size());
            EXPECT_EQ(stray.bytes.substr(0, 5), answer.substr(0, 5));
            EXPECT_NE(stray.bytes, answer);
        }
        const Datagram real = take();
        EXPECT_EQ(real.from.port, sim.port());
        EXPECT_EQ(real.bytes, answer);
    };
    const std::string query =
        "startCYN" + std::string(14, '0') + "N" + std::string(84, '0') + "end";
    for (int strays : {1, 3}) {
        SCOPED_TRACE(strays);
        recsim::FaultPlan plan;
        plan.strayAnswers = strays;
        sim.setFaults(plan);
        send(query);
        expectAnswer(query, strays);
        expectAnswer(sim.systemRecord(), strays);
        send("startCNN0000end");
        expectAnswer("startCNN0000end", strays);
        const auto recordings = sim.recordings();
        for (std::size_t i = 0; i <= recordings.size(); ++i) {
            // Each list entry is "start", the index as four digits, the name and "end", NUL-padded
            // to 58 bytes; the last entry is "startend".
            std::string entry = "startend";
            if (i < recordings.size()) {
                entry = "start000" + std::to_string(i) + recordings[i].name + "end";
                entry.resize(58, '\0');
            }
            expectAnswer(entry, strays);
        }
    }
    recsim::FaultPlan silent;
    silent.silentAlways = true;
    silent.strayAnswers = 2;
    sim.setFaults(silent);
    send("startJend");
    // A silent recorder still sends its two strays, both from a port other than its own.
    for (int k = 0; k < 2; ++k) EXPECT_NE(take().from.port, sim.port());
    sim.setFaults({});
    send("startJend");
    expectAnswer("startJend", 0);  // the silent command's answer never came
}

// The garbled record: random bytes in every digit field, or one byte that is neither digit nor
// sign; the other bytes as the recorder keeps them.
TEST_F(SimTest, GarbledRecordKeepsItsTexts) {
    const std::string query =
        "startCYN" + std::string(14, '0') + "N" + std::string(84, '0') + "end";
    const std::string clean = sim.systemRecord();
    const auto recordSent = [&](int garble) {
        recsim::FaultPlan plan;
        plan.garbleRecord = garble;
        sim.setFaults(plan);
        send(query);
        EXPECT_EQ(next(), query);
        return next();
    };
    // Garbling every digit field changes the time (5..18) and both value blocks (19..98, 103..182)
    // while the listed text ranges stay byte-equal.
    const std::string all = recordSent(recsim::FaultPlan::kGarbleDigits);
    ASSERT_EQ(all.size(), clean.size());
    EXPECT_NE(all.substr(5, 14), clean.substr(5, 14));
    EXPECT_NE(all.substr(19, 80), clean.substr(19, 80));
    EXPECT_NE(all.substr(103, 80), clean.substr(103, 80));
    for (const auto& [at, size] : {std::pair{0, 5}, {183, 1}, {192, 19}, {214, 1}, {225, 26}}) {
        EXPECT_EQ(all.substr(at, size), clean.substr(at, size)) << at;
    }
    // A positive garble value names one position; only that byte changes, and it becomes neither a
    // digit nor a sign.
    for (const int at : {5, 19, 250, 261}) {
        const std::string one = recordSent(at);
        ASSERT_EQ(one.size(), clean.size());
        const char c = one[static_cast<std::size_t>(at)];
        EXPECT_FALSE((c >= '0' && c <= '9') || c == '+' || c == '-') << at;
        EXPECT_EQ(one.substr(0, at), clean.substr(0, at));
        EXPECT_EQ(one.substr(at + 1), clean.substr(at + 1));
    }
}

TEST_F(SimTest, GarbageNeverStopsIt) {
    // The fixed seed makes the 400 junk frames the same on each run: a known prefix or none, plus
    // 0 to 129 random bytes.
    std::mt19937 random(3);
    const std::vector<std::string> prefixes = {"startC",    "startCNY",  "startCYN",
                                               "\xAA\xC8"s, "\xAA\xCA"s, "configY",
                                               "startI",    "ctrl",      ""};
    for (int i = 0; i < 400; ++i) {
        std::string junk = prefixes[random() % prefixes.size()];
        const std::size_t kept = junk.size();
        junk.resize(kept + random() % 130);
        for (std::size_t k = kept; k < junk.size(); ++k) {
            junk[k] = static_cast<char>(random());
        }
        send(junk);
    }
    // An empty datagram is sent as well.
    send(std::string());
    // Whatever the garbage drew comes before the echo of a command sent after it.
    sim.setFaults({});
    send("startJend");
    std::string reply = next();
    while (!reply.empty() && reply != "startJend") reply = next();
    EXPECT_EQ(reply, "startJend");
    // At least one junk frame must have been counted as ignored.
    EXPECT_GT(sim.ignoredCount(), 0u);
}

}  // namespace

namespace {

// The first `count` datagrams a member of the test group hears on its port (fewer when they
// do not come).
std::vector<std::string> heard(udp::Channel& member, int count) {
    // Reads in 50 ms slices until `count` datagrams arrive or kWaitLimit passes; the buffer holds
    // 200 bytes per datagram.
    std::vector<std::string> out;
    std::vector<char> b(200);
    const auto deadline = std::chrono::steady_clock::now() + bvtest::kWaitLimit;
    while (static_cast<int>(out.size()) < count && std::chrono::steady_clock::now() < deadline) {
        const udp::ReadResult r = member.read(b.data(), b.size(), 50);
        if (r.status == udp::Status::Ok) out.emplace_back(b.data(), r.size);
    }
    return out;
}

}  // namespace

TEST(SimAnnouncements, ResumeCommandStartsAnnouncementsWithStraysOnTheGroup) {
    udp::Channel member;
    // Joins the test group on the loopback interface, and the simulator announces to this member's
    // port every 5 ms with a stray after every second announcement.
    ASSERT_TRUE(member.open("", 0)) << member.error();  // any address: group datagrams arrive
    ASSERT_TRUE(member.joinMulticast(bvtest::kTestGroup, "127.0.0.1")) << member.error();

    recsim::SimConfig config;
    config.address = "127.0.0.2";
    config.announceGroup = bvtest::kTestGroup;
    config.announcePort = member.localPort();
    config.announceIntervalMs = 5;
    config.announceStrayEvery = 2;
    recsim::RecorderSim sim(config);
    recsim::SimDevice device = sim.device();
    device.name = "BLAST";
    sim.setDevice(device);
    ASSERT_TRUE(sim.start()) << sim.error();

    udp::Channel client;
    ASSERT_TRUE(client.open("127.0.0.1", 0));
    const auto exchange = [&](const std::string& command) {
        client.write("127.0.0.2", sim.port(), command.data(), command.size());
        char reply[16];
        const udp::ReadResult r = client.read(reply, sizeof reply, 2000);
        return r.status == udp::Status::Ok ? std::string(reply, r.size) : std::string();
    };
    // Silent until resumed: once two other commands are answered, the recorder has passed
    // its announcement turn and sent nothing to the group.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(exchange("ctrlNRend"), "ctrlNRend");
    // Nothing may be waiting on the group socket before the resume command.
    EXPECT_FALSE(bvtest::datagramWaiting(member.nativeHandle()));

    EXPECT_EQ(exchange("startJend"), "startJend");

    const auto got = heard(member, 6);
    ASSERT_EQ(got.size(), 6u);
    // "startF", the address as three digits per octet (127 000 000 002), then the name padded with
    // spaces to nine characters.
    const std::string announcement = "startF127000000002BLAST    ";
    EXPECT_EQ(got, (std::vector<std::string>{announcement, announcement, "stray", announcement,
                                             announcement, "stray"}));
}
