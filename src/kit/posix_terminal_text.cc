/*
 * Pairs a character's UTF-8 bytes with the terminal cells it takes, as wcwidth counts them in a
 * UTF-8 locale.
 */
#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <cwchar>

#include "kit/terminal_text.h"
#include "kit/utf8.h"

namespace varno1::kit {
namespace {

// The user's LC_CTYPE when it is UTF-8, else C.UTF-8; none where the system has neither.
locale_t Utf8Locale() {
  locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (user != static_cast<locale_t>(0)) {
    if (std::strcmp(nl_langinfo_l(CODESET, user), "UTF-8") == 0) return user;
    freelocale(user);
  }
  return newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
}

int CellsOf(char32_t c) {
  static const locale_t utf8 = Utf8Locale();
  // Without such a locale the width is estimated: U+00E9 gets 1, U+4E2D gets 2, and control
  // characters get -1.
  if (utf8 == static_cast<locale_t>(0)) return c < 0x20 || (c >= 0x7F && c < 0xA0) ? -1 : c < 0x1100 ? 1 : 2;
  // wcwidth takes no locale argument, so the calling thread's locale is switched for this one call
  // and then put back.
  locale_t previous = uselocale(utf8);
  int cells = wcwidth(static_cast<wchar_t>(c));
  uselocale(previous);
  return cells;
}

}  // namespace

TerminalCharacter OnTerminal(char32_t c) {
  TerminalCharacter shown;
  AppendUtf8(shown.bytes, c);
  shown.cells = CellsOf(c);
  return shown;
}

}  // namespace varno1::kit
