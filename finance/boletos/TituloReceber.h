#pragma once
// The title of a receivable's bank slip. One table of rules gives what differs between
// the four uses of a receivable's title: its issue and reprint, its PDF or HTML export,
// its one-title remittance and the charge re-send.
#include <cstdint>
#include <string>

#include "boleto/RUDaBoletoTipos.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace db {
class Connection;
}
namespace boleto {
class TRUDaBoleto;
class TRUDaTitulo;
}  // namespace boleto

namespace boletos {

enum class Finalidade { Emissao, Exportacao, Remessa, Reenvio };

// The receivable, its customer, its agreement's title columns and the slip's record.
struct DadosTitulo {
  std::int64_t controle = 0, cliente = 0, convenio = 0;
  std::string documento, numero, docOrigem, numParcela, qtdParcela, nossoNumero, historico, recorrente;
  rtl::Date vencimento, emissao;
  rtl::Decimal total;
  // An online registration went out without an answer: the bank may hold the title.
  bool registroIncerto = false;
  // The customer.
  std::string nome, cpfCnpj, endereco, numeroEnd, complemento, bairro, cidade, estado, cep, pessoa, email, email2,
      celular, celular2;
  // The agreement.
  std::string carteira, formaRegistrar, nomeBanco;
  rtl::Decimal multa, juros;
  int diasProtesto = 0;
  // The issued slip (`tboleto`): none when `boleto` is 0.
  std::int64_t boleto = 0;
  std::string pix;
};
// Throws std::runtime_error when the receivable is not found.
DadosTitulo LeDadosTitulo(db::Connection& c, std::int64_t receber);

// Creates one title in the component's list (which is emptied first) for `d` as
// `finalidade` builds it; `ocorrencia` is the remittance's instruction, `agora` the
// clock's date for the processing date of the exports, remittances and re-sends.
boleto::TRUDaTitulo& MontaTitulo(boleto::TRUDaBoleto& b, const DadosTitulo& d, Finalidade finalidade,
                                 const rtl::Date& agora,
                                 boleto::TRUDaTipoOcorrencia ocorrencia =
                                     boleto::TRUDaTipoOcorrencia::toRemessaRegistrar);

// Adds the title without emptying the list (the slips of one payment line).
boleto::TRUDaTitulo& AcrescentaTitulo(boleto::TRUDaBoleto& b, const DadosTitulo& d, Finalidade finalidade,
                                      const rtl::Date& agora,
                                      boleto::TRUDaTipoOcorrencia ocorrencia =
                                          boleto::TRUDaTipoOcorrencia::toRemessaRegistrar);

}  // namespace boletos
