#pragma once
// The service-invoice component brought into the state the database describes, before
// any NFS-e operation of a sale: the files under the installation folder, the
// municipality (and with it the provider), the issuer and its web-service credentials,
// the environment, TLS, and the company's certificate (A1 from the stored PKCS#12 content
// in memory, A3 by its serial number). Every call sets everything again from the rows.
//
//   const auto r = vendas::fiscal::ConfiguraNFSeX(c, nfse, {.instalacao = os::workFolder()});
//   if (!r.ok) ui::showMessage(r.mensagem, ui::Icon::Error);
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace db {
class Connection;
}
namespace nfse {
class TRUDaNFSeX;
}

namespace vendas::fiscal {

// The outcome of the NFS-e routines of a sale: on failure the message the caller shows
// under "Mensagem do sistema" with the error icon before it stops.
struct ResultadoNFSe {
  bool ok = true;
  std::string mensagem;  // the whole box
  std::string erro;      // the reason alone, for a caller that shows it in a box of its own
};

struct OpcoesNFSe {
  // The installation's work folder; "NFS-e" and its schema folder hang below it.
  std::filesystem::path instalacao;
  // The PIN of an A3 certificate; nothing: the user gave up.
  std::function<std::optional<std::string>()> pedePIN;
};

ResultadoNFSe ConfiguraNFSeX(db::Connection& c, nfse::TRUDaNFSeX& nfse, const OpcoesNFSe& o);

// "Ação: Tentativa de <acao>\r\rErro: <erro>\r\rSolução: Entre em contato com o suporte ...".
std::string MensagemNFSe(const std::string& acao, const std::string& erro);

}  // namespace vendas::fiscal
