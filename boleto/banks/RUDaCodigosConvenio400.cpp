/*
 * Two stateless lookups that turn a remittance occurrence and a document kind into two-character
 * codes; neither reports an error, as an unlisted input gets a fixed code.
 */
#include "boleto/banks/RUDaCodigosConvenio400.h"

namespace boleto::convenio400 {

using TO = TRUDaTipoOcorrencia;

std::string CodigoMovimento(TO tipo) {
  switch (tipo) {
    case TO::toRemessaBaixar: return "02";
    case TO::toRemessaConcederAbatimento: return "04";
    case TO::toRemessaCancelarAbatimento: return "05";
    case TO::toRemessaAlterarVencimento: return "06";
    case TO::toRemessaAlterarControleParticipante: return "07";
    case TO::toRemessaAlterarNumeroControle: return "08";
    case TO::toRemessaProtestar: return "09";
    case TO::toRemessaCancelarInstrucaoProtestoBaixa:
    case TO::toRemessaCancelarInstrucaoProtesto: return "10";
    case TO::toRemessaDispensarJuros: return "11";
    case TO::toRemessaAlterarNomeEnderecoSacado: return "12";
    case TO::toRemessaOutrasOcorrencias: return "31";
    case TO::toRemessaCancelarDesconto: return "32";
    // An occurrence type added without a case of its own goes out as a registration, with no
    // error.
    default: return "01";
  }
}

std::string CodigoEspecie(const std::string& e) {
  static const char* const k[][2] = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"RC", "05"},
                                     {"LC", "08"}, {"DS", "12"}, {"ND", "13"}};
  // Exact match on the whole text: "dm" or "DM " ends as "00".
  for (const auto& p : k)
    if (e == p[0]) return p[1];
  return "00";
}

}  // namespace boleto::convenio400
