#pragma once
// What the customer registry hands to the campaign screens and to the welcome jobs: the
// listed customers' keys with the texts of the chosen list, the customers a campaign
// cannot reach, and the welcome e-mail and SMS steps after a save, each given the key of
// the saved customer. The campaign and job areas install the receivers; until then a
// campaign button says it is not available and the welcome steps do nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace clientes {

enum class TipoMala { Email, Correio, SMS };

// Whose campaign it is: the customer list's, the contract list's or the interested persons'.
enum class OrigemMala { Cliente, Contrato, Interessado };

struct EnvioMala {
  std::string formulario;  // "TF_MalaEmail", "TF_MalaSMS", "TF_MalaEscolha"
  OrigemMala origem = OrigemMala::Cliente;
  std::string controle;    // the customers' keys joined by "," in list order
  int item = 0;            // 0 all listed, 1 birthdays, 2 scheduled maintenance
  rtl::Date dataInicial, dataFinal;
  // The birthday range of the list page: two-digit day and month texts.
  std::string diaInicial, mesInicial, diaFinal, mesFinal;
  std::string remetente, assunto, destinatarios;
  // A campaign to interested persons: `controle` holds their mobile numbers and the SMS
  // are logged under this customer; 0 for a customers' campaign.
  std::int64_t interessado = 0;
};

// Opens the campaign screen of `envio` modally (installed by the campaign area).
std::function<void(const EnvioMala&)>& AbreMalaDireta();

// The welcome e-mail job for the customers of `clientes` (keys joined by ","), and the
// welcome SMS step; both installed by the jobs area.
std::function<void(const std::string& clientes)>& IniciaBoasVindasEmail();
std::function<void()>& IniciaBoasVindasSMS();

std::string ChavesTexto(const std::vector<std::int64_t>& chaves);
// The listed customers a campaign of `tipo` cannot reach: without e-mail, with an
// incomplete address, without mobile.
std::vector<std::int64_t> ClientesInalcancaveis(db::Connection& c, TipoMala tipo, const std::vector<std::int64_t>& chaves);

// The texts of the list's selector item.
std::string AssuntoMala(int item);
std::string DestinatariosMala(int item, bool unicoSMS);

// The question when some (0 < m < n) cannot be reached, and the refusal when none can.
std::string PerguntaMala(TipoMala tipo, std::size_t n, std::size_t m);
std::string RecusaMala(TipoMala tipo);

}  // namespace clientes
