#pragma once
// System and environment helpers: workstation identity, files and folders, zip files,
// processes and services, and the reversible encoding of the connection values kept in
// Vorlen.ini. They keep no state and report failure by their result unless a message is
// named below.
#include <string>

namespace lib {

// "C": `texto` sealed with the installation key (different at every call); "D": the
// plain text back from a sealed value. "1" when anything fails: another mode letter, a
// value that is not sealed, was altered or was sealed with another key.
std::string CodificaTexto(const std::string& modo, const std::string& texto);

}  // namespace lib
