#pragma once
// The workstation file Vorlen.ini: the branch servers this workstation may connect to
// ("Filial 1", "Filial 2", ...), the workstation options ("Outros", "Leitor Biometrico",
// "Impressao"), the one-time redirection file Vortemp.ini and the conversion of the old
// connection files "tcfg.txt" and "conexao.txt" and of the old "Servidor"/"Adm" layout.
//
// Connection values pass through CodificaTexto ("C" written, "D" read); names and flags
// are in clear. Functions that change an IniFile leave saving to the caller
// (SalvaVorlenIni), except the conversions, which write the file themselves.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ini/ini.h"

namespace app {

inline constexpr const char* kVorlenIni = "Vorlen.ini";
// The installation key's copy that an access package carries beside Vorlen.ini.
inline constexpr const char* kArquivoChave = "vorlen.key";
inline constexpr const char* kVortempIni = "Vortemp.ini";
inline constexpr const char* kTcfgTxt = "tcfg.txt";
inline constexpr const char* kConexaoTxt = "conexao.txt";

inline constexpr const char* kSecaoOutros = "Outros";
inline constexpr const char* kChaveBackupLocal = "Backup Local";
inline constexpr const char* kChaveExibeMsgRHHE = "Exibe Msg RHHE";
inline constexpr const char* kSecaoLeitor = "Leitor Biometrico";
inline constexpr const char* kChaveDigital = "Digital";
inline constexpr const char* kSecaoImpressao = "Impressao";
inline constexpr const char* kChaveCupomNaoFiscal = "Cupom Nao Fiscal";
inline constexpr const char* kChaveCupomNaoFiscalNormal = "Cupom Nao Fiscal Normal";
inline constexpr const char* kChaveCupomNaoFiscalDireto = "Cupom Nao Fiscal Direto";
inline constexpr const char* kChaveCupomFiscal = "Cupom Fiscal";

// One branch server, values in plain text.
struct FilialIni {
  std::string nome;
  std::string host;
  std::string hostEsp;  // installation code; empty when none
  std::string porta = "3306";
  std::string bancoDados;
  std::string login;
  std::string senha;
};

// "Filial " + n.
std::string SecaoFilial(int n);
// The values the start-up writes on a new workstation: "Loja", `host`, "3306",
// "velumarinto", "root", empty password.
FilialIni FilialPadrao(const std::string& host = "localhost");

// The branch list: "Filial 1", "Filial 2", ... up to the first section whose "Nome" is
// empty or missing; values decoded (an empty or missing one reads as empty). A value that
// cannot be decoded throws std::runtime_error naming it, and saying so when this
// workstation lacks the installation key. The readers below do the same.
std::vector<FilialIni> LeFiliais(const ini::IniFile& f);
// "Filial 2" has a "Nome": several servers are configured (the start-up then opens the
// connection screen).
bool VariasFiliais(const ini::IniFile& f);
// "Filial 1" has no "Nome": the old "Servidor"/"Adm" layout (or no branch at all).
bool LayoutAntigo(const ini::IniFile& f);

// Writes section "Filial n": "Nome" in clear; "Host", "Porta", "Banco de Dados", "Login",
// "Senha" encoded; "HostEsp" encoded only when `filial.hostEsp` is not empty (an existing
// one stays otherwise). Throws std::runtime_error when a value cannot be encoded.
void GravaFilial(ini::IniFile& f, int n, const FilialIni& filial);
// "HostEsp" of "Filial n" copied as stored: the company and branch rows keep the
// installation code already encoded.
void GravaHostEspCodificado(ini::IniFile& f, int n, const std::string& valorCodificado);
// Writes the branch sections from `filiais` in order, numbered from 1, each with all six
// encoded values; the former sections beyond the list are removed, other sections stay.
void RegravaFiliais(ini::IniFile& f, const std::vector<FilialIni>& filiais);

// "Outros": "Backup Local" ("SIM"/"NAO"; empty counts as "SIM") and "Exibe Msg RHHE".
bool BackupLocalLigado(const ini::IniFile& f);
void GravaBackupLocal(ini::IniFile& f, bool ligado);
std::string ExibeMsgRHHE(const ini::IniFile& f);
// "Leitor Biometrico"/"Digital": "DigitalPersona", "IDBio" or empty.
std::string LeitorBiometrico(const ini::IniFile& f);
void GravaLeitorBiometrico(ini::IniFile& f, const std::string& leitor);
// "Impressao": one of the four printer keys (kChaveCupom...).
std::string Impressora(const ini::IniFile& f, const std::string& chave);
void GravaImpressora(ini::IniFile& f, const std::string& chave, const std::string& impressora);
// The configuration centre's choice of the central configuration deletes all four.
void ApagaImpressoras(ini::IniFile& f);

// Saves the file; a failure shows "Ação: Tentativa de salvar o arquivo Vorlen.ini." and
// answers false.
bool SalvaVorlenIni(const ini::IniFile& f);

// Vortemp.ini of `pasta`: when present, its "Filial 1" values (trimmed, decoded), and
// the file is deleted at once so that it redirects one start only, even one whose
// connection then fails. Nothing when the file does not exist.
std::optional<FilialIni> ConsomeVortemp(const std::filesystem::path& pasta);
// Writes Vortemp.ini in `pasta` ("Filial 1" with "Nome" "Temporario" and the five
// encoded values of `filial`). Throws std::runtime_error when it cannot be written.
void GravaVortemp(const std::filesystem::path& pasta, const FilialIni& filial);

// The old layout's values: "Host" and "Banco de Dados" of "Servidor", "Login" and
// "Senha" of "Adm", trimmed and decoded; port "3306".
FilialIni LeLayoutAntigo(const ini::IniFile& f);
// After the connection with those values opened: "Servidor" and "Adm" are replaced by
// "Filial 1" ("Nome" "Loja" and the encoded values of the open connection `conexao`)
// and the file is saved; other sections stay. A failure shows the box of SalvaVorlenIni
// and answers false.
bool ConverteLayoutAntigo(ini::IniFile& f, const FilialIni& conexao);

// When "tcfg.txt" (four lines: host, database, user, password) is in `pasta`, Vorlen.ini
// is replaced by one "Filial 1" made from it. When "conexao.txt" is there (one block
// per server from an "Empresa=" line), Vorlen.ini is replaced by one branch section per
// block. Each old file is deleted whatever happened. A failure leaves Vorlen.ini as it
// was, shows "Ação: Tentativa de gerar Vorlen.ini a partir do tcfg.txt." (or "... do
// conexao.txt.") and answers false; the caller then ends the program. True when the
// file was converted or is not there.
bool ConverteTcfg(const std::filesystem::path& pasta);
bool ConverteConexao(const std::filesystem::path& pasta);

// The values of `f` sealed with a key this workstation held before the installation's,
// sealed again with the installation key. True when something changed.
bool ResselaValores(ini::IniFile& f);
// Makes the key file `arquivoChave` (from the access package or exported by another
// workstation) this workstation's installation key and seals again the values of
// `vorlenIni` that the workstation's former key sealed. Throws std::runtime_error.
void ImportaChaveInstalacao(const std::filesystem::path& arquivoChave, const std::filesystem::path& vorlenIni);

}  // namespace app
