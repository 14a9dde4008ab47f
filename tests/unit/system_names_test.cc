// Names that a system may make something else of (its own device names, with or without an
// extension; trailing dots and blanks that it trims): the tool's refusals look at the name as
// written, so none of them is passed by what the system would make of it.
#include <gtest/gtest.h>

#include "runtime/names.h"
#include "unit/names_on.h"

namespace varno1 {
namespace {

using testing::HostInWork;
using testing::NamesOn;

struct SystemNameCase {
  const char* what;
  std::string name;
  std::string full_path;  // empty: refused with 64
};

class SystemNames : public ::testing::TestWithParam<SystemNameCase>, protected NamesOn<HostInWork> {};

TEST_P(SystemNames, AreRefusedOrKeptAsWritten) {
  const SystemNameCase& c = GetParam();
  testing::ExpectFullPath(names, c.name, NameUse::kOpening, c.full_path, 64);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SystemNames,
    ::testing::Values(
        // The system's device names are names like any other here: the system decides what
        // they open.
        SystemNameCase{"Nul", "nul", "C:\\WORK\\NUL"},
        SystemNameCase{"NulWithAnExtension", "NUL.TXT", "C:\\WORK\\NUL.TXT"},
        SystemNameCase{"ConInADirectory", "sub\\con", "C:\\WORK\\SUB\\CON"},
        SystemNameCase{"PortWithoutTheColon", "com3", "C:\\WORK\\COM3"},
        SystemNameCase{"AuxWithATrailingDot", "AUX.", "C:\\WORK\\AUX."},
        SystemNameCase{"TrailingDot", "NAME.", "C:\\WORK\\NAME."},
        SystemNameCase{"TrailingBlank", "NAME ", "C:\\WORK\\NAME "},
        // ... and every refusal holds for them.
        SystemNameCase{"DeviceWithAColon", "NUL:", ""},
        SystemNameCase{"ConWithAColon", "con:", ""},
        SystemNameCase{"DeviceWithTwoExtensions", "NUL.TXT.BAK", ""},
        SystemNameCase{"DeviceWithAWildcard", "AUX.*", ""},
        SystemNameCase{"TwoTrailingDots", "NAME..", ""},
        SystemNameCase{"DotsBetweenBlanks", "NAME. .", ""},
        SystemNameCase{"DotsOfADirectory", "DIR..\\x", ""},
        SystemNameCase{"TrailingBlanksCount", std::string(100, 'n') + std::string(30, ' '), ""},
        SystemNameCase{"TrailingDotCounts", std::string(126, 'n') + ".", ""}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace varno1
