#pragma once
// The bank agreements (`tconveniobancario`): the value names their enumeration columns
// store, the save with its checks in one transaction (the credentials sealed, the current
// nosso número never moved back below one handed out meanwhile), the in-use check and
// delete, the list query, the remittance number each agreement draws, the bank list and
// the load of an agreement into the slip component (`BoletoPassaDadosCedente`).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "finance/boletos/Bancos.h"

namespace db {
class Connection;
class Result;
}  // namespace db

namespace boleto {
class TRUDaBoleto;
class TRUDaBoletoFCClass;
}  // namespace boleto

namespace boletos {

// The names each list column offers, in ordinal order ("TipoCobranca", "TipoCarteira",
// "Caracteristica", "TipoEmissao", "TipoImpressao", "Leiaute").
const std::vector<std::string>& NomesDaColuna(const std::string& coluna);

// An agreement as the entry page holds it: texts as typed (credentials in clear), empty
// for none.
struct ConvenioBancario {
  std::string controle;  // typed key on insert ("" for the next automatic one)
  std::string nome, nomeFantasia, endereco, numero, complemento, bairro, cidade, estado, cep, codigoMunicipio;
  std::string cpfCnpj, rgInscEst, sexo;
  std::string dataNascimento = "1899-12-30";  // ISO date
  std::int64_t banco = 0;
  std::string agencia, agenciaDigito, conta, contaDigito;
  std::string tipoCobranca, tipoCarteira, carteira, variacao, convenio, tipoEmissao, caracteristica;
  std::string nossoNumeroInicial, nossoNumeroAtual, nossoNumeroFinal;
  std::string multa, juros, diasProtesto;  // decimal comma
  std::string tipoImpressao, leiaute, caminhoRemessa, caminhoRetorno, ambiente, formaRegistrar, pix;
  std::string scope, keyUser, clientId, clientSecret;
  // The bank service's settings by name ("name=value" lines: its addresses, the
  // homologation ones among them) and the client certificate with its private key (PEM)
  // for banks that demand mutual TLS.
  std::string parametrosBancos, certificado, chavePrivada;
  bool ativo = true;
};

// The longest credentials an agreement keeps: each is stored sealed and whole in its column.
inline constexpr std::size_t kLimiteKeyUser = 500, kLimiteClientID = 500, kLimiteClientSecret = 1500;

// A refused save: the message and the control to focus.
struct RecusaConvenio {
  std::string mensagem, campo;
};

// The row as stored, credentials opened (a sealed value this workstation cannot open
// reads as empty). Nothing when the row is gone.
std::optional<ConvenioBancario> LeConvenio(db::Connection& c, std::int64_t controle);

// The "name=value" lines of `ParametrosBancos` as the web service takes them; a line
// without a name or without "=" is left out (the save refuses it).
std::map<std::string, std::string> LeParametrosBancos(const std::string& texto);

// The document checks of the save (CPF, CNPJ, length), also run when the field is left.
std::optional<RecusaConvenio> ConfereDocumentoConvenio(const std::string& cpfCnpj);
// The document and name checks of the save in their order, then the web service's
// settings (every line "name=value") and the client certificate (both or neither, the
// key the certificate's own); nothing when they pass.
std::optional<RecusaConvenio> ConfereConvenio(db::Connection& c, const ConvenioBancario& v, bool inserindo);
// Inserts (`controle` 0) or alters the agreement in one transaction under its row lock:
// the checks above, then one statement. On alteration the stored `NossoNumeroAtual` is
// kept when it is higher (as digits) than the one typed, so a slip issued while the row
// was open is never numbered twice. Money and days must be numbers. Answers the key, or
// nothing with `recusa` set; a statement failure throws.
std::optional<std::int64_t> GravaConvenio(db::Connection& c, const ConvenioBancario& v, std::int64_t controle,
                                          const std::string& hoje, std::optional<RecusaConvenio>& recusa);
// A receivable names the agreement.
bool ConvenioEmUso(db::Connection& c, std::int64_t controle);
extern const char* const kConvenioEmUso;
// Deletes the agreement (true when a row went).
bool ExcluiConvenio(db::Connection& c, std::int64_t controle);

// The list query: `campo` the index of the field choice ("Todos Pesquisáveis",
// "Controle", "Nome - Razão Social", "Apelido - Fantasia", "CPF - CNPJ", "RG - Insc.
// Estadual", "Banco", "Convenio"), `pessoa` and `genero` "T" for all, the birthday range
// as "mm-dd" texts when `aniversariantes`. Every value is bound.
db::Result ConsultaConvenios(db::Connection& c, int campo, const std::string& texto, const std::string& pessoa,
                             const std::string& genero, bool aniversariantes, const std::string& de,
                             const std::string& ate);

// The next remittance file number of the agreement, drawn in its own transaction under
// the row's lock (joins the caller's transaction when one is open).
int ProximaRemessa(db::Connection& c, std::int64_t convenio);

// [passed, message]: loads agreement `controle` into the component and its print front
// end, starting from the component's design values. Refuses a missing agreement, one
// without registration mode and one whose enumeration column is empty or holds a name
// the component does not know (naming the column); a missing folder gives its message
// while the load goes on, the folder left empty. An exhausted nosso-número range does not
// refuse here: only a new number is refused (ProximoNossoNumero), so titles already
// numbered can still be printed, exported, written off and read back. `caminhoPadrao` is
// the work folder; the registration log goes to its "Boleto" folder.
struct Resultado {
  bool ok = true;
  std::string mensagem;
};
Resultado BoletoPassaDadosCedente(db::Connection& c, boleto::TRUDaBoleto& b, boleto::TRUDaBoletoFCClass* fc,
                                  std::int64_t controle, const std::string& caminhoPadrao,
                                  const std::string& telefoneEmpresa = {});
// The payer check: the customer's name, document, postal code and address.
Resultado BoletoConfereDadosCliente(db::Connection& c, std::int64_t cliente);
// The receivable check by `Controle`: dates, minimum value and the edit lock.
Resultado BoletoConfereDadosContaReceber(db::Connection& c, std::int64_t receber, const std::string& hoje);

}  // namespace boletos
