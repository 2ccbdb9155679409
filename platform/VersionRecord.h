#pragma once

#include <cstdint>

namespace vitrana {

// Laid out like the fixed file information of a version resource; the key in
// front of it lets appVersion() find it in an executable file.
struct VersionRecord
{
    char key[16];
    std::uint32_t signature;
    std::uint32_t structVersion;
    std::uint32_t fileVersionMS;
    std::uint32_t fileVersionLS;
};

constexpr std::uint32_t kVersionRecordSignature = 0xFEEF04BDu;

} // namespace vitrana
