#pragma once
// The two builds of the measurement report, Tosmure and zi, as one table of differences.
// Everything not named here is the same code in both: the hand-over reader, the main
// panel's start-up, channel and evaluation switches, the preview, the verdicts, the print
// callbacks and the document's skeleton.
#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace report::measurement {

// How the picture of one preview graph stands in the document: text sizes (points, as
// offsets to the pictures' size H) set before the graph is captured, whether a new line
// follows the capture, and a size set after that new line. The picture goes into the
// paragraph current at that moment.
struct PictureStep {
    int before = -2;                  // size H + before
    std::optional<int> beforeAgain;   // then size H + beforeAgain
    bool newLineAfter = false;        // ends the paragraph of the picture before
    std::optional<int> afterNewLine;  // size H + afterNewLine
};

struct MeasurementBuild {
    std::string_view name;     // "tosmure", "zi": how the probe names the build
    std::string_view program;  // the program's file name and window title

    // Main panel, preview and document: the standard choice, allowed velocity, evaluation
    // table and remark.
    bool evaluationTable = true;
    // Single-table layout of the preview: rows of the result table; 0 = the header and one
    // row per shown channel.
    int resultTableRows = 0;

    // Document.
    bool constructionTable = false;    // the "施工参数" table after the information table
    bool lineAfterFirstTable = false;  // two-table layout: below the first table first
    bool newLineBeforePictures = false;
    std::array<PictureStep, 4> pictures{};  // graphs 1 to 4 from the top
    int signOffNewLines = 4;                // empty lines before the sign-off line
    std::string_view signOff;
};

// Tosmure: the evaluation program Corvane's "评价" command starts.
extern const MeasurementBuild kTosmure;

// Every build, by its name; nullptr for a name that is not built.
std::span<const MeasurementBuild* const> measurementBuilds();
const MeasurementBuild* findBuild(std::string_view name);

}  // namespace report::measurement
