#pragma once
// The client of the electronic-signature service (REST and JSON over HTTPS): companies,
// folders, documents, uploads, signature requests, reminders, downloads and histories.
// Each operation checks its arguments (a refusal raises ErroPlugSign with the message
// before anything is sent), builds its request with the query parameters in a fixed
// order, sends it once and hands back what the caller needs.
//
// JSON requests carry "Bearer " + the account token; uploads carry the token alone, in a
// multipart/form-data body (RFC 7578). The token and the administrator password never
// appear in an error message: they are masked wherever the answer or the transport
// would repeat them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/net/transfer.h"

namespace ponto {

class ErroPlugSign : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ServicoAssinatura {
  std::string base;             // "https://host/api" (a setting of the installation)
  std::string token;            // the account token (TokenPlugSign)
  std::string senhaMascarada;   // a secret sent by a call (the administrator password), masked in errors
  net::TransferOptions opcoes;
};

// A downloaded document: the bytes only count as the document when the service answered
// 200 with a PDF (an error body never replaces a stored file).
struct Download {
  int status = 0;
  std::string corpo;
  bool documento() const { return status == 200 && corpo.rfind("%PDF-", 0) == 0; }
};

class TPlugSign {
 public:
  explicit TPlugSign(ServicoAssinatura s) : s_(std::move(s)) {}

  nlohmann::json ListCompanies(const std::string& name);
  std::optional<nlohmann::json> SendRequests(const nlohmann::json& body);
  nlohmann::json UploadFile(const std::string& name, const std::filesystem::path& file, const std::string& folder,
                            int optimizer);
  nlohmann::json UploadFileWithRequest(const std::string& name, const std::filesystem::path& file,
                                       const std::string& message, const std::string& email, int chain);
  Download DownloadFile(const std::string& document_key);
  bool UpdateDocument(const std::string& id, const std::string& name, const std::string& folder);
  nlohmann::json ListDocuments(const std::string& name, const std::string& file_name, const std::string& editted,
                               const std::string& document_key, const std::string& is_template,
                               const std::string& folder);
  nlohmann::json GetCompany(const std::string& id);
  bool UpdateCompany(const std::string& id, const std::string& name, const std::string& company_name,
                     const std::string& cnpj, const std::string& address, const std::string& phone,
                     const std::string& status);
  nlohmann::json CreateCompany(const std::string& name, const std::string& last_name, const std::string& company_name,
                               const std::string& email, const std::string& cnpj, const std::string& address,
                               const std::string& phone, const std::string& password, const std::string& status);
  std::int64_t CreateFolder(const std::string& name, const std::string& folder, const std::string& accessibility);
  nlohmann::json ListFolders(const std::string& id, const std::string& name, const std::string& accessibility);
  bool UpdateFolder(const std::string& id, const std::string& name, const std::string& accessibility);
  bool DeleteFolder(const std::string& id);
  bool DeleteDocument(const std::string& id);
  nlohmann::json ListRequests(const std::string& email, const std::string& signing_key, const std::string& document,
                              const std::string& status);
  bool CancelRequest(const std::string& signing_key);
  bool RemindByWhatsApp(const std::string& signing_key, const std::string& phone);
  bool RemindBySMS(const std::string& signing_key, const std::string& phone);
  bool RemindByEmail(const std::string& signing_key, const std::string& message);
  nlohmann::json ListHistories(const std::string& document_key);

  // `texto` with the token and the masked secret replaced by "***".
  std::string Mascara(std::string texto) const;

 private:
  ServicoAssinatura s_;
};

// Percent-encoding of a query value (RFC 3986 unreserved characters kept).
std::string CodificaUrl(const std::string& v);

}  // namespace ponto
