#pragma once
// System and environment helpers: workstation identity, files and folders, zip files,
// processes and services, and the reversible encoding of the connection values kept in
// Vorlen.ini. They keep no state and report failure by their result unless a message is
// named below. External programs are started with an argument list, never a shell.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"

namespace lib {

// "C": `texto` sealed with the installation key (different at every call); "D": the
// plain text back from a sealed value. "1" when anything else fails: another mode letter,
// a value that is not sealed or was altered. A value sealed with a key this workstation
// does not hold throws secrets::MissingKey (the box text says how to import the key).
std::string CodificaTexto(const std::string& modo, const std::string& texto);

// The version "major.minor.release.build" of `executavel` when it is this program's own
// executable (the version it was built with); empty for any other file.
std::string RetornaVersaoArquivo(const std::filesystem::path& executavel);

// The address of the first real network interface as six upper-case hexadecimal pairs
// joined by "-" ("00-1A-2B-3C-4D-5E"); interfaces backed by a device come first, then
// other non-loopback ones, each in name order. Empty when there is none.
std::string RetornaMacAddress();
// The operating-system user running the program (at most 256 characters), or empty.
std::string RetornaUsuarioWindows();
// The public address as the IP-check page at `enderecoPagina` (a setting) reports it:
// the text between the first ": " and "</body>" of its answer. Empty on any failure.
std::string RetornaIPExterno(const std::string& enderecoPagina);
// The first IPv4 address of the workstation's host name, or empty.
std::string RetornaIPLocal();
// The value of an environment variable, or empty when it is not set.
std::string RetornaVariavelAmbiente(const std::string& nome);

// Creates `arquivoZip` anew holding each listed file that exists, deflated, under its
// bare file name. False when the archive cannot be written.
bool CompactaArquivos(const std::vector<std::filesystem::path>& arquivos,
                      const std::filesystem::path& arquivoZip);
// Extracts every entry into `pasta`. An entry whose name would leave the folder
// (absolute, "..") refuses the whole archive before anything is written. On failure shows
// "Ação: Tentativa de descompactação do arquivo <zip>." and answers false.
bool DescompactaArquivo(const std::filesystem::path& arquivoZip, const std::filesystem::path& pasta);
// The same without a box: throws std::runtime_error saying why.
void ExtraiArquivo(const std::filesystem::path& arquivoZip, const std::filesystem::path& pasta);
// Deletes the folder with all its contents (for good: there is no recycle bin to rely
// on). False when it does not exist or cannot be deleted; a root folder is never deleted.
bool ExcluiDiretorio(const std::filesystem::path& pasta);

// True when a running process has that executable file name or full path, compared
// without regard to case; a trailing ".exe" of `executavel` is ignored ("MYSQL.EXE"
// finds mysql).
bool ProcessoEmExecucao(const std::string& executavel);
// State of a service, in the codes of the Windows service manager: 1 stopped, 2 starting,
// 3 stopping, 4 running; 0 when it cannot be read. Only this machine is asked (another
// `maquina` gives 0). With systemd the unit `servico` is asked through systemctl (a unit
// it does not know gives 0); without it a service counts as running (4) while a process
// of that name runs, else stopped (1).
int RetornaEstadoServico(const std::string& maquina, const std::string& servico);
bool ServicoEmExecucao(const std::string& maquina, const std::string& servico);
// "<distribution> - <kernel release> - <kernel build>".
std::string RetornaVersaoWindows();

// Last-write date and time of the file (local time). Throws std::runtime_error when the
// file cannot be read.
rtl::DateTime RetornaDataArquivo(const std::filesystem::path& arquivo);
// Deletes the oldest files of `pasta` matching `mascara` ("*.zip", letter case ignored):
// with C matching files and C >= N - 1, the C - N + 2 oldest go, so N - 2 stay. A
// failure shows "Ação: Tentativa de deletar arquivo antigo."; true in every case.
bool DeletaArquivoAntigo(const std::filesystem::path& pasta, const std::string& mascara, int n);
// True when the folder holds no file (subfolders do not count, hidden files do); a
// folder that does not exist is empty.
bool VerificaDiretorioVazio(const std::filesystem::path& pasta);
// SHA-256 of a file as lower-case hex; empty when it cannot be read.
std::string Sha256Arquivo(const std::filesystem::path& arquivo);

}  // namespace lib
