/*
 * Finds out what kind of file a path names and reads it in blocks. ProbeTextFile fills the
 * TextFileInfo that each TextReader then needs: the reader looks for the end mark only in a disk
 * file. A reader owns its handle, offset and buffer, so readers of one path share no state.
 */
#include "kit/text_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "text/line_ends.h"

namespace varno1::kit {
namespace {

std::FILE* OpenForReading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

bool SeekTo(std::FILE* file, uint64_t offset) {
#ifdef _WIN32
  return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

}  // namespace

std::optional<TextFileInfo> ProbeTextFile(const std::string& path, std::string& error) {
  std::FILE* file = OpenForReading(path);
  if (file == nullptr) {
    error = "cannot read '" + path + "': " + std::strerror(errno);
    return std::nullopt;
  }
  TextFileInfo info;
  struct stat status {};
  // A pipe or device matches neither branch and keeps the defaults. A directory needs its own test
  // because Linux lets fopen open one for reading.
  if (fstat(fileno(file), &status) == 0 && (status.st_mode & S_IFMT) == S_IFREG) {
    info.disk_file = true;
    info.size = static_cast<uint64_t>(status.st_size);
  } else if ((status.st_mode & S_IFMT) == S_IFDIR) {
    error = "cannot read '" + path + "': it is a directory";
    std::fclose(file);
    return std::nullopt;
  }
  std::fclose(file);
  return info;
}

TextReader::TextReader(const std::string& path, const TextFileInfo& info, uint64_t offset,
                       uint64_t limit)
    : file_(OpenForReading(path)),
      disk_file_(info.disk_file),
      position_(offset),
      left_(limit),
      buffer_(new char[kBlockSize + kPieceSlack]()) {
  // Offset 0 needs no seek, which a pipe would refuse.
  if (!file_ || (offset != 0 && !SeekTo(file_.get(), offset))) failed_ = true;
}

std::string_view TextReader::NextBlock() {
  if (failed_ || end_mark_ || left_ == 0) return {};
  size_t want = static_cast<size_t>(std::min<uint64_t>(kBlockSize, left_));
  size_t got = std::fread(buffer_.get(), 1, want, file_.get());
  // Bytes got before an error are handed over first; the failure is recorded by a call that gets
  // none.
  if (got == 0 && std::ferror(file_.get())) failed_ = true;
  position_ += got;
  left_ -= got;
  std::string_view block(buffer_.get(), got);
  if (disk_file_) {
    size_t mark = block.find(kEndOfData);
    if (mark != std::string_view::npos) {
      end_mark_ = true;
      // Moves the position back onto the mark: a block read from 1000 to 1500 with the mark at
      // index 20 gives 1500 - (500 - 20) = 1020.
      position_ -= got - mark;
      block = block.substr(0, mark);
    }
  }
  return block;
}

}  // namespace varno1::kit
