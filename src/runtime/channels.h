// Text-file channels: files and devices opened under a channel number (1..255), read line by
// line and written through a buffer. Every failure raises its numbered error through the
// common end of the run; no operation returns one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/host.h"
#include "runtime/channel_table.h"
#include "runtime/file_identity.h"
#include "runtime/names.h"
#include "runtime/positioned_reader.h"
#include "runtime/run_end.h"
#include "runtime/system_errors.h"
#include "runtime/text_storage.h"

namespace varno1 {

class Channels final : public ChannelCloser {
 public:
  Channels(host::Host& host, RunEnd& end, TextStorage& storage);
  ~Channels() override;
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  void OpenForReading(std::string_view name, int channel);
  void OpenForAppending(std::string_view name, int channel);
  uint32_t FileLength(int channel);
  bool AtEndOfFile(int channel);
  // The next line without its line end.
  ByteString ReadLine(int channel);
  void WriteText(int channel, std::string_view text);
  void WriteTextLine(int channel, std::string_view text);
  // Writes out what waits and closes; nothing when the channel is not open.
  void CloseChannel(int channel);
  // Every open channel, in the order they were opened.
  void CloseAll();
  void DeleteFiles(std::string_view name);
  // Deletes only when the name still leads to this very file; otherwise nothing matches.
  void DeleteFiles(std::string_view name, const FileIdentity& only);
  // The host file of an open disk channel; nothing for a device.
  std::optional<FileIdentity> IdentityOf(int channel) const;
  // The FIFO a name leads to, found by looking only: nothing is opened or reported, and a name
  // that would be refused, or that leads to anything else, gives nothing.
  std::optional<FileIdentity> FifoNamed(std::string_view name);
  // Whether an open channel is a stream (a pipe, a FIFO): a character device moved in blocks.
  bool IsStream(int channel) const;

  // For a reader that splits lines itself: the channel's unread bytes, a buffer at a time.
  // The view is valid until the next call on the channel; it is empty once the data has
  // ended, and for a disk file it stops before the first 0x1A, as taking bytes does.
  std::string_view ReadBlock(int channel);

  // For a reader that takes a disk file's blocks itself, possibly out of order: a file open for
  // reading that nothing has been taken from. Nothing for a device or a channel already read.
  std::optional<PositionedReader> PositionedReading(int channel);
  // Ends the run with the failure of a read on this channel, as reading it in order would.
  [[noreturn]] void RaiseReadFailure(int channel, host::SystemError system_error);
  // The size of a disk file's buffer for reading: what one system read moves.
  static size_t DiskBlockSize();

  void CloseAllChannels() override { CloseAll(); }

 private:
  friend class BufferWriter;

  ChannelRecord& FindOpen(int channel);  // error 52 when it is not open
  void CheckNewChannel(std::string_view name, int channel);
  ChannelRecord& AddRecord(int channel, ChannelMode mode, int handle, Device device, bool treated_as_device,
                           bool stream = false);
  void AddOpenedFile(int channel, ChannelMode mode, int handle, FileOperation operation,
                     const ByteString& full_path);
  [[noreturn]] void RaiseClosing(ChannelRecord& record, int error);
  // Closes a descriptor given up on after a failure that the run reports, or in a test's
  // teardown: a failure of the close would add nothing to that report, so it is not looked at.
  void CloseGivenUp(int handle);
  [[noreturn]] void RaiseSystemError(ChannelRecord& record, FileOperation operation,
                                     host::SystemError system_error);
  // A call that a stop request cut short ends the run as the request says.
  void ActOnInterruption(const host::SysResult& result);

  // For a new channel: the disk file the name stands for, or nothing for a device word, whose
  // device is then open on the channel.
  std::optional<DiskName> InterpretNameToOpen(std::string_view name, int channel, ChannelMode mode);
  // Ends the run when looking the name up on the host failed: the refusal met, or a missing
  // directory on the path.
  void RaiseLookupFailure(const HostPath& path, FileOperation operation);
  void OpenDevice(const InterpretedName& name, int channel, ChannelMode mode);
  int OpenOutputFile(const std::string& path);
  std::optional<int> OpenExistingOutputFile(const std::string& path);
  bool CreateEmptyFile(const std::string& path, bool may_look_again);
  [[noreturn]] void RaiseAppendingRefusal(const std::string& path, host::SystemError system_error);
  void ClaimOutputFile(int handle, const ByteString& full_path, const FileIdentity& identity);
  bool IsStandardOutputFile(const FileIdentity& identity);
  void PlaceAppendPosition(ChannelRecord& record);

  uint32_t ProbeLength(ChannelRecord& record);
  bool Refill(ChannelRecord& record);
  bool NextByte(ChannelRecord& record, uint8_t& byte);
  ChannelRecord& ReadableRecord(int channel, int error_when_writing);
  void AppendToLine(ByteString& line, const uint8_t* bytes, size_t size);

  ChannelRecord& WritableRecord(int channel);
  void PutBytes(ChannelRecord& record, std::string_view bytes);
  void Flush(ChannelRecord& record, bool closing);
  void WriteWholeLines(ChannelRecord& record);
  void FlushStreams();
  void WriteOut(ChannelRecord& record, std::string_view more, bool closing);
  // The write of a full buffer: what waits and `more` together fill exactly one; the last
  // `open_tail` bytes of `more`, a line not yet ended, wait.
  void WriteFullBuffer(ChannelRecord& record, std::string_view more, size_t open_tail);

  void DeleteMatches(const DiskName& name, const FileIdentity* only);
  void DeleteEntry(const std::string& host_path, const ByteString& full_path, const FileIdentity* only);

  host::Host& host_;
  RunEnd& end_;
  TextStorage& storage_;
  NameInterpreter names_;
  ChannelTable records_;
};

}  // namespace varno1
