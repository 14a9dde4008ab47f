/*
 * Opens the input, measures it and only then opens the output; a zero length leads instead to
 * deleting the input and ending the run. The step is set before the work it names, so an error
 * raised there finds it current.
 */
#include "main/file_steps.h"

namespace varno1 {
namespace {

// The input holds no byte, so deleting it loses nothing; the run ends normally without the
// output file being opened.
[[noreturn]] void DeleteEmptyInput(Runtime& runtime, const ByteString& in_file_name) {
  RunEnd& end = runtime.end;
  Channels& channels = runtime.channels;
  // Taken before the close, while the channel's record still holds the identity.
  std::optional<FileIdentity> measured = channels.IdentityOf(kInputChannel);
  end.SetStep(steps::kCloseEmptyInput);
  // Deleting a file that a channel still holds raises kFileAlreadyOpen, so the close comes first.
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

}  // namespace

void OpenFiles(Runtime& runtime, const Arguments& arguments) {
  RunEnd& end = runtime.end;
  Channels& channels = runtime.channels;
  end.SetStep(steps::kOpenInput);
  channels.OpenForReading(arguments.in_file_name, kInputChannel);
  end.SetStep(steps::kMeasureInput);
  // A device reports length 1, so it never takes this branch.
  if (channels.FileLength(kInputChannel) == 0) DeleteEmptyInput(runtime, arguments.in_file_name);
  end.SetStep(steps::kOpenOutput);
  channels.OpenForAppending(arguments.out_file_name, kOutputChannel);
}

void CloseFiles(Runtime& runtime) {
  runtime.end.SetStep(steps::kCloseFiles);
  runtime.channels.CloseAll();
}

}  // namespace varno1
