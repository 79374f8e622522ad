#pragma once
// Sorvik's side of the connection: the system-information query with its own messages, the
// fields Sorvik takes out of the SystemInfoRecord, the "ip.txt" octet file, and the head
// defaults a connect sets.
//
// The query: up to 5 tries of writing the 110-byte SystemQueryFrame and waiting 2000 ms for
// its echo, then one read of up to 265 bytes within 2000 ms; more than 260 bytes is a
// record. Replies count only from the recorder's address and port, and never a stream packet
// (a recorder still streaming to this port goes on streaming through the query).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "recorder/channel_session.h"
#include "recorder/system_info.h"
#include "sorvik/live/program_state.h"

namespace sorvik {

inline constexpr std::size_t kRecordBuffer = 300;
inline constexpr std::size_t kShortestRecord = 261;
inline constexpr int kQueryTries = 5;
inline constexpr int kQueryWaitMs = 2000;

// Messages of the query (title, text).
inline constexpr const char* kTitleQuery = "读系统信息设置";
inline constexpr const char* kMsgNoEcho = "        设置失败！";
inline constexpr const char* kTitleError = "错误";
inline constexpr const char* kMsgWriteFailed = "用户模式参数设置1失败！";
inline constexpr const char* kTitleRecord = "提示 ";
inline constexpr const char* kMsgConnected = "设置成功  ";
inline constexpr const char* kMsgNoRecord = "系统参数读取失败  ";
// A rate code without a known stream rate, refused before anything is sent.
inline constexpr const char* kTitleRate = "提示";
inline constexpr const char* kMsgBadRateCode = "请选择6到12的采样率代码！";

// Queries the recorder at address:port on `cha` and reads its record into `record` (at least
// kRecordBuffer bytes, cleared by the caller). Mode 1 or 2 sends the query, mode 3 only reads
// the record, other modes return 0 at once. 1 on success, 0 on failure; each outcome shows
// its message. The last failed try decides between the write and the echo message.
int ReadSystemInfo(int mode, recorder::ChannelSession& cha, std::uint16_t port,
                   const std::string& address, char* record);

// Takes Sorvik's fields out of the record: gains (/1e6) into plus, zero offsets (/1e7) into
// C, sensitivities (/1e4) into k, each also into the head's gain, offset and sensitivity
// arrays; the offsets at 113+20i (single precision, /10000) into the head's zero-offset
// array only; the device name (bytes 201-209) into names and the head's instrument number.
// range is not in the record.
void DivideSystemInfo(const char* record, ProgramState& state);

// The head defaults of a connect: 4 channels, 5000 samples, start 0, the stream rate,
// spare 0, status 0, type code '0' and 10 V full scale on channels 0 to 3.
void setHeadDefaults(waveform::FileHead& head, double dataRate);

// The coefficients of the live view: the head of the next recording with the channel
// configuration as it stands now (a configuration write changes plus and C at once). A
// recording starts with this head, so converted with it (waveform::SampleConversion) a frame
// reads live as the recording's file reads it in Corvane.
waveform::FileHead liveHead(const ProgramState& state);

// The four octet texts of an address as the connect dialog shows it ("127.000.000.001" gives
// "127", "000", "000", "001"); missing octets are empty, each text at most 3 characters.
std::array<std::string, 4> addressOctets(const std::string& address);

// "ip.txt" (IpOctetFile): up to four whitespace-separated octet texts of at most 3
// characters; a longer token is cut. The slots of missing tokens keep their texts. False when
// the file cannot be read (the slots are left as they were).
inline constexpr const char* kIpOctetFile = "ip.txt";
bool readIpOctetFile(const std::string& path, std::array<std::string, 4>& IPi);

}  // namespace sorvik
