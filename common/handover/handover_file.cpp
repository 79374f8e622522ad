#include "common/handover/handover_file.h"

#include "platform/files/atomic_file.h"

namespace handover {

// Any failing step returns before commit, so the target is replaced only after every byte was
// written.
bool writeHandoverFile(const std::string& path, std::string_view bytes) {
    files::AtomicFile file;
    if (!file.open(path)) return false;
    if (!file.write(bytes.data(), bytes.size())) return false;
    return file.commit();
}

}  // namespace handover
