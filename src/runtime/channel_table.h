// The text-file channels: files and devices opened under a channel number (1..255) by the
// names the tool's users write, each with a reader and a writer over its buffer, closed in the
// order they were opened; and the deleting of files by name. Every failure raises its numbered
// error through the common end of the run; no operation returns one.
#pragma once

#include <optional>
#include <string_view>

#include "host/host.h"
#include "runtime/channel_reader.h"
#include "runtime/channel_record.h"
#include "runtime/channel_writer.h"
#include "runtime/file_identity.h"
#include "runtime/names.h"
#include "runtime/open_channels.h"
#include "runtime/run_end.h"
#include "runtime/text_storage.h"

namespace varno1 {

class ChannelTable final : public ChannelCloser {
 public:
  ChannelTable(host::Host& host, RunEnd& end, TextStorage& storage);
  ChannelTable(const ChannelTable&) = delete;
  ChannelTable& operator=(const ChannelTable&) = delete;

  void OpenForReading(std::string_view name, int channel);
  void OpenForAppending(std::string_view name, int channel);
  // The reader of an open channel (error 52 when it is not open).
  ChannelReader Reader(int channel);
  // The writer of a channel open for writing or appending: error 52 when it is not open, 54
  // when it is open for reading.
  ChannelWriter Writer(int channel);
  // Writes out what waits and closes; nothing when the channel is not open.
  void CloseChannel(int channel);
  // Every open channel, in the order they were opened.
  void CloseAll();
  void CloseAllChannels() override { CloseAll(); }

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

 private:
  // For a new channel: the disk file the name stands for, or nothing for a device word, whose
  // device is then open on the channel.
  std::optional<DiskName> InterpretNameToOpen(std::string_view name, int channel, ChannelMode mode);
  void CheckNewChannel(std::string_view name, int channel);
  void OpenDevice(const InterpretedName& name, int channel, ChannelMode mode);
  void AddOpenedFile(int channel, ChannelMode mode, int handle, FileOperation operation,
                     const ByteString& full_path);
  ChannelRecord& AddRecord(int channel, ChannelMode mode, int handle, Device device, bool treated_as_device,
                           bool stream = false);

  host::Host& host_;
  RunEnd& end_;
  TextStorage& storage_;
  NameInterpreter names_;
  OpenChannels open_;
};

}  // namespace varno1
