#pragma once
// SMS through the gateway: one text to a customer's mobiles (EnviaSMS, logged in
// `tmalasmsenviado` with the status of each number, one "Erro" row per campaign, customer
// and day unless a number went out) or to the company's own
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
// The gateway's answer to one message; throws "O serviço de SMS deu uma resposta
// inválida." for a text that is not one.
RespostaSMS LeRespostaSMS(const std::string& corpo);

struct AmbienteSMS {
  GatewaySMS gateway;
  std::optional<db::ConnectParams> central;  // the maker's SMS database (table tmessage)
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
};

// The copy of a message the gateway answered, in the central `tmessage` (on a connection
// of its own), under the installation's identifier `id` and the origin "C" (campaigns and
// customers' jobs) or "A" (the company's own). Nothing when the central database is not
// configured; throws when the copy fails.
void CopiaCentralSMS(const AmbienteSMS& a, const RespostaSMS& r, const std::string& id, const char* origem);

// How one message to a customer's two mobiles is logged in `tmalasmsenviado`: one row per
// attempt, its `Status` for the whole ("Erro" when a number failed) and `StatusCelular`,
// `StatusCelular2` for each number tried. Notes of a failure: "Cel 1 numero inval ",
// "Cel 2 numero inva", or "Cel 1 " / "Cel 2 " with the whole reason.
struct LogSMS {
  std::string malaDireta, assunto, obsPadrao;  // each NULL when empty
  std::string sucesso = "Enviado";             // the status of a number that went out
  bool umErroPorDia = true;   // no second "Erro" row of the campaign, customer and day
  bool umaVezPorDia = false;  // a number already served today by the campaign is skipped
  rtl::DateTime agora;
};
// Sends through `envia` (which throws on failure) to each non-empty mobile of `cliente` that
// is valid, and logs. True when no number failed (a number skipped as served counts as
// served); a customer none of whose numbers was left to send is not logged again.
bool EnviaCelulares(db::Connection& c, std::int64_t cliente, const std::string& celular, const std::string& celular2,
                    const LogSMS& log, const std::function<void(const std::string& numero)>& envia);

// The first customer of `clientes` (keys joined by ",") by name, active and with a mobile.
// True when neither mobile failed. With `umaVezPorDia`, a number the campaign already served
// today is not sent again (the automatic jobs).
bool EnviaSMS(db::Connection& c, const AmbienteSMS& a, const std::string& clientes, const std::string& malaDireta,
              const std::string& assunto, const std::string& texto, const std::string& obsPadrao,
              bool umaVezPorDia = false);

// The company rows of `empresas` (keys joined by ","), sent to their mobiles. True when a
// message went out.
bool EnviaSMSEmpresa(db::Connection& c, const AmbienteSMS& a, const std::string& empresas, const std::string& texto);

// The valid phones of the company (Telefone, Fax, Celular, Celular2) or of customer
// `cliente` (Telefone, Telefone2, Celular, Celular2), each masked, separated by one blank;
// empty text when none is valid. The receipts print them.
std::string RetornaTelefonesEmpresa(db::Connection& c);
std::string RetornaTelefonesCliente(db::Connection& c, std::int64_t cliente);

}  // namespace lib
