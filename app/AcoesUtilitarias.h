#pragma once
// The main window's actions that have no screen of their own: the access packages for
// another computer, opening the server's account to other hosts and the router step,
// the manual update check, the company-number lookup, outside links, and the
// application-wide exception handler. The main window's items call these functions.
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "lib/ConsultaCadastro.h"
#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

class TAutoUpdate;

namespace app {

// Hands a file name or web address to the desktop's default handler; nothing is waited
// for.
void AbreEndereco(const std::string& endereco);

// The outside pages (installation settings, from the environment).
enum class PaginaExterna {
  SiteFabricante,             // VORLEN_PAGINA_SITE (footer click)
  PortalNFe,                  // VORLEN_PAGINA_NFE
  PortalMDFe,                 // VORLEN_PAGINA_MDFE
  ComprarCertificado,         // VORLEN_PAGINA_CERTIFICADO
  ReagendarVideoconferencia,  // VORLEN_PAGINA_VIDEOCONFERENCIA
};
std::string EnderecoPagina(PaginaExterna pagina);
// Opens the page; an address that is not configured opens nothing.
void AbrePagina(PaginaExterna pagina);
// The CF-e query page for `modoSAT`: "SAT" VORLEN_PAGINA_CFE_SAT, "MFE"
// VORLEN_PAGINA_CFE_MFE, anything else empty.
std::string EnderecoConsultaCFe(const std::string& modoSAT);
// "Consultar no site estadual": opens that page, or warns "Não existe nenhum hardware
// emissor de CF-e configurado no sistema." when no device kind is set.
void Consultarnositeestadual1Click(const std::string& modoSAT);

// Application-wide exception handler. A lost connection (server gone away, connection
// lost during a query: the client's error codes 2006 and 2013, or exactly the messages
// "SQL Error: MySQL server has gone away" / "SQL Error: Lost connection to MySQL server
// during query") warns "Houve um erro de comunicação com o servidor, tente novamente." and
// reconnects `conexao` (when one is given); anything else shows the exception's class and message.
bool ConexaoPerdida(const std::exception& e);
void ApplicationEvents1Exception(const std::exception& e, db::Connection* conexao);
// For exceptions that are not std::exception.
void ApplicationEvents1ExceptionDesconhecida();

// Access packages. `escolheArquivo` is the save dialog (preset file name in, chosen file
// or nothing out); `baixaPacoteRede` downloads "Vorlen_Rede.zip" from the cloud folder into
// the folder, unpacks it and deletes the archive, reporting its own failures (left out
// when not given).
// True when a connection to `host` reaches this computer's own server: "localhost" (any
// case; an empty host connects locally too), any IPv4 loopback address (127.x.x.x) and the
// IPv6 loopback "::1" (also written in full, in brackets, or as an IPv4-mapped 127 address).
// Names are not resolved: any other name counts as another computer.
bool HostDoServidorLocal(const std::string& host);
// The packages are made only on the server itself: elsewhere they warn "Esse menu deve ser
// utilizado somente do PC servidor." and stop.
using EscolheArquivo = std::function<std::optional<std::filesystem::path>(const std::string& nomeSugerido)>;
using BaixaPacoteRede = std::function<void(const std::filesystem::path& pasta)>;
void SalvarParaAcessarRedeLocalClick(db::Connection& conexao, const EscolheArquivo& escolheArquivo,
                                     const BaixaPacoteRede& baixaPacoteRede);
void SalvarParaAcessarRemotamenteClick(db::Connection& conexao, const EscolheArquivo& escolheArquivo,
                                       const BaixaPacoteRede& baixaPacoteRede);
// The package's folder for the chosen folder: a folder named "Vorlen" (the pendrive's
// own) is used as it is, any other gets "Vorlen" added below it.
std::filesystem::path PastaPacoteAcesso(const std::filesystem::path& pastaEscolhida);
// The steps after the access check and the server check: the folder, the copy of
// Vorlen.ini pointing at `host` with the installation code, the download, the closing
// message.
void GravaPacoteAcesso(db::Connection& conexao, const std::filesystem::path& pasta,
                       const std::string& host, const BaixaPacoteRede& baixaPacoteRede);

// Opens the connection's server account to every host ("LIberarPorta"). Refused, with the
// blank-password warning and the server password screen, while the account has no
// password. LiberaHostRemoto is the part after the access check.
void LIberarPortaClick(db::Connection& conexao);
void LiberaHostRemoto(db::Connection& conexao);
// The router instructions, or the password change when the password is blank.
void AbrirEncaminhamentoDaPortaClick(db::Connection& conexao);

// Manual update check: probes the central server `adm` (10 s), asks whether a version
// dated later than `dataVersao` (the build date) is published and then offers the update
// through `au` with `versaoSistemaOnLine` set to the version on offer.
void Atualizar1Click(TAutoUpdate& au, const db::ConnectParams& adm, const rtl::Date& dataVersao,
                     std::string& versaoSistemaOnLine);

// Company-number lookup by `mecanismo` ("0" warns the lookup is off, "1" opens
// TF_ConsultaCNPJ kept open after a lookup, "2" asks the number and looks it up in the
// federal register as the company screen does, showing what the register holds; anything
// else does nothing here).
void ConsultarCNPJ1Click(const std::string& mecanismo);
// The box text of a company found in the federal register.
std::string TextoEmpresaReceita(const std::string& cnpj, const lib::EmpresaReceita& r);

// Texts of the boxes.
extern const char* const kInstrucoesFirewall;
extern const char* const kInstrucoesRoteador;
extern const char* const kAvisoSenhaEmBranco;

}  // namespace app
