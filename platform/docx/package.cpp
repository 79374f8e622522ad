/*
 * Builds a zip archive in memory with libzip. An empty growable buffer source backs the archive,
 * and each part is added from its own bytes with a fixed time and a method chosen by its name.
 * Once the archive is closed, the buffer is read back into a string. Any failure frees the archive
 * and buffer and returns an empty string.
 */
#include "platform/docx/package.h"

#include <zip.h>

#include <cstdio>

namespace docx {

namespace {
// 2000-01-01 00:00:00 in the archive's date and time fields.
constexpr zip_uint16_t kEntryDosTime = 0;
// Year minus 1980 from bit 9, month from bit 5, day in the low bits: (20 << 9) | 32 | 1 = 10273.
constexpr zip_uint16_t kEntryDosDate = ((2000 - 1980) << 9) | (1 << 5) | 1;
}  // namespace

std::string zipPackage(const std::vector<std::pair<std::string, std::string>>& contents) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) return {};
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(buffer);
        return {};
    }
    // Taking a reference keeps zip_close from freeing the buffer, so each path below frees it once
    // itself.
    zip_source_keep(buffer);  // the bytes are read back after the archive is closed
    bool ok = true;
    for (const auto& [name, data] : contents) {
        zip_source_t* s = zip_source_buffer(archive, data.data(), data.size(), 0);
        zip_int64_t index = s ? zip_file_add(archive, name.c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (s) zip_source_free(s);
            ok = false;
            break;
        }
        // One fixed entry time: the same document always gives the same bytes.
        zip_file_set_dostime(archive, zip_uint64_t(index), kEntryDosTime, kEntryDosDate, 0);
        // Pictures are compressed already.
        const bool picture = name.rfind("word/media/", 0) == 0;
        zip_set_file_compression(archive, zip_uint64_t(index),
                                 picture ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    if (!ok) {
        zip_discard(archive);
        zip_source_free(buffer);
        return {};
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(buffer);
        return {};
    }
    std::string out;
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        if (size > 0) {
            out.resize(std::size_t(size));
            // A short read yields an empty string, the same as any other failure.
            if (zip_source_read(buffer, out.data(), zip_uint64_t(size)) != size) out.clear();
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return out;
}
}  // namespace docx
