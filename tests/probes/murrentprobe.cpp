// murrentprobe: Murrent's verdict on an assessment hand-over file, as JSON, for checks
// written outside the project.
//
//   murrentprobe NOISE_INI TYPE
//     {"lines": [heading, X, Y, Z], "codes": [3], "maxabs": [3], "frehalf": [3]}
// TYPE is the structure type, 0 to 11. A missing file, or one without six numbers to judge,
// prints {"refused": "<message>"} with the window's message (naming the line and the value
// that cannot be judged) and exits 1; a usage error exits 2.
#include <array>
#include <cstdio>

#include "common/handover/assessment_input_file.h"
#include "murrent/assessment.h"
#include "tests/probes/probe_json.h"

using namespace murrent;

int main(int argc, char** argv) {
    double given = -1.0;
    int type = -1;
    if (argc != 3 || !probe::parseNumber(argv[2], given) ||
        !probe::wholeNumber(given, 0, kStructureTypes - 1, type)) {
        std::fprintf(stderr, "usage: murrentprobe NOISE_INI TYPE (0 to %d)\n", kStructureTypes - 1);
        return 2;
    }
    handover::MurrentInputFault fault;
    const auto input = handover::readMurrentInputFile(argv[1], &fault);
    if (!input) return probe::refused(noInputText(fault));
    const auto verdict = assess(type, input->maxabs, input->frehalf);
    probe::Json j;
    j.beginObject();
    j.key("lines").strings(verdict->lines);
    // Murrent numbers the velocity codes from 0: 0 below the range, 1 within it, 2 above it.
    std::array<int, 3> codes{};
    for (std::size_t i = 0; i < 3; ++i) codes[i] = int(verdict->codes[i]);
    j.key("codes").numbers(codes);
    j.key("maxabs").numbers(input->maxabs);
    j.key("frehalf").numbers(input->frehalf);
    j.endObject().print();
    return 0;
}
