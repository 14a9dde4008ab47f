// The open channels' records, owned, in the order the channels were opened: closing them all
// goes in that order, and so does the flush of the output streams before a stream is read.
// With them, how a failed call of the channels ends the run, closing the channel first where
// the failure says. The channel table, its readers and its writers share one.
#pragma once

#include <memory>
#include <vector>

#include "host/host.h"
#include "runtime/channel_record.h"
#include "runtime/names.h"
#include "runtime/run_end.h"
#include "runtime/system_errors.h"

namespace varno1 {

inline constexpr int kMaxChannelNumber = 255;

class OpenChannels {
 public:
  using Records = std::vector<std::unique_ptr<ChannelRecord>>;

  // Room for a record of every channel number is set aside here, so that adding one never
  // asks the system for memory.
  OpenChannels(host::Host& host, RunEnd& end);
  // Only reached when the run did not end through the common end (tests): nothing is written.
  ~OpenChannels();
  OpenChannels(const OpenChannels&) = delete;
  OpenChannels& operator=(const OpenChannels&) = delete;

  host::Host& host() const { return host_; }
  RunEnd& run_end() const { return end_; }

  // Nothing when the channel is not open.
  ChannelRecord* Find(int number) const;
  // Error 52 when the channel is not open.
  ChannelRecord& FindOpen(int number) const;
  // The first disk file open under this full path or, when one is given, this identity.
  ChannelRecord* FindDiskFile(const ByteString& full_path, const FileIdentity* identity) const;
  // The channel opened first; nothing when none is open.
  ChannelRecord* First() const { return records_.empty() ? nullptr : records_.front().get(); }

  ChannelRecord& Add(std::unique_ptr<ChannelRecord> record);
  // Frees a record of the table; its descriptor is the caller's to close.
  void Remove(const ChannelRecord& record);

  Records::const_iterator begin() const { return records_.begin(); }
  Records::const_iterator end() const { return records_.end(); }

  // A failure while the channel's file is being opened, positioned, written or closed: the
  // channel counts as closed when the error is raised, and its record is freed. Readers and
  // writers hold the record itself: this is safe only because the raise never returns.
  [[noreturn]] void RaiseClosing(ChannelRecord& record, int error);
  // A refusal of `operation` by the system, as its number for the channel's kind of file; a
  // critical condition met while positioning closes the channel.
  [[noreturn]] void RaiseSystemError(ChannelRecord& record, FileOperation operation,
                                     host::SystemError system_error);
  // Ends the run when looking a name up on the host failed: the refusal met, or a missing
  // directory on the path.
  void RaiseLookupFailure(const HostPath& path, FileOperation operation);
  // A call that a stop request cut short ends the run as the request says.
  void ActOnInterruption(const host::SysResult& result);
  // Closes a descriptor given up on after a failure that the run reports, or in a test's
  // teardown: a failure of the close would add nothing to that report, so it is not looked at.
  void CloseGivenUp(int handle);

 private:
  host::Host& host_;
  RunEnd& end_;
  Records records_;
};

}  // namespace varno1
