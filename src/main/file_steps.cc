#include "main/file_steps.h"

namespace varno1 {

void OpenFiles(Runtime& runtime, const Arguments& arguments) {
  (void)runtime;
  (void)arguments;
}

void CloseFiles(Runtime& runtime) { (void)runtime; }

}  // namespace varno1
