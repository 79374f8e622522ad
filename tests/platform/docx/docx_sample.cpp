// Writes the writer's test document: docx_sample GRAPH.jpg SMALL.jpg OUT.docx
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/docx/document.h"
#include "tests/platform/docx/sample_document.h"

namespace {

// Reads the whole file as bytes; a path that cannot be opened gives an empty string.
std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Exit codes are 2 for a wrong argument count, 1 when the document cannot be saved, and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: docx_sample GRAPH.jpg SMALL.jpg OUT.docx\n");
        return 2;
    }
    docx::Document doc;
    bvtest::buildSampleDocument(doc, readFile(argv[1]), readFile(argv[2]));
    if (!doc.saveAs(argv[3])) {
        std::fprintf(stderr, "docx_sample: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
