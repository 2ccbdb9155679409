// Built into each executable rather than into a library, since the version
// is read back from the executable's own file.

#include "platform/AppVersion.h"
#include "platform/VersionRecord.h"

namespace vitrana {

namespace {
[[gnu::used]] constinit const VersionRecord kVersionRecord = {
    {'V', 'S', '_', 'V', 'E', 'R', 'S', 'I', 'O', 'N', '_', 'I', 'N', 'F', 'O', '\0'},
    kVersionRecordSignature,
    0x00010000u,
    (std::uint32_t(VITRANA_VERSION_MAJOR) << 16) | std::uint32_t(VITRANA_VERSION_MINOR),
    (std::uint32_t(VITRANA_VERSION_PATCH) << 16) | std::uint32_t(VITRANA_VERSION_TWEAK),
};
} // namespace

QString builtVersion()
{
    return formatVersionWords(kVersionRecord.fileVersionMS, kVersionRecord.fileVersionLS);
}

} // namespace vitrana
