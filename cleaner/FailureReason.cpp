/*
 * Turns a failed delete or move into a Czech reason for the user. FailureReason gives a fixed
 * phrase for each FileActionError, and for FileActionError::System passes the saved errno to
 * systemReason. systemReason groups related errno codes under one phrase.
 */
#include "cleaner/FailureReason.h"

#include <cerrno>

namespace cleaner {

namespace {

// Related codes share one phrase, such as EACCES and EPERM, or EMFILE, ENFILE and ENOMEM. Any
// unlisted code falls back to its number, so 22 gives "systémová chyba 22".
std::string systemReason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "přístup odepřen";
    case EROFS:
      return "systém souborů je jen pro čtení";
    case ENOSPC:
      return "na disku není místo";
    case EDQUOT:
      return "překročena disková kvóta";
    case EBUSY:
    case ETXTBSY:
      return "soubor je používán";
    case EIO:
      return "chyba čtení nebo zápisu na disk";
    case ENAMETOOLONG:
      return "jméno je příliš dlouhé";
    case ENOENT:
      return "soubor už neexistuje";
    case EEXIST:
    case ENOTEMPTY:
      return "v cílové složce už soubor toho jména je";
    case EXDEV:
      return "cíl je na jiném disku";
    case EMFILE:
    case ENFILE:
    case ENOMEM:
      return "nedostatek systémových prostředků";
    default:
      return "systémová chyba " + std::to_string(error);
  }
}

}  // namespace

std::string FailureReason(const FileActionResult& result, bool moving) {
  switch (result.error) {
    case FileActionError::None:
      // A success has no reason, so the caller gets an empty text.
      return {};
    case FileActionError::NotFound:
      return "soubor nebo složka na cestě k němu už neexistuje";
    case FileActionError::IsDirectory:
      return "na jeho místě je nyní složka";
    case FileActionError::NotAFile:
      return "není to obyčejný soubor";
    case FileActionError::ReadOnly:
      return "soubor je jen pro čtení";
    case FileActionError::AlreadyExists:
      return "v cílové složce už soubor toho jména je";
    case FileActionError::BadPath:
      return "neplatné jméno souboru";
    case FileActionError::Changed:
      // A non-empty putBackAs means the file went back under another name, and that name is added
      // to the reason.
      if (!result.putBackAs.empty())
        return "změnil se od hledání; soubor z jeho místa je nyní " + result.putBackAs;
      return "změnil se od hledání";
    case FileActionError::NoIdentity:
      return "hledání o souboru nezjistilo potřebné údaje";
    case FileActionError::NoSafePlace:
      // This is the only case where `moving` changes the wording.
      return moving ? "nelze bezpečně přesunout" : "nelze bezpečně smazat";
    case FileActionError::NoTrash:
      return "na jeho disku není koš, který lze použít; soubor lze jen smazat";
    case FileActionError::NoAnswer:
      return "jednotka se souborem neodpovídá";
    case FileActionError::System:
      return systemReason(result.systemError);
  }
  // Reached only for a value outside the listed enumerators, which gives an empty text.
  return {};
}

}  // namespace cleaner
