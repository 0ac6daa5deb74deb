#pragma once
// Message boxes with the Win32 style and answer numbers. The logic asks through this
// interface only; ui/QtMessageBoxes.h shows real boxes, tests give scripted answers.

#include <string>

namespace platform {

enum MessageBoxStyle : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_ICONHAND = 0x10,
  MB_ICONSTOP = 0x10,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_ICONASTERISK = 0x40,
  MB_DEFBUTTON1 = 0x000,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
};

enum MessageBoxAnswer : int {
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;

  // Shows a modal box owned by the window named `owner` (its class name, e.g. "TMainForm";
  // empty for no owner) and returns the answer number.
  virtual int messageBox(const std::string& owner, const std::string& text,
                         const std::string& caption, unsigned style) = 0;
};

}  // namespace platform
