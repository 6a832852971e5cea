// What every system's ReplacementFile shares: the object itself.

#include <utility>

#include "platform/files.h"

// Leaves `other` with kNoFile handles and an empty TemporaryName, so the discard_replacement its
// destructor still runs gets nothing that this object now owns.
ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : File(std::exchange(other.File, kNoFile)),
      Directory(std::exchange(other.Directory, kNoFile)),
      DirectoryPath(std::move(other.DirectoryPath)),
      TargetName(std::move(other.TargetName)),
      TemporaryName(std::exchange(other.TemporaryName, std::string())),
      Shown(std::move(other.Shown)) {}

ReplacementFile::~ReplacementFile() { discard_replacement(*this); }
