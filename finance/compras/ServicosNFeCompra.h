#pragma once
// What purchasing asks of the national NF-e environment: the recipient's manifestation on
// an NF-e issued to the company (recorded in tnfemanifestacao, one conclusive manifestation
// per key, which an earlier awareness may precede) and the download of the authorised
// NF-e by its key into the component's download folder as "<key>-nfe.xml".
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fiscal/nfe/RUDaNFe.h"
#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace compras {

// The company as these services need it.
struct EmpresaNFe {
  std::string cnpj;  // digits
  int cUF = 0;       // the first two digits of its municipality code
};
EmpresaNFe LeEmpresaNFe(db::Connection& c);

// The component as purchasing uses it: model NF-e, layout 4.00, production when
// tnfe.Ambiente is "PRODUCAO", homologation otherwise, and a download folder under the
// documents folder when none is set. The installation's folders and certificate are the
// caller's.
void ConfiguraNFeCompra(db::Connection& c, fiscal::TRUDaNFe& nfe);
std::filesystem::path PastaDownload(fiscal::TRUDaNFe& nfe);
std::filesystem::path ArquivoDaChave(fiscal::TRUDaNFe& nfe, const std::string& chave);

// ---- manifestation ----

struct TipoManifestacao {
  const char* texto;  // shown and stored
  fiscal::TfscTpEvento evento;
  bool justifica;     // needs a justification of 15 to 50 characters
  bool conclusiva;    // all but awareness
};
const std::vector<TipoManifestacao>& TiposManifestacao();
const TipoManifestacao* TipoPorTexto(const std::string& texto);

// Why `tipo` may not be sent for `chave` given what tnfemanifestacao holds: a key is
// manifested once, except that an awareness may be followed by one conclusive kind.
// Empty when it may.
std::string RecusaManifestacao(db::Connection& c, const std::string& chave, const TipoManifestacao& tipo);
// True when the key has a manifestation recorded (any kind).
bool ChaveManifestada(db::Connection& c, const std::string& chave);

struct PedidoManifestacao {
  std::string chave, justificativa;
  const TipoManifestacao* tipo = nullptr;
  rtl::DateTime agora;
};
struct ResultadoManifestacao {
  bool enviado = false;    // the authority answered
  bool aceito = false;     // 135 or 573
  bool gravado = false;    // the row is in tnfemanifestacao
  std::string mensagem;    // the failure box, the fourteen-line refusal or the store warning
};
// Sends the event (organ 91, the company as author) and, when the authority accepts it,
// records it. Local checks (key, justification, the refusal above) come first and leave
// `enviado` false.
ResultadoManifestacao Manifesta(db::Connection& c, fiscal::TRUDaNFe& nfe, const EmpresaNFe& empresa,
                                const PedidoManifestacao& p);

// ---- download by key ----

struct ResultadoDownload {
  bool ok = false;
  bool baixado = false;  // false: the file was already in the download folder
  std::filesystem::path arquivo;
  std::string mensagem;  // the four-line answer box, or why the document could not be kept
};
// The key's file in the download folder, or the distribution by key: answered 138, the
// authorised NF-e of the answer is written byte for byte as "<key>-nfe.xml" and its NSU
// recorded on the key's manifestation.
// An answer 656 (excessive use) means the national environment refuses the company's
// requests for the next hour, and a request within it starts the hour again: until
// `agora` + 1 h no request is made for that CNPJ and the refusal says until when.
ResultadoDownload BaixaNFePorChave(db::Connection& c, fiscal::TRUDaNFe& nfe, const EmpresaNFe& empresa,
                                   const std::string& chave, const rtl::DateTime& agora = rtl::DateTime::now());

}  // namespace compras
