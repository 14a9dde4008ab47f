#include "tool/file_steps.h"

#include "runtime/errors.h"

namespace varno1 {
namespace {

// The input holds no byte, so deleting it loses nothing; the run ends normally without the
// output file being opened.
[[noreturn]] void DeleteEmptyInput(Runtime& runtime, const ByteString& in_file_name) {
  RunEnd& end = runtime.end;
  ChannelTable& channels = runtime.channels;
  std::optional<FileIdentity> measured = channels.IdentityOf(kInputChannel);
  end.SetStep(steps::kCloseEmptyInput);
  channels.CloseChannel(kInputChannel);
  end.SetStep(steps::kDeleteEmptyInput);
  if (measured) {
    channels.DeleteFiles(in_file_name, *measured);
  } else {
    channels.DeleteFiles(in_file_name);
  }
  end.SetStep(steps::kReportEmptyInput);
  runtime.console.WriteTextLine("");
  runtime.console.WriteText("File not found - ");
  runtime.console.WriteTextLine(in_file_name);
  end.EndRun();
}

// Opening a FIFO waits for its other end, so one FIFO named as both files would wait for
// itself. It is found by looking at both names before either is opened, and refused as the
// output's opening would refuse the open input.
void RefuseOneFifoForBoth(Runtime& runtime, const Arguments& arguments) {
  std::optional<FileIdentity> output = runtime.channels.FifoNamed(arguments.out_file_name);
  if (!output || runtime.channels.FifoNamed(arguments.in_file_name) != output) return;
  runtime.end.SetStep(steps::kOpenOutput);
  runtime.end.RaiseError(kFileAlreadyOpen);
}

}  // namespace

void OpenFiles(Runtime& runtime, const Arguments& arguments) {
  RunEnd& end = runtime.end;
  ChannelTable& channels = runtime.channels;
  end.SetStep(steps::kOpenInput);
  RefuseOneFifoForBoth(runtime, arguments);
  channels.OpenForReading(arguments.in_file_name, kInputChannel);
  end.SetStep(steps::kMeasureInput);
  if (channels.Reader(kInputChannel).Length() == 0) DeleteEmptyInput(runtime, arguments.in_file_name);
  end.SetStep(steps::kOpenOutput);
  channels.OpenForAppending(arguments.out_file_name, kOutputChannel);
}

void CloseFiles(Runtime& runtime) {
  runtime.end.SetStep(steps::kCloseFiles);
  runtime.channels.CloseAll();
}

}  // namespace varno1
