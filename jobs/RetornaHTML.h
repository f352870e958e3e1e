#pragma once
// The HTML bodies of the birthday and welcome e-mails: one 600-pixel table-based page with
// the company's header, the greeting, the picture, the maintenance band and the maker's
// band. Every text taken from the database (names, address, site) is HTML-escaped exactly
// once, here.
//
// The builders answer the body itself; a job keeps it for its own message, so two jobs
// never share a body file.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace jobs {

// What the bodies show of the maker and the installation.
struct ContextoHTML {
  std::string siteFabricante;     // the maker's web address (images and links)
  std::string telefoneSuporte;
  std::string CodigoInstalacao;   // the company logo's folder when 14 digits
  std::string macAddress;         // otherwise the logo's folder is this workstation's
};

std::string EscapaHTML(const std::string& texto);

// The customer's first name (before the first blank) with capital initials.
std::string PrimeiroNome(const std::string& nome);

std::string RetornaHTMLAniversariante(db::Connection& c, std::int64_t cliente, const ContextoHTML& x);
std::string RetornaHTMLBoasVindas(db::Connection& c, std::int64_t cliente, const ContextoHTML& x);
// The promotion of the month (`hoje` names it) for one customer: the same page on a grey
// background, the greeting and the promotion picture.
std::string RetornaHTMLPromocao(db::Connection& c, std::int64_t cliente, const rtl::Date& hoje, const ContextoHTML& x);

// The reminder of the maintenance due between `inicio` and `fim` for the customer's
// registered vehicles: per active vehicle its band and the items due, with the last
// service and the durability. The subject names the first active vehicle (and how many
// more); `desativados` names the first deactivated vehicle with items due (and how many
// more), for the log. Both empty when there is nothing of the kind.
struct CorpoManutencao {
  std::string html, assunto, desativados;
};
CorpoManutencao RetornaHTMLManutencaoAgendada(db::Connection& c, std::int64_t cliente, const rtl::Date& inicio,
                                              const rtl::Date& fim, const ContextoHTML& x);

// The listing of a document of kind "NC" (sale), "ORC" (quote) or "CPT" (complementary
// note) and number `numero`: customer, vehicle, observation, one block per item, the totals
// and, for a sale, the scrap casings the customer took. Throws std::invalid_argument for
// another kind and std::runtime_error when the document does not exist.
std::string RetornaHTMLDocumento(db::Connection& c, const std::string& documento, const std::string& numero,
                                 const ContextoHTML& x);

}  // namespace jobs
