// Switches of the test support, read from the environment, that make a chosen test misbehave so
// that the harness around the tests can be seen to catch it:
//   VARNO1_TEST_HANG=PATTERN  the tests it names sleep for ever (their time limit ends them);
//   VARNO1_TEST_FAIL=PATTERN  the tests it names fail.
// PATTERN is a test's full name (Suite.Test, as CTest names it), or a prefix of names ended by `*`.
// Every test program that varno1_discover_tests adds links this file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace varno1::testing {
namespace {

bool Names(const char* variable, const std::string& test) {
  const char* value = std::getenv(variable);
  if (value == nullptr || *value == '\0') return false;
  std::string_view pattern = value;
  if (pattern.ends_with('*')) return test.starts_with(pattern.substr(0, pattern.size() - 1));
  return test == pattern;
}

class Switches : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& info) override {
    std::string test = std::string(info.test_suite_name()) + "." + info.name();
    if (Names("VARNO1_TEST_FAIL", test)) ADD_FAILURE() << "made to fail by VARNO1_TEST_FAIL";
    if (Names("VARNO1_TEST_HANG", test)) {
      std::cout << "made to hang by VARNO1_TEST_HANG" << std::endl;
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
  }
};

[[maybe_unused]] const bool kSwitchesListen = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new Switches);
  return true;
}();

}  // namespace
}  // namespace varno1::testing
