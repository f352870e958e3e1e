#pragma once
// SMS through the gateway: one text to a customer's mobiles (EnviaSMS, logged in
// `tmalasmsenviado`, one "Erro" row per campaign, customer and day) or to the company's own
// (EnviaSMSEmpresa). Each message sent is copied to the maker's central SMS database when
// its connection is configured.
//
// The gateway call: POST <url> with the JSON {"from","to","contents":[{"type","text"}]}
// and the account's token in "X-API-Token"; the answer carries "id", "from", "to",
// "direction" and "contents".
#include <functional>
#include <optional>
#include <string>

#include "platform/db/db.h"
#include "platform/net/transfer.h"
#include "platform/rtl/datetime.h"

namespace lib {

struct GatewaySMS {
  std::string url;    // the gateway's SMS message endpoint
  std::string token;  // never logged
  net::TransferOptions opcoes;
};

struct RespostaSMS {
  std::string id, from, to, direction, text;
};

// Sends `texto` to "55" + `numero`; throws on a failed request or an answer that is not one.
RespostaSMS EnviaMensagemGateway(const GatewaySMS& g, const std::string& numero, const std::string& texto);

struct AmbienteSMS {
  GatewaySMS gateway;
  std::optional<db::ConnectParams> central;  // the maker's SMS database (table tmessage)
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
};

// The first customer of `clientes` (keys joined by ",") by name, active and with a mobile.
// True when neither mobile failed.
bool EnviaSMS(db::Connection& c, const AmbienteSMS& a, const std::string& clientes, const std::string& malaDireta,
              const std::string& assunto, const std::string& texto, const std::string& obsPadrao);

// The company rows of `empresas` (keys joined by ","), sent to their mobiles. True when a
// message went out.
bool EnviaSMSEmpresa(db::Connection& c, const AmbienteSMS& a, const std::string& empresas, const std::string& texto);

// The valid phones of the company (Telefone, Fax, Celular, Celular2) or of customer
// `cliente` (Telefone, Telefone2, Celular, Celular2), each masked, separated by one blank;
// empty text when none is valid. The receipts print them.
std::string RetornaTelefonesEmpresa(db::Connection& c);
std::string RetornaTelefonesCliente(db::Connection& c, std::int64_t cliente);

}  // namespace lib
