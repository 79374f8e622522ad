// Writes a working folder for trying Corvane: a device list "device_congif" and a few
// waveform files of synthetic blasting vibrations in data/, through the program's own
// writers. The device list (group mode) names the two simulated recorders that
// scripts/run-corvane starts: binary downloads at 127.0.0.1, ASCII downloads at 127.0.0.2.
//   corvane-samples <folder>     (a folder whose name begins with '-' is given as ./-name)
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/waveform/waveform_file.h"
#include "platform/files/whole_file.h"
#include "platform/text/text.h"

namespace {

// Delayed blasts: each a decaying oscillation of its own frequency and size.
double blast(double t, int channel) {
    struct Shot {
        double at, amp, freq, decay;
    };
    static constexpr Shot kShots[] = {
        {0.00, 1.6, 42.0, 9.0}, {0.25, 2.4, 31.0, 7.0}, {0.50, 1.1, 55.0, 11.0}};
    double v = 0.0;
    for (const Shot& s : kShots) {
        const double u = t - s.at;
        if (u < 0.0) continue;
        v += s.amp * (1.0 - 0.2 * channel) * std::exp(-s.decay * u) *
             std::sin(2.0 * M_PI * s.freq * (1.0 + 0.07 * channel) * u + channel);
    }
    return v;
}

waveform::FileHead makeHead(float rate, int samples, int start, char type) {
    waveform::FileHead h = waveform::emptyFileHead();
    waveform::setFieldText(h.name, "20240315103000");
    waveform::setFieldText(h.timeText, "20240315103000");
    waveform::setFieldText(h.instrument, "VD5309140");
    h.rate = rate;
    h.samples = samples;
    h.start = start;
    h.status = '1';
    h.channelCount = 4;
    for (int c = 0; c < 4; ++c) {
        h.typeCodes[c] = c == 3 ? '4' : type;
        h.sensitivity[c] = 0.28f;
        h.gain[c] = 1.0f;
        h.fullScale[c] = 10.0f;
    }
    return h;
}

bool write(const std::filesystem::path& path, float rate, int samples, int start, char type,
           double scale, double noise) {
    const waveform::FileHead head = makeHead(rate, samples, start, type);
    waveform::ChannelArrays ch;
    unsigned seed = 12345;
    for (int c = 0; c < 4; ++c) {
        ch[std::size_t(c)].resize(std::size_t(samples));
        for (int i = 0; i < samples; ++i) {
            seed = seed * 1103515245u + 12345u;
            const double jitter = (double(seed >> 16 & 0x7FFF) / 32767.0 - 0.5) * noise;
            const double t = double(start + i) / rate;
            const double v = c == 3 ? 0.05 * blast(t, 0) : blast(t, c);
            ch[std::size_t(c)][std::size_t(i)] = scale * v + jitter;
        }
    }
    const std::string p = path.string();
    const int r = path.extension() == ".txt" ? waveform::SaveFiletxt(p, head, ch)
                                             : waveform::SaveFiledat(p, head, ch);
    return r == 0;
}

// Group mode with the two simulated recorders: count and flag, then name, place and IP of
// each, blank-separated tokens in GBK.
bool writeDeviceList(const std::filesystem::path& path) {
    const std::string list = text::toGbk(
        "2\t1\n"
        "VD5309141\t二进制下载\t127.0.0.1\n"
        "VD5309142\tASCII下载\t127.0.0.2\n");
    return files::writeWholeFile(path.string(), list);
}

constexpr const char* kUsage = "usage: corvane-samples <folder>\n";

}  // namespace

int main(int argc, char** argv) {
    const std::string arg = argc == 2 ? argv[1] : "";
    // An option is never a folder name: --help prints the usage, any other is refused.
    if (arg == "--help" || arg == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2 || arg.empty() || arg[0] == '-') {
        if (!arg.empty() && arg[0] == '-')
            std::fprintf(stderr, "corvane-samples: unknown option %s\n", arg.c_str());
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::filesystem::path folder = arg;
    std::error_code ec;
    std::filesystem::create_directories(folder / "data", ec);
    if (ec) {
        std::fprintf(stderr, "corvane-samples: cannot create %s\n", (folder / "data").c_str());
        return 1;
    }
    const std::filesystem::path list = folder / "device_congif";
    if (!std::filesystem::exists(list) && !writeDeviceList(list)) {
        std::fprintf(stderr, "corvane-samples: cannot write %s\n", list.c_str());
        return 1;
    }
    const bool ok =
        write(folder / "data" / "blast_velocity.dat", 8000.0f, 16000, -1000, '0', 1.0, 0.004) &&
        write(folder / "data" / "small_acceleration.txt", 2000.0f, 4000, -200, '3', 0.004,
              0.00001) &&
        write(folder / "data" / "long_record.dat", 8000.0f, 2000000, -4000, '0', 1.0, 0.002);
    return ok ? 0 : 1;
}
