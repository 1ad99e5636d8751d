// Fuzzes the save-file reader. The input gets a correct checksum trailer, so that mutations
// reach the parser instead of stopping at the checksum; a file that loads must write back to
// the same bytes and read back to the same store.

#include <cstdlib>
#include <vector>

#include "game/persistence/SaveFileFormat.h"

using game::SaveFileFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  if (file.size() >= 4) {
    const uint32_t sum =
        SaveFileFormat::Checksum(std::span<const uint8_t>(file.data(), file.size() - 4));
    for (int i = 0; i < 4; ++i) file[file.size() - 4 + i] = static_cast<uint8_t>(sum >> (8 * i));
  }
  const SaveFileFormat::ReadResult result = SaveFileFormat::Read(file);
  if (result.status != SaveFileFormat::Status::OK) {
    if (!result.data.Empty()) std::abort();  // a rejected file must leave nothing behind
    return 0;
  }
  // Keys and strings read back are pure ASCII, so the store writes and reads back unchanged
  // (floats compared by their bytes: a NaN is still the same NaN).
  const std::vector<uint8_t> again = SaveFileFormat::Write(result.data);
  const SaveFileFormat::ReadResult reread = SaveFileFormat::Read(again);
  if (reread.status != SaveFileFormat::Status::OK) std::abort();
  if (reread.data.ints != result.data.ints || reread.data.strings != result.data.strings) {
    std::abort();
  }
  if (SaveFileFormat::Write(reread.data) != again) std::abort();
  return 0;
}
