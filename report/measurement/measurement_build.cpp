/*
 * Defines the measurement builds as constant MeasurementBuild values and the list that
 * measurementBuilds returns and findBuild searches.
 */
#include "report/measurement/measurement_build.h"

namespace report::measurement {

const MeasurementBuild kTosmure = {
    .name = "tosmure",
    .program = "Tosmure",
    .evaluationTable = true,
    .resultTableRows = 0,
    .constructionTable = false,
    .lineAfterFirstTable = false,
    .newLineBeforePictures = false,
    // before, before again, new line after, size after the new line
    .pictures = {{
        {-2, std::nullopt, false, std::nullopt},
        {-2, std::nullopt, true, 0},
        {-2, std::nullopt, true, 7},
        {-2, 0, true, std::nullopt},
    }},
    .signOffNewLines = 4,
    .signOff = "校核________                    制表________                    页码________",
};

namespace {

// kBuilds holds one entry, so measurementBuilds returns a span of one and findBuild knows a single
// name.
const MeasurementBuild* const kBuilds[] = {&kTosmure};

}  // namespace

std::span<const MeasurementBuild* const> measurementBuilds() { return kBuilds; }

// Linear search by exact name; the first match is returned and an unknown name gives nullptr.
const MeasurementBuild* findBuild(std::string_view name) {
    for (const MeasurementBuild* b : kBuilds) {
        if (b->name == name) return b;
    }
    return nullptr;
}

}  // namespace report::measurement
